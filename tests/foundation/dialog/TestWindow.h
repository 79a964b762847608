// Windows for the control tests: a visible top-level host at the screen's
// top-left corner, its child controls, and reading back what was painted.
#pragma once
#include <windows.h>

#include "tests/support/MessageCounter.h"
#include "tests/support/Wait.h"  // PumpMessages

class CTestHost {
public:
    CTestHost(int width, int height);
    ~CTestHost();
    CTestHost(const CTestHost&) = delete;
    CTestHost& operator=(const CTestHost&) = delete;
    HWND Get() const { return m_hwnd; }
    // A child control of `className` at (x, y) in the host's client area.
    HWND AddChild(const char* className, DWORD style, int x, int y, int width, int height, int id = 0) const;

private:
    HWND m_hwnd;
};

// Paints whatever is pending for the window and its children.
void PaintNow(HWND hwnd);
// The colour on screen at a client position of the window.
COLORREF PixelAt(HWND hwnd, int x, int y);
SIZE ClientSize(HWND hwnd);
// The module that holds the tests' dialog templates and bitmaps.
HINSTANCE TestModule();
// Removes a WM_QUIT left in the queue by an earlier test.
void DiscardQuit();
