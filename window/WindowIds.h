// Message numbers, command IDs and timer IDs of the status window. Control, template, icon and string IDs live in the resource library's
// header, which the template shares.
#pragma once
#include <windows.h>

#include "link/LinkMessages.h"
#include "progress/ProgressMessages.h"
#include "resources/DetailIds.h"

// The window's private messages (WM_ZBAPI_READ and WM_ZBAPI_STATUS come from the
// bidirectional library, see link/LinkMessages.h; the meter's and the wait
// dialog's are in progress/ProgressMessages.h).
const UINT WM_USERADDJOB = WM_USER + 0x05;   // 0x405: wParam option, lParam job ID
const UINT WM_USERDETAIL = WM_USER + 0x06;   // 0x406
const UINT WM_USERPOPUP = WM_USER + 0x07;    // 0x407: sent to a running window, not handled here
const UINT WM_STATUS_READ = WM_USER + 0x32;  // 0x432: the device ID reader has finished

// WM_COMMAND IDs that are not controls of the template.
const WORD IDC_SERVICE_CALL = 91;
const WORD IDC_HANDOVER_DETAIL = 214;  // sent to a running window on a detail hand-over
// System menu items of the version dialog.
const UINT IDM_VERSION = 912;
const UINT IDM_VERSION_LAST = 927;

// Timers of the window; SetTimer returns these IDs and WM_TIMER carries them.
const UINT_PTR TIMER_STATUS = 8;
const UINT_PTR TIMER_PROGRESS = 9;
const UINT_PTR TIMER_DEFERRAL = 10;
const UINT kStatusFirstMs = 500;      // first tick after the window opens
const UINT kStatusSoonMs = 100;       // after WM_STATUS_READ: use the model name at once
const UINT kStatusPrintingMs = 1000;  // while a job prints
const UINT kProgressHoldMs = 1000;    // a finished job stays on screen this long
const UINT kDeferralMs = 100;         // retry of a wait deferred while moving
const DWORD kDeviceIdWaitMs = 100;    // a tick waits this long for the device ID reader

// The window's requests (first argument of PrStartView).
enum {
    REQUEST_POPUP = 1,
    REQUEST_DETAIL = 2,
    REQUEST_PROGRESS = 3,  // with a request block
    REQUEST_PROGRESS_NOBLOCK = 4,
};

// Window table slot of the status window.
const int kStatusWindowSlot = 1;

// A status window carries this property, with this value, while it may take a
// hand-over: a handle in the window table counts as a running status window
// only when it has it. Any process of the log-on can write the table, and a
// handle there may name any window, so the window's own word is needed.
constexpr char kStatusWindowProperty[] = "PrintwatchStatusWindow";
const UINT_PTR STATUS_WINDOW_MARK = 0x50575354;  // "PWST"

// Longest wait, in ms, for a running window to take each hand-over message; a
// window that does not answer in time, or is hung, counts as absent.
const UINT kHandOverTimeoutMs = 3000;
