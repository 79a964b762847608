/*
 * Swaps a window's procedure for an object's and back, with GWLP_USERDATA marking which object
 * owns the window.
 */
#include "foundation/dialog/Subclass.h"

WNDPROC InstallSubclass(HWND window, void* object, WNDPROC proc) {
    // Stored before the procedure changes, so proc finds the object from its first message.
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(object));
    return reinterpret_cast<WNDPROC>(SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc)));
}

void RemoveSubclass(HWND window, const void* object, WNDPROC previous) {
    if (!previous || !IsWindow(window) ||
        GetWindowLongPtrA(window, GWLP_USERDATA) != reinterpret_cast<LONG_PTR>(object))
        return;
    SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
    SetWindowLongPtrA(window, GWLP_USERDATA, 0);
}
