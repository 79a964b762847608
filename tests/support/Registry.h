// Registry access for tests: whole subtrees removed, values written and read back
// exactly, and a key of the test's own.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

// Deletes a key with all its subkeys; a missing key is nothing to do.
void DeleteRegistryTree(HKEY root, const std::string& path);
bool RegistryKeyExists(HKEY root, const std::string& path);

// Create the key as needed and write one value; false when either fails.
bool WriteRegistryString(HKEY root, const std::string& path, const char* name, const std::string& value);
bool WriteRegistryDword(HKEY root, const std::string& path, const char* name, DWORD value);
bool WriteRegistryBinary(HKEY root, const std::string& path, const char* name, const std::string& bytes);
// Writes a value exactly as given, with no terminator added.
bool WriteRegistryRaw(HKEY root, const std::string& path, const char* name, DWORD type, const void* data, DWORD size);

// The value's bytes when it exists with this type; false otherwise.
bool ReadRegistryValue(HKEY root, const std::string& path, const char* name, DWORD type, std::vector<BYTE>* data);
// The REG_SZ value, or "<missing>".
std::string ReadRegistryString(HKEY root, const std::string& path, const char* name);
// The REG_DWORD value, or -1 when it is missing or of another type.
long long ReadRegistryDword(HKEY root, const std::string& path, const char* name);

// Runs reg.exe with the arguments in a process of its own, so that the change
// comes from outside the test's process; a failed start, a run over 20 s or an
// exit code other than 0 fails the test.
void RegInOtherProcess(const std::string& arguments);

// HKCU\Software\PrintwatchTest\<test name>, empty at the start of the test and
// removed at its end.
class CTestKey {
public:
    CTestKey();
    ~CTestKey();
    CTestKey(const CTestKey&) = delete;
    CTestKey& operator=(const CTestKey&) = delete;
    const std::string& Path() const { return m_path; }
    // Writes a value exactly as given, with no terminator added; a failure fails the test.
    void SetRaw(const char* name, DWORD type, const void* data, DWORD size) const;

private:
    std::string m_path;
};
