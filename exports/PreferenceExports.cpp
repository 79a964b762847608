// PrStartPreference: the modal preferences dialog of a printer, run on the
// caller's thread.
#include "exports/Exports.h"

#include "exports/ExportGuard.h"
#include "foundation/RefString.h"
#include "monitor/MonitorApp.h"
#include "prefs/PreferenceDialog.h"

PR_EXPORT int __cdecl PrStartPreference(const char* localName, const char* driverName, const char* networkName,
                                        const char* profileName, const char*, const char* resourceLibrary) {
    return RunExport("PrStartPreference()", 1, [&](const CTraceScope&) {
        // Only the set-up holds the export lock: the dialog works on the
        // caller's strings, and the host's other threads go on while it is open.
        {
            CLock lock(ExportLock());
            if (TheApp().GetProfile().Setup(localName, driverName, networkName, profileName, nullptr, nullptr) < 0)
                return 1;
        }
        // The dialog keeps the printer strings in buffers of MAX_PATH bytes: a
        // longer name would be cut to another printer's.
        if (!FitsBuffer(localName, MAX_PATH) || !FitsBuffer(networkName, MAX_PATH) ||
            !FitsBuffer(profileName, MAX_PATH))
            return 1;
        return RunPreferenceDialog(localName, profileName, networkName, resourceLibrary);
    });
}
