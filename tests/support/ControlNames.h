// What a screen reader would call a dialog's controls: the window text, or for
// an edit or list control the text of the label before it; and the name the
// system's default accessibility proxy gives.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

// The window text, or for an edit, list, list view or combo box the text of the
// nearest sibling before it that has a text.
std::string ControlName(HWND control);
// Every visible child of the dialog without a name, as "ID (class)"; statics
// that show nothing (an empty text no subclass draws over, an etched line) need none.
std::vector<std::string> UnnamedVisibleControls(HWND dialog);
// get_accName of the window's client object through AccessibleObjectFromWindow;
// "<no proxy>" when none could be had.
std::string AccessibleName(HWND control);
// The visible children of the dialog, in their order.
std::vector<HWND> VisibleControls(HWND dialog);
