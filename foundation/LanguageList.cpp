#include "foundation/LanguageList.h"
#include <cstddef>

std::vector<LANGUAGE_ENTRY> SplitLanguageSection(char* buffer, int length) {
    std::vector<LANGUAGE_ENTRY> entries;
    if (!buffer || length <= 0) return entries;
    // Only lines that end within `length` count: a line cut off by a short
    // buffer has no NUL of its own and must not be walked past the end.
    int start = 0;
    for (int i = 0; i < length; ++i) {
        if (buffer[i] != '\0') continue;
        char* line = buffer + start;
        char* end = buffer + i;
        LANGUAGE_ENTRY entry = {line, nullptr, nullptr};
        char* p = line;
        while (p < end && *p != '=') ++p;
        if (p < end) {
            *p++ = '\0';
            entry.pszPrimary = p;
            while (p < end && *p != ',') ++p;
            if (p < end) {
                *p++ = '\0';
                entry.pszSub = p;
                while (p < end && *p != ',') ++p;
                if (p < end) *p = '\0';  // the rest of the line is ignored
            }
        }
        entries.push_back(entry);
        start = i + 1;
    }
    return entries;
}

uint16_t ReadLanguageNumber(const char* text) {
    uint16_t value = 0;
    if (!text) return 0;
    for (const char* p = text; *p; ++p) {
        int digit;
        if (*p >= '0' && *p <= '9')
            digit = *p - '0';
        else if (*p >= 'a' && *p <= 'f')
            digit = *p - 'a' + 10;
        else if (*p >= 'A' && *p <= 'F')
            digit = *p - 'A' + 10;
        else
            continue;  // "0x09" reads as 9: the 'x' is skipped like any other non-digit
        value = static_cast<uint16_t>(value * 16 + digit);
    }
    return value;
}

int ChooseLanguageEntry(const std::vector<LANGUAGE_ENTRY>& entries, uint16_t lang) {
    if (entries.empty()) return -1;
    const uint16_t primary = lang & 0x3FF;
    const uint16_t sub = lang >> 10;
    const uint16_t english = 9;

    int remembered = -1;
    bool rememberedPrimary = false;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const uint16_t p = ReadLanguageNumber(entries[i].pszPrimary);
        const uint16_t s = ReadLanguageNumber(entries[i].pszSub);
        if (p == primary && s == sub) return static_cast<int>(i);
        if (p == primary) {
            // The first primary match wins over an English entry seen before it,
            // but later primary matches never replace it.
            if (!rememberedPrimary) {
                remembered = static_cast<int>(i);
                rememberedPrimary = true;
            }
        } else if (p == english && remembered < 0) {
            remembered = static_cast<int>(i);
        }
    }
    return remembered >= 0 ? remembered : 0;
}
