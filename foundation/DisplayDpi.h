// The display's resolution and the pixel sizes that follow it. Every pixel size
// of the user interface is given for 96 dots per inch; at another LOGPIXELSY it
// is scaled by it, and pictures come from the art drawn for the next resolution
// at or above it (ArtDpiIds.h), so that a picture is never scaled up.
#pragma once
#include <windows.h>

constexpr int kBaseDpi = 96;
// The resolutions the resource library's art is drawn for besides 96.
constexpr int kArtDpiMedium = 144;
constexpr int kArtDpiHigh = 192;

// LOGPIXELSY of the screen; 96 when it cannot be read.
int GetDisplayDpi();
// A size given for 96 DPI, at `dpi` (rounded to the nearest pixel).
int ScaleForDpi(int pixels, int dpi);
// The same at the display's resolution.
inline int ScaleToDisplay(int pixels) { return ScaleForDpi(pixels, GetDisplayDpi()); }
// The resolution of the art to take at `dpi`: 96, 144 or 192.
int ArtDpiFor(int dpi);
// The resource ID of a bitmap drawn for `artDpi` (ArtDpiIds.h): the ID itself at 96.
UINT ArtIdFor(UINT bitmapId, int artDpi);
