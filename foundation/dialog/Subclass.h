// Subclassing of a dialog's control by an object: the object goes into the
// window's GWLP_USERDATA and its procedure replaces the window's own.
#pragma once
#include <windows.h>

// Installs proc for the window and returns the procedure it replaced.
WNDPROC InstallSubclass(HWND window, void* object, WNDPROC proc);
// Puts the previous procedure back if the window still exists and still belongs
// to the object, so that a window outliving its object never calls into it.
void RemoveSubclass(HWND window, const void* object, WNDPROC previous);
