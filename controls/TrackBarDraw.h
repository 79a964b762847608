// Drawing of a track bar into the shared off-screen bitmap: the sunken channel,
// the ticks, the thumb and the focus rectangle.
#pragma once
#include <windows.h>

void DrawTrackBar(HDC dc, HWND trackBar);
