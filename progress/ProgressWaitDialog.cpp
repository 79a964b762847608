#include "progress/ProgressWaitDialog.h"

#include <richedit.h>

#include "foundation/RefString.h"
#include "foundation/Trace.h"
#include "progress/ProgressMessages.h"
#include "resources/ProgressIds.h"

namespace {

// From this major version on, a window is brought to the front by making it
// topmost and then not topmost again.
const DWORD kTopmostFrontVersion = 5;

}  // namespace

CProgressWaitDialog::CProgressWaitDialog()
    : CModelessDialog(IDD_PROGRESS_WAIT, nullptr), m_dwReason(0), m_pMeter(nullptr), m_dwJobId(0), m_bShown(0),
      m_hSavedWindow(nullptr), m_richEdit(LoadLibraryA("RichEd32.Dll")), m_hStatusWindow(nullptr), m_bMeterTaken(0),
      m_bEnded(0) {}

CProgressWaitDialog::~CProgressWaitDialog() = default;

int CProgressWaitDialog::Start(DWORD reason, CWaitMeter* meter, DWORD jobId) {
    if (!meter || !jobId) return WAIT_DIALOG_CLOSED;
    m_dwReason = reason;
    m_pMeter = meter;
    m_dwJobId = jobId;
    const int result = Run();
    if (m_hWnd && !m_bEnded) {
        // The loop took a WM_QUIT that this dialog did not post: it belongs to a
        // loop further out (the status window's). Give the meter back and pass
        // the quit on, or that loop would never end.
        GiveMeterBack();
        m_bShown = 0;
        m_bEnded = 1;
        if (m_hStatusWindow) SendMessageA(m_hStatusWindow, WM_SETWAITDIALOG, 0, 0);
        PostQuitMessage(result);
        return WAIT_DIALOG_ENDED;
    }
    return result;
}

int CProgressWaitDialog::DialogProc(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_MOVE: OnMove(lParam); return 1;
    case WM_INITDIALOG: return OnInitDialog();
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_WAIT_CANCEL_BTN: OnCancelButton(); return 1;
        case IDC_WAIT_CLOSE_BTN: OnCloseButton(); return 1;
        default: return 0;
        }
    case WM_PROGRESSIF_STATUS: End(WAIT_DIALOG_ENDED); return 1;
    case WM_PROGRESSIF_WAIT: OnProgressWait(wParam, lParam); return 1;
    case WM_WAITDIALOG_ERROR: End(WAIT_DIALOG_ENDED); return 1;
    default: return 0;
    }
}

int CProgressWaitDialog::OnInitDialog() {
    CTraceScope scope("CProgressWaitDialog::OnInitDialog");
    PlaceBesideStatusWindow();

    OSVERSIONINFOA version = {};
    version.dwOSVersionInfoSize = sizeof version;
    GetVersionExA(&version);
    scope.Write("MajorVersion : 0x%08X\n", version.dwMajorVersion);
    RECT rc;
    GetWindowRect(m_hWnd, &rc);
    const int width = rc.right - rc.left, height = rc.bottom - rc.top;
    if (version.dwMajorVersion >= kTopmostFrontVersion) {
        SetWindowPos(m_hWnd, HWND_TOPMOST, rc.left, rc.top, width, height, 0);
        SetWindowPos(m_hWnd, HWND_NOTOPMOST, rc.left, rc.top, width, height, 0);
    } else {
        SetWindowPos(m_hWnd, HWND_TOP, rc.left, rc.top, width, height, 0);
    }

    EnableMenuItem(GetSystemMenu(m_hWnd, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_DISABLED);
    HWND notice = GetDlgItem(m_hWnd, IDC_WAIT_NOTICE);
    SendMessageA(notice, EM_SETBKGNDCOLOR, 0, static_cast<LPARAM>(GetSysColor(COLOR_BTNFACE)));

    if (m_dwReason != WAIT_REASON_NOTICE) {
        // No notice for this reason: end before the meter is taken over.
        End(WAIT_DIALOG_CLOSED);
        return 1;
    }
    CRefString text;
    text.LoadString(IDS_WAIT_NOTICE, m_hTemplateModule);
    SetWindowTextA(notice, text);
    FrameNotice();
    SetForegroundWindow(m_hWnd);

    m_hSavedWindow = m_pMeter->GetTargetWindow();
    m_pMeter->SetTargetWindow(m_hWnd);
    m_bMeterTaken = 1;
    DWORD reason = 0;
    if (!m_pMeter->GetWaitReason(&reason)) {
        End(WAIT_DIALOG_ENDED);
        return 1;
    }

    m_bShown = 1;
    ShowWindow(m_hWnd, SW_SHOW);
    if (m_hStatusWindow) SendMessageA(m_hStatusWindow, WM_SETWAITDIALOG, 0, reinterpret_cast<LPARAM>(m_hWnd));
    return 1;
}

// At the status window's top-left corner, moved left and up as far as needed to
// stay inside the screen (the full-screen area with the caption's height).
void CProgressWaitDialog::PlaceBesideStatusWindow() {
    const int screenWidth = GetSystemMetrics(SM_CXFULLSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYFULLSCREEN) + GetSystemMetrics(SM_CYCAPTION);
    RECT dialog, status;
    if (!GetWindowRect(m_hWnd, &dialog)) return;
    if (!m_hStatusWindow || !GetWindowRect(m_hStatusWindow, &status)) return;
    const int width = dialog.right - dialog.left, height = dialog.bottom - dialog.top;
    int x = status.left, y = status.top;
    if (x + width > screenWidth) x = screenWidth - width;
    if (y + height > screenHeight) y = screenHeight - height;
    SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// A notice that needs its scroll bar reads as a framed box; a short one as
// plain text on the dialog.
void CProgressWaitDialog::FrameNotice() {
    HWND notice = GetDlgItem(m_hWnd, IDC_WAIT_NOTICE);
    SCROLLINFO info = {};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    const bool scrolls = GetScrollInfo(notice, SB_VERT, &info) != FALSE;
    LONG style = GetWindowLongA(notice, GWL_STYLE);
    LONG exStyle = GetWindowLongA(notice, GWL_EXSTYLE);
    if (scrolls) {
        style |= WS_BORDER;
        exStyle |= WS_EX_CLIENTEDGE;
    } else {
        style &= ~WS_BORDER;
        exStyle &= ~WS_EX_CLIENTEDGE;
    }
    SetWindowLongA(notice, GWL_STYLE, style);
    SetWindowLongA(notice, GWL_EXSTYLE, exStyle);
    SetWindowPos(notice, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
}

// The status window stays hidden while the notice is shown; it follows the
// notice so that it comes back where the notice was.
void CProgressWaitDialog::OnMove(LPARAM lParam) {
    if (!m_bShown || !m_hStatusWindow) return;
    const int x = static_cast<short>(LOWORD(lParam)), y = static_cast<short>(HIWORD(lParam));
    SetWindowPos(m_hStatusWindow, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The notice stays until the meter reports the job again (it ended, or waits anew).
void CProgressWaitDialog::OnCancelButton() {
    HWND cancel = GetDlgItem(m_hWnd, IDC_WAIT_CANCEL_BTN);
    // Once: a click that reaches the disabled button sends nothing more.
    if (!IsWindowEnabled(cancel)) return;
    EnableWindow(cancel, FALSE);
    EnableWindow(GetDlgItem(m_hWnd, IDC_WAIT_CLOSE_BTN), FALSE);
    m_pMeter->RequestJobCommand(m_dwJobId, JOB_COMMAND_WAIT_CANCEL);
}

void CProgressWaitDialog::OnCloseButton() {
    EnableWindow(GetDlgItem(m_hWnd, IDC_WAIT_CLOSE_BTN), FALSE);
    EnableWindow(GetDlgItem(m_hWnd, IDC_WAIT_CANCEL_BTN), FALSE);
    End(WAIT_DIALOG_CLOSED);
}

// A new wait is the status window's to handle. One that was queued for the
// dialog after it ended still goes there.
void CProgressWaitDialog::OnProgressWait(WPARAM wParam, LPARAM lParam) {
    if (m_hStatusWindow) PostMessageA(m_hStatusWindow, WM_PROGRESSIF_WAIT, wParam, lParam);
    End(WAIT_DIALOG_ENDED);
}

void CProgressWaitDialog::GiveMeterBack() {
    if (!m_bMeterTaken) return;
    m_pMeter->SetTargetWindow(m_hSavedWindow);
    m_bMeterTaken = 0;
}

// Once only: a message that was already queued for the dialog when it ended
// (a job status right after a wait, say) finds it ended and changes nothing.
void CProgressWaitDialog::End(int result) {
    if (m_bEnded) return;
    m_bEnded = 1;
    GiveMeterBack();
    m_bShown = 0;
    if (m_hStatusWindow) SendMessageA(m_hStatusWindow, WM_SETWAITDIALOG, 0, 0);
    EndDialog(m_hWnd, result);
    PostQuitMessage(result);
}

int RunWaitDialog(CWaitMeter* meter, HWND statusWindow, DWORD reason, DWORD jobId) {
    CProgressWaitDialog dialog;
    dialog.SetStatusWindow(statusWindow);
    return dialog.Start(reason, meter, jobId);
}
