#include "monitor/MonitorApp.h"

#include <utility>

#include "foundation/AppContext.h"
#include "foundation/Trace.h"
#include "monitor/MonitorSession.h"
#include "resources/ResourceIds.h"
#include <cstdlib>

namespace {
int g_nDefaultPollingInterval = 10;
}

CMonitorApp::CMonitorApp() : m_nLastStatusNo(-1) {
    SetDriverKeyText(CRefString());
    SetTraceSwitch(ReadTraceSwitchFromRegistry());
}

// A session the host never ended goes with the library.
CMonitorApp::~CMonitorApp() = default;

bool CMonitorApp::StartSession(std::unique_ptr<CMonitorSession> session) {
    // With a session already running, the one passed in is destroyed and the answer is still true.
    if (!m_pSession) m_pSession = std::move(session);
    return m_pSession != nullptr;
}

void CMonitorApp::EndSession() { m_pSession.reset(); }

BOOL CMonitorApp::InitInstance(HINSTANCE instance) {
    SetModuleInstance(instance);
    ::SetResourceInstance(instance);
    char text[16] = {0};
    int interval = 0;
    if (LoadStringA(instance, IDS_DEFAULT_TIMER, text, sizeof(text)) > 0) interval = atoi(text);
    // Text that is no number reads as 0, so it falls back to 10 like 1 or 61; 2 and 60 are kept.
    g_nDefaultPollingInterval = (interval < 2 || interval > 60) ? 10 : interval;
    return TRUE;
}

HINSTANCE CMonitorApp::GetModuleInstance() const { return ::GetModuleInstance(); }
HINSTANCE CMonitorApp::GetResourceInstance() const { return ::GetResourceInstance(); }
void CMonitorApp::SetResourceInstance(HINSTANCE instance) { ::SetResourceInstance(instance); }

int GetDefaultPollingInterval() { return g_nDefaultPollingInterval; }

namespace {
CMonitorApp g_theApp;
}

CMonitorApp& TheApp() { return g_theApp; }
