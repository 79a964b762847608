// Control 205 of the preferences: an icon list view of the tray icons 700 to
// 702 to choose from, subclassed to paint a frame around each icon (a wide one
// in the highlight colour around the chosen icon, wider while the control has
// the focus). Switched off, it shows no icons on a dimmed background.
#pragma once
#include <windows.h>
#include <commctrl.h>

class CTrayIconSelector {
public:
    CTrayIconSelector();
    virtual ~CTrayIconSelector();
    CTrayIconSelector(const CTrayIconSelector&) = delete;
    CTrayIconSelector& operator=(const CTrayIconSelector&) = delete;

    // Replaces the control's window procedure; the user data points here.
    void Subclass(HWND control);
    // Icon view with single selection and the image list of the three icons.
    bool Setup(HINSTANCE resources);
    // On: one item per icon, `selected` selected, placed evenly in one row.
    // Off: no items, and a background between the button face and the window.
    void Switch(bool on, int selected);
    // The image index of an item, or -1.
    int GetItemImage(int index) const;
    void SetFocusFlag(bool focus);
    void DestroyImageList();

    HWND Handle() const { return m_hWnd; }

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void PaintFrames();
    void PlaceIcons(int count);

    HWND m_hWnd;
    WNDPROC m_pfnPrevious;
    HIMAGELIST m_hImages;
    int m_nIcons;
    int m_nSelected;
    bool m_bFocus;
    // The list view arranges its icons itself at its first paint: they are
    // placed again after it.
    bool m_bPlacePending;
};
