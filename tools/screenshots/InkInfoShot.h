// The ink information dialog's picture: the real dialog (template 106) over a
// channel to the simulated printer, which answers its "ii" request with the chip
// data of two cartridges that the setup file's lists name.
#pragma once
#include <windows.h>

#include <string>

#include "tools/screenshots/WindowCapture.h"

// The file name of the picture.
extern const char kInkInfoShotName[];

// Writes the scenario and the setup file into dir (a folder of the caller's),
// runs the dialog until its cells are filled and captures it.
bool RenderInkInfo(HINSTANCE resources, const std::string& dir, CAPTURED_IMAGE* image);
