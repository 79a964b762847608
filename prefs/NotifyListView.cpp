#include "prefs/NotifyListView.h"

#include <algorithm>

#include "prefs/CommonControls.h"
#include "resources/PreferenceIds.h"
#include "foundation/DisplayDpi.h"
#include "foundation/Handle.h"

namespace {

const int kStateImageWidth = 16;
const COLORREF kStateMask = RGB(0, 0, 128);
const int kStateColumn = 1;
// The padding both columns get beyond their widest text.
const char kColumnPadding[] = "HH";

}  // namespace

CNotifyListView::CNotifyListView() : m_hWnd(nullptr), m_hImages(nullptr), m_szOn(), m_szOff(), m_szColumns() {}

// The two state images at 16 pixels scaled for the display: the strip drawn
// for the next resolution at or above it (its images square, as wide as the
// strip is high), stretched where the display's resolution lies between.
HIMAGELIST CNotifyListView::LoadStateImages(HINSTANCE resources, const COMMON_CONTROLS* controls) {
    const int dpi = GetDisplayDpi();
    const int artDpi = ArtDpiFor(dpi);
    UINT strip = ArtIdFor(IDB_NOTIFY_STATES, artDpi);
    int artWidth = ScaleForDpi(kStateImageWidth, artDpi);
    if (!FindResourceA(resources, MAKEINTRESOURCEA(strip), RT_BITMAP)) {
        strip = IDB_NOTIFY_STATES;
        artWidth = kStateImageWidth;
    }
    const int width = ScaleForDpi(kStateImageWidth, dpi);
    if (width == artWidth)
        return controls->pImageListLoadImage(resources, MAKEINTRESOURCEA(strip), width, 0, kStateMask, IMAGE_BITMAP, 0);
    // Stretched pixel by pixel, so that the mask colour stays exact.
    CGdiObject images(LoadImageA(resources, MAKEINTRESOURCEA(strip), IMAGE_BITMAP, 2 * width, width, 0));
    if (!images) return nullptr;
    HIMAGELIST list = controls->pImageListCreate(width, width, ILC_COLOR24 | ILC_MASK, 2, 0);
    if (list && controls->pImageListAddMasked(list, static_cast<HBITMAP>(images.Get()), kStateMask) < 0) {
        controls->pImageListDestroy(list);
        list = nullptr;
    }
    return list;
}

CNotifyListView::~CNotifyListView() {
    const COMMON_CONTROLS* controls = GetCommonControls();
    if (m_hImages && controls) controls->pImageListDestroy(m_hImages);
}

bool CNotifyListView::Setup(HWND list, HINSTANCE resources) {
    m_hWnd = list;
    const COMMON_CONTROLS* controls = GetCommonControls();
    if (!m_hWnd || !controls) return false;
    LoadStringA(resources, IDS_NOTIFY_ON, m_szOn, sizeof m_szOn);
    LoadStringA(resources, IDS_NOTIFY_OFF, m_szOff, sizeof m_szOff);
    m_hImages = LoadStateImages(resources, controls);
    if (m_hImages) ListView_SetImageList(m_hWnd, m_hImages, LVSIL_SMALL);

    LONG style = GetWindowLongA(m_hWnd, GWL_STYLE);
    style &= ~(LVS_TYPEMASK | LVS_AUTOARRANGE);
    style |= LVS_REPORT | LVS_SINGLESEL | LVS_NOSORTHEADER | LVS_SHAREIMAGELISTS;
    SetWindowLongA(m_hWnd, GWL_STYLE, style);

    RECT client = {};
    GetClientRect(m_hWnd, &client);
    const UINT titles[] = {IDS_NOTIFY_COLUMN_ITEM, IDS_NOTIFY_COLUMN_STATE};
    for (int i = 0; i < 2; ++i) {
        LoadStringA(resources, titles[i], m_szColumns[i], sizeof m_szColumns[i]);
        LVCOLUMNA column = {};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
        column.pszText = m_szColumns[i];
        column.cx = i == 0 ? 0 : (client.right - client.left) / 3;
        column.iSubItem = i;
        SendMessageA(m_hWnd, LVM_INSERTCOLUMNA, i, reinterpret_cast<LPARAM>(&column));
    }
    return true;
}

int CNotifyListView::Insert(const char* text, int state, int itemNumber) {
    const int shown = state == 1 ? 1 : 0;
    LVITEMA item = {};
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    item.iItem = Count();
    item.pszText = const_cast<char*>(text);
    item.iImage = shown;
    item.lParam = itemNumber;
    const int index = static_cast<int>(SendMessageA(m_hWnd, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
    if (index >= 0) SetState(index, shown);
    return index;
}

int CNotifyListView::Count() const {
    return m_hWnd ? static_cast<int>(SendMessageA(m_hWnd, LVM_GETITEMCOUNT, 0, 0)) : 0;
}

int CNotifyListView::GetState(int index) const {
    LVITEMA item = {};
    item.mask = LVIF_IMAGE;
    item.iItem = index;
    if (!SendMessageA(m_hWnd, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item))) return 0;
    return item.iImage == 1 ? 1 : 0;
}

int CNotifyListView::GetItemNumber(int index) const {
    LVITEMA item = {};
    item.mask = LVIF_PARAM;
    item.iItem = index;
    if (!SendMessageA(m_hWnd, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item))) return 0;
    return static_cast<int>(item.lParam);
}

void CNotifyListView::SetState(int index, int state) {
    LVITEMA item = {};
    item.mask = LVIF_IMAGE;
    item.iItem = index;
    item.iImage = state == 1 ? 1 : 0;
    SendMessageA(m_hWnd, LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    LVITEMA label = {};
    label.iSubItem = kStateColumn;
    label.pszText = item.iImage ? m_szOn : m_szOff;
    SendMessageA(m_hWnd, LVM_SETITEMTEXTA, index, reinterpret_cast<LPARAM>(&label));
}

void CNotifyListView::Toggle(int index) {
    if (index < 0 || index >= Count()) return;
    SetState(index, GetState(index) ? 0 : 1);
}

void CNotifyListView::ToggleAtCursor() {
    const DWORD position = GetMessagePos();
    LVHITTESTINFO hit = {};
    hit.pt.x = static_cast<short>(LOWORD(position));
    hit.pt.y = static_cast<short>(HIWORD(position));
    ScreenToClient(m_hWnd, &hit.pt);
    const int index = static_cast<int>(SendMessageA(m_hWnd, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    if (index >= 0 && (hit.flags & (LVHT_ONITEMICON | LVHT_ONITEMLABEL | LVHT_ONITEMSTATEICON))) Toggle(index);
}

void CNotifyListView::ToggleSelected() {
    for (int index = ListView_GetNextItem(m_hWnd, -1, LVNI_SELECTED); index >= 0;
         index = ListView_GetNextItem(m_hWnd, index, LVNI_SELECTED))
        Toggle(index);
}

int CNotifyListView::StringWidth(const char* text) const {
    return static_cast<int>(SendMessageA(m_hWnd, LVM_GETSTRINGWIDTHA, 0, reinterpret_cast<LPARAM>(text)));
}

void CNotifyListView::SizeColumns() {
    const int padding = StringWidth(kColumnPadding);
    const int stateNeed = std::max({StringWidth(m_szOff), StringWidth(m_szOn), StringWidth(m_szColumns[1])}) + padding;

    int iconWidth = 0, iconHeight = 0;
    const COMMON_CONTROLS* controls = GetCommonControls();
    if (m_hImages && controls) controls->pImageListGetIconSize(m_hImages, &iconWidth, &iconHeight);
    int widestLabel = 0;
    char text[MAX_PATH];
    for (int index = 0, count = Count(); index < count; ++index) {
        text[0] = '\0';
        ListView_GetItemText(m_hWnd, index, 0, text, sizeof text);
        widestLabel = std::max(widestLabel, StringWidth(text) + iconWidth);
    }
    const int itemNeed = std::max(StringWidth(m_szColumns[0]), widestLabel) + padding;

    RECT client = {};
    GetClientRect(m_hWnd, &client);
    const int width = client.right - client.left;
    int itemWidth, stateWidth;
    if (itemNeed + stateNeed > width) {
        stateWidth = stateNeed;
        itemWidth = std::max(0, width - stateNeed);
    } else {
        itemWidth = itemNeed + (width - itemNeed - stateNeed) / 2;
        stateWidth = width - itemWidth;
    }
    ListView_SetColumnWidth(m_hWnd, 0, itemWidth);
    ListView_SetColumnWidth(m_hWnd, kStateColumn, stateWidth);
}
