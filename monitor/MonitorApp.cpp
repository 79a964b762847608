#include "monitor/MonitorApp.h"
#include "foundation/AppContext.h"
#include "foundation/Trace.h"
#include "resources/ResourceIds.h"
#include <cstdlib>

namespace {
int g_nDefaultPollingInterval = 10;
}

CMonitorApp::CMonitorApp() : m_pSession(nullptr), m_nLastStatusNo(-1) {
    DriverKeyText() = "";
    SetTraceSwitch(ReadTraceSwitchFromRegistry());
}

CMonitorApp::~CMonitorApp() = default;

BOOL CMonitorApp::InitInstance(HINSTANCE instance) {
    SetModuleInstance(instance);
    ::SetResourceInstance(instance);
    char text[16] = {0};
    int interval = 0;
    if (LoadStringA(instance, IDS_DEFAULT_TIMER, text, sizeof(text)) > 0) interval = atoi(text);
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
