#include "foundation/dialog/IconButton.h"
#include "foundation/dialog/Subclass.h"
#include "foundation/WindowBarrier.h"
#include "foundation/AppContext.h"

namespace {

// Space between the icon cell's left edge and the icon.
constexpr int kIconInset = 2;
// Pressed buttons move their content by these offsets, pixels.
constexpr int kPressedIconShift = 1;
constexpr int kPressedTextShift = 2;
// The focus rectangle sits this far inside the frame.
constexpr int kFocusInset = 4;

// One-pixel lines of a frame, drawn with a brush so no pen has to be made.
void FillLine(HDC dc, int left, int top, int right, int bottom, HBRUSH brush) {
    RECT rc = {left, top, right, bottom};
    FillRect(dc, &rc, brush);
}

// Made afresh for each DrawFrame call, so a change of the system colours shows at the next paint
// without any notification.
struct CButtonBrushes {
    CGdiObject face{CreateSolidBrush(GetSysColor(COLOR_BTNFACE))};
    CGdiObject highlight{CreateSolidBrush(GetSysColor(COLOR_BTNHIGHLIGHT))};
    CGdiObject shadow{CreateSolidBrush(GetSysColor(COLOR_BTNSHADOW))};
    CGdiObject darkShadow{CreateSolidBrush(GetSysColor(COLOR_3DDKSHADOW))};
    static HBRUSH B(const CGdiObject& o) { return static_cast<HBRUSH>(o.Get()); }
};

}  // namespace

CIconButton::CIconButton()
    : m_hWnd(nullptr), m_nMargin(0), m_nIconHeight(0), m_nIconWidth(0), m_bFlashPhase(FALSE), m_wSpare(0),
      m_nFlashTimerId(0), m_pfnPrevProc(nullptr) {}

CIconButton::~CIconButton() {
    if (m_pfnPrevProc && m_nFlashTimerId && IsWindow(m_hWnd) &&
        GetWindowLongPtrA(m_hWnd, GWLP_USERDATA) == reinterpret_cast<LONG_PTR>(this))
        KillTimer(m_hWnd, m_nFlashTimerId);
    RemoveSubclass(m_hWnd, this, m_pfnPrevProc);
}

void CIconButton::SubclassControl(HWND control) {
    if (control) m_hWnd = control;
    if (!m_hWnd) return;
    m_pfnPrevProc = InstallSubclass(m_hWnd, this, &CIconButton::WindowProc);
}

// The old icon is dropped before the new one loads, so a failed load leaves none. The size is
// stored in either case, and DrawContent reserves the icon cell by size alone: a null name with a
// non-zero size still moves the caption right.
void CIconButton::SetIcon(LPCSTR name, int width, int height, int leftMargin) {
    m_nMargin = leftMargin;
    m_nIconWidth = width;
    m_nIconHeight = height;
    m_icon.Reset();
    if (name) m_icon.Reset(static_cast<HICON>(LoadImageA(GetResourceInstance(), name, IMAGE_ICON, width, height, 0)));
}

void CIconButton::SetCaption(UINT stringId) { m_strCaption.LoadString(stringId, GetResourceInstance()); }

LRESULT CALLBACK CIconButton::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CIconButton* self = reinterpret_cast<CIconButton*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (!self || !self->m_pfnPrevProc) return DefWindowProcA(hwnd, message, wParam, lParam);
    try {
        ProbeWindowHandler("CIconButton", message);
        switch (message) {
        case WM_DESTROY: self->OnDestroy(); break;
        case WM_SETFOCUS:
        case WM_KILLFOCUS: InvalidateRect(hwnd, nullptr, FALSE); break;
        case WM_TIMER:
            if (self->m_nFlashTimerId && wParam == self->m_nFlashTimerId) self->OnTimer();
            break;
        }
    } catch (...) {
        TraceWindowException("CIconButton", message);
        // The button's own procedure still gets the message below.
    }
    return CallWindowProcA(self->m_pfnPrevProc, hwnd, message, wParam, lParam);
}

void CIconButton::OnDestroy() {
    if (m_nFlashTimerId) KillTimer(m_hWnd, m_nFlashTimerId);
    m_nFlashTimerId = 0;
}

void CIconButton::OnTimer() {
    m_bFlashPhase = !m_bFlashPhase;
    InvalidateRect(m_hWnd, nullptr, FALSE);
}

RECT CIconButton::FocusRect(const RECT& rc) const {
    RECT focus = rc;
    InflateRect(&focus, -kFocusInset, -kFocusInset);
    return focus;
}

void CIconButton::DrawFrame(HDC dc, const RECT& rc, UINT state) const {
    CButtonBrushes brushes;
    RECT face = rc;
    InflateRect(&face, -1, -1);
    FillRect(dc, &face, CButtonBrushes::B(brushes.face));

    RECT frame = rc;
    if (state & ODS_SELECTED) {
        // Pressed: flat dark frame with a shadow frame just inside it.
        FrameRect(dc, &frame, CButtonBrushes::B(brushes.darkShadow));
        InflateRect(&frame, -1, -1);
        FrameRect(dc, &frame, CButtonBrushes::B(brushes.shadow));
        return;
    }
    // A pressed button has already returned above, so this extra frame appears only on a raised
    // one. It takes the outermost pixel, and the raised edge below moves in by one.
    if (state & ODS_FOCUS) {
        // The default button's extra outer frame.
        FrameRect(dc, &frame, CButtonBrushes::B(brushes.darkShadow));
        InflateRect(&frame, -1, -1);
    }
    // The order matters, as later lines overwrite earlier ones: highlight all round, shadow inside
    // the right and bottom edges, dark shadow on the outermost ones. FillRect leaves out the right
    // and bottom coordinates, so for a frame of 0, 0, 10, 10 the shadow lies at x = 8 and y = 8,
    // the dark lines at x = 9 and y = 9, and highlight remains only on the left and top.
    FrameRect(dc, &frame, CButtonBrushes::B(brushes.highlight));
    const HBRUSH shadow = CButtonBrushes::B(brushes.shadow);
    const HBRUSH dark = CButtonBrushes::B(brushes.darkShadow);
    FillLine(dc, frame.right - 2, frame.top + 1, frame.right - 1, frame.bottom - 1, shadow);
    FillLine(dc, frame.left + 1, frame.bottom - 2, frame.right - 1, frame.bottom - 1, shadow);
    FillLine(dc, frame.right - 1, frame.top, frame.right, frame.bottom, dark);
    FillLine(dc, frame.left, frame.bottom - 1, frame.right, frame.bottom, dark);
}

void CIconButton::DrawContent(HDC dc, const RECT& rc, UINT state) const {
    const bool pressed = (state & ODS_SELECTED) != 0;
    int textLeft = rc.left + m_nMargin;
    if (m_nIconWidth > 0 && m_nIconHeight > 0) {
        RECT cell;
        // With a margin of 4, a 16 x 16 icon and a button 30 high at the origin, the cell runs
        // from x = 4 to 4 + 2 + 16 + 2 = 24 and from y = 7 to 23; the caption area then starts at
        // 24.
        cell.left = rc.left + m_nMargin;
        cell.top = rc.top + ((rc.bottom - rc.top) - m_nIconHeight) / 2;
        cell.right = cell.left + kIconInset + m_nIconWidth + kIconInset;
        cell.bottom = cell.top + m_nIconHeight;
        CGdiObject face(CreateSolidBrush(GetSysColor(COLOR_BTNFACE)));
        FillRect(dc, &cell, static_cast<HBRUSH>(face.Get()));
        const HICON icon = (m_nFlashTimerId && m_bFlashPhase && m_icon2) ? m_icon2.Get() : m_icon.Get();
        const int shift = pressed ? kPressedIconShift : 0;
        if (icon)
            DrawIconEx(dc, cell.left + kIconInset + shift, cell.top + shift, icon, m_nIconWidth, m_nIconHeight, 0,
                       nullptr, DI_NORMAL);
        textLeft = cell.right;
    }
    if (!m_strCaption.IsEmpty()) {
        // The caption is centred in what remains between the icon cell and the right margin, not
        // in the whole button.
        RECT text = {textLeft, rc.top, rc.right - m_nMargin, rc.bottom};
        if (pressed) OffsetRect(&text, kPressedTextShift, kPressedTextShift);
        const int oldMode = SetBkMode(dc, TRANSPARENT);
        const COLORREF oldColour = SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
        DrawTextA(dc, m_strCaption.c_str(), m_strCaption.GetLength(), &text, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
        SetTextColor(dc, oldColour);
        SetBkMode(dc, oldMode);
    }
}

void CIconButton::DrawItem(const DRAWITEMSTRUCT& item) {
    const RECT& rc = item.rcItem;
    // Selection changes the frame, the offsets and the focus rectangle's background, so it needs
    // the same full redraw as ODA_DRAWENTIRE.
    if (item.itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
        DrawFrame(item.hDC, rc, item.itemState);
        DrawContent(item.hDC, rc, item.itemState);
        if (item.itemState & ODS_FOCUS) {
            RECT focus = FocusRect(rc);
            DrawFocusRect(item.hDC, &focus);
        }
    } else if ((item.itemAction & ODA_FOCUS) && (item.itemState & ODS_FOCUS)) {
        // DrawFocusRect works by XOR, so a second call on the same pixels would erase the
        // rectangle. Only a gained focus is drawn here; a lost one arrives without ODS_FOCUS and
        // is left to the repaint that WM_KILLFOCUS requests.
        RECT focus = FocusRect(rc);
        DrawFocusRect(item.hDC, &focus);
    }
}
