// The messages the progress meter posts to its target window (wParam 0, lParam
// the spooler job identifier).
#pragma once
#include <windows.h>

const UINT WM_PROGRESSIF_STATUS = WM_USER + 0x1E;  // 0x41E: a progress read, or a followed job ended
const UINT WM_PROGRESSIF_WAIT = WM_USER + 0x1F;    // 0x41F: the job raised wait reasons
