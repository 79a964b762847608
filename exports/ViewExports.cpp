// PrStartView: runs the status window for a printer on the caller's thread,
// with the resource library loaded for the window's lifetime.
#include "exports/Exports.h"

#include "exports/ExportGuard.h"
#include "foundation/Handle.h"
#include "foundation/RefString.h"
#include "monitor/MonitorApp.h"
#include "window/StatusWindow.h"
#include "window/WindowIds.h"

namespace {

// The resource instance is process-wide, but status windows of one process may
// overlap: a driver's PrStartView that hands its job over to the window already
// open ends while that window runs on. So every running window's library is
// listed, latest last, and a window that ends leaves the instance of the latest
// one still running, or the library's own module when none is.
const int kMaxViews = 64;
CCriticalSection s_viewsLock;  // guards s_views and s_viewCount
HINSTANCE s_views[kMaxViews];
int s_viewCount = 0;

class CResourceInstanceScope {
public:
    CResourceInstanceScope(CMonitorApp& app, HINSTANCE instance) : m_app(app), m_instance(instance) {
        CLock lock(s_viewsLock);
        m_bListed = s_viewCount < kMaxViews;
        if (m_bListed) s_views[s_viewCount++] = instance;
        m_app.SetResourceInstance(instance);
    }
    ~CResourceInstanceScope() {
        CLock lock(s_viewsLock);
        if (m_bListed) {
            for (int i = s_viewCount - 1; i >= 0; --i) {
                if (s_views[i] != m_instance) continue;
                for (int j = i; j + 1 < s_viewCount; ++j) s_views[j] = s_views[j + 1];
                --s_viewCount;
                break;
            }
        }
        m_app.SetResourceInstance(s_viewCount > 0 ? s_views[s_viewCount - 1] : m_app.GetModuleInstance());
    }
    CResourceInstanceScope(const CResourceInstanceScope&) = delete;
    CResourceInstanceScope& operator=(const CResourceInstanceScope&) = delete;

private:
    CMonitorApp& m_app;
    HINSTANCE m_instance;
    bool m_bListed;
};

const DWORD kBlockArgument = 4;  // the block counts only when at least this many arguments are valid
static_assert(kBlockArgument == PW_VIEW_BLOCK_ARGUMENTS, "include/printwatch.h gives hosts this count");

}  // namespace

PR_EXPORT int __cdecl PrStartView(int dialogType, const char* localName, const char* driverName,
                                  const char* networkName, const char* profileName, const char* setupFile,
                                  const char* resourceLibrary, void* requestBlock, DWORD argumentCount) {
    return RunExport("PrStartView()", 1, [&](const CTraceScope&) {
        CMonitorApp& app = TheApp();
        if (app.GetProfile().Setup(localName, driverName, networkName, profileName, nullptr, nullptr) < 0) return 1;
        // The window's setup file goes to the INI reader and the resource library
        // to LoadLibraryA as they are: longer paths cannot name a file there.
        if (!FitsBuffer(setupFile, MAX_PATH) || !FitsBuffer(resourceLibrary, MAX_PATH)) return 1;
        CModule resources(LoadLibraryA(resourceLibrary ? resourceLibrary : ""));
        if (!resources) return 1;
        CResourceInstanceScope instance(app, resources.Get());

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
