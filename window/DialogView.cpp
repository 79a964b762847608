#include "window/DialogView.h"

#include "controls/ControlClasses.h"
#include "foundation/AppContext.h"
#include "foundation/Trace.h"
#include "resources/ResourceIds.h"
#include "status/DialogCondition.h"
#include "window/WindowIds.h"

namespace {

// The controls of each band. Marker controls are not listed: they stay hidden.
const int kStatusControls[] = {IDC_STATUS_PICTURE,
                               IDC_STATUS_ICON,
                               IDC_STATUS_TEXT,
                               IDC_MESSAGE_TEXT,
                               IDC_DOCUMENT_TEXT,
                               IDC_SUPPORT_BTN,
                               IDC_SUPPORT_MARK,
                               IDC_PRNCANCEL_BTN,
                               IDC_SUB_BTN,
                               IDC_OK_BTN,
                               0};
const int kProgressControls[] = {
    IDC_PROGRESS_PICTURE, IDC_PROGRESS_DOCUMENT, IDC_PROGRESS_PAGES, IDC_PROGRESS_TIME, IDC_PROGRESS_LABEL,
    IDC_PROGRESS_BAR,     IDC_PROGRESS_SETTINGS, IDC_PRNSTOP_BTN,    IDC_PRNPAUSE_BTN,  0};
const int kInkControls[] = {IDC_INK_LABEL,
                            IDC_BLACK_METER,
                            IDC_COLOR_METER,
                            IDC_BLACK_LABEL,
                            IDC_BLACK_LABEL2,
                            IDC_COLOR_LABEL,
                            IDC_COLOR_LABEL2,
                            IDC_INKINFO_BTN,
                            IDC_INKINFO_MARK,
                            IDC_IR_TEXT,
                            0};
const int kTipsControls[] = {IDC_TIPS_FRAME, IDC_TIPS_BTN, IDC_TIP_TEXT, IDC_TIP_MARK, IDC_TIP_HELP_BTN, 0};
const int kSupportControls[] = {IDC_SUPPORT_PAGE_BTN, 0};
const int kMarkers[] = {IDC_MARK_INK,         IDC_MARK_TIPS,           IDC_MARK_PROGRESS,
                        IDC_MARK_SUPPORT_END, IDC_MARK_INK_DETAIL_END, 0};

// The ink information row belongs to the detail mode only; the short label to the others.
bool IsDetailInkControl(int id) { return id == IDC_INKINFO_BTN || id == IDC_INKINFO_MARK || id == IDC_IR_TEXT; }

// type   trace name
const struct {
    int nType;
    const char* pszTrace;
} kTypeNames[] = {
    {DIALOG_TYPE_POPUP, "Dialog type : PRW_DLGTYPE_POPUP\n"},
    {DIALOG_TYPE_PROGRESS, "Dialog type : PRW_DLGTYPE_PROGRESS\n"},
    {DIALOG_TYPE_HIDEPROGRESS, "Dialog type : PRW_DLGTYPE_HIDEPROGRESS\n"},
};
const char kDetailTrace[] = "Dialog type : PRW_DLGTYPE_DETAIL\n";

const int kButtonTextMax = 32;
const int kStatusTextMax = 1024;

RECT ClientRectOf(HWND dialog, HWND control) {
    RECT rc = {0, 0, 0, 0};
    GetWindowRect(control, &rc);
    MapWindowPoints(HWND_DESKTOP, dialog, reinterpret_cast<POINT*>(&rc), 2);
    return rc;
}

}  // namespace

CDialogView::CDialogView()
    : m_hWnd(nullptr), m_hModule(nullptr), m_bShown(0), m_nDialogType(0), m_nWidth(0), m_nHeight(0), m_nLastStatusNo(0),
      m_nOkButtonId(IDS_BUTTON_OK), m_nSubButtonId(0), m_nInkMode(0), m_nInkShortHeight(0), m_nInkDetailHeight(0),
      m_nSupportKind(SUPPORT_NONE) {
    // The template's ink meters are of this class, registered under the
    // resource library before the window is made.
    RegisterControlClasses(GetResourceInstance());
    // controls          upper marker      lower marker
    const VIEW_BAND bands[VIEW_COUNT] = {
        // clang-format off
        {kStatusControls,   0,                 IDC_MARK_INK,          0, 0, 0, 0, 0},
        {kProgressControls, IDC_MARK_PROGRESS, 0,                     0, 0, 0, 0, 0},
        {kInkControls,      IDC_MARK_INK,      IDC_MARK_TIPS,         0, 0, 0, 0, 0},
        {kTipsControls,     IDC_MARK_TIPS,     IDC_MARK_PROGRESS,     0, 0, 0, 0, 0},
        {kSupportControls,  IDC_MARK_TIPS,     IDC_MARK_SUPPORT_END,  0, 0, 0, 0, 0},
        // clang-format on
    };
    for (int i = 0; i < VIEW_COUNT; ++i) m_views[i] = bands[i];
}

CDialogView::~CDialogView() { UnregisterControlClasses(GetResourceInstance()); }

void CDialogView::SetPrinterNames(const char* localName, const char* networkName) {
    m_strLocalName = localName ? localName : "";
    m_strNetworkName = networkName ? networkName : "";
}

int CDialogView::MarkerTop(int id) const {
    HWND marker = GetDlgItem(m_hWnd, id);
    if (!marker) return -1;
    return ClientRectOf(m_hWnd, marker).top;
}

int CDialogView::InitViews(HWND hwnd, HINSTANCE module, const char*, const char*) {
    m_hWnd = hwnd;
    m_hModule = module;
    for (const int* id = kMarkers; *id; ++id) {
        HWND marker = GetDlgItem(hwnd, *id);
        if (!marker) return 0;
        ShowWindow(marker, SW_HIDE);
    }
    RECT client;
    GetClientRect(hwnd, &client);
    for (VIEW_BAND& band : m_views) {
        int top = band.nUpperMarker ? MarkerTop(band.nUpperMarker) : 0;
        int bottom = band.nLowerMarker ? MarkerTop(band.nLowerMarker) : client.bottom;
        band.nTop = top;
        band.nY = top;
        band.nHeight = bottom > top ? bottom - top : 0;
    }
    m_nInkShortHeight = m_views[VIEW_INKTANK].nHeight;
    int detailEnd = MarkerTop(IDC_MARK_INK_DETAIL_END);
    m_nInkDetailHeight =
        detailEnd > m_views[VIEW_INKTANK].nTop ? detailEnd - m_views[VIEW_INKTANK].nTop : m_nInkShortHeight;
    m_statusPicture.SubclassControl(GetDlgItem(hwnd, IDC_STATUS_PICTURE));
    m_statusPicture.SetModule(module);
    m_statusPicture.SetIconSize(75, 60);

    RECT window;
    GetWindowRect(hwnd, &window);
    m_nWidth = window.right - window.left;
    m_nHeight = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYDLGFRAME);
    m_nLastStatusNo = 0;
    m_nSubButtonId = 0;
    m_nOkButtonId = IDS_BUTTON_OK;
    return 1;
}

void CDialogView::ShowControl(int id, int show, int enable) {
    HWND control = GetDlgItem(m_hWnd, id);
    if (!control) return;
    ShowWindow(control, show ? SW_SHOWNA : SW_HIDE);
    EnableWindow(control, enable ? TRUE : FALSE);
}

void CDialogView::SetView(int view, int shown, int active) {
    VIEW_BAND& band = m_views[view];
    band.bShown = shown;
    band.bActive = active;
    for (const int* id = band.pControls; *id; ++id) {
        int show = shown;
        if (view == VIEW_INKTANK) {
            bool detailRow = IsDetailInkControl(*id);
            if (m_nInkMode == INK_MODE_DETAIL ? *id == IDC_INK_LABEL : detailRow) show = 0;
        }
        if (view == VIEW_STATUS) {
            // SetButtons owns OK and sub; the cancel button moves with the band but
            // is shown by the job commands only.
            if (*id == IDC_OK_BTN || *id == IDC_SUB_BTN || *id == IDC_PRNCANCEL_BTN) continue;
            if (*id == IDC_SUPPORT_BTN || *id == IDC_SUPPORT_MARK) show = shown && m_nSupportKind != SUPPORT_NONE;
        }
        ShowControl(*id, show, active && show);
    }
}

void CDialogView::SetInkMode(int mode) {
    m_nInkMode = mode;
    m_views[VIEW_INKTANK].nHeight = mode == INK_MODE_DETAIL ? m_nInkDetailHeight : m_nInkShortHeight;
}

void CDialogView::SetButtons(int okId, int subId) {
    const int ids[2] = {okId, subId};
    const int controls[2] = {IDC_OK_BTN, IDC_SUB_BTN};
    const VIEW_BAND& band = m_views[VIEW_STATUS];
    for (int i = 0; i < 2; ++i) {
        char text[kButtonTextMax + 1] = {0};
        bool loaded = ids[i] > 0 && LoadStringA(m_hModule, static_cast<UINT>(ids[i]), text, sizeof(text)) > 0;
        HWND button = GetDlgItem(m_hWnd, controls[i]);
        if (!button) continue;
        if (loaded) SetWindowTextA(button, text);
        ShowWindow(button, loaded && band.bShown ? SW_SHOWNA : SW_HIDE);
        EnableWindow(button, loaded && band.bActive ? TRUE : FALSE);
    }
}

void CDialogView::EnableSysCommand(UINT command, UINT state) {
    HMENU menu = GetSystemMenu(m_hWnd, FALSE);
    if (menu) EnableMenuItem(menu, command, MF_BYCOMMAND | state);
}

void CDialogView::SetMinimizeBox(int on) {
    LONG style = GetWindowLongA(m_hWnd, GWL_STYLE);
    style = on ? (style | WS_MINIMIZEBOX) : (style & ~WS_MINIMIZEBOX);
    SetWindowLongA(m_hWnd, GWL_STYLE, style);
}

int CDialogView::SetViewStatus(const CStatusObject* record, const CCurrentJob* job) {
    PROGRESS_INFO info;
    if (job)
        job->GetRecord(&info);
    else
        memset(&info, 0, sizeof(info));
    if (record) {
        char text[kStatusTextMax + 1] = {0};
        record->LoadStatusText(m_hModule, text, sizeof(text));
        if (m_strLastStatusText != text) {
            m_strLastStatusText = text;
            SetDlgItemTextA(m_hWnd, IDC_STATUS_TEXT, text);
        }
        text[0] = '\0';
        record->LoadMessageText(m_hModule, text, sizeof(text));
        SetDlgItemTextA(m_hWnd, IDC_MESSAGE_TEXT, text);
        m_nSupportKind = record->GetSupport(nullptr);
        const int support = m_views[VIEW_STATUS].bShown && m_nSupportKind != SUPPORT_NONE;
        ShowControl(IDC_SUPPORT_BTN, support, support && m_views[VIEW_STATUS].bActive);
        ShowControl(IDC_SUPPORT_MARK, support, support && m_views[VIEW_STATUS].bActive);
        APPEARANCE_ROW appearance;
        if (record->GetAppearance(&appearance) && appearance.nPicture > 0)
            m_statusPicture.SetBitmap(static_cast<UINT>(appearance.nPicture));
    }
    info.szDocument[sizeof(info.szDocument) - 1] = '\0';
    SetDlgItemTextA(m_hWnd, IDC_DOCUMENT_TEXT, info.dwJobId ? info.szDocument : "");

    if (m_nDialogType == DIALOG_TYPE_PROGRESS && IsIconic(m_hWnd)) {
        CRefString title;
        if (info.dwProgressMax > 0)
            title.Format("(%d%%) ",
                         static_cast<int>(static_cast<ULONGLONG>(info.dwProgress) * 100 / info.dwProgressMax));
        title += GetTitle();
        SetWindowTextA(m_hWnd, title);
    } else if ((m_nDialogType == DIALOG_TYPE_POPUP || m_nDialogType == DIALOG_TYPE_DETAIL) && record &&
               record->GetStatusNo() != m_nLastStatusNo) {
        m_nLastStatusNo = record->GetStatusNo();
        m_nOkButtonId = record->GetMainButton();
        if (m_nDialogType == DIALOG_TYPE_DETAIL && (m_nOkButtonId == IDS_STOP || m_nOkButtonId == IDS_DISCHARGE_PAPER))
            m_nOkButtonId = IDS_BUTTON_OK;
        m_nSubButtonId = record->GetSubButton();
        SetButtons(m_nOkButtonId, m_nSubButtonId);
        EnableSysCommand(SC_CLOSE, m_nOkButtonId == IDS_BUTTON_OK ? MF_ENABLED : MF_GRAYED);
    }
    return 1;
}

int CDialogView::ChangeDialogType(int type) {
    if (type == m_nDialogType) return type;
    CTraceScope scope("CDialogView::ChangeDialogType");
    const int previous = m_nDialogType;
    m_nDialogType = type;
    SetWindowTextA(m_hWnd, GetTitle());

    const char* trace = kDetailTrace;
    for (const auto& entry : kTypeNames)
        if (entry.nType == type) trace = entry.pszTrace;

    if (type == DIALOG_TYPE_PROGRESS || type == DIALOG_TYPE_HIDEPROGRESS) {
        const int active = type == DIALOG_TYPE_PROGRESS;
        SetInkMode(type == DIALOG_TYPE_PROGRESS ? INK_MODE_SHORT : INK_MODE_HIDDEN);
        SetView(VIEW_STATUS, 0, 0);
        SetView(VIEW_PROGRESS, 1, active);
        SetView(VIEW_INKTANK, 1, active);
        SetView(VIEW_TIPS, 1, active);
        SetView(VIEW_SUPPORT, 0, 0);
        SetButtons(0, 0);
        EnableSysCommand(SC_CLOSE, MF_GRAYED);
        EnableSysCommand(SC_MINIMIZE, MF_ENABLED);
        SetMinimizeBox(1);
    } else {
        SetInkMode(type == DIALOG_TYPE_POPUP ? INK_MODE_SHORT : INK_MODE_DETAIL);
        if (type != DIALOG_TYPE_POPUP && m_nOkButtonId == IDS_STOP) m_nOkButtonId = IDS_BUTTON_OK;
        SetView(VIEW_STATUS, 1, 1);
        SetView(VIEW_PROGRESS, 0, 0);
        SetView(VIEW_INKTANK, 1, 1);
        SetView(VIEW_TIPS, 0, 0);
        SetView(VIEW_SUPPORT, 1, 1);
        SetButtons(m_nOkButtonId, m_nSubButtonId);
        EnableSysCommand(SC_CLOSE, m_nOkButtonId == IDS_BUTTON_OK ? MF_ENABLED : MF_GRAYED);
        EnableSysCommand(SC_MINIMIZE, MF_GRAYED);
        SetMinimizeBox(0);
        if (IsIconic(m_hWnd)) ShowWindow(m_hWnd, SW_RESTORE);
    }
    scope.Write(trace);
    Relayout();
    BringToFront(type);
    return previous;
}

void CDialogView::MoveBand(VIEW_BAND& band, int y) {
    const int dy = y - band.nY;
    band.nY = y;
    if (dy == 0) return;
    for (const int* id = band.pControls; *id; ++id) {
        HWND control = GetDlgItem(m_hWnd, *id);
        if (!control) continue;
        RECT rc = ClientRectOf(m_hWnd, control);
        SetWindowPos(control, nullptr, rc.left, rc.top + dy, 0, 0, SWP_NOZORDER | SWP_NOSIZE | SWP_NOACTIVATE);
    }
}

void CDialogView::Relayout() {
    int y = 0;
    for (VIEW_BAND& band : m_views) {
        if (!band.bShown) continue;
        MoveBand(band, y);
        y += band.nHeight;
    }
    RECT client;
    GetClientRect(m_hWnd, &client);
    RECT frame = {0, 0, client.right, y};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongA(m_hWnd, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongA(m_hWnd, GWL_EXSTYLE)));
    RECT window;
    GetWindowRect(m_hWnd, &window);
    m_nWidth = window.right - window.left;
    m_nHeight = frame.bottom - frame.top;
    SetWindowPos(m_hWnd, nullptr, 0, 0, m_nWidth, m_nHeight, SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
    InvalidateRect(m_hWnd, nullptr, TRUE);
}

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
        SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, keep);
        SetWindowPos(m_hWnd, HWND_NOTOPMOST, 0, 0, 0, 0, keep);
    } else if (type == DIALOG_TYPE_HIDEPROGRESS) {
        ShowWindow(m_hWnd, SW_HIDE);
    } else {
        SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
        SetForegroundWindow(m_hWnd);
    }
}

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
    title += m_strLocalName.IsEmpty() ? m_strNetworkName : m_strLocalName;
    return title;
}

void CDialogView::ReleaseViews() {
    // The status picture's animation stops with its bitmap.
    m_statusPicture.SetBitmap(0);
}
