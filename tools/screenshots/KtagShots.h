// The cartridge chip check's result dialog for the dialog screenshots: its two
// pages for a black cartridge that failed, captured from inside its own loop.
#pragma once
#include <string>

#include "tools/screenshots/WindowCapture.h"

// Runs the result dialog (template 107 of the resource library) and captures
// both pages; true when both were captured.
bool CaptureKtagResult(CAPTURED_IMAGE* firstPage, CAPTURED_IMAGE* secondPage);
