/*
 * Reads and writes the values of one registry key and lists its subkeys through the ANSI registry
 * calls. The constructor settles whether the key is open; after that, a key that did not open
 * reads as missing values and refuses writes, so callers need not test it first. Both string
 * readers go through one query that checks type and termination, and the binary reader measures a
 * value before it fetches it. Failures come back as FALSE, null, an empty text or the caller's
 * default, without the system's error code.
 */
#include "foundation/RegistryKey.h"
#include <cstring>
#include <new>
#include <vector>

CRegistryKey::CRegistryKey(HKEY root, const char* subkey, BOOL create, REGSAM access)
    : m_hKey(), m_bOpen(FALSE), m_access(access), m_bCreated(FALSE) {
    // The default for opening is read-only, so the write and delete methods fail on such a key
    // unless the caller passes a mask with write access.
    if (m_access == 0) m_access = create ? KEY_ALL_ACCESS : KEY_READ;
    if (!root) return;
    LONG result;
    if (create) {
        DWORD disposition = 0;
        result = RegCreateKeyExA(root, subkey, 0, nullptr, REG_OPTION_NON_VOLATILE, m_access, nullptr, m_hKey.Put(),
                                 &disposition);
        // The call also succeeds on a key that existed already; only the disposition tells the two
        // cases apart.
        m_bCreated = result == ERROR_SUCCESS && disposition == REG_CREATED_NEW_KEY;
    } else {
        result = RegOpenKeyExA(root, subkey, 0, m_access, m_hKey.Put());
    }
    if (result == ERROR_SUCCESS) {
        m_bOpen = TRUE;
    } else {
        // A failed call leaves nothing to close in the slot.
        m_hKey.Release();
    }
}

CRegistryKey::~CRegistryKey() = default;

BOOL CRegistryKey::TryReadDword(const char* name, DWORD* value) const {
    if (!m_bOpen || !value) return FALSE;
    DWORD type = 0;
    // Read into a local, so that the caller's variable keeps its value on every failure.
    DWORD data = 0;
    DWORD size = sizeof data;
    if (RegQueryValueExA(m_hKey.Get(), name, nullptr, &type, reinterpret_cast<BYTE*>(&data), &size) != ERROR_SUCCESS)
        return FALSE;
    if (type != REG_DWORD || size != sizeof data) return FALSE;
    *value = data;
    return TRUE;
}

DWORD CRegistryKey::ReadDword(const char* name, DWORD defaultValue) const {
    DWORD value;
    return TryReadDword(name, &value) ? value : defaultValue;
}

BOOL CRegistryKey::WriteDword(const char* name, DWORD value) {
    if (!m_bOpen) return FALSE;
    return RegSetValueExA(m_hKey.Get(), name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value) ==
           ERROR_SUCCESS;
}

BOOL TerminateRegistryString(char* buffer, DWORD size, DWORD capacity) {
    if (!buffer || capacity == 0 || size > capacity) return FALSE;
    if (memchr(buffer, '\0', size)) return TRUE;
    // With capacity 4, three characters without a NUL get one at index 3; four characters without
    // a NUL leave no room and are refused.
    if (size == capacity) return FALSE;
    buffer[size] = '\0';
    return TRUE;
}

// Reads a string value into `buffer` (capacity bytes) and terminates it.
static BOOL QueryString(HKEY key, const char* name, char* buffer, DWORD capacity) {
    DWORD type = 0;
    DWORD size = capacity;
    if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS)
        return FALSE;
    if (type != REG_SZ && type != REG_EXPAND_SZ) return FALSE;
    return TerminateRegistryString(buffer, size, capacity);
}

CRefString CRegistryKey::ReadString(const char* name, const char* defaultValue, DWORD maxBytes) const {
    CRefString value(defaultValue ? defaultValue : "");
    if (!m_bOpen || maxBytes == 0) return value;
    CRefString read;
    // maxBytes counts the NUL: with 4, "abc" is read, while "abcd" does not fit and gives the
    // default.
    char* buffer = read.GetBuffer(static_cast<int>(maxBytes));
    if (!QueryString(m_hKey.Get(), name, buffer, maxBytes)) return value;
    read.ReleaseBuffer(-1);
    return read;
}

BOOL CRegistryKey::ReadStringTo(const char* name, char* buffer, DWORD capacity) const {
    if (!m_bOpen || !buffer || capacity == 0) return FALSE;
    // Read aside first: a failed query may have scribbled over its buffer.
    std::vector<char> scratch;
    try {
        scratch.resize(capacity);
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
    if (!QueryString(m_hKey.Get(), name, scratch.data(), capacity)) return FALSE;
    // The copy stays within the caller's buffer because the query succeeds only with a NUL among
    // the first capacity bytes.
    strcpy(buffer, scratch.data());
    return TRUE;
}

BOOL CRegistryKey::WriteString(const char* name, const char* value) {
    if (!m_bOpen || !value) return FALSE;
    // The size includes the NUL, so the value is stored terminated.
    return RegSetValueExA(m_hKey.Get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                          static_cast<DWORD>(strlen(value) + 1)) == ERROR_SUCCESS;
}

DWORD CRegistryKey::ValueSize(const char* name) const {
    if (!m_bOpen) return 0;
    DWORD size = 0;
    // A missing value and one without data both give 0, so ReadBinary returns null for either.
    if (RegQueryValueExA(m_hKey.Get(), name, nullptr, nullptr, nullptr, &size) != ERROR_SUCCESS) return 0;
    return size;
}

BYTE* CRegistryKey::ReadBinary(const char* name, DWORD* size) const {
    if (size) *size = 0;
    const DWORD expected = ValueSize(name);
    if (expected == 0) return nullptr;
    // The caller owns the result and frees it with delete[].
    BYTE* data = new (std::nothrow) BYTE[expected];
    if (!data) return nullptr;
    DWORD type = 0;
    DWORD read = expected;
    // The value may have changed since it was measured: only the exact size counts.
    if (RegQueryValueExA(m_hKey.Get(), name, nullptr, &type, data, &read) != ERROR_SUCCESS || type != REG_BINARY ||
        read != expected) {
        delete[] data;
        return nullptr;
    }
    if (size) *size = read;
    return data;
}

BOOL CRegistryKey::WriteBinary(const char* name, const void* data, DWORD size) {
    if (!m_bOpen || (!data && size)) return FALSE;
    return RegSetValueExA(m_hKey.Get(), name, 0, REG_BINARY, static_cast<const BYTE*>(data), size) == ERROR_SUCCESS;
}

BOOL CRegistryKey::DeleteValue(const char* name) {
    if (!m_bOpen) return FALSE;
    return RegDeleteValueA(m_hKey.Get(), name) == ERROR_SUCCESS;
}

// An empty result means that there is no subkey at this index, or that the call failed for another
// reason.
CRefString CRegistryKey::EnumSubkey(DWORD index, CRefString* className) const {
    if (className) className->Empty();
    if (!m_bOpen) return CRefString();
    char name[256];
    char classText[256];
    // Both lengths go in as buffer sizes, NUL included, and come back as character counts without
    // it.
    DWORD nameLength = sizeof name;
    DWORD classLength = sizeof classText;
    FILETIME written;
    if (RegEnumKeyExA(m_hKey.Get(), index, name, &nameLength, nullptr, classText, &classLength, &written) !=
        ERROR_SUCCESS)
        return CRefString();
    name[nameLength < sizeof name ? nameLength : sizeof name - 1] = '\0';
    classText[classLength < sizeof classText ? classLength : sizeof classText - 1] = '\0';
    if (className) *className = classText;
    return CRefString(name);
}
