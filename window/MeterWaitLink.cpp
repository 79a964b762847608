/*
 * Adapts the status window's progress meter to the interface of the wait dialog: window and reason
 * calls pass straight to the meter, while a job command stays in the link.
 */
#include "window/MeterWaitLink.h"

#include "progress/ProgressWaitDialog.h"

HWND CMeterWaitLink::GetTargetWindow() const {
    return reinterpret_cast<HWND>(static_cast<UINT_PTR>(m_pMeter->GetOption(METER_OPT_WINDOW)));
}

void CMeterWaitLink::SetTargetWindow(HWND window) {
    m_pMeter->SetOption(METER_OPT_WINDOW, static_cast<DWORD>(reinterpret_cast<UINT_PTR>(window)));
}

int CMeterWaitLink::GetWaitReason(DWORD* reason) const { return m_pMeter->GetWaitReason(reason); }

void CMeterWaitLink::RequestJobCommand(DWORD jobId, DWORD command) {
    m_dwCommandJob = jobId;
    m_dwCommand = command;
}

// The link lives on this stack frame, so the dialog must have ended when RunWaitDialog returns.
int RunProgressWaitDialog(CProgressMeter* meter, HWND statusWindow, DWORD reason, DWORD jobId) {
    if (!meter) return WAIT_DIALOG_CLOSED;
    CMeterWaitLink link(meter);
    return RunWaitDialog(&link, statusWindow, reason, jobId);
}
