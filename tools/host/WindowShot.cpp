/*
 * Takes the picture in a fixed order: probe that the window's thread answers, force a repaint,
 * wait briefly, copy the pixels, write the file. The first step that fails returns at once with
 * its own text in *error, which is left untouched on success.
 */
#include "tools/host/WindowShot.h"

#include <cstdio>

#include "tools/screenshots/PngFile.h"
#include "tools/screenshots/WindowCapture.h"

bool SaveWindowShot(HWND window, const std::string& path, std::string* error) {
    DWORD_PTR answer = 0;
    const UINT kAnswerMs = 1000;
    // The probe comes first because the redraw below has no time limit of its own.
    if (!SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, kAnswerMs, &answer)) {
        *error = "the window does not answer";
        return false;
    }
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    // What the window's thread paints after the redraw is posted to it: a moment for it.
    Sleep(150);
    CAPTURED_IMAGE image;
    if (!CaptureWindow(window, &image)) {
        *error = "the window could not be captured";
        return false;
    }
    if (!WritePngFile(path, image.nWidth, image.nHeight, image.rgb.data(), size_t(image.nWidth) * 3)) {
        char text[64];
        snprintf(text, sizeof text, "cannot write the file (error %lu)", static_cast<unsigned long>(GetLastError()));
        *error = text;
        return false;
    }
    return true;
}
