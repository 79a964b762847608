#include "foundation/dialog/BarCtrl.h"
#include "foundation/dialog/Subclass.h"
#include "foundation/WindowBarrier.h"
#include "foundation/Handle.h"
#include "foundation/dialog/DeviceContext.h"

namespace {

constexpr int kDefaultMaximum = 100;
constexpr int kDefaultMinimum = 0;

void FillWith(HDC dc, const RECT& rc, COLORREF colour) {
    CGdiObject brush(CreateSolidBrush(colour));
    if (brush) FillRect(dc, &rc, static_cast<HBRUSH>(brush.Get()));
}

}  // namespace

CBarCtrl::CBarCtrl(int direction)
    : m_hWnd(nullptr), m_pfnPrevProc(nullptr), m_nPos(0), m_bEmpty(TRUE), m_bUnpainted(FALSE), m_wOne(1),
      m_nMax(kDefaultMaximum), m_nMin(kDefaultMinimum), m_nDirection(direction), m_crBar(GetSysColor(COLOR_WINDOWTEXT)),
      m_crBk(GetSysColor(COLOR_WINDOW)), m_rcBar(), m_rcRest(), m_rcClient() {}

CBarCtrl::~CBarCtrl() { RemoveSubclass(m_hWnd, this, m_pfnPrevProc); }

void CBarCtrl::SubclassControl(HWND control) {
    if (control) m_hWnd = control;
    if (!m_hWnd) return;
    m_pfnPrevProc = InstallSubclass(m_hWnd, this, &CBarCtrl::WindowProc);
    RecalcFromWindow();
}

// A value set again as it is changes nothing on the screen: nothing is
// recomputed, and the bar is repainted only when an earlier change was made
// without a repaint.
void CBarCtrl::SetRange(int minimum, int maximum, BOOL redraw) {
    if (minimum == m_nMin && maximum == m_nMax) return Unchanged(redraw);
    m_nMin = minimum;
    m_nMax = maximum;
    Changed(redraw);
}

void CBarCtrl::SetPos(int position, BOOL redraw) {
    if (position == m_nPos) return Unchanged(redraw);
    m_nPos = position;
    Changed(redraw);
}

void CBarCtrl::SetBarColor(COLORREF colour, BOOL redraw) {
    if (colour == m_crBar) return Unchanged(redraw);
    m_crBar = colour;
    Changed(redraw);
}

void CBarCtrl::SetBkColor(COLORREF colour, BOOL redraw) {
    if (colour == m_crBk) return Unchanged(redraw);
    m_crBk = colour;
    Changed(redraw);
}

void CBarCtrl::Changed(BOOL redraw) {
    RecalcFromWindow();
    m_bUnpainted = TRUE;
    Unchanged(redraw);
}

void CBarCtrl::Unchanged(BOOL redraw) {
    if (!redraw || !m_bUnpainted || !m_hWnd) return;
    InvalidateRect(m_hWnd, nullptr, FALSE);
    m_bUnpainted = FALSE;
}

void CBarCtrl::RecalcFromWindow() {
    RECT client = m_rcClient;
    if (m_hWnd) GetClientRect(m_hWnd, &client);
    RecalcLayout(client);
}

void CBarCtrl::RecalcLayout(const RECT& client) {
    m_rcClient = client;
    m_rcBar = client;
    m_rcRest = client;

    const int position = m_nPos > m_nMax ? m_nMax : m_nPos;
    // Also covers maximum == minimum (and an inverted range): every position is
    // then at or below the minimum, and the bar is drawn empty.
    m_bEmpty = position <= m_nMin;
    // From here on m_nMin < position <= m_nMax, so the divisor below is positive. The two
    // rectangles keep the full client area when empty, and OnPaint does not use them then.
    if (m_bEmpty) return;

    // The first and last pixel of the bar's full run, both inclusive, hence the - 1 on the far
    // edges.
    int start, end;
    switch (m_nDirection) {
    case kTopToBottom:
        start = client.top;
        end = client.bottom - 1;
        break;
    case kRightToLeft:
        start = client.right - 1;
        end = client.left;
        break;
    case kBottomToTop:
        start = client.bottom - 1;
        end = client.top;
        break;
    default:
        start = client.left;
        end = client.right - 1;
        break;
    }
    // Integer division truncates toward zero, also on the reversed axes.
    const long long boundary =
        start + static_cast<long long>(position - m_nMin) * (end - start) / (static_cast<long long>(m_nMax) - m_nMin);
    // b is the last pixel the bar covers. For a client 200 wide, range 0 to 100 and position 50,
    // left to right gives 0 + 50 * 199 / 100 = 99 and right to left gives 199 - 99 = 100, so each
    // bar is 100 pixels wide.
    const int b = static_cast<int>(boundary);
    // RECT's right and bottom edges are exclusive, so the forward directions need b + 1 to include
    // pixel b; left and top are inclusive and take b itself.
    switch (m_nDirection) {
    case kTopToBottom: m_rcBar.bottom = m_rcRest.top = b + 1; break;
    case kRightToLeft: m_rcBar.left = m_rcRest.right = b; break;
    case kBottomToTop: m_rcBar.top = m_rcRest.bottom = b; break;
    default: m_rcBar.right = m_rcRest.left = b + 1; break;
    }
}

LRESULT CALLBACK CBarCtrl::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CBarCtrl* self = reinterpret_cast<CBarCtrl*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (!self || !self->m_pfnPrevProc) return DefWindowProcA(hwnd, message, wParam, lParam);
    try {
        ProbeWindowHandler("CBarCtrl", message);
        switch (message) {
        case WM_SIZE: self->OnSize(); return 0;
        case WM_PAINT: self->OnPaint(wParam, lParam); return 0;
        }
    } catch (...) {
        TraceWindowException("CBarCtrl", message);
        return 0;
    }
    return CallWindowProcA(self->m_pfnPrevProc, hwnd, message, wParam, lParam);
}

void CBarCtrl::OnSize() {
    RecalcFromWindow();
    InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CBarCtrl::OnPaint(WPARAM wParam, LPARAM lParam) {
    m_bUnpainted = FALSE;
    CPaintDC paint(m_hWnd);
    // The static paints its own part first; the bar goes over it.
    CallWindowProcA(m_pfnPrevProc, m_hWnd, WM_PAINT, wParam, lParam);
    CWindowDC dc(m_hWnd);
    if (!dc.Get()) return;
    RECT client;
    if (GetClientRect(m_hWnd, &client) && !EqualRect(&client, &m_rcClient)) RecalcLayout(client);
    if (m_bEmpty) {
        FillWith(dc.Get(), m_rcClient, m_crBk);
    } else {
        FillWith(dc.Get(), m_rcRest, m_crBk);
        FillWith(dc.Get(), m_rcBar, m_crBar);
    }
}
