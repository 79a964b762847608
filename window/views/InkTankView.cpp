#include "window/views/InkTankView.h"

#include <cstdio>

#include "controls/ControlClasses.h"
#include "controls/ControlCodes.h"
#include "foundation/AppContext.h"
#include "resources/DetailIds.h"
#include "resources/StatusTextIds.h"
#include "status/StatusObject.h"
#include "foundation/NumberFormat.h"

namespace {

// The controls the band moves.
// clang-format off
const int kInkControls[] = {
    IDC_BLACK_METER, IDC_COLOR_METER, IDC_INK_LABEL, IDC_BLACK_LABEL, IDC_COLOR_LABEL,
    IDC_INKINFO_BTN, IDC_IR_TEXT, IDC_INKINFO_MARK, IDC_BLACK_LABEL2, IDC_COLOR_LABEL2,
    0,
};
// clang-format on

const int kInkCount = 7;
const int kMaxLevel = 100;
// Below this level somewhere the "IR:" text is worth showing.
const int kIRLevelLimit = 51;
// The "IR:" values of the reply: the text goes for "many" from this count up.
const int kIRManyPages = 100;
const int kIRNone = -1;

// The warning bits of each byte of the ink indication.
const unsigned kIndicationEnd = 0x10;
const unsigned kIndicationNearEnd = 0x01;

bool IsUnknownLevel(uint8_t value) { return value == kInkLevelUnknownFE || value == kInkLevelUnknownFF; }

int ClampLevel(uint8_t value) { return value > kMaxLevel ? kMaxLevel : value; }

}  // namespace

CInkTankView::CInkTankView(HINSTANCE module)
    : m_nMode(0), m_nShortHeight(0), m_nDetailHeight(0), m_bRegistered(0),
      m_hClassModule(module ? module : GetResourceInstance()), m_levels(), m_nInksShown(-1) {
    ResetLevels();
    // The template's meters need their class before the window is made.
    RegisterControlClasses(m_hClassModule);
    m_bRegistered = 1;
}

CInkTankView::~CInkTankView() {
    // Release runs while the window and its meters still live, when the meter
    // class cannot be unregistered yet; by now the window has gone.
    UnregisterClasses();
}

void CInkTankView::UnregisterClasses() {
    if (!m_bRegistered) return;
    UnregisterControlClasses(m_hClassModule);
    // Unregistering answers only for the track bar; ask for both classes.
    WNDCLASSA wc;
    if (!GetClassInfoA(m_hClassModule, kInkMeterClassName, &wc) &&
        !GetClassInfoA(m_hClassModule, kTrackBarClassName, &wc))
        m_bRegistered = 0;
}

void CInkTankView::Release() { UnregisterClasses(); }

void CInkTankView::ResetLevels() {
    m_levels.nCount = kInkCount;
    for (int& level : m_levels.nLevel) level = 0;
}

void CInkTankView::SendCode(int meter, int code, const void* block) const {
    if (HWND control = Item(meter))
        SendMessageA(control, WM_USER, static_cast<WPARAM>(code), reinterpret_cast<LPARAM>(block));
}

int CInkTankView::Init(HWND hwnd, HINSTANCE module, const char* setupFile, const char* profileName) {
    CViewBase::Init(hwnd, module, setupFile, profileName);

    // The set-up block: the ink count and the module of the warning bitmaps.
    int32_t setup[1 + kInkCount] = {kInkCount};
    const HINSTANCE bitmaps = m_hModule ? m_hModule : GetResourceInstance();
    setup[kInkBlockModule] = static_cast<int32_t>(reinterpret_cast<uintptr_t>(bitmaps));
    SendCode(IDC_BLACK_METER, IMC_SINGLE_SETUP, setup);
    SendCode(IDC_COLOR_METER, IMC_STRIPED_SETUP, setup);
    ResetLevels();
    SendCode(IDC_BLACK_METER, IMC_SINGLE_LEVEL, &m_levels);
    SendCode(IDC_COLOR_METER, IMC_STRIPED_LEVELS, &m_levels);

    SetControls(kInkControls);
    const int detailTop = WindowTopOf(IDC_MARK_INK_DETAIL_END);
    if (!InitBand(IDC_MARK_INK, IDC_MARK_TIPS) || detailTop < 0) return 0;
    ShowWindow(Item(IDC_MARK_INK_DETAIL_END), SW_HIDE);
    m_nShortHeight = m_rcView.bottom - m_rcView.top;
    m_nDetailHeight = detailTop > m_nY ? detailTop - m_nY : 0;
    return 1;
}

int CInkTankView::SetViewMode(int mode) {
    if (mode == m_nMode && mode != 0) return 0;
    m_nMode = mode;
    // The "Ink levels" label of the short modes says what the last status
    // said, not what it was left at when its mode last went (the detail mode
    // has the ink information button in its place, which opens the dialog
    // whatever the status).
    if (m_nInksShown >= 0 && InkLabel() == IDC_INK_LABEL) EnableItem(IDC_INK_LABEL, m_nInksShown);
    return 1;
}

void CInkTankView::GetViewSize(int* width, int* height) const {
    if (width) *width = m_rcView.right - m_rcView.left;
    if (height) *height = m_nMode == INK_MODE_DETAIL ? m_nDetailHeight : m_nShortHeight;
}

int CInkTankView::InkLabel() const { return m_nMode == INK_MODE_DETAIL ? IDC_INKINFO_BTN : IDC_INK_LABEL; }

int CInkTankView::SetShown(int flag) {
    const int old = CViewBase::SetShown(flag);
    ShowItem(IDC_BLACK_METER, flag);
    ShowItem(IDC_COLOR_METER, flag);
    if (m_nMode == INK_MODE_DETAIL) {
        ShowItem(IDC_INKINFO_BTN, flag);
        ShowItem(IDC_INKINFO_MARK, flag);
        ShowItem(IDC_INK_LABEL, 0);
        ShowItem(IDC_IR_TEXT, flag);
        if (!flag) SetItemText(IDC_IR_TEXT, "");
    } else {
        ShowItem(IDC_INKINFO_BTN, 0);
        ShowItem(IDC_INKINFO_MARK, 0);
        ShowItem(IDC_IR_TEXT, 0);
        ShowItem(IDC_INK_LABEL, flag);
    }
    ShowItem(IDC_BLACK_LABEL, flag);
    ShowItem(IDC_COLOR_LABEL, flag);
    ShowItem(IDC_BLACK_LABEL2, flag);
    ShowItem(IDC_COLOR_LABEL2, flag);
    return old;
}

int CInkTankView::SetActive(int flag) {
    const int old = CViewBase::SetActive(flag);
    // Going active enables nothing: the next status shows what it knows.
    if (!flag) {
        EnableItem(IDC_BLACK_METER, 0);
        EnableItem(IDC_COLOR_METER, 0);
        EnableItem(IDC_BLACK_LABEL, 0);
        EnableItem(IDC_COLOR_LABEL, 0);
        EnableItem(IDC_BLACK_LABEL2, 0);
        EnableItem(IDC_COLOR_LABEL2, 0);
    }
    return old;
}

void CInkTankView::DisableAll() {
    m_nInksShown = 0;
    ResetLevels();
    EnableItem(IDC_BLACK_METER, 0);
    EnableItem(IDC_COLOR_METER, 0);
    ShowItem(IDC_IR_TEXT, 0);
    EnableItem(InkLabel(), 0);
    EnableItem(IDC_BLACK_LABEL, 0);
    EnableItem(IDC_COLOR_LABEL, 0);
    EnableItem(IDC_BLACK_LABEL2, 0);
    EnableItem(IDC_COLOR_LABEL2, 0);
}

int CInkTankView::SetViewStatus(const CStatusObject* record, const CCurrentJob*) {
    StatusReply reply;
    if (!record || !record->GetReply(&reply)) {
        DisableAll();
        return 1;
    }
    // Without the seven levels the "IR:" text is hidden: it is not shown first,
    // so that each status of that kind leaves it alone.
    if (reply.IQNum != kInkCount) {
        DisableAll();
        return 1;
    }
    // The "IR:" text belongs to the band: it is not shown out of a hidden one.
    if (m_nMode == INK_MODE_DETAIL) ShowItem(IDC_IR_TEXT, m_bShown);

    m_nInksShown = 1;
    EnableItem(InkLabel(), 1);
    const bool blackKnown = !IsUnknownLevel(reply.IQ[0]);
    if (blackKnown) m_levels.nLevel[0] = ClampLevel(reply.IQ[0]);
    EnableItem(IDC_BLACK_LABEL, blackKnown);
    EnableItem(IDC_BLACK_LABEL2, blackKnown);
    bool colorKnown = true;
    for (int i = 1; i < kInkCount; ++i)
        if (IsUnknownLevel(reply.IQ[i])) colorKnown = false;
    if (colorKnown)
        for (int i = 1; i < kInkCount; ++i) m_levels.nLevel[i] = ClampLevel(reply.IQ[i]);
    EnableItem(IDC_COLOR_LABEL, colorKnown);
    EnableItem(IDC_COLOR_LABEL2, colorKnown);

    if (m_bActive) {
        EnableItem(IDC_BLACK_METER, blackKnown);
        EnableItem(IDC_COLOR_METER, colorKnown);
        if (blackKnown) SendCode(IDC_BLACK_METER, IMC_SINGLE_LEVEL, &m_levels);
        if (colorKnown) SendCode(IDC_COLOR_METER, IMC_STRIPED_LEVELS, &m_levels);
    }

    // A warning code replaces the level code in the meter: it goes after it.
    const unsigned indication = reply.InkIndication;
    if (indication) {
        const unsigned black = indication & 0xFF;
        const unsigned color = (indication >> 8) & 0xFF;
        if (black & kIndicationEnd)
            SendCode(IDC_BLACK_METER, IMC_SINGLE_END, nullptr);
        else if (black & kIndicationNearEnd)
            SendCode(IDC_BLACK_METER, IMC_SINGLE_NEAR_END, nullptr);
        if (color & kIndicationEnd)
            SendCode(IDC_COLOR_METER, IMC_STRIPED_END, nullptr);
        else if (color & kIndicationNearEnd)
            SendCode(IDC_COLOR_METER, IMC_STRIPED_NEAR_END, nullptr);
    }
    return 1;
}

void CInkTankView::SetIRValues(int first, int second) {
    bool low = false;
    for (int level : m_levels.nLevel)
        if (level < kIRLevelLimit) low = true;
    CRefString text;
    if (low && first != kIRNone && second != kIRNone) {
        // The lower count tells; the second (colour) one only when strictly lower.
        const bool color = second < first;
        const int value = color ? second : first;
        CRefString format;
        if (value >= kIRManyPages)
            format.LoadString(color ? IDS_IR_COLOR_MANY : IDS_IR_BLACK_MANY, m_hModule);
        else if (value <= 0)
            format.LoadString(color ? IDS_IR_COLOR_NONE : IDS_IR_BLACK_NONE, m_hModule);
        else
            format.LoadString(color ? IDS_IR_COLOR_PAGES : IDS_IR_BLACK_PAGES, m_hModule);
        const DWORD count = static_cast<DWORD>(value);
        text = FormatNumbers(format, &count, 1);
    }
    SetItemText(IDC_IR_TEXT, text);
}
