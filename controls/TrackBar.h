// The track bar window class "VKTrackBarLIB": a horizontal slider moved with the
// mouse and the keys, which tells its parent of each move with WM_HSCROLL
// (wParam 0, lParam = MAKELPARAM(user position, low word of the track bar's
// handle)). Its record hangs on window extra word 0.
#pragma once
#include <windows.h>
#include "controls/TrackBarModel.h"

LRESULT CALLBACK TrackBarWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// The record of a window of the class, or null.
TRACKBAR_RECORD* TrackBarRecordOf(HWND trackBar);
