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

// The name of a control that draws a picture or a bar over its own text (a
// screen reader reads it as the window text): stored by the window system
// alone, when it changed, so that the control neither repaints for it nor
// takes it as the name of an icon resource.
void SetWindowName(HWND window, const char* name);
