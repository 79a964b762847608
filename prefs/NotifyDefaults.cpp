/*
 * Fills a target's notification subkey with the values a setup file lists for a profile.
 * CopyNotifyDefaults opens or creates the subkey, reads the profile's whole section into memory
 * and passes its lines to ParseItemLine, whose results it writes as DWORD values. Values already
 * present in an existing subkey are kept.
 */
#include "prefs/NotifyDefaults.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/Handle.h"
#include "foundation/RegistryKey.h"
#include "prefs/TargetValues.h"

namespace {

const DWORD kSectionBufferSize = 32767;
// GetPrivateProfileSectionA reports a section that did not fit as the size - 2.
const DWORD kSectionOverflow = kSectionBufferSize - 2;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// "ITEM" + three digits + "=" within [line, end): the value name and the
// decimal value after the "=".
bool ParseItemLine(const char* line, const char* end, char* valueName, DWORD* value) {
    static const char kPrefix[] = "ITEM";
    const size_t prefix = sizeof(kPrefix) - 1;
    // The shortest line taken has eight characters: "ITEM012=" gives the value 0. The check also
    // keeps the digit tests below within the line.
    if (end - line < static_cast<ptrdiff_t>(prefix + 4)) return false;
    if (memcmp(line, kPrefix, prefix) != 0) return false;
    const char* digits = line + prefix;
    // The section's own "ITEMNUM=" line is rejected here, since N is no digit.
    if (!IsDigit(digits[0]) || !IsDigit(digits[1]) || !IsDigit(digits[2]) || digits[3] != '=') return false;
    memcpy(valueName, digits, 3);
    valueName[3] = '\0';
    const char* p = digits + 4;
    bool negative = false;
    if (p < end && (*p == '-' || *p == '+')) negative = *p++ == '-';
    // Unsigned arithmetic wraps: "-1" becomes 0xFFFFFFFF. The first character that is no digit
    // ends the number.
    DWORD number = 0;
    while (p < end && IsDigit(*p)) number = number * 10 + static_cast<DWORD>(*p++ - '0');
    *value = negative ? 0u - number : number;
    return true;
}

bool HasValue(HKEY key, const char* name) {
    return RegQueryValueExA(key, name, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

}  // namespace

int CopyNotifyDefaults(const char* targetKeyPath, const char* profileName, const char* setupFile) {
    if (!targetKeyPath || !profileName) return 0;
    char notifyPath[MAX_PATH];
    int n = snprintf(notifyPath, sizeof(notifyPath), "%s\\%s", targetKeyPath, kTargetNotifySubkey);
    if (n < 0 || n >= static_cast<int>(sizeof(notifyPath))) return 0;
    CRegistryKey notify(HKEY_CURRENT_USER, notifyPath, TRUE, KEY_ALL_ACCESS);
    if (!notify.IsOpen()) return 0;
    const bool existed = !notify.WasCreated();

    const int itemCount = static_cast<int>(GetPrivateProfileIntA(profileName, "ITEMNUM", 0, setupFile));
    if (itemCount <= 0) return 0;

    CMallocBlock<char> section(static_cast<char*>(calloc(kSectionBufferSize, 1)));
    if (!section) return 0;
    const DWORD length = GetPrivateProfileSectionA(profileName, section.Get(), kSectionBufferSize, setupFile);
    // A section that was cut short is refused whole, before any value is written.
    if (length == kSectionOverflow || length >= kSectionBufferSize) return 0;

    // Lines are NUL-separated; only the returned length is looked at.
    const char* const end = section.Get() + length;
    int taken = 0;
    for (const char* line = section.Get(); line < end && taken < itemCount;) {
        const char* lineEnd = static_cast<const char*>(memchr(line, '\0', end - line));
        if (!lineEnd) lineEnd = end;
        char valueName[4];
        DWORD value = 0;
        if (ParseItemLine(line, lineEnd, valueName, &value)) {
            // Lines whose value is already there count too, so ITEMNUM limits the lines taken, not
            // the writes.
            ++taken;
            // A subkey that was there before only gains missing values, so existing settings
            // survive a repeated call. In a new one, the last of several lines for the same item
            // wins.
            if (!(existed && HasValue(notify.GetHandle(), valueName))) notify.WriteDword(valueName, value);
        }
        line = lineEnd + 1;
    }
    return 1;
}
