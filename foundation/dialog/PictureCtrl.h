// A static control that paints a bitmap resource, optionally stepping through
// a sequence of bitmaps and blinking icons over it (one timer, 500 ms).
#pragma once
#include <windows.h>
#include <memory>
#include "foundation/Handle.h"

// The second icon, as SetSecondIcon takes it.
struct SECOND_ICON {
    DWORD dwIconId;  // icon resource ID
    DWORD dwX;       // position in the control, pixels
    DWORD dwY;
    DWORD dwWidth;  // size the icon is loaded at
    DWORD dwHeight;
    DWORD dwBlink;  // non-zero: shown and hidden on every tick
};

class CPictureCtrl {
public:
    CPictureCtrl();
    virtual ~CPictureCtrl();

    // Null keeps the window already held; without one nothing happens.
    void SubclassControl(HWND control);
    // The overlay icon size, which is also the area the bitmap is copied to.
    void SetIconSize(int width, int height);
    // Null (the default) means the resource instance at paint time.
    void SetModule(HINSTANCE module) { m_hModule = module; }

    void SetBitmap(UINT bitmapId);
    // 1 when shown; 0 for a zero count, a null list or no memory (the last
    // bitmap of the list is then shown without animation).
    int SetBitmapSequence(int count, const DWORD* bitmapIds);
    // Blinks an icon at (0, 0); 0 stops it.
    void SetBlinkIcon(UINT iconId, BOOL restart);
    // Null clears the second icon.
    void SetSecondIcon(const SECOND_ICON* icon);
    // While paused the timer does not run: a picture that nobody sees costs no
    // ticks. The sequence and the blinking stay where they are and go on from
    // there on resuming. Settings made while paused take effect then.
    void SetPaused(BOOL paused);

    // The resolution the picture is drawn for; 0 (the default) means the
    // display's. A bitmap's own size is its size at 96 DPI.
    void SetDpi(int dpi) { m_nDpi = dpi; }

    HWND GetHwnd() const { return m_hWnd; }
    UINT GetBitmapId() const { return m_nBitmapId; }

    CPictureCtrl(const CPictureCtrl&) = delete;
    CPictureCtrl& operator=(const CPictureCtrl&) = delete;

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void OnPaint();
    void OnTimer();
    bool PaintBitmap(HDC dc);
    // The bitmap resource, locked and checked; null when missing or malformed.
    const BYTE* LockBitmap(UINT bitmapId, struct PACKED_DIB& dib) const;
    void PaintIcons(HDC dc);
    void FitClientTo(int width, int height);
    HINSTANCE IconModule() const;
    void StartTimer();
    void StopTimer();
    void ClearSequence();
    void BuildPalette(const struct PACKED_DIB& dib);

    HWND m_hWnd;
    int m_nIconWidth;
    int m_nIconHeight;
    UINT m_nBitmapId;
    const BYTE* m_pDib;                     // the locked bitmap resource of the last paint
    std::unique_ptr<BYTE[]> m_pLogPalette;  // a LOGPALETTE, built on a load for 256-colour bitmaps on palette screens
    std::unique_ptr<DWORD[]> m_pSequence;
    int m_nSequenceIndex;
    int m_nSequenceCount;
    UINT_PTR m_nTimerId;  // 0 when no timer runs
    BOOL m_bPaused;
    BOOL m_bResumeTimer;  // paused: the timer would run, and starts on resuming
    HINSTANCE m_hModule;
    SECOND_ICON m_secondIcon;
    BOOL m_bSecondIconVisible;
    UINT m_nBlinkIconId;
    BOOL m_bBlinkPhase;
    CIconHandle m_blinkIcon;
    int m_nDpi;  // 0: the display's
    WNDPROC m_pfnPrevProc;
};
