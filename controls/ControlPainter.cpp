/*
 * Turns drawing steps into GDI calls on the DC given at construction. A coloured line or shape
 * makes its own pen or brush, selects it in a local scope and draws; when GDI cannot create the
 * object the step is skipped. Outline steps make no pen and depend on the one the constructor left
 * selected.
 */
#include "controls/ControlPainter.h"

// m_selectOutline reads m_outline, so the class must declare m_outline first; destruction in
// reverse then ends the selection before the pen is deleted.
CControlPainter::CControlPainter(HDC hdc)
    : m_hdc(hdc), m_outline(CreatePen(PS_SOLID, 1, GetSysColor(COLOR_WINDOWTEXT))),
      m_selectOutline(hdc, m_outline.Get()) {}

void CControlPainter::Line(int x0, int y0, int x1, int y1, COLORREF colour) {
    CGdiObject pen(CreatePen(PS_SOLID, 1, colour));
    if (!pen) return;
    CSelectObject select(m_hdc, pen.Get());
    MoveToEx(m_hdc, x0, y0, nullptr);
    LineTo(m_hdc, x1, y1);
}

void CControlPainter::OutlineLine(int x0, int y0, int x1, int y1) {
    MoveToEx(m_hdc, x0, y0, nullptr);
    LineTo(m_hdc, x1, y1);
}

void CControlPainter::PolyLine(const POINT* points, int count, COLORREF colour) {
    if (count < 2) return;
    CGdiObject pen(CreatePen(PS_SOLID, 1, colour));
    if (!pen) return;
    CSelectObject select(m_hdc, pen.Get());
    MoveToEx(m_hdc, points[0].x, points[0].y, nullptr);
    for (int i = 1; i < count; ++i) LineTo(m_hdc, points[i].x, points[i].y);
}

void CControlPainter::Rect(int left, int top, int right, int bottom, COLORREF brush) {
    CGdiObject b(CreateSolidBrush(brush));
    if (!b) return;
    CSelectObject select(m_hdc, b.Get());
    Rectangle(m_hdc, left, top, right, bottom);
}

void CControlPainter::Polygon(const POINT* points, int count, COLORREF brush) {
    CGdiObject b(CreateSolidBrush(brush));
    if (!b) return;
    CSelectObject select(m_hdc, b.Get());
    ::Polygon(m_hdc, points, count);
}

void CControlPainter::Pixel(int x, int y, COLORREF colour) { SetPixelV(m_hdc, x, y, colour); }

void CControlPainter::OutlinePixel(int x, int y) { SetPixelV(m_hdc, x, y, GetSysColor(COLOR_WINDOWTEXT)); }
