// Where the status window goes, from the remembered position, the window's size
// and the screen's, without a window.
#include <gtest/gtest.h>

#include "window/Placement.h"

namespace {

// A 300 x 200 window on a 1024 x 768 work area.
POPUP_PLACEMENT_INPUT Input(uint32_t x, uint32_t y, bool corner = false) {
    return POPUP_PLACEMENT_INPUT{x, y, 300, 200, 1024, 768, corner};
}

}  // namespace

// The two axes are judged apart: x is kept from -300 to 1024 and y from -200 to 768, both ends
// included. An axis outside its range falls back to the centre, (1024 - 300) / 2 = 362 or (768 -
// 200) / 2 = 284, and one fallback is enough to set bStore. Negative positions arrive as the same
// 32 bits unsigned.
TEST(PopupPlacement, StoredPositionIsKeptWhileTheWindowCanBeSeen) {
    const struct {
        uint32_t x, y;
        int32_t placedX, placedY;
        bool store;
        const char* label;
    } cases[] = {
        {100, 50, 100, 50, false, "well inside"},
        {1024, 768, 1024, 768, false, "at the area's far edge: still its left and top corner"},
        {static_cast<uint32_t>(-300), static_cast<uint32_t>(-200), -300, -200, false, "just touching from outside"},
        {1025, 50, 362, 50, true, "right of the area: x defaults, y is kept"},
        {100, 769, 100, 284, true, "below the area: y defaults"},
        {static_cast<uint32_t>(-301), 50, 362, 50, true, "left of the area"},
        {kNoStoredPosition, kNoStoredPosition, 362, 284, true, "nothing stored: the centre"},
        {0x80000000u, 0x7FFFFFFFu, 362, 284, true, "extremes of 32 bits do not overflow"},
    };
    for (const auto& c : cases) {
        const WINDOW_PLACEMENT placed = PlacePopup(Input(c.x, c.y));
        EXPECT_EQ(c.placedX, placed.nX) << c.label;
        EXPECT_EQ(c.placedY, placed.nY) << c.label;
        EXPECT_EQ(c.store, placed.bStore) << c.label;
    }
}

// The corner flag changes only the default, here 1024 - 300 = 724 and 768 - 200 = 568. A stored
// position that is still visible, such as 10, 20, wins over it.
TEST(PopupPlacement, ProgressLayoutsDefaultToTheBottomRightCorner) {
    const WINDOW_PLACEMENT placed = PlacePopup(Input(kNoStoredPosition, kNoStoredPosition, true));
    EXPECT_EQ(1024 - 300, placed.nX);
    EXPECT_EQ(768 - 200, placed.nY);
    EXPECT_TRUE(placed.bStore);
    const WINDOW_PLACEMENT kept = PlacePopup(Input(10, 20, true));
    EXPECT_EQ(10, kept.nX);
    EXPECT_EQ(20, kept.nY);
    EXPECT_FALSE(kept.bStore);
}

TEST(PopupPlacement, CentredOnTheScreen) {
    // The odd height leaves 768 - 201 = 567, whose half is rounded down to 283.
    const WINDOW_PLACEMENT placed = CentreOnScreen(300, 201, 1024, 768);
    EXPECT_EQ(362, placed.nX);
    EXPECT_EQ(283, placed.nY);
    EXPECT_FALSE(placed.bStore);
}
