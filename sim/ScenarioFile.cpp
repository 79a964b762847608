/*
 * Finds the scenario's path in the environment or the registry, reads a bounded text file into a
 * string, and replaces a file through a temporary sibling and a rename. LoadScenario ties the
 * reading half together: it stamps the file, reads it and hands the bytes to ParseScenario. The
 * writing half serves the same stamp, since WriteFileAtomic moves the write time past the old one.
 * File times are compared as 64-bit counts of 100 ns.
 */
#include "sim/ScenarioFile.h"

#include <cstdio>

#include "foundation/Handle.h"
#include "sim/ScenarioParser.h"
#include "sim/SimDefs.h"

bool FindScenarioPath(char* buffer, DWORD capacity) {
    if (!buffer || capacity == 0) return false;
    buffer[0] = '\0';
    DWORD n = GetEnvironmentVariableA(SIM_SCENARIO_ENV, buffer, capacity);
    // With too small a buffer the call returns the size it needs, so n >= capacity means that no
    // path was stored, and the registry is asked instead.
    if (n > 0 && n < capacity) return true;
    buffer[0] = '\0';

    HKEY raw = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, SIM_REGISTRY_KEY, 0, KEY_READ, &raw) != ERROR_SUCCESS) return false;
    CRegKeyHandle key(raw);
    DWORD type = 0;
    DWORD size = capacity - 1;  // room for the NUL that the value may lack
    if (RegQueryValueExA(key.Get(), SIM_REGISTRY_VALUE, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) !=
            ERROR_SUCCESS ||
        type != REG_SZ) {
        buffer[0] = '\0';
        return false;
    }
    // size may or may not count a stored NUL. It is at most capacity - 1 here, so with 260 bytes
    // the last index written is 259.
    buffer[size < capacity ? size : capacity - 1] = '\0';
    return buffer[0] != '\0';
}

bool ReadFileText(const char* path, std::string* out) {
    out->clear();
    CFileHandle file(CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    DWORD high = 0;
    DWORD size = GetFileSize(file.Get(), &high);
    if (size == INVALID_FILE_SIZE || high != 0 || size > SIM_MAX_FILE) return false;
    out->resize(size);
    DWORD got = 0;
    if (size > 0 && (!ReadFile(file.Get(), &(*out)[0], size, &got, nullptr) || got != size)) {
        out->clear();
        return false;
    }
    return true;
}

namespace {

uint64_t ToUint64(const FILETIME& ft) { return (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime; }

FILETIME ToFileTime(uint64_t v) {
    FILETIME ft;
    ft.dwLowDateTime = static_cast<DWORD>(v);
    ft.dwHighDateTime = static_cast<DWORD>(v >> 32);
    return ft;
}

}  // namespace

DWORD WriteFileAtomic(const char* path, const char* data, size_t length) {
    if (!path || (!data && length) || length > SIM_MAX_FILE) return ERROR_INVALID_PARAMETER;
    char temp[MAX_PATH];
    int n = std::snprintf(temp, sizeof temp, "%s.tmp%lu", path, GetCurrentProcessId());
    if (n < 0 || n >= static_cast<int>(sizeof temp)) return ERROR_FILENAME_EXCED_RANGE;
    {
        // Opened without sharing, so the enclosing block has to close the handle before the rename
        // below can succeed.
        CFileHandle file(CreateFileA(temp, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file) return GetLastError();
        DWORD written = 0;
        if (length &&
            (!WriteFile(file.Get(), data, static_cast<DWORD>(length), &written, nullptr) || written != length)) {
            // The code is saved first because closing and deleting may change the last error. The
            // handle is closed before the delete, which an open handle without delete sharing
            // would block.
            DWORD error = GetLastError();
            file.Reset();
            DeleteFileA(temp);
            return error ? error : ERROR_WRITE_FAULT;
        }
        SIM_FILE_STAMP old;
        FILETIME now;
        GetSystemTimeAsFileTime(&now);
        if (GetFileStamp(path, &old) && ToUint64(now) <= ToUint64(old.ftWrite)) {
            FILETIME later = ToFileTime(ToUint64(old.ftWrite) + 10000);  // 1 ms after the old one
            SetFileTime(file.Get(), nullptr, nullptr, &later);
        } else {
            SetFileTime(file.Get(), nullptr, nullptr, &now);
        }
    }
    DWORD error = ERROR_SUCCESS;
    // A hundred tries 10 ms apart wait about a second for other processes to let go; any other
    // error ends the loop at once.
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (MoveFileExA(temp, path, MOVEFILE_REPLACE_EXISTING)) return ERROR_SUCCESS;
        error = GetLastError();
        if (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) break;
        Sleep(10);
    }
    DeleteFileA(temp);
    return error;
}

uint64_t ElapsedSince(const FILETIME& origin) {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    uint64_t a = ToUint64(now), b = ToUint64(origin);
    // 10000 units of 100 ns make 1 ms. The comparison keeps the unsigned subtraction from
    // wrapping.
    return a > b ? (a - b) / 10000 : 0;
}

int LoadScenario(const char* path, SIM_SCENARIO* out, SIM_FILE_STAMP* stamp, std::string* error) {
    // The stamp is taken before reading: if the file changes in between, the
    // next check sees a new stamp and reads it again.
    if (!GetFileStamp(path, stamp)) {
        *error = std::string("cannot find ") + path;
        return 0;
    }
    std::string text;
    if (!ReadFileText(path, &text)) {
        *error = std::string("cannot read ") + path;
        return 0;
    }
    return ParseScenario(text.data(), text.size(), out, error);
}
