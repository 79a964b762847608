// Drawing of an ink meter into the shared off-screen bitmap: the tank (lid,
// ticks, body, frame), then its warning mark and label.
#pragma once
#include <windows.h>

// client is the meter's current client rectangle; the tank itself keeps the
// rectangle of the meter's creation.
void DrawInkMeter(HDC dc, HWND meter, const RECT& client);
