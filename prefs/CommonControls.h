// The few common-control functions the preferences dialog uses, from
// comctl32.dll loaded on first use and kept: the library is loaded into and
// freed from its hosts many times, and comctl32 would come and go with it if it
// were imported.
#pragma once
#include <windows.h>
#include <commctrl.h>

struct COMMON_CONTROLS {
    HIMAGELIST(WINAPI* pImageListCreate)(int cx, int cy, UINT flags, int initial, int grow);
    HIMAGELIST(WINAPI* pImageListLoadImage)
    (HINSTANCE instance, LPCSTR name, int cx, int grow, COLORREF mask, UINT type, UINT flags);
    int(WINAPI* pImageListReplaceIcon)(HIMAGELIST list, int index, HICON icon);
    BOOL(WINAPI* pImageListDestroy)(HIMAGELIST list);
    BOOL(WINAPI* pImageListDraw)(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style);
    BOOL(WINAPI* pImageListGetIconSize)(HIMAGELIST list, int* cx, int* cy);
    int(WINAPI* pImageListAddMasked)(HIMAGELIST list, HBITMAP images, COLORREF mask);
};

// The functions, with the list view class registered; null when comctl32
// cannot be loaded or lacks one of them.
const COMMON_CONTROLS* GetCommonControls();
