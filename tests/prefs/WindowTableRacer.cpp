// wtracer: one of several processes that race on the window table, as status
// windows of several programs do.
//   wtracer <own printer> <shared printer> <ms>
// Registers and unregisters a window of its own under both names, one after
// the other, for ms milliseconds. Exit codes: 0 done, 1 bad arguments, 2 no
// window could be made.
#include <windows.h>

#include <cstdlib>
#include <initializer_list>

#include "foundation/Handle.h"
#include "prefs/WindowTable.h"

int main(int argc, char** argv) {
    if (argc != 4) return 1;
    const DWORD ms = static_cast<DWORD>(std::strtoul(argv[3], nullptr, 10));
    CWindowHandle window(
        CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr));
    if (!window) return 2;
    for (const DWORD start = GetTickCount(); GetTickCount() - start < ms;) {
        for (const char* name : {argv[1], argv[2]}) {
            CKernelHandle table;
            if (RegisterWindow(name, "", WINDOW_TYPE_STATUS, window.Get(), nullptr, table) == WINDOW_TABLE_REGISTERED)
                UnregisterWindow(table, name, "", WINDOW_TYPE_STATUS, 0);
        }
    }
    return 0;
}
