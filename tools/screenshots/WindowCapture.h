// A window's picture, frame and caption included, as 24-bit RGB rows.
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
