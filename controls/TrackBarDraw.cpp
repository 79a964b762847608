#include "controls/TrackBarDraw.h"
#include "controls/ControlPainter.h"
#include "controls/TrackBar.h"

namespace {

constexpr int kTickLength = 3;
constexpr int kEndTickLength = 4;  // the ends and the mark

void DrawChannel(CControlPainter& p, const TRACKBAR_RECORD& r) {
    const int y = r.nBaselineY;
    const int x1 = r.rcClient.left + r.nLeftMargin / 2;
    const int x2 = r.rcClient.right - r.nLeftMargin / 2 - r.bShortened;
    const POINT sunken[] = {{x2, y - 1}, {x1, y - 1}, {x1, y + 2}};
    p.PolyLine(sunken, 3, CControlPainter::Sys(COLOR_BTNSHADOW));
    const COLORREF highlight = CControlPainter::Sys(COLOR_BTNHIGHLIGHT);
    p.Line(x1, y + 2, x2 + 1, y + 2, highlight);
    p.Line(x2, y - 1, x2, y + 2, highlight);
    p.OutlineLine(x1 + 1, y, x2 - 1, y);
}

void DrawTicks(CControlPainter& p, const TRACKBAR_RECORD& r) {
    const int top = r.nBaselineY - r.nThumbC + 14;
    if (r.bShowAllTicks == 1 && r.nTickFrequency > 0) {
        // Positions that share a pixel (compressed tracks) share one tick.
        int lastX = -1;
        for (int32_t p0 = 0; p0 < r.nRange; p0 += r.nTickFrequency) {
            const int x = TrackPositionToX(r, p0);
            if (x != lastX) p.OutlineLine(x, top, x, top + kTickLength);
            lastX = x;
            if (p0 > r.nRange - r.nTickFrequency) break;  // the next step would pass the range
        }
    }
    int ends[3] = {0, r.nRange, r.nMark};
    const int count = r.nMark > 0 && r.nMark <= r.nRange ? 3 : 2;
    for (int i = 0; i < count; ++i) {
        const int x = TrackPositionToX(r, ends[i]);
        p.OutlineLine(x, top, x, top + kEndTickLength);
    }
}

// The thumb: flat on top, pointing down. h is half its width.
struct THUMB {
    int x, top, shoulder, point, h;
};

THUMB ThumbOf(const TRACKBAR_RECORD& r) {
    THUMB t;
    t.x = r.nThumbX;
    t.h = 5 - r.nThumbA;
    t.top = r.nBaselineY + r.nThumbB - 8;
    t.point = r.nBaselineY - r.nThumbC + 13;
    t.shoulder = t.point - t.h;
    return t;
}

// Disabled or held: a checkerboard of highlight pixels over the face, inside the outline.
void DrawCheckeredThumb(CControlPainter& p, const THUMB& t) {
    const COLORREF face = CControlPainter::Sys(COLOR_BTNFACE);
    const COLORREF highlight = CControlPainter::Sys(COLOR_BTNHIGHLIGHT);
    for (int y = t.top + 1; y < t.point; ++y) {
        const int half = y <= t.shoulder ? t.h : t.h - (y - t.shoulder);
        for (int x = t.x - half + 1; x <= t.x + half - 1; ++x) p.Pixel(x, y, ((x + y) & 1) ? highlight : face);
    }
}

void DrawThumb(CControlPainter& p, const TRACKBAR_RECORD& r) {
    const THUMB t = ThumbOf(r);
    const COLORREF face = CControlPainter::Sys(COLOR_BTNFACE);
    if (r.bEnabled && !r.bDragging) {
        // The face under the thumb only needs covering where the channel runs.
        for (int y = r.nBaselineY - 1; y <= r.nBaselineY + 2; ++y)
            p.Line(r.nThumbX + r.nThumbA - 4, y, r.nThumbX - r.nThumbA + 5, y, face);
    } else {
        DrawCheckeredThumb(p, t);
    }
    const COLORREF highlight = CControlPainter::Sys(COLOR_BTNHIGHLIGHT);
    const COLORREF shadow = CControlPainter::Sys(COLOR_BTNSHADOW);
    // Top and right edges: highlight outside, face inside.
    p.Line(t.x - t.h, t.top, t.x + t.h + 1, t.top, highlight);
    p.Line(t.x + t.h, t.top, t.x + t.h, t.shoulder + 1, highlight);
    p.Line(t.x - t.h + 1, t.top + 1, t.x + t.h, t.top + 1, face);
    p.Line(t.x + t.h - 1, t.top + 1, t.x + t.h - 1, t.shoulder + 1, face);
    // Left edge and both slopes down to the point: shadow inside, window text outside.
    const POINT inner[] = {
        {t.x - t.h + 1, t.top + 1}, {t.x - t.h + 1, t.shoulder}, {t.x, t.point - 1}, {t.x + t.h - 1, t.shoulder}};
    p.PolyLine(inner, 4, shadow);
    const POINT outer[] = {{t.x - t.h, t.top}, {t.x - t.h, t.shoulder}, {t.x, t.point}, {t.x + t.h, t.shoulder}};
    p.PolyLine(outer, 4, CControlPainter::Sys(COLOR_WINDOWTEXT));
    p.OutlinePixel(t.x, t.point);
}

}  // namespace

void DrawTrackBar(HDC dc, HWND trackBar) {
    const TRACKBAR_RECORD* info = TrackBarRecordOf(trackBar);
    if (!info) return;
    CControlPainter painter(dc);
    DrawChannel(painter, *info);
    DrawTicks(painter, *info);
    DrawThumb(painter, *info);
    if (info->bFocus) {
        const RECT client = {info->rcClient.left, info->rcClient.top, info->rcClient.right, info->rcClient.bottom};
        DrawFocusRect(dc, &client);
    }
}
