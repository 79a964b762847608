// The session of the exported interface: the two channels that PrGetChannel
// opened and the caller's notification window value.
#pragma once
#include <windows.h>

class CMonitorSession {
public:
    explicit CMonitorSession(DWORD notifyWindow);
    virtual ~CMonitorSession();
    CMonitorSession(const CMonitorSession&) = delete;
    CMonitorSession& operator=(const CMonitorSession&) = delete;

    DWORD m_dwMainChannelId;
    DWORD m_dwSubChannelId;
    int m_nMainHandle;
    int m_nSubHandle;
    void* m_pPrinterData;
    DWORD m_dwNotifyWindow;
};
