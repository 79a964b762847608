// Drawing steps of the control classes over one DC: lines, rectangles and
// polygons in system or ink colours. Every pen and brush is made for its step
// and deleted right after it; the outline pen (one pixel of COLOR_WINDOWTEXT)
// stays selected for the painter's life and outlines rectangles and polygons.
#pragma once
#include <windows.h>
#include "foundation/Handle.h"

class CControlPainter {
public:
    explicit CControlPainter(HDC hdc);
    CControlPainter(const CControlPainter&) = delete;
    CControlPainter& operator=(const CControlPainter&) = delete;

    HDC Dc() const { return m_hdc; }
    // MoveToEx A, LineTo B: B itself is not drawn.
    void Line(int x0, int y0, int x1, int y1, COLORREF colour);
    void OutlineLine(int x0, int y0, int x1, int y1);
    // Continues a polyline from the current point in the outline pen's place.
    void PolyLine(const POINT* points, int count, COLORREF colour);
    // Rectangle with the outline pen and a brush of the colour.
    void Rect(int left, int top, int right, int bottom, COLORREF brush);
    void Polygon(const POINT* points, int count, COLORREF brush);
    void Pixel(int x, int y, COLORREF colour);
    void OutlinePixel(int x, int y);

    static COLORREF Sys(int index) { return GetSysColor(index); }

private:
    HDC m_hdc;
    CGdiObject m_outline;
    CSelectObject m_selectOutline;
};
