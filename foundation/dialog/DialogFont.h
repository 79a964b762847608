// Dialog font replacement for double-byte systems, and reading window texts.
#pragma once
#include <windows.h>
#include "foundation/RefString.h"

// On a double-byte system, replaces the dialog's "MS Sans Serif" or "Helv"
// font by the stock GUI font at the same point size and sets it into the
// dialog. Returns the new font (the caller owns it) or null when the dialog
// keeps its own font; single-byte systems always keep it.
HFONT FixDialogFont(HWND dialog);

// The replacement itself, without the double-byte test: the font that
// FixDialogFont would make for this dialog, not yet set into it. Null when the
// dialog's font is kept.
HFONT CreateReplacementDialogFont(HWND dialog);

// The whole window text, of any length.
void GetWindowTextString(HWND hwnd, CRefString& text);
