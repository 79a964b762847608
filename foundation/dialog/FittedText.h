// A label's text cut with "..." so that it fits the label.
#pragma once
#include <windows.h>

// Sets the control's text, cut back to the longest prefix that fits its client
// width with "..." after it, as the control's own font measures it.
void SetFittedText(HWND control, const char* text);
