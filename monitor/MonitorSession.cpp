/*
 * Starts a session with no channels or data, and on destruction hands non-null printer data to
 * ReleasePrinterData.
 */
#include "monitor/MonitorSession.h"
#include "monitor/PrinterData.h"

CMonitorSession::CMonitorSession(DWORD notifyWindow)
    : m_dwMainChannelId(0), m_dwSubChannelId(0), m_nMainHandle(0), m_nSubHandle(0), m_pPrinterData(nullptr),
      m_dwNotifyWindow(notifyWindow) {}

CMonitorSession::~CMonitorSession() {
    if (m_pPrinterData) ReleasePrinterData(&m_pPrinterData);
}
