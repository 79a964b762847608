#include "foundation/NumberFormat.h"

#include <cstring>

namespace {

// Digits of a width or precision: two keep every conversion short.
constexpr int kMaxFieldDigits = 2;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Skips up to kMaxFieldDigits digits. False when there are more.
bool SkipField(const char*& p) {
    int digits = 0;
    while (IsDigit(*p)) {
        if (++digits > kMaxFieldDigits) return false;
        ++p;
    }
    return true;
}

// The number of integer conversions of the text, or -1 when it has any other.
int CountIntegerConversions(const char* format) {
    int count = 0;
    for (const char* p = format; *p; ++p) {
        if (*p != '%') continue;
        ++p;
        if (*p == '%') continue;
        while (*p && std::strchr("-+ #0", *p)) ++p;
        if (!SkipField(p)) return -1;
        if (*p == '.') {
            ++p;
            if (!SkipField(p)) return -1;
        }
        if (*p == 'l') ++p;
        if (!*p || !std::strchr("diu", *p)) return -1;
        ++count;
    }
    return count;
}

}  // namespace

CRefString FormatNumbers(const char* format, const DWORD* values, int count) {
    if (!format) return CRefString();
    const int conversions = CountIntegerConversions(format);
    if (conversions < 0 || conversions > count || conversions > kMaxFormatValues || (conversions > 0 && !values))
        return CRefString(format);
    // Every allowed conversion takes one 32-bit value; values past the last
    // conversion are not read.
    DWORD v[kMaxFormatValues] = {0, 0};
    for (int i = 0; i < conversions; ++i) v[i] = values[i];
    CRefString text;
    text.Format(format, v[0], v[1]);
    return text;
}
