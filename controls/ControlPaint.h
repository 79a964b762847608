// The paint both control classes share: everything is drawn into an off-screen
// bitmap of the client size and copied to the window in one blit, so the
// controls never flicker.
#pragma once
#include <windows.h>

// Called between BeginPaint and EndPaint. Draws through the window's own DC
// (GetDC), over the whole current client rectangle.
void PaintControl(HWND control);
