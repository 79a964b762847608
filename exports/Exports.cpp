// The session exports: start and end a monitor session, open its channels, read
// the device ID and the status, the printer-data exchange and the registry
// store. Each runs with the export lock held (RunSerializedExport, ExportGuard.h);
// PrMonitoringStart takes it once it knows that it does not wait for a job.
#include "exports/Exports.h"

#include <memory>
#include <new>

#include "exports/ExportGuard.h"
#include "link/BidiLink.h"
#include "monitor/MonitorApp.h"
#include "monitor/MonitorSession.h"
#include "monitor/PrinterData.h"
#include "monitor/RegistryStore.h"
#include "progress/PrintToFile.h"
#include "monitor/SessionChannels.h"
#include "monitor/StatusQuery.h"

PR_EXPORT int __cdecl PrMonitoringStart(DWORD notifyWindow, const char* localName, const char* driverName,
                                        const char* networkName, const char* profileName, const char* setupFile,
                                        const char* resourceLibrary, void* jobData) {
    return RunExport("PrMonitoringStart()", 1, [&](const CTraceScope&) {
        // A job printed to a file is waited for, as long as it prints, with
        // nothing of the process-wide state held: no session is started for it.
        DWORD fileJob = 0;
        if (jobData && IsPrintingPortFile(jobData, &fileJob)) {
            WaitForPrintingCompletion(localName, networkName, fileJob);
            return 1;
        }
        CLock lock(ExportLock());
        CMonitorApp& app = TheApp();
        int state = app.GetProfile().Setup(localName, driverName, networkName, profileName, setupFile, resourceLibrary);
        CBidiLink link;
        if (!link.IsUsable()) return 1;
        // The session's own hold keeps the library loaded after this link is gone.
        link.AddHold();
        if (state < 0) return 1;
        if (app.GetSession()) return 0;
        return app.StartSession(std::unique_ptr<CMonitorSession>(new (std::nothrow) CMonitorSession(notifyWindow))) ? 0
                                                                                                                    : 1;
    });
}

PR_EXPORT int __cdecl PrMonitoringEnd(void) {
    return RunSerializedExport("PrMonitoringEnd()", 1, [&](const CTraceScope&) {
        CMonitorApp& app = TheApp();
        CBidiLink link;
        if (!link.IsUsable()) return 1;
        link.DropHold();
        app.EndSession();
        return 0;
    });
}

PR_EXPORT int __cdecl PrGetChannel(DWORD* mainChannelId, DWORD* subChannelId) {
    return RunSerializedExport("PrGetChannel()", 1,
                               [&](const CTraceScope&) { return OpenSessionChannels(mainChannelId, subChannelId); });
}

PR_EXPORT int __cdecl PrGetDeviceID(char* buffer, int* size) {
    return RunSerializedExport("PrGetDeviceID()", 1,
                               [&](const CTraceScope&) { return ReadSessionDeviceID(buffer, size); });
}

PR_EXPORT int __cdecl PrGetStatus(int mode, int* notify, int* sound, int* printState, int* statusNo, int* notifyClass) {
    return RunSerializedExport("PrGetStatus()", -1, [&](const CTraceScope& scope) {
        return GetStatus(scope, mode, notify, sound, printState, statusNo, notifyClass);
    });
}

namespace {

// Shared body of the send and get exports; request alone tells the exchange what to do. Without a
// session it returns 1 and leaves *size and *data as they were. A null size counts as 0 bytes, and
// the resulting count is then not reported.
int ExchangeWithPrinter(int request, int* size, void** data) {
    int bytes = size ? *size : 0;
    CMonitorSession* session = TheApp().GetSession();
    if (!session) return 1;
    ExchangePrinterData(session, request, &bytes);
    if (size) *size = bytes;
    // Read after the exchange, so the caller gets the pointer as the exchange left it. It is the
    // session's own pointer; no copy is made here.
    if (data) *data = session->m_pPrinterData;
    return 0;
}

}  // namespace

PR_EXPORT int __cdecl PrSendPrinterData(int request, int* size, void** data) {
    return RunSerializedExport("PrSendPrinterData()", 1,
                               [&](const CTraceScope&) { return ExchangeWithPrinter(request, size, data); });
}

PR_EXPORT int __cdecl PrGetPrinterData(int request, int* size, void** data) {
    return RunSerializedExport("PrGetPrinterData()", 1,
                               [&](const CTraceScope&) { return ExchangeWithPrinter(request, size, data); });
}

// Its only result is 0, whatever happens.
PR_EXPORT int __cdecl PrReleasePrinterData(void** data) {
    return RunSerializedExport("PrReleasePrinterData()", 0, [&](const CTraceScope&) {
        ReleasePrinterData(data);
        return 0;
    });
}

PR_EXPORT int __cdecl PrSetRegDefaultValue(const char* localName, const char* driverName, const char* networkName,
                                           const char* profileName, const char* setupFile) {
    return RunSerializedExport("PrSetRegDefaultValue()", 1, [&](const CTraceScope&) {
        return SetRegDefaultValue(localName, driverName, networkName, profileName, setupFile);
    });
}

PR_EXPORT int __cdecl PrReleaseRegistry(const char* localName, const char* driverName, const char* networkName,
                                        const char* profileName) {
    return RunSerializedExport("PrReleaseRegistry()", 1, [&](const CTraceScope&) {
        return ReleaseRegistry(localName, driverName, networkName, profileName);
    });
}

PR_EXPORT int __cdecl PrGetTimerValue(DWORD channelId, int* networkFlag) {
    return RunSerializedExport("PrGetTimerValue()", -1,
                               [&](const CTraceScope& scope) { return GetTimerValue(scope, channelId, networkFlag); });
}
