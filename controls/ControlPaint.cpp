/*
 * Paints a control of either class through an off-screen bitmap, so that the window never shows a
 * half-drawn state. The background goes in first, then the drawing chosen by the window's class
 * name, and one BitBlt copies the result to the window.
 */
#include "controls/ControlPaint.h"
#include "controls/ControlCodes.h"
#include "controls/InkMeterDraw.h"
#include "controls/TrackBarDraw.h"
#include "foundation/Handle.h"
#include "foundation/dialog/DeviceContext.h"
#include <cstring>

namespace {

constexpr int kClassNameChars = 20;

// The background of both classes, one pixel beyond the right and bottom edges.
void FillBackground(HDC dc, const RECT& client) {
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    CGdiObject pen(CreatePen(PS_SOLID, 1, face));
    CGdiObject brush(CreateSolidBrush(face));
    CSelectObject selectPen(dc, pen.Get());
    CSelectObject selectBrush(dc, brush.Get());
    // Pen and brush share one colour, so the outline does not show.
    Rectangle(dc, client.left, client.top, client.right + 1, client.bottom + 1);
}

}  // namespace

void PaintControl(HWND control) {
    CWindowDC window(control);
    if (!window.Get()) return;
    RECT client;
    if (!GetClientRect(control, &client)) return;
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    if (width <= 0 || height <= 0) return;

    CMemoryDC memory(window.Get());
    // Made from the window's DC, since a new memory DC holds a monochrome bitmap and would yield
    // another one.
    CGdiObject bitmap(CreateCompatibleBitmap(window.Get(), width, height));
    if (!memory.Get() || !bitmap) return;
    {
        CSelectObject selectBitmap(memory.Get(), bitmap.Get());
        FillBackground(memory.Get(), client);

        char name[kClassNameChars] = "";
        GetClassNameA(control, name, kClassNameChars);
        // Any other name, even an empty one, is painted as an ink meter.
        if (std::strcmp(name, kTrackBarClassName) == 0)
            DrawTrackBar(memory.Get(), control);
        else
            DrawInkMeter(memory.Get(), control, client);

        BitBlt(window.Get(), client.left, client.top, width, height, memory.Get(), 0, 0, SRCCOPY);
    }
}
