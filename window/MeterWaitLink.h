// The status window's progress meter as the wait dialog takes it, and the
// window's entry to the wait dialog.
#pragma once
#include <windows.h>

#include "progress/WaitMeter.h"
#include "window/ProgressMeter.h"

class CMeterWaitLink : public CWaitMeter {
public:
    explicit CMeterWaitLink(CProgressMeter* meter) : m_pMeter(meter), m_dwCommandJob(0), m_dwCommand(0) {}

    HWND GetTargetWindow() const override;
    void SetTargetWindow(HWND window) override;
    int GetWaitReason(DWORD* reason) const override;
    // This meter takes no job command yet: the request is kept here, and the
    // window's meter gets it when it carries job commands to the provider.
    void RequestJobCommand(DWORD jobId, DWORD command) override;

    DWORD GetCommandJob() const { return m_dwCommandJob; }
    DWORD GetCommand() const { return m_dwCommand; }

private:
    CProgressMeter* m_pMeter;
    DWORD m_dwCommandJob;
    DWORD m_dwCommand;
};

// Runs the wait dialog for the reason and job over the window's meter. The
// caller hides the status window before and shows it after. -> 1 the user
// closed the notice (clear the reason), 2 it ended by itself (stop handling
// reasons), -1 it could not be shown.
int RunProgressWaitDialog(CProgressMeter* meter, HWND statusWindow, DWORD reason, DWORD jobId);
