// The status window's dialog template shown over a view switcher of the
// caller's, without a CDetail, as the screenshots and the layout test make it:
// CreateDialogParamA(resources, IDD_DETAIL, owner, ViewDialogProc, view).
#pragma once
#include <windows.h>

// Keeps the CDialogView* given at WM_INITDIALOG and passes it WM_DRAWITEM (the
// owner-drawn tips button).
INT_PTR CALLBACK ViewDialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
