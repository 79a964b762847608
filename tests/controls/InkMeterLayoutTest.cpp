// Where the tank's parts go and where the warning mark lands, worked out by hand
// for a meter of 60 by 100 pixels: u = min(60/7+1, 100/10+1) = 9, the lid is
// 3u/2 = 13 deep, the fill height 100 - 13 - 2 = 85.
#include <gtest/gtest.h>
#include "controls/InkMeterLayout.h"

namespace {

const CONTROL_RECT kMeter = {0, 0, 60, 100};

TEST(InkMeterLayoutTest, TankPartsForEachStyle) {
    struct Case {
        const char* label;
        InkStyle style;
        int percent;
        bool bottomAligned;
        int level;
        int L, T, R, B, f, Y, cutOff, left, right, top, bottom;
    } cases[] = {
        // Y = (100 - level) * 85 / 100 + 13
        {"selected, half full", InkStyle::Selected, 100, false, 50, 0, 0, 60, 100, 85, 55, 0, 5, 58, 13, 97},
        {"selected, full", InkStyle::Selected, 100, false, 100, 0, 0, 60, 100, 85, 13, 0, 5, 58, 13, 97},
        {"selected, empty: the line lies under the body", InkStyle::Selected, 100, false, 0, 0, 0, 60, 100, 85, 98, 0,
         5, 58, 13, 97},
        {"striped, 30 percent", InkStyle::Striped, 100, false, 30, 0, 0, 60, 100, 85, 72, 0, 5, 58, 13, 97},
        // q = 60 / 4 = 15 from each side; u keeps the full width's value
        {"single, half the width", InkStyle::Single, 100, false, 50, 15, 0, 45, 100, 85, 55, 0, 20, 43, 13, 97},
        // f = 85 * 50 / 100 = 42, cut-off 85 - 42 = 43; bottom = (100-13-2)*50/100 + 13 - 1
        {"scaled to half, top-aligned", InkStyle::Scaled, 50, false, 50, 0, 0, 60, 100, 42, 34, 43, 5, 58, 13, 54},
        // T and B move down by 43: top 56, bottom (143-56-2)*50/100 + 56 - 1 = 97
        {"scaled to half, bottom-aligned", InkStyle::Scaled, 50, true, 50, 0, 43, 60, 143, 42, 77, 43, 5, 58, 56, 97},
        {"scaled to nothing", InkStyle::Scaled, 0, false, 50, 0, 0, 60, 100, 0, 13, 85, 5, 58, 13, 12},
    };
    for (const Case& c : cases) {
        const INK_TANK_LAYOUT t = LayoutInkTank(kMeter, c.style, c.percent, c.bottomAligned, c.level);
        EXPECT_EQ(9, t.u) << c.label;
        EXPECT_EQ(13, t.lidDepth) << c.label;
        EXPECT_EQ(c.L, t.L) << c.label;
        EXPECT_EQ(c.T, t.T) << c.label;
        EXPECT_EQ(c.R, t.R) << c.label;
        EXPECT_EQ(c.B, t.B) << c.label;
        EXPECT_EQ(c.f, t.f) << c.label;
        EXPECT_EQ(c.Y, t.Y) << c.label;
        EXPECT_EQ(c.cutOff, t.cutOff) << c.label;
        EXPECT_EQ(c.left, t.left) << c.label;
        EXPECT_EQ(c.right, t.right) << c.label;
        EXPECT_EQ(c.top, t.top) << c.label;
        EXPECT_EQ(c.bottom, t.bottom) << c.label;
    }
}

TEST(InkMeterLayoutTest, TicksAtQuarters) {
    const INK_TANK_LAYOUT t = LayoutInkTank(kMeter, InkStyle::Selected, 100, false, 50);
    const int expected[kInkTickCount] = {13, 13 + 21, 13 + 42, 13 + 63, 13 + 85};
    for (int k = 0; k < kInkTickCount; ++k) EXPECT_EQ(expected[k], t.tickY[k]) << "tick " << k;
}

TEST(InkMeterLayoutTest, LevelLineRunsFromTheBodyTopDownByTheFillHeight) {
    // Also for rectangles far from any real control (under the sanitizers).
    const CONTROL_RECT rects[] = {{0, 0, 0, 0}, {0, 0, 1, 1}, {0, 0, 3, 200}, {0, 0, 32767, 32767}, kMeter};
    for (const CONTROL_RECT& rc : rects) {
        for (InkStyle style : {InkStyle::Single, InkStyle::Striped, InkStyle::Selected, InkStyle::Scaled}) {
            for (bool bottomAligned : {false, true}) {
                const INK_TANK_LAYOUT full = LayoutInkTank(rc, style, 60, bottomAligned, 100);
                const INK_TANK_LAYOUT empty = LayoutInkTank(rc, style, 60, bottomAligned, 0);
                EXPECT_GE(full.u, 1) << rc.right << "x" << rc.bottom;
                EXPECT_EQ(full.top, full.Y) << rc.right << "x" << rc.bottom;
                EXPECT_EQ(empty.top + empty.f, empty.Y) << rc.right << "x" << rc.bottom;
            }
        }
    }
}

// Four square variants of 32, 24, 16 and 12 pixels.
const INK_MARK_VARIANT kSquares[kInkMarkVariants] = {{true, 32, 32}, {true, 24, 24}, {true, 16, 16}, {true, 12, 12}};

TEST(InkMeterLayoutTest, WarningMarkPlacement) {
    struct Case {
        const char* label;
        CONTROL_RECT rc;  // the rectangle of creation
        InkStyle style;
        int percent;
        bool bottomAligned;
        int level;
        bool nearEnd;
        int clientBottom;  // of the current client rectangle
        int pass, variant, size, labelTop, bitmapTop, code;
    } cases[] = {
        // Y = 93: room in the empty part; the near-end mark leaves 15 pixels for its label
        {"A: near end inside the tank", kMeter, InkStyle::Selected, 100, false, 5, true, 100, 1, 0, 32, 15, 30, 0},
        {"A: end inside the tank", kMeter, InkStyle::Selected, 100, false, 0, false, 100, 1, 0, 32, 15, 15, 0},
        // Y = 13: no room inside, none below; D puts it at top + 17
        {"D: a full tank", kMeter, InkStyle::Selected, 100, false, 100, false, 100, 3, 0, 32, 0, 30, 33},
        // the window grew to 140 after creation: cb = 138, room below the body (bottom 97)
        {"B: below, end", kMeter, InkStyle::Selected, 100, false, 100, false, 140, 1, 0, 32, 100, 15, 13},
        {"B: below, near end", kMeter, InkStyle::Selected, 100, false, 100, true, 140, 1, 0, 32, 100, 30, 15},
        // cut-off 43 above the tank: the mark at the bottom, the label at 3u/2 + 2
        {"C: above a bottom-aligned tank", kMeter, InkStyle::Scaled, 50, true, 100, true, 100, 1, 0, 32, 15, 66, 23},
        // 60 by 60: u = 7, Y = 55, near-end top 27 leaves 31 rows: 32 fails, 24 fits by height
        {"pass 2: chosen by height", {0, 0, 60, 60}, InkStyle::Selected, 100, false, 5, true, 60, 2, 1, 24, 12, 27, 0},
        // 12 wide: u = 2, the body's right edge at 10; no variant fits, the smallest
        // is taken at its own size
        {"narrow: the smallest variant",
         {0, 0, 12, 100},
         InkStyle::Selected,
         100,
         false,
         0,
         false,
         100,
         1,
         3,
         12,
         5,
         5,
         0},
    };
    for (const Case& c : cases) {
        const INK_TANK_LAYOUT t = LayoutInkTank(c.rc, c.style, c.percent, c.bottomAligned, c.level);
        const INK_MARK_PLACEMENT p = PlaceInkMark(t, c.bottomAligned, c.nearEnd, 0, c.clientBottom, kSquares);
        EXPECT_EQ(c.pass, p.nPass) << c.label;
        EXPECT_EQ(c.variant, p.nVariant) << c.label;
        EXPECT_EQ(c.size, p.nSize) << c.label;
        EXPECT_EQ(c.labelTop, p.nLabelTop) << c.label;
        EXPECT_EQ(c.bitmapTop, p.nBitmapTop) << c.label;
        EXPECT_EQ(c.code, p.nCode) << c.label;
    }
}

TEST(InkMeterLayoutTest, NoMarkWithoutBitmapsOrRoom) {
    const INK_MARK_VARIANT none[kInkMarkVariants] = {};
    const INK_TANK_LAYOUT t = LayoutInkTank(kMeter, InkStyle::Selected, 100, false, 0);
    EXPECT_EQ(0, PlaceInkMark(t, false, true, 0, 100, none).nPass) << "no bitmap loads";
    // A control 12 pixels high cannot hold even the smallest mark anywhere.
    const INK_TANK_LAYOUT flat = LayoutInkTank(CONTROL_RECT{0, 0, 60, 12}, InkStyle::Selected, 100, false, 100);
    EXPECT_EQ(0, PlaceInkMark(flat, false, false, 0, 12, kSquares).nPass);
}

}  // namespace
