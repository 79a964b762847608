#include "controls/InkMeterLayout.h"

namespace {

int Min(int a, int b) { return a < b ? a : b; }

// Percent of a length in 64 bits: sizes come from windows and stay small, but
// nothing here may overflow whatever they are.
int PercentOf(int length, int percent) { return static_cast<int>(static_cast<long long>(length) * percent / 100); }

// How a variant is chosen: by width alone, or by width and height.
enum class Fit {
    Width,
    WidthAndHeight
};

struct CHOICE {
    int k;
    int size;
    bool loaded;
};

CHOICE ChooseVariant(const INK_MARK_VARIANT (&v)[kInkMarkVariants], Fit fit, int right, int heightLimit) {
    for (int k = 0; k < kInkMarkVariants; ++k) {
        if (!v[k].bLoaded || v[k].nWidth > right) continue;
        if (fit == Fit::Width) return {k, v[k].nWidth, true};
        if (v[k].nHeight <= heightLimit) return {k, v[k].nHeight, true};
    }
    // None fits: the smallest, at its own size.
    const INK_MARK_VARIANT& smallest = v[kInkMarkVariants - 1];
    return {kInkMarkVariants - 1, fit == Fit::Width ? smallest.nWidth : smallest.nHeight, smallest.bLoaded};
}

struct LIMITS {
    const INK_TANK_LAYOUT& t;
    bool bottomAligned;
    bool nearEnd;
    int ct;  // top of the current client rectangle
    int cb;  // its bottom minus 2
};

// A: inside the empty part of the tank.
bool TryInside(const LIMITS& l, int S, INK_MARK_PLACEMENT& p) {
    const INK_TANK_LAYOUT& t = l.t;
    if (t.Y - (t.top + 2) < 15) return false;
    p.nLabelTop = t.top + 2;
    p.nBitmapTop = t.top + 2 + (l.nearEnd ? 15 : 0);
    if (l.cb - p.nBitmapTop < S) return false;
    if (l.bottomAligned) p.nBitmapTop = l.cb - S;
    p.nCode = 0;
    return true;
}

// B: below the tank.
bool TryBelow(const LIMITS& l, int S, INK_MARK_PLACEMENT& p) {
    const INK_TANK_LAYOUT& t = l.t;
    if (l.bottomAligned || l.cb - t.bottom < 15) return false;
    p.nLabelTop = l.cb - 15;
    if (l.cb - (t.top + 2) < S + 15) {
        if (l.cb - l.ct - 15 < S) return false;
        p.nBitmapTop = l.cb - 15 - S;
        p.nCode = 11;
        return t.bottom <= l.cb - 17;
    }
    p.nBitmapTop = t.top + 2;
    const bool roomForLabelAbove = l.cb >= S + t.top + 32 && l.nearEnd;
    if (t.bottom < S + t.top + 2) {
        p.nLabelTop = S + t.top + 2;
        p.nCode = 12;
        if (roomForLabelAbove) {
            p.nCode = 14;
            p.nLabelTop += 15;
            p.nBitmapTop += 15;
        }
    } else {
        p.nLabelTop = t.bottom + 3;
        p.nCode = 13;
        if (roomForLabelAbove) {
            p.nBitmapTop = t.top + 17;
            if (t.bottom + 3 >= t.top + 17 + S) {
                p.nLabelTop = t.bottom + 3;
                p.nCode = 15;
            } else {
                p.nLabelTop = t.top + 17 + S;
                p.nCode = 16;
            }
        }
    }
    return true;
}

// C: above a bottom-aligned scaled tank, in the height it was cut by.
bool TryAbove(const LIMITS& l, int S, INK_MARK_PLACEMENT& p) {
    const INK_TANK_LAYOUT& t = l.t;
    if (!l.bottomAligned || t.cutOff < 15 || l.cb - l.ct - 15 < S) return false;
    p.nBitmapTop = l.cb - S;
    p.nLabelTop = 0;
    p.nCode = 21;
    if (l.cb > t.lidDepth + S + 17) {
        p.nCode = 22;
        if (t.lidDepth + 17 < t.cutOff) {
            p.nLabelTop = t.lidDepth + 2;
            p.nCode = 23;
        } else if (l.cb - S > t.top - t.lidDepth) {
            p.nLabelTop = t.top - t.lidDepth - 15;
            p.nCode = 24;
        } else {
            p.nLabelTop = l.cb - S - 15;
            p.nCode = 25;
        }
    }
    return true;
}

// D: the last resort, a mark without a label wherever it fits.
bool TryAnywhere(const LIMITS& l, int S, bool loaded, INK_MARK_PLACEMENT& p) {
    const INK_TANK_LAYOUT& t = l.t;
    if (!loaded || l.cb - l.ct < S) return false;
    p.nBitmapTop = 0;
    p.nCode = 31;
    if (l.cb - (t.top + 2) >= S) {
        p.nBitmapTop = t.top + 2;
        p.nCode = 32;
        if (!l.bottomAligned && l.cb - l.ct - (t.top + 2) - 15 >= S) {
            p.nBitmapTop = t.top + 17;
            p.nCode = 33;
        } else if (l.cb - t.u - 15 > S) {
            p.nBitmapTop = t.lidDepth + l.ct + 15;
            p.nCode = 34;
        }
    }
    if (l.bottomAligned) p.nBitmapTop = l.cb - S;
    return true;
}

}  // namespace

INK_TANK_LAYOUT LayoutInkTank(const CONTROL_RECT& rc, InkStyle style, int heightPercent, bool bottomAligned,
                              int level) {
    INK_TANK_LAYOUT t = {};
    t.L = rc.left;
    t.T = rc.top;
    t.R = rc.right;
    t.B = rc.bottom;
    t.u = Min((t.R - t.L) / 7 + 1, (t.B - t.T) / 10 + 1);
    t.lidDepth = 3 * t.u / 2;
    if (style == InkStyle::Single) {
        const int q = (t.R - t.L) / 4;
        t.L += q;
        t.R -= q;
    }
    const int fullFill = t.B - t.lidDepth - t.T - 2;
    t.f = style == InkStyle::Scaled ? PercentOf(fullFill, heightPercent) : fullFill;
    if (style == InkStyle::Scaled) {
        t.cutOff = fullFill - PercentOf(fullFill, heightPercent);
        if (bottomAligned) {
            t.T += t.cutOff;
            t.B += t.cutOff;
        }
    }
    t.Y = PercentOf(t.f, 100 - level) + t.lidDepth + t.T;
    for (int k = 0; k < kInkTickCount; ++k) t.tickY[k] = t.T + PercentOf(t.f, k * 25) + t.lidDepth;
    t.left = t.L + 5;
    t.right = t.R - 2;
    t.top = t.T + t.lidDepth;
    t.bottom = style == InkStyle::Scaled ? PercentOf(t.B - t.top - 2, heightPercent) + t.top - 1 : t.B - 3;
    return t;
}

INK_MARK_PLACEMENT PlaceInkMark(const INK_TANK_LAYOUT& tank, bool bottomAligned, bool nearEnd, int clientTop,
                                int clientBottom, const INK_MARK_VARIANT (&variants)[kInkMarkVariants]) {
    const LIMITS limits = {tank, bottomAligned, nearEnd, clientTop, clientBottom - 2};
    // Passes 1 and 2 try A, B and C with the variant chosen by width, then by
    // width and height; pass 3 tries D with the variant chosen by width.
    for (int pass = 1; pass <= 3; ++pass) {
        const Fit fit = pass == 2 ? Fit::WidthAndHeight : Fit::Width;
        const CHOICE c = ChooseVariant(variants, fit, tank.right, limits.cb - tank.top - 17);
        INK_MARK_PLACEMENT p = {};
        bool placed = false;
        if (pass < 3) {
            if (!c.loaded) continue;
            // Each attempt that succeeds sets all of the label top, bitmap top and code.
            placed = TryInside(limits, c.size, p) || TryBelow(limits, c.size, p) || TryAbove(limits, c.size, p);
        } else {
            placed = TryAnywhere(limits, c.size, c.loaded, p);
        }
        if (!placed) continue;
        p.nPass = pass;
        p.nVariant = c.k;
        p.nSize = c.size;
        return p;
    }
    return INK_MARK_PLACEMENT{};
}
