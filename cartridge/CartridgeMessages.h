// Window messages of the cartridge dialogs besides the bidirectional library's
// WM_ZBAPI_READ (link/LinkMessages.h).
#pragma once
#include <windows.h>

// The chip check sends it to itself to compare the decoded cartridges.
const UINT WM_USERKTAGCHECK = WM_USER + 0x08;  // 0x408
