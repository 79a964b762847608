// Messages the bidirectional library posts to the window handed to ZBSetOption.
#pragma once
#include <windows.h>

const UINT WM_ZBAPI_READ = WM_USER + 0x01;    // 0x401, option 3
const UINT WM_ZBAPI_STATUS = WM_USER + 0x02;  // 0x402, option 4
