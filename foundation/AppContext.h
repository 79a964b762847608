// Process-wide values that every layer reads: the library's own module, the
// module that resources come from, and the driver key text of the status window.
// Each may be read and written from any thread.
#pragma once
#include "foundation/RefString.h"

HINSTANCE GetModuleInstance();
void SetModuleInstance(HINSTANCE instance);
// The module strings, dialogs and icons are taken from: the resource library of
// the status window that runs on the calling thread; on any other thread the
// library of the window that started last and still runs; with no window
// running, the instance set with SetResourceInstance, else the module itself.
HINSTANCE GetResourceInstance();
void SetResourceInstance(HINSTANCE instance);

// A status window's resource library for as long as the window runs on this
// thread. The library must stay loaded until the scope has ended: every thread
// that asks after that gets another instance.
class CResourceInstanceScope {
public:
    explicit CResourceInstanceScope(HINSTANCE instance);
    ~CResourceInstanceScope();
    CResourceInstanceScope(const CResourceInstanceScope&) = delete;
    CResourceInstanceScope& operator=(const CResourceInstanceScope&) = delete;

private:
    HINSTANCE m_instance;
    DWORD m_dwThreadId;
    bool m_bListed;
};

// The driver key's path (DriverKeyPath), set by the status window; empty at load.
// A copy, so that another thread's window may set it meanwhile.
CRefString GetDriverKeyText();
void SetDriverKeyText(const CRefString& text);
