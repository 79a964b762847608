#include "foundation/dialog/PictureCtrl.h"
#include "foundation/dialog/Subclass.h"
#include "foundation/WindowBarrier.h"
#include "foundation/AppContext.h"
#include "foundation/DisplayDpi.h"
#include "foundation/dialog/DeviceContext.h"
#include "foundation/dialog/DialogConstants.h"
#include "foundation/dialog/PackedDib.h"
#include <cstring>
#include <new>

namespace {

constexpr int kPaletteColours = 256;
constexpr WORD kPaletteVersion = 0x300;
// Palettes only help on screens of 5 to 8 bits per pixel that are palette devices.
constexpr int kMinPaletteScreenBits = 5;
constexpr int kMaxPaletteScreenBits = 8;

// Both tests are needed: 8 bits on one plane pass the range, but without RC_PALETTE the device has
// no palette to realize.
bool IsPaletteScreen(HDC dc) {
    const int bits = GetDeviceCaps(dc, BITSPIXEL) * GetDeviceCaps(dc, PLANES);
    return bits >= kMinPaletteScreenBits && bits <= kMaxPaletteScreenBits &&
           (GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE) != 0;
}

}  // namespace

CPictureCtrl::CPictureCtrl()
    : m_hWnd(nullptr), m_nIconWidth(0), m_nIconHeight(0), m_nBitmapId(0), m_pDib(nullptr), m_nSequenceIndex(0),
      m_nSequenceCount(0), m_nTimerId(0), m_bPaused(FALSE), m_bResumeTimer(FALSE), m_hModule(nullptr), m_secondIcon(),
      m_bSecondIconVisible(FALSE), m_nBlinkIconId(0), m_bBlinkPhase(FALSE), m_nDpi(0), m_pfnPrevProc(nullptr) {}

CPictureCtrl::~CPictureCtrl() {
    StopTimer();
    RemoveSubclass(m_hWnd, this, m_pfnPrevProc);
}

void CPictureCtrl::SubclassControl(HWND control) {
    if (control) m_hWnd = control;
    if (!m_hWnd) return;
    m_pfnPrevProc = InstallSubclass(m_hWnd, this, &CPictureCtrl::WindowProc);
}

// The size serves twice: the blink icon is loaded at it, and PaintBitmap copies that much of the
// bitmap, so at the initial 0 x 0 nothing is copied. A blink icon already loaded keeps its old
// size.
void CPictureCtrl::SetIconSize(int width, int height) {
    m_nIconWidth = width;
    m_nIconHeight = height;
}

// The bitmap and both icons load through here. The fallback is asked for at each use rather than
// stored.
HINSTANCE CPictureCtrl::IconModule() const { return m_hModule ? m_hModule : GetResourceInstance(); }

void CPictureCtrl::StartTimer() {
    if (!m_hWnd) return;
    if (m_bPaused) {
        m_bResumeTimer = TRUE;
        return;
    }
    // SetTimer on a running ID restarts its period.
    m_nTimerId = SetTimer(m_hWnd, kControlTimerId, kControlTimerPeriodMs, nullptr) ? kControlTimerId : 0;
}

void CPictureCtrl::StopTimer() {
    if (m_nTimerId && m_hWnd) KillTimer(m_hWnd, m_nTimerId);
    m_nTimerId = 0;
    m_bResumeTimer = FALSE;
}

void CPictureCtrl::SetPaused(BOOL paused) {
    if (!paused == !m_bPaused) return;
    if (paused) {
        const BOOL running = m_nTimerId != 0;
        StopTimer();
        m_bResumeTimer = running;
        m_bPaused = TRUE;
        return;
    }
    m_bPaused = FALSE;
    if (m_bResumeTimer) StartTimer();
    m_bResumeTimer = FALSE;
}

void CPictureCtrl::ClearSequence() {
    m_pSequence.reset();
    m_nSequenceCount = 0;
    m_nSequenceIndex = 0;
}

// A running sequence is left alone and replaces this ID at its next tick; SetBitmapSequence with a
// count of 1 ends the sequence first.
void CPictureCtrl::SetBitmap(UINT bitmapId) {
    if (bitmapId == m_nBitmapId) return;
    m_nBitmapId = bitmapId;
    if (m_hWnd) InvalidateRect(m_hWnd, nullptr, TRUE);
}

// The old sequence ends before the arguments are checked, so a count of 0 or a null list stops the
// animation and leaves the current bitmap in place. The IDs are copied, so the caller's array need
// not live on. If that copy cannot be allocated, the last bitmap of the list stands still and the
// result is 0.
int CPictureCtrl::SetBitmapSequence(int count, const DWORD* bitmapIds) {
    StopTimer();
    ClearSequence();
    if (count <= 0 || !bitmapIds) return 0;
    if (count == 1) {
        SetBitmap(bitmapIds[0]);
        return 1;
    }
    m_pSequence.reset(new (std::nothrow) DWORD[count]);
    if (!m_pSequence) {
        SetBitmap(bitmapIds[count - 1]);
        return 0;
    }
    std::memcpy(m_pSequence.get(), bitmapIds, count * sizeof(DWORD));
    m_nSequenceCount = count;
    m_nSequenceIndex = 0;
    SetBitmap(m_pSequence[0]);
    StartTimer();
    return 1;
}

void CPictureCtrl::SetBlinkIcon(UINT iconId, BOOL restart) {
    // Setting the same icon again without restart changes nothing, so repeated calls do not
    // disturb the blinking.
    if (iconId != m_nBlinkIconId) {
        m_nBlinkIconId = iconId;
        // Starting in the visible phase shows a new icon at once instead of one period later.
        m_bBlinkPhase = TRUE;
        if (iconId)
            StartTimer();
        else
            StopTimer();
        m_blinkIcon.Reset();
        if (iconId)
            m_blinkIcon.Reset(static_cast<HICON>(
                LoadImageA(IconModule(), MAKEINTRESOURCEA(iconId), IMAGE_ICON, m_nIconWidth, m_nIconHeight, 0)));
        if (m_hWnd) InvalidateRect(m_hWnd, nullptr, TRUE);
    } else if (restart) {
        if (iconId) {
            m_bBlinkPhase = TRUE;
            StartTimer();
        } else {
            StopTimer();
        }
    }
}

void CPictureCtrl::SetSecondIcon(const SECOND_ICON* icon) {
    if (icon)
        m_secondIcon = *icon;
    else
        m_secondIcon = SECOND_ICON();
    // Shown at once; a blinking one is then hidden and shown on every tick.
    m_bSecondIconVisible = m_secondIcon.dwIconId != 0;
    if (m_secondIcon.dwBlink) {
        // A timer that already runs is not restarted, since that would stretch the current period
        // of whatever else it drives.
        if (!m_nTimerId) StartTimer();
    } else if (!m_pSequence) {
        StopTimer();
    }
    if (m_hWnd) InvalidateRect(m_hWnd, nullptr, TRUE);
}

LRESULT CALLBACK CPictureCtrl::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CPictureCtrl* self = reinterpret_cast<CPictureCtrl*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (!self || !self->m_pfnPrevProc) return DefWindowProcA(hwnd, message, wParam, lParam);
    try {
        ProbeWindowHandler("CPictureCtrl", message);
        switch (message) {
        case WM_PAINT: self->OnPaint(); break;
        case WM_TIMER:
            if (self->m_nTimerId && wParam == self->m_nTimerId) self->OnTimer();
            break;
        }
    } catch (...) {
        TraceWindowException("CPictureCtrl", message);
        // The control's own procedure still gets the message below.
    }
    return CallWindowProcA(self->m_pfnPrevProc, hwnd, message, wParam, lParam);
}

void CPictureCtrl::OnTimer() {
    bool changed = false;
    if (m_secondIcon.dwIconId && m_secondIcon.dwBlink) {
        m_bSecondIconVisible = !m_bSecondIconVisible;
        changed = true;
    }
    if (m_pSequence && m_nSequenceCount > 0) {
        // Wraps to the start: with three bitmaps the index goes 0, 1, 2 and then (2 + 1) % 3 = 0.
        m_nSequenceIndex = (m_nSequenceIndex + 1) % m_nSequenceCount;
        m_nBitmapId = m_pSequence[m_nSequenceIndex];
        changed = true;
    }
    if (m_nBlinkIconId) {
        m_bBlinkPhase = !m_bBlinkPhase;
        changed = true;
    }
    if (changed) InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CPictureCtrl::OnPaint() {
    CPaintDC dc(m_hWnd);
    if (!dc.Get()) return;
    if (PaintBitmap(dc.Get())) PaintIcons(dc.Get());
}

void CPictureCtrl::FitClientTo(int width, int height) {
    RECT window, client;
    if (!GetWindowRect(m_hWnd, &window) || !GetClientRect(m_hWnd, &client)) return;
    // This early return also ends the cycle of painting and resizing: the paint that follows a
    // resize finds the size right.
    if (client.right == width && client.bottom == height) return;
    // A client rectangle starts at 0, 0, so right and bottom are its size. A window of 104 x 54
    // around a client area of 100 x 50 has a frame of 4 x 4; for a bitmap of 200 x 100 the window
    // becomes 204 x 104.
    const int frameX = (window.right - window.left) - client.right;
    const int frameY = (window.bottom - window.top) - client.bottom;
    SetWindowPos(m_hWnd, nullptr, 0, 0, width + frameX, height + frameY, SWP_NOZORDER | SWP_NOMOVE);
}

// The caller makes sure that the DIB has exactly 256 colours, as the loop reads that many entries.
// LOGPALETTE already contains one entry, hence the 255 added to the allocation.
void CPictureCtrl::BuildPalette(const PACKED_DIB& dib) {
    m_pLogPalette.reset(new (std::nothrow) BYTE[sizeof(LOGPALETTE) + (kPaletteColours - 1) * sizeof(PALETTEENTRY)]);
    if (!m_pLogPalette) return;  // painted without a palette
    LOGPALETTE* palette = reinterpret_cast<LOGPALETTE*>(m_pLogPalette.get());
    palette->palVersion = kPaletteVersion;
    palette->palNumEntries = kPaletteColours;
    for (int i = 0; i < kPaletteColours; ++i) {
        const BYTE* entry = dib.pColours + i * dib.nColourEntrySize;  // blue, green, red
        palette->palPalEntry[i].peRed = entry[2];
        palette->palPalEntry[i].peGreen = entry[1];
        palette->palPalEntry[i].peBlue = entry[0];
        palette->palPalEntry[i].peFlags = 0;
    }
}

const BYTE* CPictureCtrl::LockBitmap(UINT bitmapId, PACKED_DIB& dib) const {
    const HINSTANCE module = IconModule();
    HRSRC resource = FindResourceA(module, MAKEINTRESOURCEA(bitmapId), RT_BITMAP);
    if (!resource) return nullptr;
    const DWORD size = SizeofResource(module, resource);
    HGLOBAL loaded = LoadResource(module, resource);
    const BYTE* data = loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
    if (!data || !ReadPackedDib(data, size, dib)) return nullptr;
    return data;
}

bool CPictureCtrl::PaintBitmap(HDC dc) {
    PACKED_DIB dib;
    m_pDib = LockBitmap(m_nBitmapId, dib);
    if (!m_pDib) return false;

    // The bitmap's own size is its size at 96 DPI; at another resolution the
    // picture takes that size scaled, drawn from the art made for the next
    // resolution up (or from this one, scaled, when the library has none).
    const int dpi = m_nDpi > 0 ? m_nDpi : GetDisplayDpi();
    const int width = ScaleForDpi(dib.nWidth, dpi);
    const int height = ScaleForDpi(dib.nHeight, dpi);
    const int artDpi = ArtDpiFor(dpi);
    if (artDpi != kBaseDpi) {
        PACKED_DIB art;
        if (const BYTE* data = LockBitmap(ArtIdFor(m_nBitmapId, artDpi), art)) {
            m_pDib = data;
            dib = art;
        }
    }

    FitClientTo(width, height);
    if (dib.nColourEntries == kPaletteColours && IsPaletteScreen(dc)) BuildPalette(dib);
    CGdiObject palette;
    if (m_pLogPalette) palette.Reset(CreatePalette(reinterpret_cast<LOGPALETTE*>(m_pLogPalette.get())));
    {
        CSelectPalette selectPalette(dc, static_cast<HPALETTE>(palette.Get()));
        CGdiObject bitmap(CreateDIBitmap(dc, &dib.pInfo->bmiHeader, CBM_INIT, dib.pBits, dib.pInfo, DIB_RGB_COLORS));
        CMemoryDC source(dc);
        if (bitmap && source.Get()) {
            CSelectObject selectBitmap(source.Get(), bitmap.Get());
            if (dib.nWidth == width && dib.nHeight == height) {
                BitBlt(dc, 0, 0, m_nIconWidth, m_nIconHeight, source.Get(), 0, 0, SRCCOPY);
            } else {
                const int oldMode = SetStretchBltMode(dc, HALFTONE);
                SetBrushOrgEx(dc, 0, 0, nullptr);
                StretchBlt(dc, 0, 0, width, height, source.Get(), 0, 0, dib.nWidth, dib.nHeight, SRCCOPY);
                SetStretchBltMode(dc, oldMode);
            }
        }
    }
    m_pLogPalette.reset();
    return true;
}

void CPictureCtrl::PaintIcons(HDC dc) {
    // Zero width and height without DI_DEFAULTSIZE draw the icon at the size it was loaded with.
    if (m_blinkIcon && m_bBlinkPhase == TRUE) DrawIconEx(dc, 0, 0, m_blinkIcon.Get(), 0, 0, 0, nullptr, DI_NORMAL);
    if (m_bSecondIconVisible && m_secondIcon.dwIconId) {
        // Loaded for each paint and held only for this block, unlike the blink icon, which is kept
        // between paints. Being drawn last, it covers the blink icon where they overlap.
        CIconHandle icon(static_cast<HICON>(LoadImageA(IconModule(), MAKEINTRESOURCEA(m_secondIcon.dwIconId),
                                                       IMAGE_ICON, m_secondIcon.dwWidth, m_secondIcon.dwHeight, 0)));
        if (icon)
            DrawIconEx(dc, m_secondIcon.dwX, m_secondIcon.dwY, icon.Get(), m_secondIcon.dwWidth, m_secondIcon.dwHeight,
                       0, nullptr, DI_NORMAL);
    }
}
