// Values shared by the dialog bases and the subclassed controls.
#pragma once
#include <windows.h>

// Every animated control runs one timer on its own window: this ID, this period.
constexpr UINT_PTR kControlTimerId = 20;
constexpr UINT kControlTimerPeriodMs = 500;

// What SharedDialogProc answers for messages that arrive before WM_INITDIALOG
// has bound the object (WM_SETFONT among them).
constexpr INT_PTR kNoDialogObject = -1;

// Run and DoModal report a dialog that cannot be shown with this code.
constexpr int kDialogNotShown = -1;
