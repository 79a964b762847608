#include "foundation/AppContext.h"

#include "foundation/Handle.h"

namespace {

HINSTANCE g_moduleInstance = nullptr;
HINSTANCE g_resourceInstance = nullptr;

// Status windows of one process may overlap, on one thread or on several: a
// driver's window that hands its job over to the window already open ends
// while that window runs on, and hosts run windows on threads of their own.
// So every running window's library is listed with its thread, latest last.
const int kMaxViews = 64;
struct RUNNING_VIEW {
    HINSTANCE hInstance;
    DWORD dwThreadId;
};
RUNNING_VIEW g_views[kMaxViews];
int g_viewCount = 0;

// Built before and destroyed after the objects of default priority, which may
// reach it from their constructors and destructors.
CCriticalSection g_contextLock
    __attribute__((init_priority(1000)));  // guards g_views, g_resourceInstance, the driver key text

CRefString& DriverKeyLocked() {
    static CRefString text;
    return text;
}

// The module this code is linked into: the library itself in the product, the
// test program in the tests.
HINSTANCE OwnModule() {
    HMODULE module = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&OwnModule), &module);
    return module;
}

}  // namespace

HINSTANCE GetModuleInstance() { return g_moduleInstance ? g_moduleInstance : OwnModule(); }

void SetModuleInstance(HINSTANCE instance) { g_moduleInstance = instance; }

HINSTANCE GetResourceInstance() {
    {
        CLock lock(g_contextLock);
        const DWORD thread = GetCurrentThreadId();
        for (int i = g_viewCount - 1; i >= 0; --i)
            if (g_views[i].dwThreadId == thread) return g_views[i].hInstance;
        if (g_viewCount > 0) return g_views[g_viewCount - 1].hInstance;
        if (g_resourceInstance) return g_resourceInstance;
    }
    return GetModuleInstance();
}

void SetResourceInstance(HINSTANCE instance) {
    CLock lock(g_contextLock);
    g_resourceInstance = instance;
}

CResourceInstanceScope::CResourceInstanceScope(HINSTANCE instance)
    : m_instance(instance), m_dwThreadId(GetCurrentThreadId()), m_bListed(false) {
    CLock lock(g_contextLock);
    m_bListed = g_viewCount < kMaxViews;
    if (m_bListed) g_views[g_viewCount++] = RUNNING_VIEW{instance, m_dwThreadId};
}

CResourceInstanceScope::~CResourceInstanceScope() {
    CLock lock(g_contextLock);
    if (!m_bListed) return;
    for (int i = g_viewCount - 1; i >= 0; --i) {
        if (g_views[i].hInstance != m_instance || g_views[i].dwThreadId != m_dwThreadId) continue;
        for (int j = i; j + 1 < g_viewCount; ++j) g_views[j] = g_views[j + 1];
        --g_viewCount;
        break;
    }
}

CRefString GetDriverKeyText() {
    CLock lock(g_contextLock);
    return DriverKeyLocked();
}

void SetDriverKeyText(const CRefString& text) {
    // The old text is let go outside the lock, once no reader can be copying it.
    CRefString old;
    {
        CLock lock(g_contextLock);
        old = DriverKeyLocked();
        DriverKeyLocked() = text;
    }
}
