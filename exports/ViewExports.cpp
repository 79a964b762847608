// PrStartView: runs the status window for a printer on the caller's thread,
// with the resource library loaded for the window's lifetime.
#include "exports/Exports.h"

#include "exports/ExportGuard.h"
#include "foundation/AppContext.h"
#include "foundation/Handle.h"
#include "foundation/RefString.h"
#include "monitor/MonitorApp.h"
#include "prefs/WindowTableRecords.h"
#include "window/StatusWindow.h"
#include "window/WindowIds.h"

namespace {

const DWORD kBlockArgument = 4;  // the block counts only when at least this many arguments are valid
static_assert(kBlockArgument == PW_VIEW_BLOCK_ARGUMENTS, "include/printwatch.h gives hosts this count");

}  // namespace

PR_EXPORT int __cdecl PrStartView(int dialogType, const char* localName, const char* driverName,
                                  const char* networkName, const char* profileName, const char* setupFile,
                                  const char* resourceLibrary, void* requestBlock, DWORD argumentCount) {
    return RunExport("PrStartView()", 1, [&](const CTraceScope&) {
        // The profile is set up under the export lock; the window itself takes
        // its printer from the caller's strings and runs without the lock, so
        // that the host's other threads go on calling while it is open.
        {
            CLock lock(ExportLock());
            if (TheApp().GetProfile().Setup(localName, driverName, networkName, profileName, nullptr, nullptr) < 0)
                return 1;
        }
        // The window table holds printer names of up to 520 characters (the
        // longer ones in its second table): a window for a longer name could
        // not keep a second one for its printer away.
        if (!FitsBuffer(localName, WINDOW_TABLE_LONGEST_NAME + 1)) return 1;
        // The window's setup file goes to the INI reader and the resource library
        // to LoadLibraryA as they are: longer paths cannot name a file there.
        if (!FitsBuffer(setupFile, MAX_PATH) || !FitsBuffer(resourceLibrary, MAX_PATH)) return 1;
        CModule resources(LoadLibraryA(resourceLibrary ? resourceLibrary : ""));
        if (!resources) return 1;
        // This thread's resource instance while its window runs; the library is
        // freed only after the scope has ended.
        CResourceInstanceScope instance(resources.Get());

        // The window is gone when RunStatusWindow returns, before the library it
        // took its resources from.
        STATUS_WINDOW_REQUEST request = {};
        request.nRequest = dialogType;
        if (dialogType == REQUEST_PROGRESS)
            request.pRequestBlock = requestBlock && argumentCount >= kBlockArgument ? requestBlock : nullptr;
        request.hResource = resources.Get();
        request.services = {GetDefaultPollingInterval()};
        request.pszLocalName = localName;
        request.pszNetworkName = networkName;
        request.pszDriverName = driverName;
        request.pszProfileName = profileName;
        request.pszSetupFile = setupFile;
        return RunStatusWindow(request) == kStatusWindowNotMade ? 1 : 0;
    });
}
