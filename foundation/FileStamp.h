// A file's last write time and size, for caches that must notice a rewrite:
// the file counts as changed when either differs. Header-only, so that the
// simulated world can use it without linking the foundation library.
#pragma once
#include <windows.h>

struct FILE_STAMP {
    FILETIME ftWrite;
    DWORD dwSizeLow;
    DWORD dwSizeHigh;
};

// False when the file (or directory) cannot be asked.
inline bool GetFileStamp(const char* path, FILE_STAMP* out) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path, GetFileExInfoStandard, &data)) return false;
    out->ftWrite = data.ftLastWriteTime;
    out->dwSizeLow = data.nFileSizeLow;
    out->dwSizeHigh = data.nFileSizeHigh;
    return true;
}

inline bool SameFileStamp(const FILE_STAMP& a, const FILE_STAMP& b) {
    return CompareFileTime(&a.ftWrite, &b.ftWrite) == 0 && a.dwSizeLow == b.dwSizeLow && a.dwSizeHigh == b.dwSizeHigh;
}
