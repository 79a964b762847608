// An owner-drawn push button with an icon left of its caption. The owning
// dialog passes WM_DRAWITEM on to DrawItem.
#pragma once
#include <windows.h>
#include "foundation/Handle.h"
#include "foundation/RefString.h"

class CIconButton {
public:
    CIconButton();
    virtual ~CIconButton();

    // Null keeps the window already held; without one nothing happens.
    void SubclassControl(HWND control);
    // Loads the icon from the resource instance at width x height; a null
    // name leaves the button without an icon.
    void SetIcon(LPCSTR name, int width, int height, int leftMargin);
    // The caption, a string of the resource instance.
    void SetCaption(UINT stringId);
    void DrawItem(const DRAWITEMSTRUCT& item);

    HWND GetHwnd() const { return m_hWnd; }
    const CRefString& GetCaption() const { return m_strCaption; }

    CIconButton(const CIconButton&) = delete;
    CIconButton& operator=(const CIconButton&) = delete;

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void OnDestroy();
    void OnTimer();
    void DrawFrame(HDC dc, const RECT& rc, UINT state) const;
    void DrawContent(HDC dc, const RECT& rc, UINT state) const;
    RECT FocusRect(const RECT& rc) const;

    HWND m_hWnd;
    int m_nMargin;
    int m_nIconHeight;
    int m_nIconWidth;
    CIconHandle m_icon;
    CIconHandle m_icon2;  // the flash phase's icon
    CRefString m_strCaption;
    BOOL m_bFlashPhase;
    WORD m_wSpare;
    UINT_PTR m_nFlashTimerId;  // 0 when not flashing
    WNDPROC m_pfnPrevProc;
};
