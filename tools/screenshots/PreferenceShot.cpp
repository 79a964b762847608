/*
 * Captures a modal dialog from a second thread, because DoModal keeps the calling thread busy
 * until the dialog closes. The worker finds the window by its title, fills the shared job and
 * posts Cancel, which lets the caller go on to remove the profile and return the result.
 */
#include "tools/screenshots/PreferenceShot.h"

#include <cstring>
#include <string>

#include "foundation/Handle.h"
#include "prefs/PreferenceDialog.h"
#include "tools/screenshots/PreferenceProfile.h"

namespace {

const char kProfile[] = "PWSHOTS";
const char kPrinter[] = "Office Printer";
const char kSetupFileName[] = "pwshots-prefs.ini";
const DWORD kWaitMs = 10000;
const DWORD kSettleMs = 500;

struct CAPTURE_JOB {
    CAPTURED_IMAGE* image;
    bool captured;
};

BOOL CALLBACK FindPreferences(HWND hwnd, LPARAM param) {
    char title[MAX_PATH] = "";
    GetWindowTextA(hwnd, title, sizeof title);
    // The printer name in the title identifies the dialog; returning FALSE ends the enumeration at
    // the first match.
    if (!IsWindowVisible(hwnd) || !std::strstr(title, kPrinter)) return TRUE;
    *reinterpret_cast<HWND*>(param) = hwnd;
    return FALSE;
}

// Waits for the dialog, lets it paint, captures it and closes it with Cancel.
DWORD WINAPI CaptureWhenShown(void* param) {
    CAPTURE_JOB* job = static_cast<CAPTURE_JOB*>(param);
    HWND dialog = nullptr;
    // Looks every 50 ms, so at most 200 times before giving up after about 10 seconds.
    for (DWORD waited = 0; !dialog && waited < kWaitMs; waited += 50) {
        EnumWindows(FindPreferences, reinterpret_cast<LPARAM>(&dialog));
        if (!dialog) Sleep(50);
    }
    if (!dialog) return 1;
    SetWindowPos(dialog, nullptr, 16, 16, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    Sleep(kSettleMs);
    RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Sleep(kSettleMs);
    job->captured = CaptureWindow(dialog, job->image);
    // Posted, not sent, so this thread does not wait for the dialog to handle it.
    PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    return 0;
}

}  // namespace

bool RenderPreferences(CAPTURED_IMAGE* image) {
    const std::string setupFile = SetUpPreferenceProfile(kProfile, kSetupFileName);
    if (setupFile.empty()) return false;

    CAPTURE_JOB job = {image, false};
    {
        CPreferenceDialog dialog("PWRES.DLL", kProfile);
        if (dialog.IsReady()) {
            dialog.SetPrinterNames(kPrinter, kPrinter);
            CKernelHandle capture(CreateThread(nullptr, 0, CaptureWhenShown, &job, 0, nullptr));
            if (capture) {
                dialog.DoModal();
                // The worker writes through pointers to job and image, so it is given time to end
                // before job is read.
                WaitForSingleObject(capture.Get(), kWaitMs);
            }
        }
    }
    RemovePreferenceProfile(kProfile, setupFile);
    return job.captured;
}
