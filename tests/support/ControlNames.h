// What a screen reader would call a dialog's controls: the window text, or for
// an edit or list control the text of the label before it; and the name the
// system's default accessibility proxy gives; and the class, text and "ID (class)"
// of a control they are made of.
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
// The window's class name and its text (as far as 1099 characters).
std::string WindowClassOf(HWND window);
std::string WindowTextOf(HWND window);
// "ID (class)", as the lists of controls name one.
std::string DescribeControl(HWND control);
// A static that draws only an etched line or frame.
bool IsEtchedLine(HWND control);
// The visible children of the dialog, in their order.
std::vector<HWND> VisibleControls(HWND dialog);
