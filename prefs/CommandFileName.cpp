#include "prefs/CommandFileName.h"

#include <cstring>

namespace {

char ToLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

bool StartsWithNoCase(const char* text, const char* prefix, size_t length) {
    for (size_t i = 0; i < length; ++i)
        if (!text[i] || ToLower(text[i]) != ToLower(prefix[i])) return false;
    return true;
}

const char* LastComponent(const char* path) {
    const char* name = path;
    for (const char* p = path; *p; ++p)
        if (*p == '\\' || *p == '/' || *p == ':') name = p + 1;
    return name;
}

}  // namespace

int IsCommandFileName(const char* path) {
    if (!path) return 0;
    const char* name = LastComponent(path);
    const size_t prefixLength = sizeof kCommandFilePrefix - 1;
    if (!StartsWithNoCase(name, kCommandFilePrefix, prefixLength)) return 0;
    const char* digits = name + prefixLength;
    size_t count = 0;
    while (IsHexDigit(digits[count])) ++count;
    if (count < 1 || count > 4) return 0;
    const char* suffix = digits + count;
    return std::strlen(suffix) == 4 && StartsWithNoCase(suffix, ".tmp", 4) ? 1 : 0;
}

const char* KeptCommandFileName(const char* pathMade, const char* directory) {
    if (!pathMade) return nullptr;
    const size_t length = directory ? std::strlen(directory) : 0;
    // For "C:\T\V_P1A.tmp" the directory "C:\T" leaves "\V_P1A.tmp" and "C:\T\" leaves
    // "V_P1A.tmp". The result points into pathMade.
    if (length && StartsWithNoCase(pathMade, directory, length)) return pathMade + length;
    const char* backslash = std::strrchr(pathMade, '\\');
    return backslash ? backslash : pathMade;
}
