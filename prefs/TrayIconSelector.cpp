#include "prefs/TrayIconSelector.h"

#include "foundation/DisplayDpi.h"
#include "foundation/Handle.h"
#include "foundation/WindowBarrier.h"
#include "foundation/dialog/Subclass.h"
#include "prefs/CommonControls.h"
#include "resources/PreferenceIds.h"

namespace {

// The icons' size at 96 DPI; they take it scaled at the display's resolution.
const int kIconSize = 32;
const UINT kTrayIcons[] = {IDI_TRAY_ICON_0, IDI_TRAY_ICON_1, IDI_TRAY_ICON_2};
const int kIconCount = sizeof kTrayIcons / sizeof kTrayIcons[0];
// Icons fewer than this sit in one row without scrolling.
const int kOneRowLimit = 4;
// Boxes around an icon, counted from the inside: 0 to 2 are highlighted around
// the chosen icon while the control has the focus, 3 and 4 always.
const int kFrameBoxes = 5;
const int kAlwaysHighlighted = 3;

int IconSize() { return ScaleToDisplay(kIconSize); }

COLORREF Average(COLORREF a, COLORREF b) {
    return RGB((GetRValue(a) + GetRValue(b)) / 2, (GetGValue(a) + GetGValue(b)) / 2, (GetBValue(a) + GetBValue(b)) / 2);
}

void FrameBox(HDC dc, const RECT& box, HBRUSH brush) { FrameRect(dc, &box, brush); }

}  // namespace

CTrayIconSelector::CTrayIconSelector()
    : m_hWnd(nullptr), m_pfnPrevious(nullptr), m_hImages(nullptr), m_nIcons(0), m_nSelected(0), m_bFocus(false),
      m_bPlacePending(false) {}

CTrayIconSelector::~CTrayIconSelector() {
    if (m_pfnPrevious) RemoveSubclass(m_hWnd, this, m_pfnPrevious);
    DestroyImageList();
}

void CTrayIconSelector::Subclass(HWND control) {
    if (!control || m_pfnPrevious) return;
    m_hWnd = control;
    m_pfnPrevious = InstallSubclass(m_hWnd, this, &CTrayIconSelector::WindowProc);
}

bool CTrayIconSelector::Setup(HINSTANCE resources) {
    const COMMON_CONTROLS* controls = GetCommonControls();
    if (!m_hWnd || !controls) return false;
    LONG style = GetWindowLongA(m_hWnd, GWL_STYLE);
    style &= ~LVS_TYPEMASK;
    style |= LVS_ICON | LVS_SINGLESEL | LVS_SHAREIMAGELISTS;
    SetWindowLongA(m_hWnd, GWL_STYLE, style);

    // A mask besides the colours, so that the icons keep their transparency.
    const int size = IconSize();
    m_hImages = controls->pImageListCreate(size, size, ILC_COLOR32 | ILC_MASK, 5, 1);
    if (!m_hImages) return false;
    m_nIcons = 0;
    for (UINT id : kTrayIcons) {
        CIconHandle icon(
            static_cast<HICON>(LoadImageA(resources, MAKEINTRESOURCEA(id), IMAGE_ICON, size, size, LR_DEFAULTCOLOR)));
        if (icon && controls->pImageListReplaceIcon(m_hImages, -1, icon.Get()) >= 0) ++m_nIcons;
    }
    ListView_SetImageList(m_hWnd, m_hImages, LVSIL_NORMAL);
    return true;
}

void CTrayIconSelector::Switch(bool on, int selected) {
    if (!m_hWnd) return;
    m_nSelected = selected;
    ListView_DeleteAllItems(m_hWnd);
    if (!on) {
        const COLORREF dimmed = Average(GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_WINDOW));
        ListView_SetBkColor(m_hWnd, dimmed);
        ListView_SetTextBkColor(m_hWnd, dimmed);
        InvalidateRect(m_hWnd, nullptr, TRUE);
        return;
    }
    ListView_SetBkColor(m_hWnd, GetSysColor(COLOR_WINDOW));
    ListView_SetTextBkColor(m_hWnd, GetSysColor(COLOR_WINDOW));
    for (int i = 0; i < m_nIcons; ++i) {
        LVITEMA item = {};
        item.mask = LVIF_IMAGE | LVIF_STATE | LVIF_TEXT;
        item.iItem = i;
        item.iImage = i;
        item.pszText = const_cast<char*>("");
        item.state = item.stateMask = i == selected ? LVIS_SELECTED : 0;
        SendMessageA(m_hWnd, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    }
    if (m_nIcons < kOneRowLimit) {
        SetWindowLongA(m_hWnd, GWL_STYLE, GetWindowLongA(m_hWnd, GWL_STYLE) | LVS_NOSCROLL);
        PlaceIcons(m_nIcons);
        m_bPlacePending = true;
    }
    ListView_RedrawItems(m_hWnd, 0, m_nIcons > 0 ? m_nIcons - 1 : 0);
    InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CTrayIconSelector::PlaceIcons(int count) {
    if (count <= 0) return;
    RECT window = {};
    GetWindowRect(m_hWnd, &window);
    const int width = window.right - window.left;
    const int height = window.bottom - window.top;
    const int size = IconSize();
    const int gap = (width - count * size) / (count + 1);
    const int y = (height - size) / 2;
    for (int i = 0; i < count; ++i) ListView_SetItemPosition(m_hWnd, i, gap + i * (gap + size), y);
}

int CTrayIconSelector::GetItemImage(int index) const {
    LVITEMA item = {};
    item.mask = LVIF_IMAGE;
    item.iItem = index;
    if (!SendMessageA(m_hWnd, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item))) return -1;
    return item.iImage;
}

void CTrayIconSelector::SetFocusFlag(bool focus) {
    m_bFocus = focus;
    if (m_hWnd) InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CTrayIconSelector::DestroyImageList() {
    const COMMON_CONTROLS* controls = GetCommonControls();
    if (m_hImages && controls) controls->pImageListDestroy(m_hImages);
    m_hImages = nullptr;
}

// The list view paints first (its background, and its own icons in their
// selected look); the frames and the icons in their own colours, each on a
// cleared cell, go over it.
void CTrayIconSelector::PaintFrames() {
    const COMMON_CONTROLS* controls = GetCommonControls();
    const int count = ListView_GetItemCount(m_hWnd);
    if (!controls || count <= 0) return;
    CWindowDC dc(m_hWnd);
    if (!dc.Get()) return;
    CGdiObject highlight(CreateSolidBrush(GetSysColor(COLOR_HIGHLIGHT)));
    CGdiObject window(CreateSolidBrush(GetSysColor(COLOR_WINDOW)));
    if (!highlight || !window) return;
    int iconWidth = IconSize(), iconHeight = IconSize();
    if (m_hImages) controls->pImageListGetIconSize(m_hImages, &iconWidth, &iconHeight);

    RECT selectedOuter = {};
    bool hasSelected = false;
    for (int i = 0; i < count; ++i) {
        RECT icon = {};
        icon.left = LVIR_ICON;
        if (!SendMessageA(m_hWnd, LVM_GETITEMRECT, i, reinterpret_cast<LPARAM>(&icon))) continue;
        const int cx = (icon.left + icon.right) / 2;
        const int cy = (icon.top + icon.bottom) / 2;
        RECT box = {cx - (iconWidth / 2 + 1), cy - (iconHeight / 2 + 1), cx + (iconWidth / 2 + 1),
                    cy + (iconHeight / 2 + 1)};
        const bool selected = (ListView_GetItemState(m_hWnd, i, LVIS_SELECTED) & LVIS_SELECTED) != 0;
        for (int grow = 0; grow < kFrameBoxes; ++grow) {
            RECT frame = box;
            InflateRect(&frame, grow, grow);
            const bool lit = selected && (grow >= kAlwaysHighlighted || m_bFocus);
            FrameBox(dc.Get(), frame, static_cast<HBRUSH>(lit ? highlight.Get() : window.Get()));
            if (selected && grow == kFrameBoxes - 1) {
                selectedOuter = frame;
                hasSelected = true;
            }
        }
        // The icon's cell is cleared first: the icon's soft edges would else
        // blend again over what the last paint left there, each time darker.
        RECT cell = box;
        InflateRect(&cell, -1, -1);
        FillRect(dc.Get(), &cell, static_cast<HBRUSH>(window.Get()));
        controls->pImageListDraw(m_hImages, GetItemImage(i), dc.Get(), box.left + 1, box.top + 1, ILD_NORMAL);
    }
    if (hasSelected) {
        RECT client = {};
        GetClientRect(m_hWnd, &client);
        client.top = selectedOuter.bottom;
        if (client.top < client.bottom) FillRect(dc.Get(), &client, static_cast<HBRUSH>(window.Get()));
    }
}

LRESULT CALLBACK CTrayIconSelector::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CTrayIconSelector* self = reinterpret_cast<CTrayIconSelector*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (!self || !self->m_pfnPrevious) return DefWindowProcA(hwnd, message, wParam, lParam);
    WNDPROC previous = self->m_pfnPrevious;
    if (message == WM_DESTROY) {
        RemoveSubclass(hwnd, self, previous);
        self->m_pfnPrevious = nullptr;
        return CallWindowProcA(previous, hwnd, message, wParam, lParam);
    }
    const LRESULT result = CallWindowProcA(previous, hwnd, message, wParam, lParam);
    try {
        ProbeWindowHandler("CTrayIconSelector", message);
        if (message == WM_PAINT) {
            if (self->m_bPlacePending) {
                self->m_bPlacePending = false;
                self->PlaceIcons(ListView_GetItemCount(hwnd));
                InvalidateRect(hwnd, nullptr, TRUE);
            }
            self->PaintFrames();
        }
    } catch (...) {
        // The list view has answered already; its answer stands.
        TraceWindowException("CTrayIconSelector", message);
    }
    return result;
}
