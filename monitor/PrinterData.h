// The printer-data exchange of the session's sub channel. No data moves over it:
// the exchange reports success and the session's data pointer stays null.
#pragma once
#include <windows.h>

class CMonitorSession;

int ExchangePrinterData(CMonitorSession* session, int request, int* size);
// Forgets the session's printer data; nothing is freed because nothing was handed out.
void ReleasePrinterData(void** data);
