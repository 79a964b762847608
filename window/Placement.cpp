#include "window/Placement.h"

namespace {

// The stored coordinate when the window would still show at it, else the
// default. The stored value is whatever the registry holds: compared in 64 bits.
int32_t Coordinate(uint32_t stored, int32_t size, int32_t area, int32_t fallback, bool* usedDefault) {
    const int64_t value = static_cast<int32_t>(stored);
    if (value > area || value + size < 0) {
        *usedDefault = true;
        return fallback;
    }
    return static_cast<int32_t>(value);
}

}  // namespace

WINDOW_PLACEMENT PlacePopup(const POPUP_PLACEMENT_INPUT& input) {
    const int32_t defaultX = input.bCorner ? input.nAreaWidth - input.nWidth : (input.nAreaWidth - input.nWidth) / 2;
    const int32_t defaultY =
        input.bCorner ? input.nAreaHeight - input.nHeight : (input.nAreaHeight - input.nHeight) / 2;
    WINDOW_PLACEMENT out = {0, 0, false};
    out.nX = Coordinate(input.dwStoredX, input.nWidth, input.nAreaWidth, defaultX, &out.bStore);
    out.nY = Coordinate(input.dwStoredY, input.nHeight, input.nAreaHeight, defaultY, &out.bStore);
    return out;
}

WINDOW_PLACEMENT CentreOnScreen(int32_t width, int32_t height, int32_t screenWidth, int32_t screenHeight) {
    return WINDOW_PLACEMENT{(screenWidth - width) / 2, (screenHeight - height) / 2, false};
}
