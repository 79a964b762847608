// Pointer types of the exports, for programs that load V_PMON02.DLL at run time
// with LoadLibraryA and GetProcAddress, as printer drivers do.
#pragma once
#include <windows.h>

#include "exports/Exports.h"

// Taken from the declarations, so that a pointer type cannot drift from its export.
using PFN_PrMonitoringStart = decltype(&PrMonitoringStart);
using PFN_PrMonitoringEnd = decltype(&PrMonitoringEnd);
using PFN_PrGetChannel = decltype(&PrGetChannel);
using PFN_PrGetDeviceID = decltype(&PrGetDeviceID);
using PFN_PrGetStatus = decltype(&PrGetStatus);
using PFN_PrSendPrinterData = decltype(&PrSendPrinterData);
using PFN_PrGetPrinterData = decltype(&PrGetPrinterData);
using PFN_PrReleasePrinterData = decltype(&PrReleasePrinterData);
using PFN_PrSetRegDefaultValue = decltype(&PrSetRegDefaultValue);
using PFN_PrReleaseRegistry = decltype(&PrReleaseRegistry);
using PFN_PrGetTimerValue = decltype(&PrGetTimerValue);
using PFN_PrStartView = decltype(&PrStartView);
using PFN_PrStartPreference = decltype(&PrStartPreference);

// Resolves one export; false (and *out null) when the library lacks it.
template <class PFN>
bool ResolveExport(HMODULE module, const char* name, PFN* out) {
    *out = reinterpret_cast<PFN>(reinterpret_cast<void*>(GetProcAddress(module, name)));
    return *out != nullptr;
}

// The exports that a host of the status monitor calls: a driver's or a
// companion program's side of a monitoring session and the status window.
struct HOST_EXPORTS {
    PFN_PrMonitoringStart MonitoringStart;
    PFN_PrMonitoringEnd MonitoringEnd;
    PFN_PrGetChannel GetChannel;
    PFN_PrGetDeviceID GetDeviceID;
    PFN_PrGetStatus GetStatus;
    PFN_PrGetTimerValue GetTimerValue;
    PFN_PrSetRegDefaultValue SetRegDefaultValue;
    PFN_PrStartView StartView;  // may be missing: null then
};

// Resolves them all. -> the name of the first export the library lacks,
// PrStartView aside, or null when none is missing.
inline const char* ResolveHostExports(HMODULE module, HOST_EXPORTS* pr) {
    *pr = HOST_EXPORTS();
    ResolveExport(module, "PrStartView", &pr->StartView);
    if (!ResolveExport(module, "PrMonitoringStart", &pr->MonitoringStart)) return "PrMonitoringStart";
    if (!ResolveExport(module, "PrMonitoringEnd", &pr->MonitoringEnd)) return "PrMonitoringEnd";
    if (!ResolveExport(module, "PrGetChannel", &pr->GetChannel)) return "PrGetChannel";
    if (!ResolveExport(module, "PrGetDeviceID", &pr->GetDeviceID)) return "PrGetDeviceID";
    if (!ResolveExport(module, "PrGetStatus", &pr->GetStatus)) return "PrGetStatus";
    if (!ResolveExport(module, "PrGetTimerValue", &pr->GetTimerValue)) return "PrGetTimerValue";
    if (!ResolveExport(module, "PrSetRegDefaultValue", &pr->SetRegDefaultValue)) return "PrSetRegDefaultValue";
    return nullptr;
}
