#include "foundation/DisplayDpi.h"

#include "resources/ArtDpiIds.h"

int GetDisplayDpi() {
    HDC screen = GetDC(nullptr);
    if (!screen) return kBaseDpi;
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : kBaseDpi;
}

int ScaleForDpi(int pixels, int dpi) {
    if (dpi <= 0 || dpi == kBaseDpi) return pixels;
    return MulDiv(pixels, dpi, kBaseDpi);
}

int ArtDpiFor(int dpi) {
    if (dpi <= kBaseDpi) return kBaseDpi;
    if (dpi <= kArtDpiMedium) return kArtDpiMedium;
    return kArtDpiHigh;
}

UINT ArtIdFor(UINT bitmapId, int artDpi) {
    if (artDpi >= kArtDpiHigh) return bitmapId + ART_ID_OFFSET_192;
    if (artDpi >= kArtDpiMedium) return bitmapId + ART_ID_OFFSET_144;
    return bitmapId;
}
