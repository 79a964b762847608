#include "foundation/FileVersion.h"

#include <cstdio>

#include "foundation/Handle.h"
#include "foundation/Trace.h"

namespace {

// A version resource is a few kilobytes; anything far larger is not one.
const DWORD kMaxVersionInfoBytes = 1024 * 1024;

}  // namespace

int GetProductVersion(const char* filePath, char* output) {
    CTraceScope scope("GetProductVersion");
    if (!output) return 0;
    output[0] = '\0';
    if (!filePath || !filePath[0]) return 0;
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeA(filePath, &handle);
    if (size == 0 || size > kMaxVersionInfoBytes) return 0;
    CLockedGlobal block(size);
    if (!block || !GetFileVersionInfoA(filePath, 0, size, block.Get())) return 0;

    void* translation = nullptr;
    UINT translationBytes = 0;
    if (!VerQueryValueA(block.Get(), "\\VarFileInfo\\Translation", &translation, &translationBytes) || !translation ||
        translationBytes < 2 * sizeof(WORD))
        return 0;
    const WORD* pair = static_cast<const WORD*>(translation);
    char query[64];
    std::snprintf(query, sizeof query, "%s%04X%04X\\ProductVersion", "\\StringFileInfo\\", pair[0], pair[1]);

    void* value = nullptr;
    UINT valueChars = 0;
    if (!VerQueryValueA(block.Get(), query, &value, &valueChars) || !value) return 0;
    // The value's length counts its NUL; the text stops at the first NUL
    // within it, and never reads past what the resource gave. An empty value
    // is a version all the same.
    const char* text = static_cast<const char*>(value);
    UINT length = 0;
    while (length < valueChars && length < MAX_PATH - 1 && text[length]) ++length;
    for (UINT i = 0; i < length; ++i) output[i] = text[i];
    output[length] = '\0';
    return 1;
}
