// The session exports of V_PMON02.DLL, taken from the library a test loaded, as
// members a fixture derives from: a test then calls PrGetStatus(...) as a host
// calls the export. Header only: the 64-bit build's tests, which do not link
// pw_test_support, use it as well.
#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include "exports/ExportTypes.h"

// Takes one export; a missing one fails the test.
template <class PFN>
void ResolveTestExport(HMODULE module, const char* name, PFN* out) {
    ASSERT_TRUE(ResolveExport(module, name, out)) << "missing export " << name;
}

struct CSessionExports {
    PFN_PrMonitoringStart PrMonitoringStart = nullptr;
    PFN_PrMonitoringEnd PrMonitoringEnd = nullptr;
    PFN_PrGetChannel PrGetChannel = nullptr;
    PFN_PrGetDeviceID PrGetDeviceID = nullptr;
    PFN_PrGetStatus PrGetStatus = nullptr;
    PFN_PrSendPrinterData PrSendPrinterData = nullptr;
    PFN_PrGetPrinterData PrGetPrinterData = nullptr;
    PFN_PrReleasePrinterData PrReleasePrinterData = nullptr;
    PFN_PrSetRegDefaultValue PrSetRegDefaultValue = nullptr;
    PFN_PrReleaseRegistry PrReleaseRegistry = nullptr;
    PFN_PrGetTimerValue PrGetTimerValue = nullptr;

    // Takes every one of them from the library; each missing one fails the test.
    void ResolveSessionExports(HMODULE module) {
        ResolveTestExport(module, "PrMonitoringStart", &PrMonitoringStart);
        ResolveTestExport(module, "PrMonitoringEnd", &PrMonitoringEnd);
        ResolveTestExport(module, "PrGetChannel", &PrGetChannel);
        ResolveTestExport(module, "PrGetDeviceID", &PrGetDeviceID);
        ResolveTestExport(module, "PrGetStatus", &PrGetStatus);
        ResolveTestExport(module, "PrSendPrinterData", &PrSendPrinterData);
        ResolveTestExport(module, "PrGetPrinterData", &PrGetPrinterData);
        ResolveTestExport(module, "PrReleasePrinterData", &PrReleasePrinterData);
        ResolveTestExport(module, "PrSetRegDefaultValue", &PrSetRegDefaultValue);
        ResolveTestExport(module, "PrReleaseRegistry", &PrReleaseRegistry);
        ResolveTestExport(module, "PrGetTimerValue", &PrGetTimerValue);
    }
};
