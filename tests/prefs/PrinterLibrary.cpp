// A printer library that only records how its "PrSetRegDefaultValue" was called.
#include <windows.h>

#include <cstdlib>

#include "tests/prefs/PrinterLibraryState.h"

namespace {

// The environment variable holds the address of a state block in hexadecimal, which lets a test in
// the same process read what was recorded. If it is unset, too long or parses to zero, the
// library's own static block is used.
PRINTER_LIBRARY_STATE* State() {
    static PRINTER_LIBRARY_STATE own;
    char text[32] = "";
    DWORD n = GetEnvironmentVariableA(PWPRNLIB_STATE_VARIABLE, text, sizeof(text));
    void* address = (n > 0 && n < sizeof(text)) ? reinterpret_cast<void*>(strtoul(text, nullptr, 16)) : nullptr;
    return address ? static_cast<PRINTER_LIBRARY_STATE*>(address) : &own;
}

}  // namespace

extern "C" {

int __cdecl PrSetRegDefaultValue(const char* a0, const char* a1, const char* a2, const char* a3, const char* a4,
                                 const char* a5, const char* a6) {
    PRINTER_LIBRARY_STATE* s = State();
    const char* args[7] = {a0, a1, a2, a3, a4, a5, a6};
    for (int i = 0; i < 7; ++i) s->nullArgs[i] = args[i] == nullptr;
    // A null argument is stored as "", so only nullArgs tells the two apart. Longer text is cut to
    // fit.
    for (int i = 0; i < 4; ++i) lstrcpynA(s->args[i], args[i] ? args[i] : "", sizeof(s->args[i]));
    ++s->calls;
    // The call is already recorded here; a forward function then supplies the return value in
    // place of result.
    if (s->pfnForward) return s->pfnForward(a0, a1, a2, a3);
    return s->result;
}

int __cdecl PrSomethingElse(void) { return 0; }

}  // extern "C"
