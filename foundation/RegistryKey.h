// CRegistryKey: one registry key, opened or created on construction, closed on
// destruction; a null root opens nothing. Access mask 0 means KEY_ALL_ACCESS when creating, KEY_READ when
// opening. Values of the wrong type or size read as missing; strings are always
// NUL-terminated, whatever the registry holds.
#pragma once
#include "foundation/Handle.h"
#include "foundation/RefString.h"

// Terminates string data of `size` bytes as RegQueryValueEx left it in a buffer
// of `capacity` bytes. The registry does not promise a NUL: the data counts as
// fitting only when its characters and a NUL of ours fit. Text after an
// embedded NUL is dropped. FALSE when it does not fit.
BOOL TerminateRegistryString(char* buffer, DWORD size, DWORD capacity);

class CRegistryKey {
public:
    CRegistryKey(HKEY root, const char* subkey, BOOL create = FALSE, REGSAM access = 0);
    virtual ~CRegistryKey();
    CRegistryKey(const CRegistryKey&) = delete;
    CRegistryKey& operator=(const CRegistryKey&) = delete;

    BOOL IsOpen() const { return m_bOpen; }
    HKEY GetHandle() const { return m_hKey.Get(); }
    // 1 when the key was newly created (only meaningful with create).
    BOOL WasCreated() const { return m_bCreated; }

    DWORD ReadDword(const char* name, DWORD defaultValue) const;
    // Reads a DWORD into *value; FALSE when missing or not a 4-byte REG_DWORD.
    BOOL TryReadDword(const char* name, DWORD* value) const;
    BOOL WriteDword(const char* name, DWORD value);
    CRefString ReadString(const char* name, const char* defaultValue, DWORD maxBytes = MAX_PATH) const;
    // Reads a REG_SZ into a caller buffer of `capacity` bytes, always terminated.
    // FALSE (buffer untouched) when missing, of another type or longer than fits.
    BOOL ReadStringTo(const char* name, char* buffer, DWORD capacity) const;
    BOOL WriteString(const char* name, const char* value);
    DWORD ValueSize(const char* name) const;
    // Heap buffer (new BYTE[]) of ValueSize bytes, or null; *size gets the size.
    BYTE* ReadBinary(const char* name, DWORD* size = nullptr) const;
    BOOL WriteBinary(const char* name, const void* data, DWORD size);
    BOOL DeleteValue(const char* name);
    CRefString EnumSubkey(DWORD index, CRefString* className = nullptr) const;

private:
    CRegKeyHandle m_hKey;
    BOOL m_bOpen;
    REGSAM m_access;
    BOOL m_bCreated;
};
