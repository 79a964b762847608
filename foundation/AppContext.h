// Process-wide values that every layer reads: the library's own module, the
// module that resources come from, and the driver key text of the status window.
#pragma once
#include "foundation/RefString.h"

HINSTANCE GetModuleInstance();
void SetModuleInstance(HINSTANCE instance);
// The module strings, dialogs and icons are taken from: the library itself,
// except while the status window runs with the resource library loaded.
HINSTANCE GetResourceInstance();
void SetResourceInstance(HINSTANCE instance);
// The driver key's path (DriverKeyPath), set by the status window; empty at load.
CRefString& DriverKeyText();
