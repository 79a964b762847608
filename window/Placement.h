// Where the status window goes: centred on the screen, or, with popup placement,
// at the position remembered under the printer's monitoring target as long as
// the window can still be seen there, else at the layout's default spot. Pure
// logic, built natively too: the caller reads the registry and the screen.
#pragma once
#include <cstdint>

// What a missing "PopupPOSX" or "PopupPOSY" reads as: far off any screen, so
// that the default spot is taken.
constexpr uint32_t kNoStoredPosition = 0x70000000;

struct POPUP_PLACEMENT_INPUT {
    uint32_t dwStoredX;  // the registry's DWORDs as they are; taken as signed 32-bit
    uint32_t dwStoredY;
    int32_t nWidth;  // the window's size now
    int32_t nHeight;
    int32_t nAreaWidth;   // the full-screen work area: SM_CXFULLSCREEN
    int32_t nAreaHeight;  // SM_CYFULLSCREEN plus one caption (SM_CYCAPTION)
    bool bCorner;         // a progress layout: its default spot is the bottom-right corner
};

struct WINDOW_PLACEMENT {
    int32_t nX;
    int32_t nY;
    bool bStore;  // a default was taken: the position goes back to the registry
};

// The remembered position, coordinate by coordinate, unless the window would lie
// wholly outside the area there: then the default spot, centred in the area or
// in its bottom-right corner.
WINDOW_PLACEMENT PlacePopup(const POPUP_PLACEMENT_INPUT& input);

// The window centred on a screen of the given size.
WINDOW_PLACEMENT CentreOnScreen(int32_t width, int32_t height, int32_t screenWidth, int32_t screenHeight);
