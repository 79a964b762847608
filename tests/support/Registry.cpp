/*
 * Writes, reads back and removes registry values, with failures returned as false or a marker
 * value. The typed writers end in WriteRegistryRaw and the typed readers in ReadRegistryValue.
 * CTestKey clears a key named after the running test before and after use, and RegInOtherProcess
 * makes changes from a child process.
 */
#include "tests/support/Registry.h"

#include <gtest/gtest.h>

#include <cstring>

#include "foundation/Handle.h"
#include "foundation/RegistryTree.h"
#include "tests/support/TempFolder.h"

void DeleteRegistryTree(HKEY root, const std::string& path) { DeleteRegistryTree(root, path.c_str()); }

bool RegistryKeyExists(HKEY root, const std::string& path) {
    CRegKeyHandle key;
    return RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, key.Put()) == ERROR_SUCCESS;
}

bool WriteRegistryRaw(HKEY root, const std::string& path, const char* name, DWORD type, const void* data, DWORD size) {
    CRegKeyHandle key;
    if (RegCreateKeyExA(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key.Put(), nullptr) !=
        ERROR_SUCCESS)
        return false;
    return RegSetValueExA(key.Get(), name, 0, type, static_cast<const BYTE*>(data), size) == ERROR_SUCCESS;
}

bool WriteRegistryString(HKEY root, const std::string& path, const char* name, const std::string& value) {
    // The size includes the terminating nul: "value" is stored as 6 bytes.
    return WriteRegistryRaw(root, path, name, REG_SZ, value.c_str(), static_cast<DWORD>(value.size() + 1));
}

bool WriteRegistryDword(HKEY root, const std::string& path, const char* name, DWORD value) {
    return WriteRegistryRaw(root, path, name, REG_DWORD, &value, sizeof value);
}

bool WriteRegistryBinary(HKEY root, const std::string& path, const char* name, const std::string& bytes) {
    return WriteRegistryRaw(root, path, name, REG_BINARY, bytes.data(), static_cast<DWORD>(bytes.size()));
}

bool ReadRegistryValue(HKEY root, const std::string& path, const char* name, DWORD type, std::vector<BYTE>* data) {
    CRegKeyHandle key;
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, key.Put()) != ERROR_SUCCESS) return false;
    DWORD found = 0;
    DWORD size = 0;
    // Without a buffer the call gives just type and size, so a value of another type is turned
    // down before data is touched.
    if (RegQueryValueExA(key.Get(), name, nullptr, &found, nullptr, &size) != ERROR_SUCCESS || found != type)
        return false;
    data->resize(size);
    // An empty value gets a null buffer. A value that has grown since the first query fails here;
    // one that has shrunk is cut to its new size below.
    if (RegQueryValueExA(key.Get(), name, nullptr, &found, size ? data->data() : nullptr, &size) != ERROR_SUCCESS)
        return false;
    data->resize(size);
    return true;
}

std::string ReadRegistryString(HKEY root, const std::string& path, const char* name) {
    std::vector<BYTE> data;
    if (!ReadRegistryValue(root, path, name, REG_SZ, &data)) return "<missing>";
    // Stored strings need not end in a nul, so the text is cut at the first nul if there is one
    // and taken whole otherwise.
    std::string text(data.begin(), data.end());
    const size_t nul = text.find('\0');
    return nul == std::string::npos ? text : text.substr(0, nul);
}

long long ReadRegistryDword(HKEY root, const std::string& path, const char* name) {
    std::vector<BYTE> data;
    if (!ReadRegistryValue(root, path, name, REG_DWORD, &data) || data.size() != sizeof(DWORD)) return -1;
    DWORD value = 0;
    memcpy(&value, data.data(), sizeof value);
    // Widening the unsigned DWORD keeps 0xFFFFFFFF at 4294967295, apart from the -1 that reports a
    // failure.
    return static_cast<long long>(value);
}

CTestKey::CTestKey() : m_path("Software\\PrintwatchTest\\" + CurrentTestName()) {
    // Clears what a run that ended without the destructor left; the key itself appears with the
    // first write.
    DeleteRegistryTree(HKEY_CURRENT_USER, m_path);
}

CTestKey::~CTestKey() { DeleteRegistryTree(HKEY_CURRENT_USER, m_path); }

void RegInOtherProcess(const std::string& arguments) {
    std::string command = "reg.exe " + arguments;
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    ASSERT_TRUE(CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                               &startup, &process))
        << command;
    CKernelHandle thread(process.hThread);
    CKernelHandle child(process.hProcess);
    const DWORD waited = WaitForSingleObject(child.Get(), 20000);
    // Starts as a failure code, so that a failed query below cannot pass for exit code 0.
    DWORD code = 1;
    GetExitCodeProcess(child.Get(), &code);
    ASSERT_EQ(WAIT_OBJECT_0, waited) << command;
    ASSERT_EQ(0u, code) << command;
}

void CTestKey::SetRaw(const char* name, DWORD type, const void* data, DWORD size) const {
    ASSERT_TRUE(WriteRegistryRaw(HKEY_CURRENT_USER, m_path, name, type, data, size)) << m_path << " " << name;
}
