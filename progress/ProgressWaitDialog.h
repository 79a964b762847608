// CProgressWaitDialog: the notice of a print job that waits (wait reason
// 0x00000004), with a button that cancels the job and one that closes the
// notice. The status window runs it on its own thread while it hides itself.
// While the notice is shown the dialog is the meter's target window, so that
// the meter's next message ends it; every way out gives the meter back.
#pragma once
#include <windows.h>

#include "foundation/Handle.h"
#include "foundation/dialog/ModelessDialog.h"
#include "progress/WaitMeter.h"

// Results of Start.
enum {
    WAIT_DIALOG_CLOSED = 1,  // the user closed the notice (or there was none to show)
    WAIT_DIALOG_ENDED = 2,   // a job status, a new wait or an error ended it, or the reason was gone
};

class CProgressWaitDialog : public CModelessDialog {
public:
    // Loads RichEd32.Dll: the template's notice is a rich edit control.
    CProgressWaitDialog();
    ~CProgressWaitDialog() override;

    int DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
    // -> WAIT_DIALOG_CLOSED at once without a meter or a job; else runs the
    // dialog and returns its result (-1 when it cannot be shown).
    virtual int Start(DWORD reason, CWaitMeter* meter, DWORD jobId);

    // The status window, which gets WM_SETWAITDIALOG and follows the dialog's moves.
    void SetStatusWindow(HWND window) { m_hStatusWindow = window; }

protected:
    virtual int OnInitDialog();

private:
    void End(int result);
    void PlaceBesideStatusWindow();
    void FrameNotice();
    void OnMove(LPARAM lParam);
    void OnCancelButton();
    void OnCloseButton();
    void OnProgressWait(WPARAM wParam, LPARAM lParam);
    void GiveMeterBack();

    DWORD m_dwReason;
    CWaitMeter* m_pMeter;  // not owned
    DWORD m_dwJobId;
    int m_bShown;  // from the end of OnInitDialog until End
    HWND m_hSavedWindow;
    CModule m_richEdit;
    HWND m_hStatusWindow;
    int m_bMeterTaken;  // the meter posts to this dialog
    int m_bEnded;
};

// The status window's entry: runs the notice for the reason and job, with the
// status window told of it. The caller hides the status window before and shows
// it again after. -> the result of Start.
int RunWaitDialog(CWaitMeter* meter, HWND statusWindow, DWORD reason, DWORD jobId);
