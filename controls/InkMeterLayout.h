// Where the parts of an ink tank go, and where its warning mark and label are
// placed. Pure arithmetic over the record's rectangle and the mark bitmaps'
// sizes; all divisions truncate toward zero.
#pragma once
#include "controls/ControlRect.h"
#include "controls/InkMeterModel.h"

constexpr int kInkTickCount = 5;  // 0, 25, 50, 75 and 100 percent

struct INK_TANK_LAYOUT {
    int u;                         // the unit: min(width / 7 + 1, height / 10 + 1)
    int lidDepth;                  // 3u/2: the lid's depth, where the body starts below T
    int L, T, R, B;                // the rectangle after the style's adjustments
    int f;                         // fill height
    int Y;                         // the level line (y of the ink surface)
    int cutOff;                    // scaled style: height cut from the full tank
    int left, right, top, bottom;  // the body; the front face ends at right - u
    int tickY[kInkTickCount];
};

// style Single narrows the tank to half the width; Scaled cuts its height to
// heightPercent (0..100) and, bottom-aligned, moves it down by the cut.
INK_TANK_LAYOUT LayoutInkTank(const CONTROL_RECT& rc, InkStyle style, int heightPercent, bool bottomAligned, int level);

// One size variant of the warning bitmap, as loaded (or not) from its module.
struct INK_MARK_VARIANT {
    bool bLoaded;
    int nWidth;
    int nHeight;
};

struct INK_MARK_PLACEMENT {
    int nPass;     // 1 or 2: placed, a label may follow; 3: placed without label; 0: no mark
    int nVariant;  // k of the chosen variant (bitmap ID = base + 4k)
    int nSize;     // S: the mark is S by S pixels
    int nLabelTop;
    int nBitmapTop;
    int nCode;  // the placement code (0, 11..16, 21..25, 31..34)
};

// clientTop/clientBottom: the control's current client rectangle (the limits
// follow the window, the tank keeps the rectangle of creation). When no variant
// fits, the smallest is taken at its own size.
INK_MARK_PLACEMENT PlaceInkMark(const INK_TANK_LAYOUT& tank, bool bottomAligned, bool nearEnd, int clientTop,
                                int clientBottom, const INK_MARK_VARIANT (&variants)[kInkMarkVariants]);
