// The process-wide application object shared by the exports: the printer
// profile, the current monitor session and the last reported status number.
#pragma once
#include <memory>

#include "monitor/PrinterProfile.h"

class CMonitorSession;

class CMonitorApp {
public:
    CMonitorApp();
    ~CMonitorApp();
    CMonitorApp(const CMonitorApp&) = delete;
    CMonitorApp& operator=(const CMonitorApp&) = delete;

    // Process attach: stores the module as module and resource instance and
    // computes the default polling interval. Always succeeds.
    virtual BOOL InitInstance(HINSTANCE instance);

    HINSTANCE GetModuleInstance() const;
    HINSTANCE GetResourceInstance() const;
    void SetResourceInstance(HINSTANCE instance);

    CPrinterProfile& GetProfile() { return m_profile; }
    CMonitorSession* GetSession() const { return m_pSession.get(); }
    // A session that runs already stays; false when none runs after the call.
    bool StartSession(std::unique_ptr<CMonitorSession> session);
    void EndSession();
    int GetLastStatusNo() const { return m_nLastStatusNo; }
    void SetLastStatusNo(int statusNo) { m_nLastStatusNo = statusNo; }

private:
    CPrinterProfile m_profile;
    std::unique_ptr<CMonitorSession> m_pSession;
    int m_nLastStatusNo;
};

CMonitorApp& TheApp();

// Seconds between status reads when nothing is configured: string 1340 of the
// library's own module, or 10 when it is missing or outside 2..60.
int GetDefaultPollingInterval();
