// PrStartView: runs the status window for a printer on the caller's thread,
// with the resource library loaded for the window's lifetime.
#include "exports/Exports.h"

#include <memory>
#include <new>

#include "foundation/Handle.h"
#include "foundation/RefString.h"
#include "foundation/Trace.h"
#include "monitor/MonitorApp.h"
#include "monitor/StatusQuery.h"
#include "window/Detail.h"

namespace {

// Gives the library its own module back as the resource instance however the
// window ends.
class CResourceInstanceScope {
public:
    CResourceInstanceScope(CMonitorApp& app, HINSTANCE instance) : m_app(app) {
        m_app.SetResourceInstance(instance);
    }
    ~CResourceInstanceScope() { m_app.SetResourceInstance(m_app.GetModuleInstance()); }
    CResourceInstanceScope(const CResourceInstanceScope&) = delete;
    CResourceInstanceScope& operator=(const CResourceInstanceScope&) = delete;

private:
    CMonitorApp& m_app;
};

const int kProgressRequest = 3;
const DWORD kBlockArgument = 4;  // the block counts only when at least this many arguments are valid

}  // namespace

PR_EXPORT int __cdecl PrStartView(int dialogType, const char* localName, const char* driverName,
                                  const char* networkName, const char* profileName, const char* setupFile,
                                  const char* resourceLibrary, void* requestBlock, DWORD argumentCount) {
    CTraceScope scope("PrStartView()");
    try {
        CMonitorApp& app = TheApp();
        if (app.GetProfile().Setup(localName, driverName, networkName, profileName, nullptr, nullptr) < 0)
            return 1;
        // The window's setup file goes to the INI reader and the resource library
        // to LoadLibraryA as they are: longer paths cannot name a file there.
        if (!FitsBuffer(setupFile, MAX_PATH) || !FitsBuffer(resourceLibrary, MAX_PATH)) return 1;
        CModule resources(LoadLibraryA(resourceLibrary ? resourceLibrary : ""));
        if (!resources) return 1;
        CResourceInstanceScope instance(app, resources.Get());

        // The window goes before the library it took its resources from.
        std::unique_ptr<CDetail> detail(new (std::nothrow) CDetail(nullptr));
        if (!detail) return 1;
        detail->SetRequest(dialogType);
        detail->SetResourceModule(resources.Get());
        if (dialogType == kProgressRequest)
            detail->SetRequestBlock(requestBlock && argumentCount >= kBlockArgument ? requestBlock : nullptr);
        DETAIL_SERVICES services = {QueryNotification, ReadComStatus, WriteComStatus, GetDefaultPollingInterval()};
        detail->SetServices(services);
        detail->StartView(localName, networkName, profileName, setupFile, 0);
        return 0;
    } catch (...) {
        return 1;
    }
}
