// The preferences dialog's side of shared printer monitoring: checkbox 208, the
// bidirectional library's setup program that switches its monitoring agent,
// and the job-progress service, which is checked and repaired whenever the
// dialog opens.
#include "prefs/PreferenceDialog.h"

#include "foundation/Trace.h"
#include "prefs/ServiceInstall.h"
#include "prefs/SharedMonitoring.h"
#include "resources/PreferenceIds.h"

namespace {

// GetServiceState: -2 no service control manager, -1 no service, 0 its status
// cannot be read, 1 stopped, 2 running.
const int kServiceMissing = -1;
const int kServiceUnreadable = 0;

}  // namespace

void CPreferenceDialog::ReadSharedMonitoring() {
    m_nSharedAtStart = m_nSharedShown = ReadSharedMonitoringState(m_szDriverName);
}

// The first-generation library's agent cannot work beside NWLINK on the 9x family.
int CPreferenceDialog::IsNwlinkConflict() const {
    return m_environment.dwPlatformId != VER_PLATFORM_WIN32_NT && HasNwlinkProtocol() &&
           !IsSecondGenerationLibrary(m_szDriverName);
}

void CPreferenceDialog::CheckSharedMonitoringAtStart() {
    CTraceScope scope("CPreferenceDialog::CheckSharedMonitoringAtStart");
    if (m_environment.dwPlatformId != VER_PLATFORM_WIN32_NT && m_nSharedShown == 1 && IsNwlinkConflict()) {
        ShowMessage(IDS_PREF_NWLINK_CONFLICT);
        RunLibrarySetup(0, m_hWnd, m_szProfileName, m_szSetupFile);
        m_nSharedAtStart = m_nSharedShown = 0;
        return;
    }
    if (m_environment.dwPlatformId == VER_PLATFORM_WIN32_NT && !m_environment.pfnIsAdministrator()) {
        HWND box = GetDlgItem(m_hWnd, IDC_SHARED_CHECK);
        SetWindowLongA(box, GWL_STYLE, GetWindowLongA(box, GWL_STYLE) | WS_DISABLED);
        m_bNotAdministrator = 1;
    }
    // The service is repaired whoever runs the dialog.
    const int service = GetServiceState();
    if (service > 0) {
        if (m_nSharedShown == 1)
            UpdateService(m_szDriverName, m_szProfileName);
        else
            InstallService(0, m_szDriverName, m_szProfileName);
    } else if ((service == kServiceMissing || service == kServiceUnreadable) && m_nSharedShown == 1) {
        InstallService(1, m_szDriverName, m_szProfileName);
    }
}

void CPreferenceDialog::OnSharedMonitoringClicked() {
    ReadCheckboxes();
    if (!m_nSharedShown) return;
    if (m_environment.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS && IsNwlinkConflict()) {
        ShowMessage(IDS_PREF_NWLINK_CONFLICT);
        m_nSharedShown = 0;
    }
    SetCheckboxes();
}

void CPreferenceDialog::ApplySharedMonitoring() {
    if (m_nSharedAtStart == m_nSharedShown) return;
    CTraceScope scope("CPreferenceDialog::ApplySharedMonitoring");
    RunLibrarySetup(m_nSharedShown, m_hWnd, m_szProfileName, m_szSetupFile);
    // Shared monitoring needs the service, so a missing one is installed when
    // it is switched on. Switched off, it needs none: installing it then would
    // only start a service the user has just declined, which the next opening
    // of the dialog removes again.
    if (m_nSharedShown == 1 && m_environment.dwPlatformId == VER_PLATFORM_WIN32_NT &&
        GetServiceState() == kServiceMissing)
        InstallService(1, m_szDriverName, m_szProfileName);
}

INT_PTR CPreferenceDialog::OnLibrarySetupAnswer(LPARAM lParam) {
    if (!(lParam & 1)) ShowMessage(IDS_PREF_SETUP_FAILED);
    return 0;
}
