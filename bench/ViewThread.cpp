/*
 * Runs a status window on a thread of its own and finds that thread's dialogs by polling.
 * StartViewThread hands the caller's VIEW_THREAD to the new thread by pointer, so it must stay
 * valid until the thread has read it. The dwThreadId filled in there is what WaitForThreadDialog
 * enumerates.
 */
#include "bench/ViewThread.h"

#include <cstring>

#include "window/WindowIds.h"

namespace {

DWORD WINAPI ViewThreadMain(void* param) {
    const VIEW_THREAD* view = static_cast<const VIEW_THREAD*>(param);
    return static_cast<DWORD>(view->pfnStartView(REQUEST_DETAIL, view->pszPrinter, view->pszDriver, view->pszPrinter,
                                                 view->pszProfile, view->pszSetupFile, "PWRES.DLL", nullptr, 0));
}

struct DIALOG_SEARCH {
    int nControlId;
    HWND hFound;
};

// TRUE goes on to the thread's next window; FALSE stops at the first match, which hFound then
// holds.
BOOL CALLBACK FindDialog(HWND hwnd, LPARAM param) {
    DIALOG_SEARCH* search = reinterpret_cast<DIALOG_SEARCH*>(param);
    char name[16] = "";
    GetClassNameA(hwnd, name, sizeof name);
    if (strcmp(name, "#32770") != 0 || (search->nControlId && !GetDlgItem(hwnd, search->nControlId))) return TRUE;
    search->hFound = hwnd;
    return FALSE;
}

}  // namespace

PFN_PrStartView StartViewOf(HMODULE library) {
    return library ? reinterpret_cast<PFN_PrStartView>(reinterpret_cast<void*>(GetProcAddress(library, "PrStartView")))
                   : nullptr;
}

HANDLE StartViewThread(VIEW_THREAD* view) {
    return CreateThread(nullptr, 0, ViewThreadMain, view, 0, &view->dwThreadId);
}

HWND WaitForThreadDialog(DWORD threadId, int controlId, DWORD ms) {
    DIALOG_SEARCH search = {controlId, nullptr};
    // Only the sleeps count towards ms: 25 gives searches at 0, 10 and 20, and 0 gives none.
    for (DWORD waited = 0; waited < ms && !search.hFound; waited += 10) {
        EnumThreadWindows(threadId, FindDialog, reinterpret_cast<LPARAM>(&search));
        if (!search.hFound) Sleep(10);
    }
    return search.hFound;
}
