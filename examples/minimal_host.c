/* A minimal host of V_PMON02.DLL, loaded at run time: start a monitoring
   session for one printer, ask for its channels, read its status three times,
   open the status window for a moment, end the session.
     minimal_host.exe [LOCAL DRIVER NETWORK PROFILE]   (default: the demo printer) */
#include <windows.h>
#include <stdio.h>

#include "printwatch.h"

/* Posts WM_CLOSE to the status window of the thread `param` a second after it
   shows, as a user would close it. */
static BOOL CALLBACK FindDialog(HWND window, LPARAM found) {
    char name[8] = "";
    GetClassNameA(window, name, sizeof(name));
    if (strcmp(name, "#32770") != 0 || !IsWindowVisible(window)) return TRUE;
    *(HWND*)found = window;
    return FALSE;
}
static DWORD WINAPI CloseWindowSoon(LPVOID param) {
    HWND window = NULL;
    int tries;
    for (tries = 0; tries < 150 && !window; ++tries) {
        Sleep(100);
        EnumThreadWindows((DWORD)(DWORD_PTR)param, FindDialog, (LPARAM)&window);
    }
    if (!window) return 1;
    Sleep(1000);
    PostMessageA(window, WM_CLOSE, 0, 0);
    return 0;
}

int main(int argc, char** argv) {
    const char* local = argc > 4 ? argv[1] : "VESKA PX-700";
    const char* driver = argc > 4 ? argv[2] : "VESKA PX-700";
    const char* network = argc > 4 ? argv[3] : "VESKA PX-700";
    const char* profile = argc > 4 ? argv[4] : "PX-700";
    HMODULE dll = LoadLibraryA("V_PMON02.DLL");
    PFN_PrMonitoringStart start;
    PFN_PrGetChannel getChannel;
    PFN_PrGetStatus getStatus;
    PFN_PrStartView startView;
    PFN_PrMonitoringEnd end;
    unsigned long mainId = 0, subId = 0;
    int poll, result, notify, sound, printState, statusNo, notifyClass;
    HANDLE closer;

    if (!dll) return printf("cannot load V_PMON02.DLL (error %lu)\n", GetLastError()), 1;
    start = (PFN_PrMonitoringStart)(void (*)(void))GetProcAddress(dll, "PrMonitoringStart");
    getChannel = (PFN_PrGetChannel)(void (*)(void))GetProcAddress(dll, "PrGetChannel");
    getStatus = (PFN_PrGetStatus)(void (*)(void))GetProcAddress(dll, "PrGetStatus");
    startView = (PFN_PrStartView)(void (*)(void))GetProcAddress(dll, "PrStartView");
    end = (PFN_PrMonitoringEnd)(void (*)(void))GetProcAddress(dll, "PrMonitoringEnd");
    if (!start || !getChannel || !getStatus || !startView || !end) return printf("an export is missing\n"), 1;

    /* No notification window (0): this host polls. */
    result = start(0, local, driver, network, profile, NULL, "PWRES.DLL", NULL);
    printf("PrMonitoringStart: %d\n", result);
    if (result != PW_OK) return 1;
    result = getChannel(&mainId, &subId);
    printf("PrGetChannel: %d, main channel 0x%08lX, sub channel 0x%08lX\n", result, mainId, subId);
    for (poll = 1; poll <= 3; ++poll) {
        notify = sound = printState = statusNo = notifyClass = -1;
        result = getStatus(PW_MODE_QUIET, &notify, &sound, &printState, &statusNo, &notifyClass);
        printf("PrGetStatus %d: %d, notify %d, sound %d, print state %d, status %d, notify class %d\n", poll, result,
               notify, sound, printState, statusNo, notifyClass);
        Sleep(500);
    }

    /* PrStartView runs the window on this thread until it closes. */
    closer = CreateThread(NULL, 0, CloseWindowSoon, (LPVOID)(DWORD_PTR)GetCurrentThreadId(), 0, NULL);
    result = startView(PW_REQUEST_DETAIL, local, driver, network, profile, NULL, "PWRES.DLL", NULL, PW_VIEW_ARGUMENTS);
    printf("PrStartView: %d\n", result);
    if (closer) WaitForSingleObject(closer, 20000), CloseHandle(closer);
    printf("PrMonitoringEnd: %d\n", end());
    FreeLibrary(dll);
    return 0;
}
