/*
 * Exchanges do no work and return 0; a release nulls both pointers, or neither when the
 * application holds no session.
 */
#include "monitor/PrinterData.h"
#include "monitor/MonitorApp.h"
#include "monitor/MonitorSession.h"

int ExchangePrinterData(CMonitorSession* session, int request, int* size) {
    (void)session;
    (void)request;
    (void)size;
    return 0;
}

void ReleasePrinterData(void** data) {
    CMonitorSession* session = TheApp().GetSession();
    if (!session) return;
    session->m_pPrinterData = nullptr;
    if (data) *data = nullptr;
}
