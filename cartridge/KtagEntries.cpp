#include "cartridge/KtagEntries.h"

#include <windows.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/Trace.h"

namespace {

const int kValueSize = MAX_PATH;

// Decimal text to a number as the entries are written: leading blanks and a sign
// are allowed, the number ends at the first other character, nothing gives 0, and
// a number beyond the range of int is held at its limit.
int DecimalValue(const char* text) {
    const long value = std::strtol(text, nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

// Cuts text in place at its first comma: returns the text after it, or the end of
// the text when there is none.
char* CutAtComma(char* text) {
    char* comma = std::strchr(text, ',');
    if (comma == nullptr) return text + std::strlen(text);
    *comma = '\0';
    return comma + 1;
}

}  // namespace

void FormatKtagKey(KTAG_FAMILY family, int n, char* key) {
    std::snprintf(key, kKtagKeySize, "%s%02d", family == KTAG_COLOR ? "COLOR" : "BLACK", n);
}

int GetInfoFileKTAGData(const char* traceScope, const char* setupFile, const char* key, KTAG_ENTRY* entry) {
    CTraceScope trace(traceScope);
    entry->nIC1 = entry->nIC2 = entry->nIK2 = 0;
    trace.Write("KeyName : %s\n", key);

    char value[kValueSize] = {};
    GetPrivateProfileStringA(kKtagSection, key, "", value, sizeof(value), setupFile);
    value[kValueSize - 1] = '\0';
    if (value[0] == '\0') return 0;

    char* ic1 = value;
    char* ic2 = CutAtComma(ic1);
    char* ik2 = CutAtComma(ic2);
    trace.Write("IC1 : %s\n", ic1);
    trace.Write("IC2 : %s\n", ic2);
    trace.Write("IK2 : %s\n", ik2);
    entry->nIC1 = DecimalValue(ic1);
    entry->nIC2 = DecimalValue(ic2);
    entry->nIK2 = DecimalValue(ik2);
    return 1;
}

int GetKtagFamilyEntry(const char* traceScope, const char* setupFile, KTAG_FAMILY family, int n, KTAG_ENTRY* entry) {
    char key[kKtagKeySize];
    FormatKtagKey(family, n, key);
    return GetInfoFileKTAGData(traceScope, setupFile, key, entry);
}
