// The progress meter as the wait dialog uses it: the meter's target window,
// which the dialog takes over while it is shown so that the meter's messages
// reach it and end it, the meter's pending wait reason, and the job command of
// the dialog's cancel button. The status window hands its meter over through
// this (window/MeterWaitLink.h), so the dialog does not depend on the meter's
// other work.
#pragma once
#include <windows.h>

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
