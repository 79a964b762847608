// The keyboard focus in a dialog, moved the way the dialog manager moves it
// (WM_NEXTDLGCTL): the default push button follows the focus, so that Enter
// presses the button that has it. SetFocus would leave the default button where
// it was, and Enter would press that one instead.
#pragma once
#include <windows.h>

// The dialog's child that has the focus (or holds the one that has it), or null.
HWND FocusedControl(HWND dialog);

// Whether the control is shown (its own style) and enabled: a place the focus may go.
bool CanTakeFocus(HWND control);

// Gives the control the focus and makes it the default push button when it is one.
void FocusControl(HWND dialog, HWND control);

// Before the control is disabled or hidden: when it has the focus, the focus
// goes to the next tab stop that can take it. False when it had the focus and
// no other control can take it (the system then leaves the window without focus).
bool MoveFocusFrom(HWND dialog, HWND control);
