// A window's text read whole, and set only when it changes: setting a
// control's text asks the window system to store it and repaints the control,
// even when the text is the one it shows already.
#pragma once
#include <windows.h>

#include "foundation/RefString.h"

// The window's whole text; empty for a null window.
CRefString WindowText(HWND window);

// Sets the text unless the window shows exactly that already. -> true when the
// window shows the text afterwards.
bool SetChangedText(HWND window, const char* text);
