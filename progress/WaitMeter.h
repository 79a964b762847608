// The progress meter as the wait dialog uses it: the meter's target window,
// which the dialog takes over while it is shown so that the meter's messages
// reach it and end it, the meter's pending wait reason, and the job command of
// the dialog's cancel button. CProgressMeter is one; the dialog does not
// depend on the meter's other work.
#pragma once
#include <windows.h>

// Wait reasons (JOBDATA_WAIT_REASON bits) the meter and its windows know.
const DWORD WAIT_REASON_CHIP_CHECK = 0x00000001;
const DWORD WAIT_REASON_NOTICE_2 = 0x00000002;  // taken as 0x4 by the status window
const DWORD WAIT_REASON_NOTICE = 0x00000004;
const DWORD WAIT_REASON_ACKNOWLEDGE = 0x80000000;  // written back at once, never reported
// The job command of the wait dialog's cancel button.
const DWORD JOB_COMMAND_WAIT_CANCEL = 0xFFFF0000;

class CWaitMeter {
public:
    virtual ~CWaitMeter() = default;
    // The window the meter posts WM_PROGRESSIF_STATUS and WM_PROGRESSIF_WAIT to.
    virtual HWND GetTargetWindow() const = 0;
    virtual void SetTargetWindow(HWND window) = 0;
    // -> 1 with the lowest pending wait reason, 0 when none is pending.
    virtual int GetWaitReason(DWORD* reason) const = 0;
    virtual void RequestJobCommand(DWORD jobId, DWORD command) = 0;
};
