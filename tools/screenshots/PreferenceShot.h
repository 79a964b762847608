// The preferences dialog (template 100) of a printer set up for the picture,
// captured while it runs its modal loop.
#pragma once
#include "tools/screenshots/WindowCapture.h"

// The setup file is written beside the program (where PWRES.DLL is) and
// removed again; the printer's monitoring target stays in the prefix.
bool RenderPreferences(CAPTURED_IMAGE* image);
