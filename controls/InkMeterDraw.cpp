/*
 * Paints a tank from back to front: ticks, lid, front face, side face, edges, then bottom and
 * shadow, with the warning on top. The layout is computed once per paint and handed to the
 * helpers, which overpaint parts of the earlier borders, so their order matters. The level line
 * and the cut height are written back to the meter's record. One painter serves the tank's steps
 * and keeps its outline pen selected, which the shape borders and outline lines rely on.
 */
#include "controls/InkMeterDraw.h"
#include "controls/ControlCodes.h"
#include "controls/ControlPainter.h"
#include "controls/InkMeter.h"
#include "controls/InkMeterLayout.h"
#include "controls/InkMeterMark.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

int Max(int a, int b) { return a > b ? a : b; }

// What one paint needs besides the layout: the fills and whether the tank is
// greyed (disabled, or showing a level that is not known).
struct INK_FILLS {
    bool bGreyed;
    COLORREF crEmpty;  // the part above the ink
};

// The enum value doubles as the offset of the window's extra word; black is constant and has no
// lookup.
COLORREF ColourOf(HWND meter, InkColour colour) {
    if (colour == kInkColourBlack) return kBlack;
    return static_cast<COLORREF>(GetWindowLongA(meter, colour));
}

void DrawTicks(CControlPainter& p, const INK_TANK_LAYOUT& t, bool greyed) {
    for (int y : t.tickY) p.OutlineLine(t.L + 1, y, t.L + 4, y);
    if (!greyed) return;
    const COLORREF highlight = CControlPainter::Sys(COLOR_BTNHIGHLIGHT);
    for (int y : t.tickY) p.Line(t.L + 2, y + 1, t.L + 5, y + 1, highlight);
}

void DrawLid(CControlPainter& p, const INK_TANK_LAYOUT& t) {
    const int u = t.u;
    const int l = t.L + 5, r = t.R - 2, top = t.T;
    const COLORREF face = CControlPainter::Sys(COLOR_BTNFACE);
    const COLORREF highlight = CControlPainter::Sys(COLOR_BTNHIGHLIGHT);
    // l and r equal the tank's left and right, so lid and body line up. With T = 0 and u = 11 this
    // band covers rows 11 to 17, while the body starts at row 16 and, drawn later, covers the last
    // two.
    p.Rect(l, top + u, r - u + 1, top + u + 6 * u / 10 + 1, face);
    const POINT lidTop[] = {{l + u, top}, {r, top}, {r - u, top + u}, {l, top + u}, {l + u, top}};
    p.Polygon(lidTop, 5, face);
    const POINT lidSide[] = {{r - u, top + u}, {r, top}, {r, top + u / 2}, {r - u, top + 3 * u / 2}, {r - u, top + u}};
    p.Polygon(lidSide, 5, CControlPainter::Sys(COLOR_BTNSHADOW));
    p.Line(l + 1, top + u, r - u + 1, top + u, highlight);
    p.Line(r - u, top + u, r, top, highlight);
    p.Line(r - u, top + u, r - u, top + 3 * u / 2, highlight);
}

void DrawSolidBody(CControlPainter& p, const INK_TANK_LAYOUT& t, COLORREF ink, const INK_FILLS& fills) {
    if (t.bottom < t.top + 2) return;
    const int front = t.right - t.u + 1;
    p.Rect(t.left, t.Y, front, t.bottom, ink);
    p.Line(t.left + 1, t.bottom - 1, front, t.bottom - 1, ink);
    // Both rectangles include row Y. The empty part comes second, and the line after it replaces
    // its lower border by a face-coloured ink surface.
    p.Rect(t.left, t.top, front, t.Y + 1, fills.crEmpty);
    p.Line(t.left + 1, t.Y, front, t.Y, CControlPainter::Sys(COLOR_BTNFACE));
}

// x of the border k of a striped tank.
int StripeX(const INK_TANK_LAYOUT& t, const INK_STRIPES& s, int k) {
    const int w = t.right + 1 - t.u - t.left;
    // Multiplying by k before dividing keeps rounding errors from adding up. With left 5, right 68
    // and u 11, w is 53; at 33 percent the borders 0 to 3 fall at 5, 22, 39 and 57.
    return t.left + k * s.nPercent * w / 100;
}

void DrawStripedBody(CControlPainter& p, HWND meter, const INK_TANK_LAYOUT& t, const INK_STRIPES& s,
                     const INK_FILLS& fills) {
    if (t.bottom < t.top + 2) return;
    const COLORREF face = CControlPainter::Sys(COLOR_BTNFACE);
    const COLORREF highlight = CControlPainter::Sys(COLOR_BTNHIGHLIGHT);
    const COLORREF shadow = CControlPainter::Sys(COLOR_BTNSHADOW);
    for (int i = 0; i < s.nCount; ++i) {
        const int x0 = StripeX(t, s, i);
        const int x1 = StripeX(t, s, i + 1);
        const COLORREF ink = fills.bGreyed ? face : ColourOf(meter, s.aColour[i]);
        p.Rect(x0, t.Y, x1 + 1, t.bottom, ink);
        p.Line(x0 + 2, t.bottom - 1, x1 - 1, t.bottom - 1, ink);
        p.Rect(x0, t.top, x1 + 1, t.Y + 1, fills.crEmpty);
        p.Line(x0 + 1, t.Y, x1 + 1, t.Y, face);
        p.Line(x1 - 1, t.top + 2, x1 - 1, t.bottom, highlight);
        p.Line(x0 + 1, t.top + 2, x0 + 1, t.bottom, shadow);
    }
}

void DrawSideFace(CControlPainter& p, const INK_TANK_LAYOUT& t) {
    const int u = t.u, right = t.right, top = t.top, bottom = t.bottom, Y = t.Y;
    // At level 100 the ink surface meets the top edge: with top 16, Y 16 and u 11, ya is held at
    // 16 instead of 15 and yb at 5 instead of 4, so the empty part shrinks to a line and does not
    // rise into the lid.
    const int ya = Max(Y - 1, top);
    const int yb = Max(Y - u - 1, top - u);
    const POINT filled[] = {{right - u, ya}, {right, yb}, {right, bottom - u}, {right - u, bottom}, {right - u, ya}};
    p.Polygon(filled, 5, CControlPainter::Sys(COLOR_BTNSHADOW));
    const POINT empty[] = {{right - u, top}, {right, top - u}, {right, yb}, {right - u, ya}, {right - u, top}};
    p.Polygon(empty, 5, CControlPainter::Sys(COLOR_BTNFACE));
}

void DrawEdges(CControlPainter& p, const INK_TANK_LAYOUT& t) {
    if (t.bottom < t.top) return;
    const int u = t.u, left = t.left, right = t.right, top = t.top, bottom = t.bottom, Y = t.Y;
    const COLORREF shadow = CControlPainter::Sys(COLOR_BTNSHADOW);
    const COLORREF highlight = CControlPainter::Sys(COLOR_BTNHIGHLIGHT);
    p.Line(left + 1, top + 1, left + 1, bottom + 1, shadow);
    p.Line(left + 1, top + 1, right - u + 1, top + 1, shadow);
    if (top + 2 < Y && Y < bottom) p.Line(right - u + 1, Y - 2, right, Y - u - 1, shadow);
    p.Line(right - u, top + 1, right, top - u + 1, shadow);
    p.Line(right - u, bottom - 1, right, bottom - u - 1, shadow);
    p.Line(right - u, top + 2, right - u, bottom, highlight);
    p.OutlineLine(left, top, right - u, top);
    if (top + 2 < Y) {
        p.Line(right - u, Y, right - u, bottom, highlight);
        // Ends before row Y, so the highlight just drawn from Y down stays whole: the edge is
        // white beside the empty part and highlighted beside the ink.
        p.Line(right - u, top + 2, right - u, Y, kWhite);
    } else {
        p.Line(right - u, top + 2, right - u, bottom, highlight);
    }
}

void DrawBottomAndShadow(CControlPainter& p, const INK_TANK_LAYOUT& t) {
    const int u = t.u, left = t.left, right = t.right, top = t.top, bottom = t.bottom;
    const COLORREF face = CControlPainter::Sys(COLOR_BTNFACE);
    const COLORREF shadow = CControlPainter::Sys(COLOR_BTNSHADOW);
    p.Line(left, bottom, right - u, bottom, face);
    // Lines of 3, 2 and 1 pixels, each starting one column right and one row lower, wipe a small
    // triangle at the corner to the face colour.
    for (int i = 0; i < 3; ++i) p.Line(left + i, bottom + i, left + i, bottom + 3, face);
    p.OutlineLine(left + 1, bottom, right - u + 1, bottom);
    p.OutlineLine(left + 2, bottom + 1, right - u, bottom + 1);
    // Covers the outline just drawn on row bottom except for its first and last pixel.
    p.Line(left + 2, bottom, right - u, bottom, shadow);

    p.Line(left + 3, bottom + 2, right - u + 1, bottom + 2, shadow);
    p.Line(right + 1, top - t.lidDepth + 1, right + 1, bottom - u, shadow);
    p.Line(right - u - 1, bottom + 2, right + 2, bottom - u - 1, shadow);
    p.Line(right - u, bottom + 2, right + 2, bottom - u, shadow);
}

}  // namespace

void DrawInkMeter(HDC dc, HWND meter, const RECT& client) {
    INKMETER_RECORD* info = InkMeterRecordOf(meter);
    if (!info) return;
    const INK_DISPLAY display = InkDisplayOf(*info);
    if (!display.bTank) return;
    const INK_TANK_LAYOUT tank =
        LayoutInkTank(info->rcClient, display.style, info->nHeightPercent, info->bBottomAligned != 0, display.nLevel);
    info->nLevelLine = tank.Y;
    info->nCutOff = tank.cutOff;

    // An unknown level looks like a disabled meter: grey, neither empty nor full.
    INK_FILLS fills = {};
    fills.bGreyed = !info->bEnabled || display.bUnknown;
    const COLORREF face = CControlPainter::Sys(COLOR_BTNFACE);
    fills.crEmpty = fills.bGreyed ? face : kWhite;

    CControlPainter painter(dc);
    DrawTicks(painter, tank, fills.bGreyed);
    DrawLid(painter, tank);
    if (display.style == InkStyle::Striped)
        DrawStripedBody(painter, meter, tank, display.stripes, fills);
    else
        DrawSolidBody(painter, tank, fills.bGreyed ? face : ColourOf(meter, display.colour), fills);
    DrawSideFace(painter, tank);
    DrawEdges(painter, tank);
    DrawBottomAndShadow(painter, tank);
    DrawInkWarning(dc, *info, display, tank, client);
    // The bottom lines painted over the row below the stripes; these pixels extend the inner
    // borders into it. Starting at 1 and stopping before nCount leaves out the two outer edges.
    if (display.style == InkStyle::Striped)
        for (int k = 1; k < display.stripes.nCount; ++k)
            painter.OutlinePixel(StripeX(tank, display.stripes, k), tank.bottom);
}
