#include <windows.h>
#include "monitor/MonitorApp.h"

// The static objects (the bidirectional library loader, the driver key text and
// the application object) are built before this runs and destroyed after detach.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    // Thread notifications stay on: the runtime frees a thread's exception
    // record when the thread ends (foundation/DllRuntime.cpp).
    if (reason == DLL_PROCESS_ATTACH) TheApp().InitInstance(instance);
    return TRUE;
}
