// Deleting a registry key with everything below it. Header-only, so that the
// simulated world and the tests use the same walk as the product.
#pragma once
#include <windows.h>

#include "foundation/Handle.h"

// The registry itself nests keys at most 512 deep; a deeper walk is refused.
constexpr int kMaxRegistryDepth = 512;

// Deletes every subkey of an open key, depth first, each opened relative to its
// parent so that no path is built. ERROR_SUCCESS, or the first failure (the
// walk stops there).
inline LONG DeleteRegistrySubkeys(HKEY key, int depth = 0) {
    if (depth >= kMaxRegistryDepth) return ERROR_CANTOPEN;
    char name[MAX_PATH];
    for (;;) {
        DWORD length = sizeof name;
        const LONG rc = RegEnumKeyExA(key, 0, name, &length, nullptr, nullptr, nullptr, nullptr);
        if (rc == ERROR_NO_MORE_ITEMS) return ERROR_SUCCESS;
        if (rc != ERROR_SUCCESS) return rc;
        name[length < sizeof name ? length : sizeof name - 1] = '\0';
        if (!name[0]) return ERROR_CANTOPEN;
        CRegKeyHandle child;
        LONG result = RegOpenKeyExA(key, name, 0, KEY_ALL_ACCESS, child.Put());
        if (result == ERROR_SUCCESS) result = DeleteRegistrySubkeys(child.Get(), depth + 1);
        child.Reset();
        if (result == ERROR_SUCCESS) result = RegDeleteKeyA(key, name);
        if (result != ERROR_SUCCESS) return result;
    }
}

// Deletes the key `path` of `root` and everything below it. ERROR_SUCCESS, also
// when the key is missing already; else the first failure.
inline LONG DeleteRegistryTree(HKEY root, const char* path) {
    if (!path || !path[0]) return ERROR_INVALID_PARAMETER;  // never the root itself
    CRegKeyHandle key;
    LONG rc = RegOpenKeyExA(root, path, 0, KEY_ALL_ACCESS, key.Put());
    if (rc == ERROR_FILE_NOT_FOUND) return ERROR_SUCCESS;
    if (rc == ERROR_SUCCESS) rc = DeleteRegistrySubkeys(key.Get());
    key.Reset();
    if (rc == ERROR_SUCCESS) rc = RegDeleteKeyA(root, path);
    return rc == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : rc;
}
