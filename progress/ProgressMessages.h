// Messages of job progress. The meter posts WM_PROGRESSIF_STATUS and
// WM_PROGRESSIF_WAIT to its target window (the status window, or the wait
// dialog while it is shown); the wait dialog tells the status window that it is
// open or ended with WM_SETWAITDIALOG, and the status window sends it
// WM_WAITDIALOG_ERROR when an error status arises. wParam is 0 for all four.
#pragma once
#include <windows.h>

const UINT WM_PROGRESSIF_STATUS = WM_USER + 0x1E;  // 0x41E: lParam job ID
const UINT WM_PROGRESSIF_WAIT = WM_USER + 0x1F;    // 0x41F: lParam job ID
const UINT WM_SETWAITDIALOG = WM_USER + 0x46;      // 0x446: lParam the wait dialog's window or 0
const UINT WM_WAITDIALOG_ERROR = WM_USER + 0x47;   // 0x447: sent to the wait dialog, lParam 0
