#include "window/views/StatusView.h"

#include <cstring>

#include "foundation/dialog/DialogFocus.h"
#include "foundation/dialog/FittedText.h"
#include "foundation/dialog/WindowText.h"
#include "resources/DetailIds.h"
#include "resources/StatusArtIds.h"
#include "status/StatusObject.h"
#include "window/CurrentJob.h"
#include "foundation/DisplayDpi.h"

namespace {

// Every control of the band, moved together by SetViewPos.
const int kBandControls[] = {
    IDC_STATUS_PICTURE,
    IDC_STATUS_TEXT,
    IDC_STATUS_ICON,
    IDC_MESSAGE_TEXT,
    IDC_DOCUMENT_TEXT,
    IDC_OK_BTN,
    IDC_SUB_BTN,
    IDC_SUPPORT_BTN,
    IDC_SUPPORT_MARK,
    IDC_PRNCANCEL_BTN,
    0,
};
// The controls whose state word CDialogView may read and write.
const int kStateControls[] = {
    IDC_OK_BTN,        IDC_STATUS_PICTURE, IDC_STATUS_TEXT, IDC_SUPPORT_BTN, IDC_SUPPORT_MARK,
    IDC_DOCUMENT_TEXT, IDC_PRNCANCEL_BTN,  IDC_SUB_BTN,     IDC_STATUS_ICON, IDC_MESSAGE_TEXT,
};
// The controls whose caption may be set from outside.
const int kCaptionControls[] = {IDC_OK_BTN, IDC_SUPPORT_BTN, IDC_PRNCANCEL_BTN, IDC_SUB_BTN};
// The controls that simply follow the view's active and shown flags.
const int kPlainControls[] = {IDC_STATUS_TEXT, IDC_STATUS_PICTURE, IDC_MESSAGE_TEXT, IDC_STATUS_ICON};

// The status picture's size in pixels, which is also the overlay icon's.
constexpr int kPictureWidth = 75;
constexpr int kPictureHeight = 60;
// Longest status and message texts shown; longer strings are cut there.
constexpr int kStatusTextMax = 1024;
// Longest button caption.
constexpr int kButtonTextMax = 32;

// The message text's font: 12 points; without a template font, one of that
// height with the default character set, proof quality and a roman family.
constexpr int kMessagePoints = 12;
constexpr int kPointsPerInch = 72;
constexpr int kDefaultDpi = 96;                                    // when the screen cannot be asked
constexpr BYTE kMessageCharSet = DEFAULT_CHARSET;                  // 1
constexpr BYTE kMessageQuality = PROOF_QUALITY;                    // 2
constexpr BYTE kMessagePitchAndFamily = DEFAULT_PITCH | FF_ROMAN;  // 16

template <size_t N>
bool Contains(const int (&ids)[N], int id) {
    for (int listed : ids)
        if (listed == id) return true;
    return false;
}

// A control's rectangle in its parent's client coordinates; empty when it is missing.
RECT ClientRectOf(HWND parent, int id) {
    RECT rc = {0, 0, 0, 0};
    HWND control = GetDlgItem(parent, id);
    if (!control || !GetWindowRect(control, &rc)) return RECT{0, 0, 0, 0};
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rc), 2);
    return rc;
}

}  // namespace

CStatusView::CStatusView()
    : m_nLayout(0), m_rcCompactText{0, 0, 0, 0}, m_rcFullText{0, 0, 0, 0}, m_nTextX(0), m_nTextY(0), m_bOkEnabled(0),
      m_bSubEnabled(0), m_bOkShown(0), m_bSubShown(0), m_nOkButtonId(0), m_nSupportKind(SUPPORT_NONE), m_nLastIcon(0),
      m_nLastOverlay(0), m_hTemplateFont(nullptr) {}

CStatusView::~CStatusView() {
    // The control may outlive the view: give it back the template's font before
    // the 12-point one is deleted.
    HWND message = m_hWnd && IsWindow(m_hWnd) ? Item(IDC_MESSAGE_TEXT) : nullptr;
    if (message && m_messageFont &&
        reinterpret_cast<HGDIOBJ>(SendMessageA(message, WM_GETFONT, 0, 0)) == m_messageFont.Get())
        SendMessageA(message, WM_SETFONT, reinterpret_cast<WPARAM>(m_hTemplateFont), FALSE);
}

int CStatusView::Init(HWND hwnd, HINSTANCE module, const char* setupFile, const char* profileName) {
    if (!hwnd || !CViewBase::Init(hwnd, module, setupFile, profileName)) return 0;
    // A control is subclassed once; a second Init keeps it.
    if (!m_picture.GetHwnd()) m_picture.SubclassControl(Item(IDC_STATUS_PICTURE));
    m_picture.SetModule(module);
    m_picture.SetIconSize(ScaleToDisplay(kPictureWidth), ScaleToDisplay(kPictureHeight));
    if (!m_statusIcon.GetHwnd()) m_statusIcon.SubclassControl(Item(IDC_STATUS_ICON));
    m_statusIcon.SetIconModule(module);

    // The full layout gives the status text the height of the picture beside it.
    m_rcCompactText = ClientRectOf(hwnd, IDC_STATUS_TEXT);
    m_rcFullText = m_rcCompactText;
    if (Item(IDC_STATUS_PICTURE)) m_rcFullText.top = ClientRectOf(hwnd, IDC_STATUS_PICTURE).top;

    SetMessageFont();
    SetControls(kBandControls);
    if (!InitBand(0, IDC_MARK_INK)) return 0;
    m_nTextX = m_nX;
    m_nTextY = m_nY;
    return 1;
}

void CStatusView::SetMessageFont() {
    HWND message = Item(IDC_MESSAGE_TEXT);
    if (!message) return;
    int dpi = 0;
    {
        CWindowDC screen(nullptr);
        if (screen.Get()) dpi = GetDeviceCaps(screen.Get(), LOGPIXELSY);
    }
    if (dpi <= 0) dpi = kDefaultDpi;
    const LONG height = -MulDiv(kMessagePoints, dpi, kPointsPerInch);

    HFONT current = reinterpret_cast<HFONT>(SendMessageA(message, WM_GETFONT, 0, 0));
    if (!m_messageFont || current != m_messageFont.Get()) m_hTemplateFont = current;
    LOGFONTA lf;
    if (!current || GetObjectA(current, sizeof(lf), &lf) != sizeof(lf)) {
        std::memset(&lf, 0, sizeof(lf));
        lf.lfCharSet = kMessageCharSet;
        lf.lfQuality = kMessageQuality;
        lf.lfPitchAndFamily = kMessagePitchAndFamily;
    }
    lf.lfHeight = height;
    CGdiObject font(CreateFontIndirectA(&lf));
    if (!font) return;  // the template's font stays
    SendMessageA(message, WM_SETFONT, reinterpret_cast<WPARAM>(font.Get()), TRUE);
    m_messageFont = std::move(font);
}

void CStatusView::Release() {
    m_picture.SetBlinkIcon(0, FALSE);
    m_picture.SetBitmapSequence(0, nullptr);
    m_nLastOverlay = 0;
}

int CStatusView::SetLayout(int layout) {
    if (layout != STATUS_LAYOUT_COMPACT && layout != STATUS_LAYOUT_FULL) return 0;
    if (layout == m_nLayout) return 1;
    m_nLayout = layout;
    SetItemText(IDC_DOCUMENT_TEXT, "");
    const int compact = layout == STATUS_LAYOUT_COMPACT;
    EnableItem(IDC_DOCUMENT_TEXT, compact && m_bActive);
    ShowItem(IDC_DOCUMENT_TEXT, compact && m_bShown);
    // The rectangles were taken where the view stood at Init; it may have moved since.
    RECT rc = compact ? m_rcCompactText : m_rcFullText;
    OffsetRect(&rc, m_nX - m_nTextX, m_nY - m_nTextY);
    if (HWND text = Item(IDC_STATUS_TEXT))
        MoveWindow(text, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, TRUE);
    return 1;
}

void CStatusView::ApplyButtons() const {
    EnableItem(IDC_OK_BTN, m_bActive && m_bOkEnabled);
    EnableItem(IDC_SUB_BTN, m_bActive && m_bSubEnabled);
    ShowItem(IDC_OK_BTN, m_bShown && m_bOkShown);
    ShowItem(IDC_SUB_BTN, m_bShown && m_bSubShown);
}

void CStatusView::ApplySupport() const {
    const int support = m_nSupportKind != SUPPORT_NONE;
    EnableItem(IDC_SUPPORT_BTN, support && m_bActive);
    EnableItem(IDC_SUPPORT_MARK, support && m_bActive);
    ShowItem(IDC_SUPPORT_BTN, support && m_bShown);
    ShowItem(IDC_SUPPORT_MARK, support && m_bShown);
}

void CStatusView::SetButtons(int okId, int subId) {
    const int ids[2] = {okId, subId};
    const int controls[2] = {IDC_OK_BTN, IDC_SUB_BTN};
    int loaded[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        char caption[kButtonTextMax + 1] = {0};
        loaded[i] = ids[i] > 0 && LoadStringA(m_hModule, static_cast<UINT>(ids[i]), caption, sizeof(caption)) > 0;
        if (loaded[i]) SetItemText(controls[i], caption);
    }
    m_nOkButtonId = okId;
    m_bOkEnabled = m_bOkShown = loaded[0];
    m_bSubEnabled = m_bSubShown = loaded[1];
    ApplyButtons();
}

int CStatusView::SetActive(int flag) {
    const int old = CViewBase::SetActive(flag);
    for (int id : kPlainControls) EnableItem(id, flag);
    ApplySupport();
    ApplyButtons();
    EnableItem(IDC_DOCUMENT_TEXT, flag && m_nLayout != STATUS_LAYOUT_FULL);
    return old;
}

int CStatusView::SetShown(int flag) {
    const int old = CViewBase::SetShown(flag);
    for (int id : kPlainControls) ShowItem(id, flag);
    ApplySupport();
    ApplyButtons();
    ShowItem(IDC_DOCUMENT_TEXT, flag && m_nLayout != STATUS_LAYOUT_FULL);
    return old;
}

int CStatusView::OnTypeChanged() {
    if (!m_bActive || !m_bShown) return 0;
    int id = 0;
    if (m_nLayout == STATUS_LAYOUT_COMPACT)
        id = IDC_SUB_BTN;
    else if (m_nLayout == STATUS_LAYOUT_FULL)
        id = IDC_OK_BTN;
    // An OK button that stops the job or resets the printer does not take the
    // focus from a sub button beside it: a reflex Enter must not cancel a job.
    if (id == IDC_OK_BTN && IsOkButtonDestructive() && CanTakeFocus(Item(IDC_SUB_BTN))) id = IDC_SUB_BTN;
    HWND button = id ? Item(id) : nullptr;
    if (!CanTakeFocus(button)) return 0;
    FocusControl(m_hWnd, button);
    return 1;
}

int CStatusView::IsOkButtonDestructive() const { return m_nOkButtonId == IDS_STOP || m_nOkButtonId == IDS_INK_CANCEL; }

int CStatusView::SetViewStatus(const CStatusObject* record, const CCurrentJob* job) {
    if (record) {
        char text[kStatusTextMax + 1] = {0};
        if (record->LoadStatusText(m_hModule, text, sizeof(text)) <= 0) text[0] = '\0';
        text[kStatusTextMax] = '\0';
        if (m_strStatusText != text) {
            m_strStatusText = text;
            SetItemText(IDC_STATUS_TEXT, text);
            // The picture and the icon show the same state: they carry its name.
            SetWindowName(Item(IDC_STATUS_PICTURE), text);
            SetWindowName(Item(IDC_STATUS_ICON), text);
        }

        APPEARANCE_ROW appearance;
        std::memset(&appearance, 0, sizeof(appearance));
        record->GetAppearance(&appearance);
        m_picture.SetIconSize(ScaleToDisplay(kPictureWidth), ScaleToDisplay(kPictureHeight));
        m_picture.SetBitmap(static_cast<UINT>(appearance.nPicture));
        const int icon = appearance.nIcon ? appearance.nIcon : IDI_STATUS_COMMUNICATION;
        const int restart = appearance.nOverlayIcon != m_nLastOverlay || (icon != m_nLastIcon && appearance.nFlag == 1);
        m_picture.SetBlinkIcon(static_cast<UINT>(appearance.nOverlayIcon), restart ? TRUE : FALSE);
        m_nLastOverlay = appearance.nOverlayIcon;

        if (record->LoadMessageText(m_hModule, text, sizeof(text)) <= 0) text[0] = '\0';
        text[kStatusTextMax] = '\0';
        SetItemText(IDC_MESSAGE_TEXT, text);

        SetIconList(appearance.nIcon, appearance.nFlag, restart);
        m_nSupportKind = record->GetSupport(nullptr);
        ApplySupport();
    }

    // The job's name is shown whether or not a record came with it.
    char document[sizeof(PROGRESS_INFO::szDocument) + 1] = {0};
    if (job) {
        PROGRESS_INFO info;
        job->GetRecord(&info);
        if (info.dwJobId) std::memcpy(document, info.szDocument, sizeof(info.szDocument));
    }
    m_documentLabel.Set(Item(IDC_DOCUMENT_TEXT), document);
    return 1;
}

void CStatusView::SetIconList(int icon, int flag, int restart) {
    if (icon == 0) icon = IDI_STATUS_COMMUNICATION;
    if (icon == m_nLastIcon && !restart) return;
    m_nLastIcon = icon;
    // With the flag the icon blinks: it alternates with the empty phase.
    const DWORD icons[2] = {static_cast<DWORD>(icon), IDI_STATUS_BLINK_OFF};
    m_statusIcon.SetIcons(flag == 1 ? 2 : 1, icons);
}

int CStatusView::GetControlState(int id) const { return Contains(kStateControls, id) ? ReadControlState(id) : 0; }

void CStatusView::SetControlState(int id, int state) {
    if (!Contains(kStateControls, id)) return;
    if (id == IDC_SUB_BTN) m_bSubEnabled = (state & CONTROL_ENABLED) != 0;
    if (id == IDC_OK_BTN) m_bOkEnabled = (state & CONTROL_ENABLED) != 0;
    WriteControlState(id, state);
}

int CStatusView::SetControlText(int id, const char* text) {
    if (!Contains(kCaptionControls, id)) return 0;
    return SetChangedText(Item(id), text) ? 1 : 0;
}
