// A picture of the status window, saved as a PNG file while the window runs
// on its own thread (the host's screenshots of each state change).
#pragma once
#include <windows.h>

#include <string>

// Asks the window to paint (bounded: a window whose thread does not answer
// within a second is not captured), copies it and writes the PNG file.
// -> false with *error set when it could not.
bool SaveWindowShot(HWND window, const std::string& path, std::string* error);
