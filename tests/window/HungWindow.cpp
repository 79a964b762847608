// pwhungwindow: a status window of another process that stops answering.
//   pwhungwindow PRINTER READY-EVENT SECONDS
// Makes a window with the status window's property, registers it in the window
// table as the printer's status window, sets the named event and then sleeps
// for SECONDS without ever reading its messages. Exit codes: 0 slept to the
// end, 1 bad arguments, 2 no window, 3 the table did not take it, 4 no event.
#include <windows.h>

#include <cstdlib>

#include "foundation/Handle.h"
#include "prefs/WindowTable.h"
#include "window/WindowIds.h"

int main(int argc, char** argv) {
    if (argc != 4) return 1;
    HWND window = CreateWindowExA(0, "STATIC", "hung status window", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    if (!window) return 2;
    SetPropA(window, STATUS_WINDOW_PROPERTY, reinterpret_cast<HANDLE>(STATUS_WINDOW_MARK));
    CKernelHandle table;
    HWND existing = nullptr;
    if (RegisterWindow(argv[1], argv[1], kStatusWindowSlot, window, &existing, table) != WINDOW_TABLE_REGISTERED)
        return 3;
    CKernelHandle ready(OpenEventA(EVENT_MODIFY_STATE, FALSE, argv[2]));
    if (!ready) return 4;
    SetEvent(ready.Get());
    Sleep(static_cast<DWORD>(atoi(argv[3])) * 1000);
    RemovePropA(window, STATUS_WINDOW_PROPERTY);
    return 0;
}
