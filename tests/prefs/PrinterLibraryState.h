// State shared between the prefs tests and the test printer library: the test
// owns it and puts its address (hex) into PWPRNLIB_STATE before the library loads.
#pragma once
#include <windows.h>

#define PWPRNLIB_STATE_VARIABLE "PWPRNLIB_STATE"

struct PRINTER_LIBRARY_STATE {
    int result;  // what PrSetRegDefaultValue returns
    LONG calls;
    int nullArgs[7];    // 1 where argument i was null
    char args[4][260];  // the four names as passed
    // When set, called with the four names before returning, as a printer
    // library that forwards to the core library's PrSetRegDefaultValue does;
    // its result is returned instead of `result`.
    int (*pfnForward)(const char* local, const char* driver, const char* network, const char* profile);
};
