#include "window/views/TipsView.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "foundation/RegistryKey.h"
#include "foundation/WindowBarrier.h"
#include "foundation/dialog/Subclass.h"
#include "resources/DetailIds.h"
#include "resources/StatusArtIds.h"
#include "resources/StatusTextIds.h"
#include "status/StatusObject.h"
#include "window/CurrentJob.h"
#include "foundation/DisplayDpi.h"

namespace {

// The controls the view moves. The band's markers (381, 382) are not listed.
const int kTipsControls[] = {IDC_TIPS_FRAME, IDC_TIPS_BTN, IDC_TIP_TEXT, IDC_TIP_MARK, IDC_TIP_HELP_BTN, 0};
// The tip row: shown and enabled with the view only while the tip text is on.
const int kTipRow[] = {IDC_TIP_TEXT, IDC_TIP_MARK, IDC_TIP_HELP_BTN, 0};

const char kTipIndexValue[] = "TipIndex";
const DWORD kNoTipIndex = 0xFFFFFFFF;  // -1: the first tip comes next

// The toggle button's icon: 18 pixels square, 3 pixels from the button's left.
const int kToggleIconSize = 18;
const int kToggleIconMargin = 3;

// Tip k is the text IDS_TIP_FIRST + k with the topic IDS_TIP_TOPIC_FIRST + k:
// past this many the text IDs would run into the topics.
const int kMaxTips = IDS_TIP_TOPIC_FIRST - IDS_TIP_FIRST;

// Jobs in their last seconds keep the tip they show.
const DWORD kLastSecondsOfJob = 30;

// Ink indication bits that ask for the special tip (ink running low).
const WORD kInkLowBits = 0x0001 | 0x0100;

// A string of the module that is there and not empty.
bool StringExists(HINSTANCE module, UINT id) {
    char probe[4];
    return LoadStringA(module, id, probe, sizeof probe) > 0;
}

// The resource string as a decimal number, as strtol reads it: leading blanks
// and a sign allowed, out-of-range values held at LONG_MIN or LONG_MAX.
long ParseDecimal(const char* text) { return std::strtol(text, nullptr, 10); }

// The control's GWLP_USERDATA names an object other than `owner`.
bool IsBoundElsewhere(HWND control, const void* owner) {
    if (!control) return false;
    const LONG_PTR bound = GetWindowLongPtrA(control, GWLP_USERDATA);
    return bound && bound != reinterpret_cast<LONG_PTR>(owner);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

CTipsView::CTipsView()
    : m_dwSpecialText(0), m_dwSpecialTopic(0), m_bSpecialShown(0), m_nIndex(-1), m_nCountdown(kTipTicks),
      m_bTipTextShown(1), m_nShortHeight(0), m_bTimer(0), m_bSeenJob(0), m_dwLastJobId(0), m_bTimeValid(0), m_dwTime(0),
      m_hTipText(nullptr), m_pfnTipTextProc(nullptr) {}

CTipsView::~CTipsView() {
    // The tip text control may outlive the view (the window is the host's):
    // no timer and no procedure of ours may stay behind on it.
    StopTimer();
    RemoveTipTextSubclass();
}

int CTipsView::Init(HWND hwnd, HINSTANCE module, const char* setupFile, const char* profileName) {
    StopTimer();
    RemoveTipTextSubclass();
    CViewBase::Init(hwnd, module, setupFile, profileName);
    SetControls(kTipsControls);
    if (!InitBand(IDC_MARK_TIPS, IDC_MARK_PROGRESS)) return 0;
    // The tip text carries the rotation timer: no view without it.
    const int rowTop = WindowTopOf(IDC_TIP_TEXT);
    if (rowTop < 0) return 0;
    const int fullHeight = m_rcView.bottom - m_rcView.top;
    m_nShortHeight = rowTop - m_nY;
    if (m_nShortHeight < 0 || m_nShortHeight > fullHeight) m_nShortHeight = fullHeight;

    HWND toggle = Item(IDC_TIPS_BTN);
    HWND text = Item(IDC_TIP_TEXT);
    // Both controls keep their object in GWLP_USERDATA: one bound to another
    // object already would chain our procedure to itself, without end.
    if (IsBoundElsewhere(toggle, &m_toggle) || IsBoundElsewhere(text, this)) return 0;
    // A second Init on the same button must not subclass it twice.
    if (toggle && toggle != m_toggle.GetHwnd()) m_toggle.SubclassControl(toggle);
    const int iconSize = ScaleToDisplay(kToggleIconSize);
    m_toggle.SetIcon(MAKEINTRESOURCEA(IDI_TIPS), iconSize, iconSize, ScaleToDisplay(kToggleIconMargin));
    m_toggle.SetCaption(IDS_BUTTON_TIPS);
    if (toggle) InvalidateRect(toggle, nullptr, FALSE);

    m_hTipText = text;
    m_pfnTipTextProc = InstallSubclass(m_hTipText, this, &CTipsView::TipTextProc);

    LoadTips(module);
    m_nIndex = -1;
    m_bSeenJob = 0;
    m_dwLastJobId = 0;
    m_bTimeValid = 0;
    m_dwTime = 0;
    NextTip();
    m_nCountdown = kTipTicks;
    return 1;
}

void CTipsView::LoadTips(HINSTANCE module) {
    m_tips.Clear();
    m_dwSpecialText = 0;
    m_dwSpecialTopic = 0;
    m_bSpecialShown = 0;
    CRefString count;
    count.LoadString(IDS_TIP_COUNT, module);
    long n = ParseDecimal(count.c_str());
    if (n <= 0) return;
    // The count includes the special tip when the library has one.
    if (StringExists(module, IDS_TIP_SPECIAL) && StringExists(module, IDS_TIP_SPECIAL_TOPIC)) {
        --n;
        m_dwSpecialText = IDS_TIP_SPECIAL;
        m_dwSpecialTopic = IDS_TIP_SPECIAL_TOPIC;
    }
    if (n > kMaxTips) n = kMaxTips;
    for (int k = 0; k < n; ++k) {
        const UINT text = IDS_TIP_FIRST + k;
        const UINT topic = IDS_TIP_TOPIC_FIRST + k;
        if (StringExists(module, text) && StringExists(module, topic)) m_tips.Append(text, topic);
    }
}

void CTipsView::Release() {
    StopTimer();
    RemoveTipTextSubclass();
}

void CTipsView::RemoveTipTextSubclass() {
    if (!m_pfnTipTextProc) return;
    RemoveSubclass(m_hTipText, this, m_pfnTipTextProc);
    m_pfnTipTextProc = nullptr;
    m_hTipText = nullptr;
}

LRESULT CALLBACK CTipsView::TipTextProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CTipsView* self = reinterpret_cast<CTipsView*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (!self || !self->m_pfnTipTextProc) return DefWindowProcA(hwnd, message, wParam, lParam);
    const WNDPROC previous = self->m_pfnTipTextProc;
    try {
        ProbeWindowHandler("CTipsView", message);
        switch (message) {
        case WM_TIMER:
            if (wParam == TIMER_TIP) {
                self->OnTipTimer();
                return 0;
            }
            break;
        case WM_DESTROY:
            // The timer goes with the window; the view must not kill it later.
            KillTimer(hwnd, TIMER_TIP);
            self->m_bTimer = 0;
            break;
        }
    } catch (...) {
        TraceWindowException("CTipsView", message);
        // The control's own procedure still gets the message below.
    }
    return CallWindowProcA(previous, hwnd, message, wParam, lParam);
}

void CTipsView::OnTipTimer() {
    if (--m_nCountdown > 0) return;
    m_nCountdown = kTipTicks;
    if (m_bTimeValid && m_dwTime < kLastSecondsOfJob) return;
    NextTip();
}

void CTipsView::StartTimer() {
    if (m_bTimer) return;
    if (m_hTipText && SetTimer(m_hTipText, TIMER_TIP, kTipTickMs, nullptr)) m_bTimer = 1;
}

void CTipsView::StopTimer() {
    if (!m_bTimer) return;
    if (IsWindow(m_hTipText)) KillTimer(m_hTipText, TIMER_TIP);
    m_bTimer = 0;
}

DWORD CTipsView::ReadStoredIndex() const {
    if (m_strTargetKey.IsEmpty()) return kNoTipIndex;
    CRegistryKey key(HKEY_CURRENT_USER, m_strTargetKey.c_str(), FALSE, KEY_ALL_ACCESS);
    return key.ReadDword(kTipIndexValue, kNoTipIndex);
}

void CTipsView::WriteStoredIndex() const {
    if (m_strTargetKey.IsEmpty()) return;
    CRegistryKey key(HKEY_CURRENT_USER, m_strTargetKey.c_str(), FALSE, KEY_ALL_ACCESS);
    key.WriteDword(kTipIndexValue, static_cast<DWORD>(m_nIndex));
}

void CTipsView::NextTip() {
    // Wide arithmetic: a stored index may be any 32-bit value.
    long long next;
    if (m_nIndex < 0)
        next = static_cast<long long>(static_cast<LONG>(ReadStoredIndex())) + 1;
    else
        next = static_cast<long long>(m_nIndex) + 1;
    if (next < 0 || next >= m_tips.GetCount()) next = 0;
    m_nIndex = static_cast<int>(next);
    WriteStoredIndex();
    ShowTip();
}

void CTipsView::ShowTip() {
    uint32_t text = 0;
    uint32_t topic = 0;
    m_tips.GetAt(m_nIndex, &text, &topic);
    CRefString tip;
    if (text) tip.LoadString(text, m_hModule);
    if (m_hTipText) SetWindowTextA(m_hTipText, tip.c_str());
}

DWORD CTipsView::GetTipTopic() const {
    uint32_t text = 0;
    uint32_t topic = 0;
    if (!m_tips.GetAt(m_nIndex, &text, &topic) || !topic) return 0;
    CRefString value;
    value.LoadString(topic, m_hModule);
    return ParseTipTopic(value.c_str());
}

DWORD CTipsView::ParseTipTopic(const char* text) {
    if (!text) return 0;
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        const char* digit = text + 2;
        if (!*digit) return 0;
        DWORD value = 0;
        for (; *digit; ++digit) {
            const int d = HexDigit(*digit);
            // Any other character, or more than 32 bits of digits, is no topic.
            if (d < 0 || value > 0x0FFFFFFF) return 0;
            value = value * 16 + static_cast<DWORD>(d);
        }
        return value;
    }
    return static_cast<DWORD>(ParseDecimal(text));
}

void CTipsView::SetSpecialTip(int on) {
    if (!m_dwSpecialText) return;
    if (on) {
        if (m_bSpecialShown) return;
        m_tips.Append(m_dwSpecialText, m_dwSpecialTopic);
        m_bSpecialShown = 1;
        return;
    }
    if (!m_bSpecialShown) return;
    const int index = m_tips.FindKey(m_dwSpecialText);
    if (index >= 0) m_tips.Remove(index);
    m_bSpecialShown = 0;
    // The special tip is the last: the one before it stands in, so the
    // rotation goes on at the first tip.
    const int count = m_tips.GetCount();
    if (m_nIndex >= count) m_nIndex = count > 0 ? count - 1 : 0;
}

int CTipsView::SetViewStatus(const CStatusObject* record, const CCurrentJob* job) {
    StatusReply reply;
    if (!record || !record->GetReply(&reply)) return 1;
    if (reply.InkIndication == 0)
        SetSpecialTip(0);
    else if (reply.InkIndication & kInkLowBits)
        SetSpecialTip(1);

    PROGRESS_INFO info;
    std::memset(&info, 0, sizeof info);
    if (job) job->GetRecord(&info);
    if (m_bSeenJob && info.dwJobId != 0 && info.dwJobId != m_dwLastJobId) {
        NextTip();
        m_nCountdown = kTipTicks;
    }
    m_bTimeValid = info.bTimeValid;
    m_dwTime = info.dwTime;
    m_dwLastJobId = info.dwJobId;
    m_bSeenJob = 1;
    return 1;
}

void CTipsView::ShowTipRow() {
    for (const int* id = kTipRow; *id; ++id) ShowItem(*id, m_bShown && m_bTipTextShown);
}

void CTipsView::EnableTipRow() {
    for (const int* id = kTipRow; *id; ++id) EnableItem(*id, m_bActive && m_bTipTextShown);
}

void CTipsView::ShowTipText(int flag) {
    m_bTipTextShown = flag ? 1 : 0;
    ShowTipRow();
    EnableTipRow();
}

int CTipsView::SetActive(int flag) {
    const int old = CViewBase::SetActive(flag ? 1 : 0);
    EnableItem(IDC_TIPS_FRAME, m_bActive);
    EnableItem(IDC_TIPS_BTN, m_bActive);
    EnableTipRow();
    return old;
}

int CTipsView::SetShown(int flag) {
    const int old = CViewBase::SetShown(flag ? 1 : 0);
    ShowItem(IDC_TIPS_FRAME, m_bShown);
    ShowItem(IDC_TIPS_BTN, m_bShown);
    ShowTipRow();
    if (m_bShown)
        StartTimer();
    else
        StopTimer();
    return old;
}

void CTipsView::GetViewSize(int* width, int* height) const {
    if (width) *width = m_rcView.right - m_rcView.left;
    if (height) *height = m_bTipTextShown ? m_rcView.bottom - m_rcView.top : m_nShortHeight;
}

void CTipsView::DrawItem(WPARAM wParam, LPARAM lParam) {
    if (wParam != IDC_TIPS_BTN || !lParam) return;
    const DRAWITEMSTRUCT* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    if (item->CtlID == IDC_TIPS_BTN) m_toggle.DrawItem(*item);
}
