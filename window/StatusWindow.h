// What the export layer sees of the status window: one call that runs it for a
// printer to its end on the caller's thread. The controller itself (Detail.h)
// stays inside this folder.
#pragma once
#include <windows.h>

#include "window/DetailServices.h"

struct STATUS_WINDOW_REQUEST {
    int nRequest;               // PrStartView's dialog type, 1 to 4
    const void* pRequestBlock;  // the caller's request block, or null; read while the window starts
    HINSTANCE hResource;        // the resource library the window takes its template and texts from
    DETAIL_SERVICES services;   // what the window takes from the monitoring interface
    const char* pszLocalName;
    const char* pszNetworkName;
    const char* pszDriverName;  // the printer profile's; names the support link keys
    const char* pszProfileName;
    const char* pszSetupFile;
};

// The window's exit code (1 or 2; 2 also when it cannot start, -1 when its
// template cannot be shown), or kStatusWindowNotMade when there was no memory
// for it.
int RunStatusWindow(const STATUS_WINDOW_REQUEST& request);
constexpr int kStatusWindowNotMade = -2;
