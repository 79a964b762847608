// Pure logic of the [Language] section: splitting its entries and choosing one
// for a language identifier. Built natively too (no Windows headers).
#pragma once
#include <cstdint>
#include <vector>

struct LANGUAGE_ENTRY {
    const char* pszSection;  // section name (points into the section buffer)
    const char* pszPrimary;  // primary language number text, or null
    const char* pszSub;      // sublanguage number text, or null
};

// Splits a section as GetPrivateProfileSection returns it (NUL-separated lines
// within `length` bytes) in place: the first '=' ends the name, the next ','
// the primary number, the next ',' the sublanguage number.
std::vector<LANGUAGE_ENTRY> SplitLanguageSection(char* buffer, int length);
// A hexadecimal number read into 16 bits; non-hex characters are skipped; null or
// no digits read as 0.
uint16_t ReadLanguageNumber(const char* text);
// Index of the entry chosen for language identifier lang, or -1 for an empty list.
int ChooseLanguageEntry(const std::vector<LANGUAGE_ENTRY>& entries, uint16_t lang);
