// CDetail: the message table and the handlers of the window's messages, its
// controls and its timers.
#include "window/Detail.h"

#include <cstring>

#include "cartridge/KtagWaitDialog.h"
#include "foundation/RegistryKey.h"
#include "foundation/RegistryPaths.h"
#include "foundation/Trace.h"
#include "progress/ProgressWaitDialog.h"
#include "prefs/TargetValues.h"
#include "prefs/VersionDialog.h"
#include "resources/ResourceIds.h"
#include "status/DialogCondition.h"
#include "status/StatusNumbers.h"

namespace {

// Sets a flag for its scope; the flag is cleared again also when an exception
// leaves the scope for the dialog dispatch, so that the window goes on after it.
class CFlagScope {
public:
    explicit CFlagScope(int* flag) : m_pFlag(flag) { *m_pFlag = 1; }
    ~CFlagScope() { *m_pFlag = 0; }
    CFlagScope(const CFlagScope&) = delete;
    CFlagScope& operator=(const CFlagScope&) = delete;

private:
    int* m_pFlag;
};

}  // namespace

int CDetail::DialogProc(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: return FocusAfterInit(OnInitDialog());
    case WM_COMMAND: return OnCommand(LOWORD(wParam));
    case WM_SYSCOMMAND: return OnSysCommand(wParam);
    case WM_CLOSE: return OnClose();
    case WM_TIMER: return OnTimer(wParam);
    case WM_MOVE: return OnMove();
    case WM_WINDOWPOSCHANGING: return OnWindowPosChanging(reinterpret_cast<WINDOWPOS*>(lParam));
    case WM_SIZE: return OnSize(wParam);
    case WM_MOVING: return OnMoving(reinterpret_cast<RECT*>(lParam));
    case WM_DRAWITEM: m_dialogView.DrawItem(wParam, lParam); return 1;
    case WM_ACTIVATE: return OnActivate(wParam);
    case WM_COPYDATA: return OnCopyData(reinterpret_cast<const COPYDATASTRUCT*>(lParam));
    case WM_ENTERSIZEMOVE: m_bMoving = 1; return 1;
    case WM_EXITSIZEMOVE: m_bMoving = 0; return 1;
    case WM_QUERYNEWPALETTE: InvalidateRect(m_hWnd, nullptr, TRUE); return 1;
    case WM_ZBAPI_READ: return OnZbapiRead(lParam);
    case WM_ZBAPI_STATUS: return OnZbapiStatus(lParam);
    case WM_PROGRESSIF_STATUS: return OnProgressStatus();
    case WM_PROGRESSIF_WAIT: return OnProgressWait(lParam);
    case WM_STATUS_READ: return OnStatusRead();
    case WM_USERADDJOB: return OnUserAddJob(wParam, lParam);
    case WM_USERDETAIL: return OnUserDetail();
    case WM_SETWAITDIALOG: m_hWaitDialog = reinterpret_cast<HWND>(lParam); return 1;
    default: return 0;
    }
}

int CDetail::OnCommand(WORD id) {
    switch (id) {
    case IDOK: OnOK(); break;
    case IDCANCEL: OnCancel(); break;
    case IDC_SERVICE_CALL: OnServiceCall(); break;
    case IDC_SUPPORT_BTN: OnSupportButton(); break;
    case IDC_PRNSTOP_BTN: OnJobCancelButton("IDC_PRNSTOP_BTN"); break;
    case IDC_PRNPAUSE_BTN: OnPauseButton(); break;
    case IDC_PRNCANCEL_BTN: OnJobCancelButton("IDC_PRNCANCEL_BTN"); break;
    case IDC_TIPS_BTN: OnTipsButton(); break;
    case IDC_SUB_BTN: OnSubButton(); break;
    case IDC_TIP_HELP_BTN: OnTipHelp(); break;
    case IDC_SUPPORT_PAGE_BTN: OnSupportPage(); break;
    case IDC_INKINFO_BTN: OnInkInfoButton(); break;
    default: break;
    }
    return 1;
}

void CDetail::OnTipsButton() {
    CTraceScope scope("IDC_TIPS_BTN");
    CTipsView& tips = m_dialogView.GetTipsView();
    m_dialogView.SetTipsShown(tips.IsTipTextShown() ? 0 : 1);
}

int CDetail::OnSysCommand(WPARAM command) {
    // Items 912 to 927 open the version dialog; the window stays disabled while
    // it runs. The system's own handling follows for every command.
    if (LOWORD(command) >= IDM_VERSION && LOWORD(command) <= IDM_VERSION_LAST) {
        CTraceScope scope("WM_SYSCOMMAND");
        CVersionDialog dialog(m_hWnd, m_strDriverName);
        dialog.SetTemplateModule(m_hResource);
        dialog.Run();
    }
    return 0;
}

int CDetail::OnClose() {
    HMENU menu = GetSystemMenu(m_hWnd, FALSE);
    MENUITEMINFOA info = {};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_STATE;
    // WM_CLOSE can also arrive from outside the system menu, so the state of the menu's Close item
    // decides: while it is grayed, or cannot be read, the window stays. Closing this way ends with
    // code 2, where the plain OK button gives 1.
    if (!menu || !GetMenuItemInfoA(menu, SC_CLOSE, FALSE, &info)) return 0;
    if (info.fState & (MFS_GRAYED | MFS_DISABLED)) return 0;
    EndWindow(2);
    return 0;
}

int CDetail::FocusAfterInit(int result) {
    // A window that ended at once (hand-over) has nothing to focus. Otherwise
    // the layout's button takes the focus, and the system is told so (0):
    // its own choice, the first tab stop, would keep the template's default
    // button, and Enter would press that one.
    if (!result || !m_pStatusChannel) return result;
    m_dialogView.FocusLayout();
    return GetFocus() && IsChild(m_hWnd, GetFocus()) ? 0 : result;
}

void CDetail::OnCancel() {
    // Esc, and the close box after WM_CLOSE: the same rule as WM_CLOSE. After
    // the window's end (a close that WM_CLOSE allowed) nothing is left to close.
    if (!m_pStatusChannel) return;
    OnClose();
}

int CDetail::OnActivate(WPARAM state) {
    // The window coming forward without a focus of its own: it takes one by
    // the layout's rule before the system's own choice, the first tab stop,
    // which in the progress layout is the stop button.
    if (LOWORD(state) != WA_INACTIVE && m_pStatusChannel) m_dialogView.KeepFocus();
    if (LOWORD(state) == WA_ACTIVE && m_hWaitDialog) SetForegroundWindow(m_hWaitDialog);
    return 1;
}

int CDetail::OnMove() {
    // Only the popup placement is remembered, and only when there is a registry key to keep it in;
    // OnUserDetail clears the flag so that moves of the detail layout do not overwrite it.
    if (!m_bPopupPlacement || !m_szTargetKey[0]) return 0;
    RECT rc;
    if (!GetWindowRect(m_hWnd, &rc)) return 0;
    CRegistryKey key(HKEY_CURRENT_USER, m_szTargetKey, FALSE, KEY_ALL_ACCESS);
    if (!key.IsOpen()) return 0;
    // Screen coordinates can be negative on a monitor left of or above the primary one: -100 is
    // stored as 0xFFFFFF9C and has to be cast back to a signed value when read.
    key.WriteDword(kTargetPopupX, static_cast<DWORD>(rc.left));
    key.WriteDword(kTargetPopupY, static_cast<DWORD>(rc.top));
    return 0;
}

int CDetail::OnWindowPosChanging(WINDOWPOS* pos) {
    // In the hidden layout a request to show the window is turned into one to hide it, whoever
    // makes it; the window goes on handling messages unseen.
    if (pos && m_dialogView.GetDialogType() == DIALOG_TYPE_HIDEPROGRESS) {
        pos->flags &= ~SWP_SHOWWINDOW;
        pos->flags |= SWP_HIDEWINDOW;
    }
    return 0;
}

int CDetail::OnSize(WPARAM kind) {
    const int type = m_dialogView.GetDialogType();
    if (type == 0) return 1;
    HMENU menu = GetSystemMenu(m_hWnd, FALSE);
    if (kind == SIZE_RESTORED) {
        if (menu) {
            EnableMenuItem(menu, SC_RESTORE, MF_BYCOMMAND | MF_GRAYED);
            // Restore and Minimize are kept opposite to the window's state, but a restored window
            // can be minimized only in the progress layout; the other layouts keep both items
            // grayed.
            EnableMenuItem(menu, SC_MINIMIZE, MF_BYCOMMAND | (type == DIALOG_TYPE_PROGRESS ? MF_ENABLED : MF_GRAYED));
        }
        SetWindowTextA(m_hWnd, m_dialogView.GetTitle());
    } else if (kind == SIZE_MINIMIZED && menu) {
        EnableMenuItem(menu, SC_RESTORE, MF_BYCOMMAND | MF_ENABLED);
        EnableMenuItem(menu, SC_MINIMIZE, MF_BYCOMMAND | MF_GRAYED);
    }
    return 1;
}

int CDetail::OnMoving(RECT* rect) {
    if (rect) {
        // The size comes from the layout, not from the drag: with left at 100 and a width of 400,
        // right becomes 500 whatever the system proposed.
        rect->right = rect->left + m_dialogView.GetWidth();
        rect->bottom = rect->top + m_dialogView.GetHeight();
    }
    return 1;
}

// The block belongs to the system and is valid only until this handler returns, so it has to be
// used up here. The sender gets 1 even when no data came.
int CDetail::OnCopyData(const COPYDATASTRUCT* data) {
    // cbData is the only size the sender cannot lie about: the system copied
    // exactly that many bytes into this process.
    if (data && data->lpData) HandleRequestBlock(data->lpData, data->cbData);
    return 1;
}

int CDetail::OnUserAddJob(WPARAM option, LPARAM jobId) {
    CTraceScope scope("WM_USERADDJOB");
    scope.Write("JobID : 0x%08x, Option : 0x%08x\n", static_cast<unsigned>(jobId), static_cast<unsigned>(option));
    m_progressMeter.AddJob(static_cast<DWORD>(jobId), static_cast<DWORD>(option));
    return 1;
}

int CDetail::OnUserDetail() {
    CTraceScope scope("WM_USERDETAIL");
    // The user asked for the window, so the automatic mode that OnOK sets when it hides the window
    // ends here, whatever the layout.
    m_bAutomatic = 0;
    const int type = m_dialogView.GetDialogType();
    if (type == DIALOG_TYPE_POPUP || type == DIALOG_TYPE_DETAIL) {
        if (m_hWaitDialog) SetForegroundWindow(m_hWaitDialog);
    } else if (type == DIALOG_TYPE_HIDEPROGRESS) {
        // Cleared before the window is placed, so that the WM_MOVE this causes does not store the
        // detail position as the popup's.
        m_bPopupPlacement = 0;
        // The detail layout opens on a STATUS_NO_STATUS_YET record instead of the last one read.
        // The view is given a bare pointer to the record, so the record has to be replaced first.
        ReplaceStatus(m_statusInfo.CreateStatusObject(0, nullptr, 0, STATUS_NO_STATUS_YET, 0));
        m_dialogView.SetViewStatus(m_pPrinterStatus.get(), &m_currentJob);
        m_dialogView.ChangeDialogType(DIALOG_TYPE_DETAIL);
        PlaceWindow();
    }
    return 1;
}

int CDetail::OnTimer(UINT_PTR id) {
    // Handled ahead of the guard, so a deferred job gets through even during a tick. The message
    // is posted with the job id as its own copy, which is why the field can be cleared at once; if
    // the window is still being moved, OnProgressWait defers the job again.
    if (id == TIMER_DEFERRAL && m_nDeferralTimer) {
        PostMessageA(m_hWnd, WM_PROGRESSIF_WAIT, 0, static_cast<LPARAM>(m_dwDeferredJobId));
        KillTimerId(&m_nDeferralTimer);
        m_dwDeferredJobId = 0;
        return 0;
    }
    // A tick that arrives while another is being handled, through a nested message loop for
    // instance, is dropped. Its timer has not been killed at this point and fires again.
    if ((id != TIMER_STATUS && id != TIMER_PROGRESS) || m_bTimerGuard) return 0;
    CTraceScope scope("WM_TIMER");
    m_bTimerGuard = 1;
    if (id == TIMER_STATUS) {
        scope.Write("Status Timer\n");
        // Windows timers repeat, so this one is stopped first and started anew after the work: the
        // interval counts from the end of a tick, and a slow printer cannot pile up ticks.
        KillTimerId(&m_nStatusTimer);
        StatusTimerProc();
        if (ShowAndCheck(1)) {
            // Seconds from the registry may be anything: keep the product in range.
            unsigned long long ms =
                m_bPrinting ? kStatusPrintingMs : static_cast<unsigned long long>(m_nPollingInterval) * 1000u;
            // The product is 64 bits wide, so it cannot overflow: 30 seconds give 30000, while
            // 3000000 seconds exceed USER_TIMER_MAXIMUM and are cut to it. A negative setting
            // wraps to a huge value and is cut as well. Zero also becomes the maximum, since
            // SetTimer would otherwise tick at its shortest interval.
            if (ms == 0 || ms > USER_TIMER_MAXIMUM) ms = USER_TIMER_MAXIMUM;
            StartStatusTimer(static_cast<UINT>(ms));
        }
    } else {
        scope.Write("Progress Timer\n");
        KillTimerId(&m_nProgressTimer);
        // Must be cleared before the message is sent, because OnProgressStatus returns at once
        // while it is set and the held job would stay on show.
        m_bProgressTimer = 0;
        SendMessageA(m_hWnd, WM_PROGRESSIF_STATUS, 0, 0);
    }
    m_bTimerGuard = 0;
    return 0;
}

int CDetail::OnStatusRead() {
    // After Cleanup nothing polls any more.
    if (!m_pStatusChannel || m_bTimerGuard) return 1;
    // Posted by the device ID reader when it has finished, so the next tick comes soon instead of
    // after a full polling interval. During a tick this is skipped, as OnTimer sets the timer
    // itself at the end.
    StartStatusTimer(kStatusSoonMs);
    return 1;
}

int CDetail::OnZbapiStatus(LPARAM handle) {
    CTraceScope scope("WM_ZBAPI_STATUS");
    // A notification counts only if it carries the handle of the open status channel and status
    // polling is active; others are ignored.
    if (!m_pStatusChannel || !m_pStatusChannel->IsOpen() || handle != m_pStatusChannel->GetHandle() || !m_nStatusTimer)
        return 1;
    GetStatus(0);
    m_bAwaitingNotification = 0;
    ShowAndCheck(1);
    return 1;
}

// WM_ZBAPI_READ: the channels whose replies the library announces, and who
// takes each. Printer commands, the "IR:" reply and the chip check all arrive
// this way.
struct CDetail::READ_ROUTE {
    // A pointer to the member, not to a channel: the channel is looked up for each message, so the
    // table stays valid when a channel is created later or released.
    std::unique_ptr<CCommandChannel> CDetail::*pChannel;
    void (CDetail::*pfnOnReply)(const CTraceScope& scope, const char* reply);
};

// clang-format off
const CDetail::READ_ROUTE CDetail::kReadRoutes[] = {
    // channel                      owner
    { &CDetail::m_pCommandChannel,   &CDetail::OnCommandReply },
    { &CDetail::m_pCartridgeChannel, &CDetail::OnCartridgeReply },
};
// clang-format on

int CDetail::OnZbapiRead(LPARAM handle) {
    CTraceScope scope("WM_ZBAPI_READ");
    for (const READ_ROUTE& route : kReadRoutes) {
        CCommandChannel* channel = (this->*route.pChannel).get();
        if (!channel || !channel->IsOpen() || handle != channel->GetHandle()) continue;
        char* reply = nullptr;
        channel->GetPrinterReply(&reply);
        (this->*route.pfnOnReply)(scope, reply);
        // The reply is freed as soon as its owner returns, so an owner that needs the text later
        // has to copy it. It may also be null.
        CCommandChannel::FreeReply(reply);
        break;
    }
    return 1;
}

void CDetail::OnCommandReply(const CTraceScope& scope, const char* reply) {
    if (!reply || !reply[0]) return;
    scope.Write("Buffer : %s\n", reply);
    // Six characters are compared, so "pe:01:" with anything after it passes, while "pe:02:"
    // leaves the buttons disabled.
    if (strncmp(reply, "pe:01:", 6) != 0 && strncmp(reply, "pj:01:", 6) != 0) return;
    // The recovery command was taken: the buttons it disabled come back, as far
    // as the layout shows them.
    m_dialogView.EnableOkButtons(1);
}

int CDetail::OnProgressStatus() {
    CTraceScope scope("WM_PROGRESSIF_STATUS");
    // While a finished job is held on show, further updates are ignored; when the hold time is
    // over, OnTimer sends this message again and the job is refreshed then.
    if (m_bProgressTimer || !m_pStatusChannel) return 1;
    RefreshCurrentJob();
    if (!ShowAndCheck(0)) return 1;
    if (m_currentJob.IsFinished()) {
        m_nProgressTimer = SetTimer(m_hWnd, TIMER_PROGRESS, kProgressHoldMs, nullptr);
        m_bProgressTimer = 1;
    }
    return 1;
}

int CDetail::OnProgressWait(LPARAM jobId) {
    CTraceScope scope("WM_PROGRESSIF_WAIT");
    // After Cleanup no notice or chip check is opened for a wait still queued.
    if (!m_pStatusChannel) return 1;
    if (m_bMoving) {
        m_dwDeferredJobId = static_cast<DWORD>(jobId);
        if (!m_nDeferralTimer) m_nDeferralTimer = SetTimer(m_hWnd, TIMER_DEFERRAL, kDeferralMs, nullptr);
        return 1;
    }
    // A wait that comes through the running check's or notice's message loop
    // opens nothing over it; it is posted again once they have ended.
    if (m_bWaitRunning) {
        m_bWaitHeld = 1;
        m_dwHeldJobId = static_cast<DWORD>(jobId);
        return 1;
    }
    if (IsIconic(m_hWnd)) m_dialogView.ShowDialog(SW_RESTORE);
    bool handled;
    {
        CFlagScope running(&m_bWaitRunning);
        handled = HandleWaitReasons(scope, jobId);
    }
    if (m_bWaitHeld) {
        m_bWaitHeld = 0;
        PostMessageA(m_hWnd, WM_PROGRESSIF_WAIT, 0, static_cast<LPARAM>(m_dwHeldJobId));
    }
    if (handled) SendMessageA(m_hWnd, WM_PROGRESSIF_STATUS, 0, 0);
    return 1;
}

bool CDetail::HandleWaitReasons(const CTraceScope& scope, LPARAM jobId) {
    DWORD reason = 0;
    while (m_progressMeter.GetWaitReason(&reason)) {
        if (reason == WAIT_REASON_CHIP_CHECK) {
            scope.Write("*** KTAG check start ***\n");
            m_dwDeferredJobId = 0;
            // The accepted cartridges are listed in the setup file registered
            // for the printer's profile (the one the exports set the profile up
            // with), which need not be the file the window was started with.
            const CRefString profileSetupFile =
                CRegistryKey(HKEY_LOCAL_MACHINE, kProfileKey).ReadString(m_strProfileName, "", MAX_PATH);
            CKtagWaitDialog check;
            const int result = check.Start(m_strLocalName, profileSetupFile);
            scope.Write("*** KTAG check end ***\niResult : %d\n", result);
            if (result == KTAG_CHECK_DECLINED) {
                scope.Write("*** Pause job ***\n");
                SendMessageA(m_hWnd, WM_COMMAND, IDC_PRNPAUSE_BTN, 0);
            }
        }
        if (reason == WAIT_REASON_NOTICE_2 || reason == WAIT_REASON_NOTICE) {
            int notify = 0;
            if (m_pPrinterStatus) notify = IsNotifyStatus(m_pPrinterStatus.get(), nullptr, nullptr);
            if (m_pPrinterStatus && notify && m_pPrinterStatus->GetStatusNo() != STATUS_NO_STATUS) {
                scope.Write("Reserve processing (error status)\n");
                m_dwDeferredJobId = static_cast<DWORD>(jobId);
                return false;
            }
            m_dwDeferredJobId = 0;
            m_dialogView.ShowDialog(SW_HIDE);
            const int result = RunWaitDialog(&m_progressMeter, m_hWnd, reason, static_cast<DWORD>(jobId));
            m_dialogView.ShowDialog(SW_SHOW);
            if (result == WAIT_DIALOG_ENDED) {
                m_currentJob.SetFollow(0);
                break;
            }
        }
        m_progressMeter.ClearWaitReason(reason);
    }
    return true;
}
