// The dialog procedures that bind a dialog window to its object (DWLP_USER)
// and route every message to the object's DialogProc.
#pragma once
#include <windows.h>

// For CModelessDialog: centres without activating.
INT_PTR CALLBACK SharedDialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// For CModalDialog.
INT_PTR CALLBACK SharedModalDialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
