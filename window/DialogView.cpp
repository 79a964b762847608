/*
 * Switches one window between its layouts by table lookup: the dialog type picks a row that says
 * which views are shown, which take input and how the system menu behaves. Relayout then stacks
 * the shown views and fits the window's height to them. Records take another path: SetViewStatus
 * hands them to every view, and in the popup and detail layouts a new status number also changes
 * the buttons. InitViews has to come before both, since it stores the window handle they work on.
 */
#include "window/DialogView.h"

#include "foundation/RegistryKey.h"
#include "foundation/Trace.h"
#include "foundation/dialog/WindowText.h"
#include "prefs/MonitoringTarget.h"
#include "prefs/TargetValues.h"
#include "resources/ResourceIds.h"
#include "status/DialogCondition.h"
#include "window/WindowIds.h"

namespace {

// Whether a view is shown, and whether it takes input.
struct VIEW_STATE {
    int nShown;
    int nActive;
};

// What each dialog type shows. The job windows (the progress layouts) can be
// minimized and never closed; the others carry the status view's buttons, and
// their close box follows the OK button. The hidden progress layout keeps its
// views shown, so that its size is the progress window's, but nothing in it
// takes input.
struct DIALOG_LAYOUT {
    int nType;
    int nStatusLayout;
    int nInkMode;
    // ChangeDialogType uses one index for this array and for m_pViews, so a new view needs the
    // same place in both and a pair in each row; a pair left out would read as hidden and
    // inactive.
    VIEW_STATE views[VIEW_COUNT];  // in the order of VIEW_STATUS to VIEW_SUPPORT
    int bStopBecomesOk;            // a Stop button left from the popup turns into OK
    int bJobWindow;
    const char* pszTrace;
};

// clang-format off
// type                      status layout          ink mode          status  progress inktank tips    support  stop->OK job  trace
const DIALOG_LAYOUT kLayouts[] = {
    {DIALOG_TYPE_POPUP,        STATUS_LAYOUT_COMPACT, INK_MODE_SHORT,  {{1, 1}, {0, 0}, {1, 1}, {0, 0}, {1, 1}}, 0, 0, "Dialog type : PRW_DLGTYPE_POPUP\n"},
    {DIALOG_TYPE_DETAIL,       STATUS_LAYOUT_FULL,    INK_MODE_DETAIL, {{1, 1}, {0, 0}, {1, 1}, {0, 0}, {1, 1}}, 1, 0, "Dialog type : PRW_DLGTYPE_DETAIL\n"},
    {DIALOG_TYPE_PROGRESS,     STATUS_LAYOUT_COMPACT, INK_MODE_SHORT,  {{0, 0}, {1, 1}, {1, 1}, {1, 1}, {0, 0}}, 0, 1, "Dialog type : PRW_DLGTYPE_PROGRESS\n"},
    {DIALOG_TYPE_HIDEPROGRESS, STATUS_LAYOUT_COMPACT, INK_MODE_HIDDEN, {{0, 0}, {1, 0}, {1, 0}, {1, 0}, {0, 0}}, 0, 1, "Dialog type : PRW_DLGTYPE_HIDEPROGRESS\n"},
};
// clang-format on

// The row of a type; any other type is laid out as the detail window.
const DIALOG_LAYOUT& LayoutOf(int type) {
    for (const DIALOG_LAYOUT& row : kLayouts)
        if (row.nType == type) return row;
    // The fallback goes by position: the detail row has to stay second in the table.
    return kLayouts[1];
}

// A control's state word with its enabled bit set or cleared, through its view.
template <class View>
void SetEnabledBit(View& view, int id, int enable) {
    // The old state is read first so that the control's other bits survive the change.
    const int state = view.GetControlState(id);
    view.SetControlState(id, enable ? (state | CONTROL_ENABLED) : (state & ~CONTROL_ENABLED));
}

}  // namespace

// m_pViews points at this object's own members, in the order of the VIEW_ constants. The type
// starts as 0, so the first switch to a nonzero type is not taken for a repeat.
CDialogView::CDialogView()
    : m_hInkInfoDialog(nullptr), m_pViews{&m_statusView, &m_progressView, &m_inkTankView, &m_tipsView, &m_supportView},
      m_hWnd(nullptr), m_hModule(nullptr), m_bShown(0), m_nDialogType(0), m_nWidth(0), m_nHeight(0), m_nLastStatusNo(0),
      m_nOkButtonId(IDS_BUTTON_OK), m_nSubButtonId(0) {}

CDialogView::~CDialogView() = default;

void CDialogView::SetPrinterNames(const char* localName, const char* networkName) {
    m_strLocalName = localName ? localName : "";
    m_strNetworkName = networkName ? networkName : "";
    m_progressView.SetPrinterNames(m_strLocalName, m_strNetworkName);
}

// Call it before InitViews, which reads the tips setting under this key.
void CDialogView::SetTargetKey(const char* path) {
    m_strTargetKey = path ? path : "";
    m_tipsView.SetTargetKey(m_strTargetKey);
}

// Stops at the first view that fails; the views before it stay initialized, and the size and
// button fields are not set.
int CDialogView::InitViews(HWND hwnd, HINSTANCE module, const char* setupFile, const char* profileName) {
    m_hWnd = hwnd;
    m_hModule = module;
    for (CViewBase* view : m_pViews)
        if (!view->Init(hwnd, module, setupFile, profileName)) return 0;

    // Without a target key the tip text is shown.
    DWORD displayTips = 1;
    if (!m_strTargetKey.IsEmpty()) {
        CRegistryKey key(HKEY_CURRENT_USER, m_strTargetKey, FALSE, KEY_ALL_ACCESS);
        displayTips = key.ReadDword(kTargetDisplayTips, 1);
    }
    m_tipsView.ShowTipText(displayTips ? 1 : 0);

    RECT window;
    GetWindowRect(hwnd, &window);
    m_nWidth = window.right - window.left;
    // Caption and one frame only; Relayout sets the real height once a layout has chosen its
    // views.
    m_nHeight = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYDLGFRAME);
    m_nLastStatusNo = 0;
    m_nSubButtonId = 0;
    m_nOkButtonId = IDS_BUTTON_OK;
    return 1;
}

// Hidden views get the records too, so a later layout switch does not show old data.
int CDialogView::SetViewStatus(const CStatusObject* record, const CCurrentJob* job) {
    for (CViewBase* view : m_pViews) view->SetViewStatus(record, job);

    if (m_nDialogType == DIALOG_TYPE_PROGRESS && IsIconic(m_hWnd)) {
        // Zeroed, so that without a job the maximum is 0 and the title gets no percentage.
        PROGRESS_INFO info = {};
        if (job) job->GetRecord(&info);
        CRefString title;
        // The test also prevents a division by zero. The product needs 64 bits: 50,000,000 of
        // 200,000,000 gives 5,000,000,000, too large for a DWORD, and then 25%.
        if (info.dwProgressMax > 0)
            title.Format("(%d%%) ",
                         static_cast<int>(static_cast<ULONGLONG>(info.dwProgress) * 100 / info.dwProgressMax));
        title += GetTitle();
        SetChangedText(m_hWnd, title);
    } else if ((m_nDialogType == DIALOG_TYPE_POPUP || m_nDialogType == DIALOG_TYPE_DETAIL) && record &&
               record->GetStatusNo() != m_nLastStatusNo) {
        // A repeated status leaves the buttons, close box and focus alone. The job layouts do not
        // update this number, so a status first seen there still sets the buttons after the
        // switch.
        m_nLastStatusNo = record->GetStatusNo();
        m_nOkButtonId = record->GetMainButton();
        // The detail window offers OK where the popup keeps the stop or discharge command; its
        // close box is therefore enabled below.
        if (m_nDialogType == DIALOG_TYPE_DETAIL && (m_nOkButtonId == IDS_STOP || m_nOkButtonId == IDS_DISCHARGE_PAPER))
            m_nOkButtonId = IDS_BUTTON_OK;
        m_nSubButtonId = record->GetSubButton();
        m_statusView.SetButtons(m_nOkButtonId, m_nSubButtonId);
        SetSysCommand(SC_CLOSE, m_nOkButtonId == IDS_BUTTON_OK ? MF_ENABLED : MF_GRAYED);
        FocusNewButtons();
    }
    return 1;
}

void CDialogView::SetView(int view, int shown, int active) {
    m_pViews[view]->SetShown(shown);
    m_pViews[view]->SetActive(active);
}

int CDialogView::ChangeDialogType(int type) {
    if (type == m_nDialogType) return type;
    CTraceScope scope("CDialogView::ChangeDialogType");
    const int previous = m_nDialogType;
    // Stored first, because GetTitle and the focus functions read the new type from here.
    m_nDialogType = type;
    SetWindowTextA(m_hWnd, GetTitle());

    const DIALOG_LAYOUT& layout = LayoutOf(type);
    m_statusView.SetLayout(layout.nStatusLayout);
    m_inkTankView.SetViewMode(layout.nInkMode);
    // The button ID lasts until the next new status number; unchanged, the popup's Stop would open
    // the detail window with its close box greyed.
    if (layout.bStopBecomesOk && m_nOkButtonId == IDS_STOP) m_nOkButtonId = IDS_BUTTON_OK;
    for (int view = 0; view < VIEW_COUNT; ++view) SetView(view, layout.views[view].nShown, layout.views[view].nActive);
    if (!layout.bJobWindow) m_statusView.SetButtons(m_nOkButtonId, m_nSubButtonId);
    SetSysCommand(SC_CLOSE, !layout.bJobWindow && m_nOkButtonId == IDS_BUTTON_OK ? MF_ENABLED : MF_GRAYED);
    SetSysCommand(SC_MINIMIZE, layout.bJobWindow ? MF_ENABLED : MF_GRAYED);
    SetMinimizeBox(layout.bJobWindow);
    // Restored before Relayout, which takes the width from GetWindowRect: for a minimized window
    // that is not the normal width.
    if (!layout.bJobWindow && IsIconic(m_hWnd)) ShowWindow(m_hWnd, SW_RESTORE);
    scope.Write(layout.pszTrace);

    // Sent, not posted, so the dialog has handled the message before the layout goes on. IsWindow
    // guards against a handle whose window is gone.
    if (type != DIALOG_TYPE_DETAIL && m_hInkInfoDialog && IsWindow(m_hInkInfoDialog))
        SendMessageA(m_hInkInfoDialog, WM_CLOSE, 0, 0);
    Relayout();
    BringToFront(type);
    if (type != DIALOG_TYPE_PROGRESS) m_statusView.OnTypeChanged();
    KeepFocus();
    return previous;
}

// Positions count from the window's outer top edge. With a caption of 19, a frame of 3 and shown
// views 100 and 60 high, the views start at 22 and 122 and the window becomes 185 high. The width
// stays as it is.
void CDialogView::Relayout() {
    const int frame = GetSystemMetrics(SM_CYDLGFRAME);
    int y = GetSystemMetrics(SM_CYCAPTION) + frame;
    for (CViewBase* view : m_pViews) {
        if (!view->IsShown()) continue;
        view->SetViewPos(frame, y);
        int width = 0, height = 0;
        view->GetViewSize(&width, &height);
        y += height;
    }
    RECT window;
    GetWindowRect(m_hWnd, &window);
    m_nWidth = window.right - window.left;
    m_nHeight = y + frame;
    SetWindowPos(m_hWnd, nullptr, 0, 0, m_nWidth, m_nHeight, SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
    InvalidateRect(m_hWnd, nullptr, TRUE);
}

// m_bShown records what was asked for, not what is visible: the hidden progress layout stays
// hidden but keeps 1, so BringToFront shows the window at the next type change.
void CDialogView::ShowDialog(int command) {
    if (command == SW_SHOW) {
        m_bShown = 1;
        if (m_nDialogType == DIALOG_TYPE_HIDEPROGRESS) command = SW_HIDE;
    } else if (command == SW_HIDE) {
        m_bShown = 0;
    }
    ShowWindow(m_hWnd, command);
}

void CDialogView::BringToFront(int type) {
    if (!m_bShown) return;
    if (type == 0) type = m_nDialogType;
    const UINT keep = SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE;
    if (type == DIALOG_TYPE_PROGRESS) {
        ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
        // Topmost and straight back raises the window above the others without activating it or
        // pinning it there.
        SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, keep);
        SetWindowPos(m_hWnd, HWND_NOTOPMOST, 0, 0, 0, 0, keep);
    } else if (type == DIALOG_TYPE_HIDEPROGRESS) {
        ShowWindow(m_hWnd, SW_HIDE);
    } else {
        SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
        SetForegroundWindow(m_hWnd);
    }
}

void CDialogView::SetTipsShown(int flag) {
    flag = flag ? 1 : 0;
    if (flag != m_tipsView.IsTipTextShown()) {
        m_tipsView.ShowTipText(flag);
        Relayout();
        if (!m_strTargetKey.IsEmpty()) {
            CRegistryKey key(HKEY_CURRENT_USER, m_strTargetKey, FALSE, KEY_ALL_ACCESS);
            key.WriteDword(kTargetDisplayTips, static_cast<DWORD>(flag));
        }
    }
    // Runs even when the flag did not change; a window that grew does so downwards and may pass
    // the screen's lower edge.
    KeepOnScreen();
}

void CDialogView::KeepOnScreen() {
    RECT window;
    if (!GetWindowRect(m_hWnd, &window)) return;
    const int limit = GetSystemMetrics(SM_CYFULLSCREEN) + GetSystemMetrics(SM_CYCAPTION);
    // With a limit of 1020, a window 300 high at 800 would end at 1100 and moves up to 720. One
    // taller than the limit goes to 0, which keeps its caption in reach.
    if (window.top + m_nHeight <= limit) return;
    int y = limit - m_nHeight;
    if (y < 0) y = 0;
    SetWindowPos(m_hWnd, nullptr, window.left, y, 0, 0, SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOSIZE);
}

// The progress layout gives "local - network", or the network name alone when the local one is
// empty; the other types, hidden progress included, use the caption resource.
CRefString CDialogView::GetTitle() const {
    CRefString title;
    if (m_nDialogType == DIALOG_TYPE_PROGRESS) {
        if (!m_strLocalName.IsEmpty()) {
            title = m_strLocalName;
            title += " - ";
        }
        title += m_strNetworkName;
        return title;
    }
    title.LoadString(IDS_CAPTION, m_hModule);
    title += " : ";
    title += PrinterNameOf(m_strLocalName, m_strNetworkName);
    return title;
}

// The destructor does not call this.
void CDialogView::ReleaseViews() {
    for (CViewBase* view : m_pViews) view->Release();
}

void CDialogView::DrawItem(WPARAM wParam, LPARAM lParam) {
    for (CViewBase* view : m_pViews) view->DrawItem(wParam, lParam);
}

// Disabling moves the focus on from a button that has it (CViewBase); buttons
// enabled again take it back when nothing has it.
void CDialogView::EnableOkButtons(int enable) {
    SetEnabledBit(m_statusView, IDC_OK_BTN, enable);
    SetEnabledBit(m_statusView, IDC_SUB_BTN, enable);
    if (enable) KeepFocus();
}

// Stop and cancel sit in different views; both are switched, so that a layout change does not
// bring up one in the wrong state.
void CDialogView::EnableStopButtons(int enable) {
    SetEnabledBit(m_progressView, IDC_PRNSTOP_BTN, enable);
    SetEnabledBit(m_statusView, IDC_PRNCANCEL_BTN, enable);
    if (enable) KeepFocus();
}

void CDialogView::EnablePauseButton(int enable) {
    SetEnabledBit(m_progressView, IDC_PRNPAUSE_BTN, enable);
    if (enable) KeepFocus();
}

void CDialogView::SetSysCommand(UINT command, UINT state) {
    HMENU menu = GetSystemMenu(m_hWnd, FALSE);
    if (menu) EnableMenuItem(menu, command, MF_BYCOMMAND | state);
}

// Goes with the SC_MINIMIZE menu item, which ChangeDialogType sets from the same flag; the other
// style bits are kept.
void CDialogView::SetMinimizeBox(int on) {
    LONG style = GetWindowLongA(m_hWnd, GWL_STYLE);
    style = on ? (style | WS_MINIMIZEBOX) : (style & ~WS_MINIMIZEBOX);
    SetWindowLongA(m_hWnd, GWL_STYLE, style);
}
