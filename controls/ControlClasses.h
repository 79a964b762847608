// Registration of the library's own window classes, "VKInkMeterLIB" and
// "VKTrackBarLIB". Both share one WNDCLASS and are registered and unregistered
// together, under the module their dialogs come from (the resource library).
#pragma once
#include <windows.h>

// Registers the ink meter class, then the track bar class; what RegisterClassA
// answers is not looked at, and the result is always 1. A null instance means
// the resource instance.
int RegisterControlClasses(HINSTANCE instance);
// Unregisters both; the result is that of the track bar class.
BOOL UnregisterControlClasses(HINSTANCE instance);
