// The session exports: start and end a monitor session, open its channels, read
// the device ID, and the printer-data exchange. Each export keeps every exception
// inside and maps it to its failure code.
#include "exports/Exports.h"
#include "foundation/Trace.h"
#include "link/BidiLink.h"
#include "monitor/MonitorApp.h"
#include "monitor/MonitorSession.h"
#include "monitor/PrinterData.h"
#include "monitor/RegistryStore.h"
#include "monitor/SessionChannels.h"
#include "monitor/StatusQuery.h"
#include <new>

PR_EXPORT int __cdecl PrMonitoringStart(DWORD notifyWindow, const char* localName,
                                        const char* driverName, const char* networkName,
                                        const char* profileName, const char* setupFile,
                                        const char* resourceLibrary, void* jobData) {
    CTraceScope scope("PrMonitoringStart()");
    try {
        // A job printed to a file is recognised from jobData by the print-to-file
        // wait, which this build does not carry yet: the block is not read.
        (void)jobData;
        CMonitorApp& app = TheApp();
        int state = app.GetProfile().Setup(localName, driverName, networkName, profileName,
                                           setupFile, resourceLibrary);
        CBidiLink link;
        if (!link.IsUsable()) return 1;
        // The session's own hold keeps the library loaded after this link is gone.
        link.AddHold();
        if (state < 0) return 1;
        if (!app.GetSession()) app.SetSession(new (std::nothrow) CMonitorSession(notifyWindow));
        return app.GetSession() ? 0 : 1;
    } catch (...) {
        return 1;
    }
}

PR_EXPORT int __cdecl PrMonitoringEnd(void) {
    CTraceScope scope("PrMonitoringEnd()");
    try {
        CMonitorApp& app = TheApp();
        CBidiLink link;
        if (!link.IsUsable()) return 1;
        link.DropHold();
        if (CMonitorSession* session = app.GetSession()) {
            delete session;
            app.SetSession(nullptr);
        }
        return 0;
    } catch (...) {
        return 1;
    }
}

PR_EXPORT int __cdecl PrGetChannel(DWORD* mainChannelId, DWORD* subChannelId) {
    CTraceScope scope("PrGetChannel()");
    try {
        return OpenSessionChannels(mainChannelId, subChannelId);
    } catch (...) {
        return 1;
    }
}

PR_EXPORT int __cdecl PrGetDeviceID(char* buffer, int* size) {
    CTraceScope scope("PrGetDeviceID()");
    try {
        return ReadSessionDeviceID(buffer, size);
    } catch (...) {
        return 1;
    }
}

PR_EXPORT int __cdecl PrGetStatus(int mode, int* notify, int* sound, int* printState,
                                  int* statusNo, int* notifyClass) {
    try {
        return GetStatus(mode, notify, sound, printState, statusNo, notifyClass);
    } catch (...) {
        return -1;
    }
}

namespace {

int ExchangeWithPrinter(int request, int* size, void** data) {
    int bytes = size ? *size : 0;
    CMonitorSession* session = TheApp().GetSession();
    if (!session) return 1;
    ExchangePrinterData(session, request, &bytes);
    if (size) *size = bytes;
    if (data) *data = session->m_pPrinterData;
    return 0;
}

}  // namespace

PR_EXPORT int __cdecl PrSendPrinterData(int request, int* size, void** data) {
    CTraceScope scope("PrSendPrinterData()");
    try {
        return ExchangeWithPrinter(request, size, data);
    } catch (...) {
        return 1;
    }
}

PR_EXPORT int __cdecl PrGetPrinterData(int request, int* size, void** data) {
    CTraceScope scope("PrGetPrinterData()");
    try {
        return ExchangeWithPrinter(request, size, data);
    } catch (...) {
        return 1;
    }
}

PR_EXPORT int __cdecl PrReleasePrinterData(void** data) {
    CTraceScope scope("PrReleasePrinterData()");
    ReleasePrinterData(data);
    return 0;
}

PR_EXPORT int __cdecl PrSetRegDefaultValue(const char* localName, const char* driverName,
                                           const char* networkName, const char* profileName,
                                           const char* setupFile) {
    try {
        return SetRegDefaultValue(localName, driverName, networkName, profileName, setupFile);
    } catch (...) {
        return 1;
    }
}

PR_EXPORT int __cdecl PrReleaseRegistry(const char* localName, const char* driverName,
                                        const char* networkName, const char* profileName) {
    try {
        return ReleaseRegistry(localName, driverName, networkName, profileName);
    } catch (...) {
        return 1;
    }
}

PR_EXPORT int __cdecl PrGetTimerValue(DWORD channelId, int* networkFlag) {
    try {
        return GetTimerValue(channelId, networkFlag);
    } catch (...) {
        return -1;
    }
}
