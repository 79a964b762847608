// A static control drawn as a progress bar: the bar from the start edge to the
// position, the rest in the background colour.
#pragma once
#include <windows.h>

class CBarCtrl {
public:
    enum Direction {
        kLeftToRight = 0,
        kTopToBottom = 1,
        kRightToLeft = 2,
        kBottomToTop = 3,
    };

    explicit CBarCtrl(int direction = kLeftToRight);
    virtual ~CBarCtrl();

    // Null keeps the window already held; without one nothing happens.
    void SubclassControl(HWND control);
    void SetRange(int minimum, int maximum, BOOL redraw);
    void SetPos(int position, BOOL redraw);
    void SetBarColor(COLORREF colour, BOOL redraw);
    void SetBkColor(COLORREF colour, BOOL redraw);

    HWND GetHwnd() const { return m_hWnd; }

    CBarCtrl(const CBarCtrl&) = delete;
    CBarCtrl& operator=(const CBarCtrl&) = delete;

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void OnSize();
    void OnPaint(WPARAM wParam, LPARAM lParam);
    void RecalcLayout(const RECT& client);
    void RecalcFromWindow();
    void Changed(BOOL redraw);
    // Repaints with redraw when a change is still unpainted.
    void Unchanged(BOOL redraw);

    HWND m_hWnd;
    WNDPROC m_pfnPrevProc;
    int m_nPos;
    BOOL m_bEmpty;
    BOOL m_bUnpainted;  // changed without a repaint since the last paint
    WORD m_wOne;
    int m_nMax;
    int m_nMin;
    int m_nDirection;
    COLORREF m_crBar;
    COLORREF m_crBk;
    RECT m_rcBar;
    RECT m_rcRest;
    RECT m_rcClient;  // the client rectangle the rectangles above were made for
};
