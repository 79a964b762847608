// Pointer types of the exports, for programs that load V_PMON02.DLL at run time
// with LoadLibraryA and GetProcAddress, as printer drivers do.
#pragma once
#include <windows.h>

typedef int(__cdecl* PFN_PrMonitoringStart)(DWORD, const char*, const char*, const char*, const char*, const char*,
                                            const char*, void*);
typedef int(__cdecl* PFN_PrMonitoringEnd)(void);
typedef int(__cdecl* PFN_PrGetChannel)(DWORD*, DWORD*);
typedef int(__cdecl* PFN_PrGetDeviceID)(char*, int*);
typedef int(__cdecl* PFN_PrGetStatus)(int, int*, int*, int*, int*, int*);
typedef int(__cdecl* PFN_PrSendPrinterData)(int, int*, void**);
typedef int(__cdecl* PFN_PrGetPrinterData)(int, int*, void**);
typedef int(__cdecl* PFN_PrReleasePrinterData)(void**);
typedef int(__cdecl* PFN_PrSetRegDefaultValue)(const char*, const char*, const char*, const char*, const char*);
typedef int(__cdecl* PFN_PrReleaseRegistry)(const char*, const char*, const char*, const char*);
typedef int(__cdecl* PFN_PrGetTimerValue)(DWORD, int*);
typedef int(__cdecl* PFN_PrStartView)(int, const char*, const char*, const char*, const char*, const char*, const char*,
                                      void*, DWORD);
typedef int(__cdecl* PFN_PrStartPreference)(const char*, const char*, const char*, const char*, const char*,
                                            const char*);

// Resolves one export; false (and *out null) when the library lacks it.
template <class PFN>
bool ResolveExport(HMODULE module, const char* name, PFN* out) {
    *out = reinterpret_cast<PFN>(reinterpret_cast<void*>(GetProcAddress(module, name)));
    return *out != nullptr;
}
