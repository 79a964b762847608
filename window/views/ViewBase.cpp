#include "window/views/ViewBase.h"

#include "foundation/dialog/DialogFocus.h"
#include "foundation/dialog/WindowText.h"

CViewBase::CViewBase()
    : m_hWnd(nullptr), m_bActive(0), m_bShown(0), m_hModule(nullptr), m_rcView{0, 0, 0, 0}, m_nX(0), m_nY(0),
      m_pControls(nullptr) {}

CViewBase::~CViewBase() = default;

int CViewBase::Init(HWND hwnd, HINSTANCE module, const char*, const char*) {
    m_hWnd = hwnd;
    m_hModule = module;
    return 1;
}

void CViewBase::Release() {}

int CViewBase::IsActive() const { return m_bActive; }

int CViewBase::SetActive(int flag) {
    const int old = m_bActive;
    m_bActive = flag;
    return old;
}

int CViewBase::IsShown() const { return m_bShown; }

int CViewBase::SetShown(int flag) {
    const int old = m_bShown;
    m_bShown = flag;
    return old;
}

int CViewBase::OnTypeChanged() { return 0; }

void CViewBase::GetViewSize(int* width, int* height) const {
    if (width) *width = m_rcView.right - m_rcView.left;
    if (height) *height = m_rcView.bottom - m_rcView.top;
}

void CViewBase::SetViewPos(int x, int y) {
    const int dx = x - m_nX;
    const int dy = y - m_nY;
    // The step is relative, so m_nX and m_nY must match where the controls stand: going from y 120
    // to 90 shifts them up by 30.
    if (m_pControls && (dx || dy))
        for (const int* id = m_pControls; *id; ++id)
            if (HWND child = Item(*id)) MoveChild(child, dx, dy);
    m_nX = x;
    m_nY = y;
}

void CViewBase::DrawItem(WPARAM, LPARAM) {}

void CViewBase::MoveChild(HWND child, int dx, int dy) {
    RECT window;
    RECT rc;
    if (!GetWindowRect(m_hWnd, &window) || !GetWindowRect(child, &rc)) return;
    // SetWindowPos takes a child's position in the parent's client coordinates, so frame and
    // caption are subtracted: with the window at 100, a frame of 3 and the child at 150, x is 47
    // before dx is added.
    const int frame = GetSystemMetrics(SM_CYDLGFRAME);
    const int x = rc.left - (window.left + frame);
    const int y = rc.top - (window.top + frame + GetSystemMetrics(SM_CYCAPTION));
    SetWindowPos(child, nullptr, x + dx, y + dy, 0, 0, SWP_NOZORDER | SWP_NOSIZE);
}

int CViewBase::WindowTopOf(int id) const {
    RECT window;
    RECT rc;
    HWND control = Item(id);
    if (!control || !GetWindowRect(m_hWnd, &window) || !GetWindowRect(control, &rc)) return -1;
    return rc.top - window.top;
}

int CViewBase::InitBand(int upperMarker, int lowerMarker) {
    RECT window;
    if (!GetWindowRect(m_hWnd, &window)) return 0;
    const int frame = GetSystemMetrics(SM_CYDLGFRAME);
    const int top = upperMarker ? WindowTopOf(upperMarker) : GetSystemMetrics(SM_CYCAPTION) + frame;
    const int bottom = lowerMarker ? WindowTopOf(lowerMarker) : (window.bottom - window.top) - frame;
    // Both tops are checked before a marker is hidden or a member written, so a failure leaves the
    // band as it was.
    if (top < 0 || bottom < 0) return 0;
    if (upperMarker) ShowWindow(Item(upperMarker), SW_HIDE);
    if (lowerMarker) ShowWindow(Item(lowerMarker), SW_HIDE);
    m_rcView.left = frame;
    m_rcView.top = 0;
    m_rcView.right = (window.right - window.left) - frame;
    // Tops of 120 and 200 give a height of 80; a lower marker above the upper one gives 0, not a
    // negative height.
    m_rcView.bottom = bottom > top ? bottom - top : 0;
    m_nX = frame;
    m_nY = top;
    return 1;
}

void CViewBase::ShowItem(int id, int show) const {
    HWND control = Item(id);
    if (!control) return;
    // A control shown already would still be moved in place and told so
    // (WM_WINDOWPOSCHANGING, a round trip to the window system).
    const bool visible = (GetWindowLongA(control, GWL_STYLE) & WS_VISIBLE) != 0;
    if (visible == (show != 0)) return;
    // A hidden control would hand the focus to the window itself, where Tab
    // finds nothing: it goes on to the next control first.
    if (!show) MoveFocusFrom(m_hWnd, control);
    ShowWindow(control, show ? SW_SHOWNA : SW_HIDE);
}

void CViewBase::SetItemText(int id, const char* text) const { SetChangedText(Item(id), text); }

void CViewBase::EnableItem(int id, int enable) const {
    HWND control = Item(id);
    // Disabling a control that is disabled already would still cancel its
    // mode (WM_CANCELMODE, and a round trip to the window system).
    if (!control || (IsWindowEnabled(control) != FALSE) == (enable != 0)) return;
    // A disabled control would leave the window without focus.
    if (!enable) MoveFocusFrom(m_hWnd, control);
    EnableWindow(control, enable ? TRUE : FALSE);
}

int CViewBase::ReadControlState(int id) const {
    HWND control = Item(id);
    if (!control) return 0;
    // The control's own visible style: IsWindowVisible would also ask the
    // parent, which is hidden before the first show and in type 4.
    const LONG style = GetWindowLongA(control, GWL_STYLE);
    return (IsWindowEnabled(control) ? CONTROL_ENABLED : 0) | ((style & WS_VISIBLE) ? CONTROL_VISIBLE : 0);
}

void CViewBase::WriteControlState(int id, int state) const {
    // A word of 3 in an active view that is not shown enables the control but hides it.
    EnableItem(id, (state & CONTROL_ENABLED) && m_bActive);
    ShowItem(id, (state & CONTROL_VISIBLE) && m_bShown);
}
