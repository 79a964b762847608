// What the status window takes from the monitoring interface above it: the
// notification decision, the ComStatus value under the printer's monitoring
// target and the default polling interval. The caller of the window (the
// PrStartView export) fills this in, so that the window layer does not reach
// up into the monitor layer.
#pragma once
#include <windows.h>

struct DETAIL_SERVICES {
    // 0 decided (*sound, *notify set); non-zero: no decision possible.
    int (*pfnQueryNotification)(const char* localName, const char* networkName, int notifyItem,
                                int* sound, int* notify);
    // The value; 2 when it is missing, 1 when the printer has no target.
    DWORD (*pfnReadComStatus)(const char* localName, const char* networkName);
    void (*pfnWriteComStatus)(const char* localName, const char* networkName, DWORD value);
    // Seconds between polls when the monitoring target names none.
    int nDefaultPollingInterval;
};
