#include "cartridge/KtagCheck.h"

#include <windows.h>

#include <cstring>

namespace {

char ToUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// The record's text is NUL-ended within its array, so a text shorter than the
// vendor text ends the comparison at its NUL.
bool BeginsWithNoCase(const char* text, const char* prefix) {
    for (int i = 0; prefix[i] != '\0'; ++i)
        if (text[i] == '\0' || ToUpper(text[i]) != ToUpper(prefix[i])) return false;
    return true;
}

// An empty vendor text would accept every chip: missing and empty both give the
// built-in text.
void ReadVendor(const char* setupFile, const char* key, const char* builtIn, char* out) {
    GetPrivateProfileStringA(kKtagSection, key, "", out, kKtagVendorSize, setupFile);
    out[kKtagVendorSize - 1] = '\0';
    if (out[0] == '\0') lstrcpynA(out, builtIn, kKtagVendorSize);
}

}  // namespace

void ReadKtagSettings(const char* setupFile, KTAG_SETTINGS* settings) {
    int records = static_cast<int>(GetPrivateProfileIntA(kKtagSection, "IInum", 2, setupFile));
    if (records > 2) records = 2;
    if (records < 0) records = 0;
    settings->nRecords = records;
    settings->nLangId = static_cast<int>(GetPrivateProfileIntA(kKtagSection, "LangID", 0, setupFile));
    ReadVendor(setupFile, "Vendor", kKtagDefaultVendor, settings->szVendor);
    ReadVendor(setupFile, "VendorLong", kKtagDefaultVendorLong, settings->szVendorLong);
}

bool HasVendorText(const KTAG_INFO& record, const KTAG_SETTINGS& settings) {
    return BeginsWithNoCase(record.strLog, settings.szVendor) || BeginsWithNoCase(record.strLog, settings.szVendorLong);
}

bool MatchesKtagEntry(const KTAG_INFO& record, const KTAG_ENTRY& entry, const KTAG_SETTINGS& settings) {
    return HasVendorText(record, settings) && record.wIC1 == entry.nIC1 && record.wIC2 == settings.nLangId &&
           record.bIK2 == entry.nIK2;
}

int CheckKtagFamily(const char* traceScope, const char* setupFile, KTAG_FAMILY family, const KTAG_INFO* records,
                    const KTAG_SETTINGS& settings) {
    int passed = 0;
    KTAG_ENTRY entry;
    for (int n = 0; n < kMaxKtagEntries && GetKtagFamilyEntry(traceScope, setupFile, family, n, &entry); ++n)
        for (int k = 0; k < settings.nRecords; ++k)
            if (MatchesKtagEntry(records[k], entry, settings)) passed = 1;
    return passed;
}
