// A status window as a host runs it, for the benchmarks that time one:
// PrStartView of V_PMON02.DLL in the detail layout on a thread of its own, and
// the dialogs of a thread found as they come up.
#pragma once
#include <windows.h>

#include "exports/ExportTypes.h"

// The printer the window is opened for, as PrStartView takes it, and the
// thread's ID once started.
struct VIEW_THREAD {
    PFN_PrStartView pfnStartView;
    const char* pszPrinter;
    const char* pszDriver;
    const char* pszProfile;
    const char* pszSetupFile;
    DWORD dwThreadId;
};

// The library's PrStartView, or null when the library is null or lacks it.
PFN_PrStartView StartViewOf(HMODULE library);

// PrStartView with the resource library PWRES.DLL on a thread of its own; the
// thread's handle (the window's result is its exit code), or null.
HANDLE StartViewThread(VIEW_THREAD* view);

// The thread's first dialog (class #32770) that holds the control, any dialog
// for controlId 0; it is looked for every 10 ms for ms at the most, then null.
HWND WaitForThreadDialog(DWORD threadId, int controlId, DWORD ms);
