// The ink meter window class "VKInkMeterLIB": one ink cartridge drawn as a tank,
// driven by WM_USER codes (controls/ControlCodes.h). Its record hangs on window
// extra word 28, its colours on words 4 to 24.
#pragma once
#include <windows.h>
#include "controls/InkMeterModel.h"

LRESULT CALLBACK InkMeterWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// The meter record of a window of the class, or null (before WM_CREATE, after
// WM_DESTROY, or for a window of another class).
INKMETER_RECORD* InkMeterRecordOf(HWND meter);
