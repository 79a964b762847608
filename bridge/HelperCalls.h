// The helper's calls into the 32-bit V_PMON02.DLL: one per operation, from a
// decoded request to the fields of its reply.
#pragma once
#include <windows.h>

#include "bridge/BridgeMessage.h"
#include "exports/ExportTypes.h"

struct HELPER_EXPORTS {
    HMODULE hLibrary;
    PFN_PrMonitoringStart MonitoringStart;
    PFN_PrMonitoringEnd MonitoringEnd;
    PFN_PrGetChannel GetChannel;
    PFN_PrGetDeviceID GetDeviceID;
    PFN_PrGetStatus GetStatus;
    PFN_PrSendPrinterData SendPrinterData;
    PFN_PrGetPrinterData GetPrinterData;
    PFN_PrReleasePrinterData ReleasePrinterData;
    PFN_PrSetRegDefaultValue SetRegDefaultValue;
    PFN_PrReleaseRegistry ReleaseRegistry;
    PFN_PrGetTimerValue GetTimerValue;
    PFN_PrStartView StartView;
    PFN_PrStartPreference StartPreference;
};

// Loads V_PMON02.DLL from the helper's own folder and resolves all thirteen
// exports; false when the library or one of them is missing.
bool LoadHelperExports(HELPER_EXPORTS* exports);

// A reply's fields and the bytes they point at, which the reply owns.
class CHelperReply {
public:
    CHelperReply();
    ~CHelperReply();
    CHelperReply(const CHelperReply&) = delete;
    CHelperReply& operator=(const CHelperReply&) = delete;

    BRIDGE_FIELDS& Fields() { return m_fields; }
    // A buffer of `size` bytes (at least 1) owned by the reply; null when
    // it cannot be had.
    char* Buffer(size_t size);

private:
    BRIDGE_FIELDS m_fields;
    char* m_pBuffer;
};

void RunHelperCall(const HELPER_EXPORTS& exports, uint16_t op, const BRIDGE_FIELDS& in, CHelperReply* reply);
