// Keeps the desktop of a test prefix in use for the prefix's whole life.
//
// Wine starts the desktop process (explorer.exe /desktop) from the first
// process that needs a window, and that process hands it its standard output
// and error. Started from a test under ctest, the desktop then holds the test's
// output pipe open, and ctest waits for it long after the test has ended, until
// the desktop closes once no process has used it for a second. This program is
// started off every pipe when a prefix is set up: it makes the first window, so
// the desktop starts here, and it keeps a hidden window so the desktop never
// closes while tests run. The server's shutdown at clean-up ends it.
//
// desktop_holder.exe READY-FILE: the file is written once the window exists.
#include <windows.h>

#include <cstdio>

namespace {

LRESULT CALLBACK HolderProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int) {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = HolderProc;
    wc.hInstance = instance;
    wc.lpszClassName = "PrintwatchDesktopHolder";
    if (!RegisterClassA(&wc)) return 1;
    // A hidden top-level window: never shown, never active, never a test's.
    HWND window = CreateWindowExA(WS_EX_TOOLWINDOW, wc.lpszClassName, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                  instance, nullptr);
    if (!window) return 1;
    if (commandLine && *commandLine) {
        char path[MAX_PATH];
        lstrcpynA(path, commandLine, sizeof path);
        HANDLE ready = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (ready != INVALID_HANDLE_VALUE) CloseHandle(ready);
    }
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
    return 0;
}
