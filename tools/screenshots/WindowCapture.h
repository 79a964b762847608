// A window's picture, frame and caption included, as 24-bit RGB rows; and the
// dialogs' way to it: placed at one corner, painted, then copied.
#pragma once
#include <windows.h>

#include <vector>

struct CAPTURED_IMAGE {
    int nWidth = 0;
    int nHeight = 0;
    std::vector<unsigned char> rgb;  // nHeight rows of nWidth * 3 bytes, top row first
};

// Copies what the window shows from its window DC. -> false when the window
// has no size or a GDI call fails.
bool CaptureWindow(HWND hwnd, CAPTURED_IMAGE* image);

// Where the dialogs are placed for their pictures (screen pixels).
const int kCaptureX = 16;
const int kCaptureY = 16;

// Paints everything that is pending for a moment (150 ms), timers left alone
// (animated pictures stay in their first frame), then captures the window.
bool SettleAndCapture(HWND hwnd, CAPTURED_IMAGE* image);
// The same with the window moved to (kCaptureX, kCaptureY) first.
bool PlaceAndCapture(HWND hwnd, CAPTURED_IMAGE* image);
