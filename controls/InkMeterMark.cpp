#include "controls/InkMeterMark.h"
#include "controls/ControlCodes.h"
#include "foundation/DisplayDpi.h"
#include "foundation/Handle.h"
#include "foundation/dialog/DeviceContext.h"
#include <cstdio>

namespace {

constexpr int kLabelHeight = 15;
constexpr int kInsideLabelX = 7;  // a label inside the tank starts here
constexpr int kPointsPerInch = 72;

HBITMAP LoadMarkBitmap(HINSTANCE module, int id) { return LoadBitmapA(module, MAKEINTRESOURCEA(id)); }

// A mark's four sizes: the set drawn for the next resolution at or above the
// display's when the module has one, else the 96-DPI set; and the resolution
// it was drawn for, from which its sizes are scaled to the display's.
struct MARK_SET {
    int nBase;  // the first ID
    int nArtDpi;
    int nDpi;  // the display's
};

MARK_SET MarkSetForDisplay(HINSTANCE module, int base) {
    const int dpi = GetDisplayDpi();
    const int artDpi = ArtDpiFor(dpi);
    if (artDpi != kBaseDpi) {
        const int id = static_cast<int>(ArtIdFor(static_cast<UINT>(base), artDpi));
        if (FindResourceA(module, MAKEINTRESOURCEA(id), RT_BITMAP)) return MARK_SET{id, artDpi, dpi};
    }
    return MARK_SET{base, kBaseDpi, dpi};
}

int ScaledMarkSize(const MARK_SET& set, int pixels) {
    return set.nDpi == set.nArtDpi ? pixels : MulDiv(pixels, set.nDpi, set.nArtDpi);
}

void ReadVariants(HINSTANCE module, const MARK_SET& set, INK_MARK_VARIANT (&variants)[kInkMarkVariants]) {
    for (int k = 0; k < kInkMarkVariants; ++k) {
        variants[k] = INK_MARK_VARIANT{};
        CGdiObject bitmap(LoadMarkBitmap(module, set.nBase + kInkMarkVariantStep * k));
        BITMAP info = {};
        if (!bitmap || !GetObjectA(bitmap.Get(), sizeof info, &info)) continue;
        variants[k] = INK_MARK_VARIANT{true, ScaledMarkSize(set, static_cast<int>(info.bmWidth)),
                                       ScaledMarkSize(set, static_cast<int>(info.bmHeight))};
    }
}

// One S by S blit of a bitmap of the module, loaded for it and deleted after;
// a bitmap of another size (art of another resolution) is stretched pixel by
// pixel, so that the mask stays black and white.
void BlitMarkBitmap(HDC dc, HINSTANCE module, int id, int x, int y, int size, DWORD rop) {
    CGdiObject bitmap(LoadMarkBitmap(module, id));
    if (!bitmap) return;
    CMemoryDC memory(dc);
    if (!memory.Get()) return;
    CSelectObject select(memory.Get(), bitmap.Get());
    BITMAP info = {};
    if (GetObjectA(bitmap.Get(), sizeof info, &info) && (info.bmWidth != size || info.bmHeight != size)) {
        const int oldMode = SetStretchBltMode(dc, COLORONCOLOR);
        StretchBlt(dc, x, y, size, size, memory.Get(), 0, 0, info.bmWidth, info.bmHeight, rop);
        SetStretchBltMode(dc, oldMode);
        return;
    }
    BitBlt(dc, x, y, size, size, memory.Get(), 0, 0, rop);
}

// The label's font at a size in points, made in a plain device space.
CGdiObject MakeLabelFont(HDC dc, const char* face, int points) {
    CSavedDC saved(dc);
    // World transforms work only in GM_ADVANCED, so the mode is set before the transform is reset.
    SetGraphicsMode(dc, GM_ADVANCED);
    ModifyWorldTransform(dc, nullptr, MWT_IDENTITY);
    SetWindowOrgEx(dc, 0, 0, nullptr);
    SetViewportOrgEx(dc, 0, 0, nullptr);
    // A negative height asks for the character height without internal leading: 9 points at 96 dpi
    // give MulDiv(9, 96, 72) = 12, hence -12.
    return CGdiObject(CreateFontA(-MulDiv(points, GetDeviceCaps(dc, LOGPIXELSY), kPointsPerInch), 0, 0, 0, 0, FALSE,
                                  FALSE, FALSE, ANSI_CHARSET, OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                  VARIABLE_PITCH | FF_SWISS, face));
}

SIZE MeasureText(HDC dc, const CGdiObject& font, const char* text, int length) {
    SIZE size = {};
    CSelectObject select(dc, font.Get());
    GetTextExtentPoint32A(dc, text, length, &size);
    return size;
}

void DrawLabel(HDC dc, INKMETER_RECORD& r, const INK_DISPLAY& display, const INK_TANK_LAYOUT& t,
               const INK_MARK_PLACEMENT& placed, const RECT& client) {
    char text[16];
    const int length = std::snprintf(text, sizeof text, "%d%%", display.nLevel);
    if (length <= 0) return;

    const bool inside = placed.nCode == 0;
    // With right 68 and u 11 the inside strip is 51 wide and, from x 7, ends on column 57, the
    // front face's right edge.
    const int width = inside ? t.right - t.u - 6 : client.right - client.left;
    if (width <= 0) return;
    CMemoryDC strip(dc);
    CGdiObject bitmap(CreateCompatibleBitmap(dc, width, kLabelHeight));
    if (!strip.Get() || !bitmap) return;
    CSelectObject selectBitmap(strip.Get(), bitmap.Get());

    RECT area = {0, 0, width, kLabelHeight};
    const COLORREF background = inside ? RGB(255, 255, 255) : GetSysColor(COLOR_BTNFACE);
    {
        CGdiObject brush(CreateSolidBrush(background));
        if (brush) FillRect(strip.Get(), &area, static_cast<HBRUSH>(brush.Get()));
    }
    if (!inside) {
        SetTextColor(strip.Get(), GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(strip.Get(), GetSysColor(COLOR_BTNFACE));
    }

    // The largest size from 9 points down at which the text fits the strip.
    int points = kInkLabelStartPoints;
    CGdiObject font = MakeLabelFont(strip.Get(), r.szFontFace, points);
    SIZE size = MeasureText(strip.Get(), font, text, length);
    while (size.cx > width && points > 1) {
        font = MakeLabelFont(strip.Get(), r.szFontFace, --points);
        size = MeasureText(strip.Get(), font, text, length);
    }
    // Width is settled first; this loop continues downward from the size that fitted it. Both
    // loops stop at 1 point, even if the text is still too large.
    while (size.cy > kLabelHeight && points > 1) {
        font = MakeLabelFont(strip.Get(), r.szFontFace, --points);
        size = MeasureText(strip.Get(), font, text, length);
    }
    r.nFontPoints = static_cast<int8_t>(points);
    {
        CSelectObject selectFont(strip.Get(), font.Get());
        DrawTextA(strip.Get(), text, length, &area, DT_CENTER);
    }
    BitBlt(dc, inside ? kInsideLabelX : 0, placed.nLabelTop, width, kLabelHeight, strip.Get(), 0, 0, SRCCOPY);
}

// Codes whose near-end warning is told in figures too.
bool ShowsLabel(const INKMETER_RECORD& r) {
    return r.nCode == IMC_SELECTED_NEAR_END || r.nCode == IMC_SCALED_NEAR_END ||
           (r.nCode == IMC_STRIPED_NEAR_END && IsPairedStripes(r.nInkIndex));
}

}  // namespace

void DrawInkWarning(HDC dc, INKMETER_RECORD& r, const INK_DISPLAY& display, const INK_TANK_LAYOUT& t,
                    const RECT& client) {
    const InkWarning warning = InkWarningOfCode(r.nCode);
    if (!r.bEnabled || warning == InkWarning::None || !r.hBitmapModule) return;
    const HINSTANCE module = static_cast<HINSTANCE>(r.hBitmapModule);
    const MARK_SET set =
        MarkSetForDisplay(module, warning == InkWarning::NearEnd ? kInkNearEndBitmapBase : kInkEndBitmapBase);

    INK_MARK_VARIANT variants[kInkMarkVariants];
    ReadVariants(module, set, variants);
    const INK_MARK_PLACEMENT placed =
        PlaceInkMark(t, r.bBottomAligned != 0, warning == InkWarning::NearEnd, client.top, client.bottom, variants);
    r.nPlacement = placed.nCode;
    r.nLabelTop = placed.nLabelTop;
    r.nBitmapTop = placed.nBitmapTop;
    if (!placed.nPass) return;
    r.nMarkBitmapId = set.nBase + kInkMarkVariantStep * placed.nVariant;
    r.nMarkSize = placed.nSize;

    const int S = placed.nSize;
    const int x = t.right - S;
    int y = placed.nBitmapTop;
    if (display.style != InkStyle::Scaled) {
        // Below the label strip where the code has a label.
        const bool lower =
            r.nCode == IMC_SELECTED_NEAR_END || (r.nCode == IMC_STRIPED_NEAR_END && IsPairedStripes(r.nInkIndex));
        y = t.lidDepth + 2 + (lower ? 15 : 0);
    }
    // The mask whitens the mark's shape, the image then shows through in it.
    BlitMarkBitmap(dc, module, r.nMarkBitmapId + kInkMarkMaskOffset, x, y, S, MERGEPAINT);
    BlitMarkBitmap(dc, module, r.nMarkBitmapId, x, y, S, SRCAND);

    // The warning comes with the code, the figure with the level: a level the
    // printer could not measure gets the mark but no figure.
    if (placed.nPass <= 2 && r.bLabelEnabled && ShowsLabel(r) && !display.bUnknown)
        DrawLabel(dc, r, display, t, placed, client);
}
