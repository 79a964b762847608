#include "foundation/dialog/AnimIconCtrl.h"
#include "foundation/dialog/Subclass.h"
#include "foundation/WindowBarrier.h"
#include "foundation/dialog/DialogConstants.h"
#include <cstring>

namespace {

constexpr DWORD kIconIdMask = 0xFFFF;

}  // namespace

CAnimIconCtrl::CAnimIconCtrl()
    : m_hWnd(nullptr), m_nTimerId(0), m_hIconModule(nullptr), m_nCount(0), m_nIndex(0), m_pfnPrevProc(nullptr) {}

CAnimIconCtrl::~CAnimIconCtrl() {
    StopTimer();
    FreeList();
    RemoveSubclass(m_hWnd, this, m_pfnPrevProc);
}

void CAnimIconCtrl::SubclassControl(HWND control) {
    if (control) m_hWnd = control;
    if (!m_hWnd) return;
    m_pfnPrevProc = InstallSubclass(m_hWnd, this, &CAnimIconCtrl::WindowProc);
}

void CAnimIconCtrl::FreeList() {
    m_iconList.Reset();
    m_nCount = 0;
}

void CAnimIconCtrl::StartTimer() {
    if (!m_hWnd) return;
    // Setting a timer again under the same ID replaces the running one, so a new list starts with
    // a full period.
    m_nTimerId = SetTimer(m_hWnd, kControlTimerId, kControlTimerPeriodMs, nullptr) ? kControlTimerId : 0;
}

void CAnimIconCtrl::StopTimer() {
    if (m_nTimerId && m_hWnd) KillTimer(m_hWnd, m_nTimerId);
    m_nTimerId = 0;
}

HICON CAnimIconCtrl::LoadListIcon(int index) const {
    // The mask brings the entry into the range of a resource ID: 0x00010065 loads icon 101. The
    // caller keeps index below m_nCount.
    return LoadIconA(m_hIconModule, MAKEINTRESOURCEA(static_cast<const DWORD*>(m_iconList.Get())[index] & kIconIdMask));
}

void CAnimIconCtrl::SetIcons(int count, const DWORD* iconIds) {
    FreeList();
    // An empty list has no first icon to show.
    if (count <= 0 || !iconIds) {
        StopTimer();
        return;
    }
    // A larger count would wrap the byte size below and allocate too little for the copy.
    if (static_cast<SIZE_T>(count) > static_cast<SIZE_T>(-1) / sizeof(DWORD)) return;
    m_iconList = CLockedGlobal(static_cast<SIZE_T>(count) * sizeof(DWORD));
    if (!m_iconList) return;
    std::memcpy(m_iconList.Get(), iconIds, count * sizeof(DWORD));
    m_nCount = count;
    if (count > 1)
        StartTimer();
    else
        StopTimer();
    m_nIndex = 0;
    if (m_hWnd) SendMessageA(m_hWnd, STM_SETICON, reinterpret_cast<WPARAM>(LoadListIcon(0)), 0);
}

LRESULT CALLBACK CAnimIconCtrl::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CAnimIconCtrl* self = reinterpret_cast<CAnimIconCtrl*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (!self || !self->m_pfnPrevProc) return DefWindowProcA(hwnd, message, wParam, lParam);
    try {
        ProbeWindowHandler("CAnimIconCtrl", message);
        if (message == WM_TIMER && self->m_nTimerId && wParam == self->m_nTimerId) self->OnTimer();
    } catch (...) {
        TraceWindowException("CAnimIconCtrl", message);
        // The static's own procedure still gets the message below.
    }
    return CallWindowProcA(self->m_pfnPrevProc, hwnd, message, wParam, lParam);
}

void CAnimIconCtrl::OnTimer() {
    // A timer from an earlier list may still tick after a new list could not be allocated; the
    // count is then 0.
    if (m_nCount < 2 || !m_iconList) return;
    m_nIndex = (m_nIndex + 1) % m_nCount;
    HICON icon = LoadListIcon(m_nIndex);
    // The index has already moved on, so an icon that fails to load leaves the previous one
    // showing for one tick and is then passed over.
    if (!icon) return;
    SendMessageA(m_hWnd, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
    InvalidateRect(m_hWnd, nullptr, TRUE);
}
