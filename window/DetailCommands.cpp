// CDetail: the printer and job commands of the window's buttons, the status
// record's support and the service call message. A command disables its
// buttons before it sends anything; the printer's later answer (WM_ZBAPI_READ)
// or the next job update brings them back.
#include "window/Detail.h"

#include <cstring>

#include "foundation/AppContext.h"
#include "foundation/DriverKey.h"
#include "foundation/Handle.h"
#include "foundation/RegistryKey.h"
#include "foundation/RegistryPaths.h"
#include "foundation/SetupFile.h"
#include "foundation/Trace.h"
#include "progress/GuideDialog.h"
#include "link/JobData.h"
#include "resources/ResourceIds.h"
#include "status/DialogCondition.h"
#include "window/InkUtility.h"

#include <shellapi.h>

namespace {

constexpr char kServiceCallCaption[] = "Service Call Error!";

typedef int (CCommandChannel::*PFN_PRINTER_COMMAND)(char** reply);

// Sends one printer command and traces the answer that came at once. Without a
// channel (the window has ended) nothing is sent.
void SendPrinterCommand(CCommandChannel* channel, PFN_PRINTER_COMMAND send, const CTraceScope& scope,
                        const char* format) {
    if (!channel) return;
    char* reply = nullptr;
    (channel->*send)(&reply);
    scope.Write(format, reply ? reply : "(null)");
    CCommandChannel::FreeReply(reply);
}

// dir, a backslash unless dir is empty or ends with one, then name; false when
// the whole does not fit in MAX_PATH bytes (a shortened path would name another
// file).
bool BuildUtilityPath(const char* dir, const char* name, char* path) {
    const size_t dirLength = strlen(dir);
    const bool separator = dirLength > 0 && dir[dirLength - 1] != '\\';
    const size_t length = dirLength + (separator ? 1 : 0) + strlen(name);
    if (length >= MAX_PATH) return false;
    memcpy(path, dir, dirLength);
    size_t at = dirLength;
    if (separator) path[at++] = '\\';
    memcpy(path + at, name, strlen(name) + 1);
    return true;
}

}  // namespace

void CDetail::OnOK() {
    CTraceScope scope("IDOK");
    const int popup = m_dialogView.GetDialogType() == DIALOG_TYPE_POPUP;
    switch (m_dialogView.GetOkButtonId()) {
    case IDS_STOP:
        scope.Write("ButtonType : IDS_STOP\n");
        m_dialogView.EnableOkButtons(0);
        if (popup) CancelCurrentJob(&scope);
        return;
    case IDS_DISCHARGE_PAPER:
        scope.Write("ButtonType : IDS_DISCHARGE_PAPER\n");
        m_dialogView.EnableOkButtons(0);
        SendPrinterCommand(m_pCommandChannel.get(), &CCommandChannel::SendPaperJamRecovery, scope,
                           "ReturnFromPaperJam : Command Reply : %s\n");
        return;
    case IDS_INK_CANCEL:
        scope.Write("ButtonType : IDS_INK_CANCEL\n");
        m_dialogView.EnableOkButtons(0);
        SendPrinterCommand(m_pCommandChannel.get(), &CCommandChannel::SendReset, scope,
                           "Printer Reset : Command Reply : %s\n");
        if (popup) CancelCurrentJob(&scope);
        return;
    default: break;
    }
    // The plain OK button: with no job listed the window closes, else it hides
    // and goes on following the jobs.
    if (m_progressMeter.GetJobCount() <= 0) {
        EndWindow(1);
        return;
    }
    m_bAutomatic = 1;
    m_dialogView.ChangeDialogType(DIALOG_TYPE_HIDEPROGRESS);
}

void CDetail::CancelCurrentJob(const CTraceScope* scope) {
    PROGRESS_INFO job;
    m_currentJob.GetRecord(&job);
    if (scope) scope->Write("Job Cancel\n");
    m_currentJob.SetFollow(0);
    if (scope) scope->Write("  Job ID : 0x%08X\n", static_cast<unsigned>(job.dwJobId));
    m_progressMeter.RequestJobCommand(job.dwJobId, JOB_COMMAND_STOP);
}

void CDetail::OnSubButton() {
    CTraceScope scope("IDC_SUB_BTN");
    m_dialogView.EnableOkButtons(0);
    SendPrinterCommand(m_pCommandChannel.get(), &CCommandChannel::SendPaperOutRecovery, scope,
                       "ReturnFromPaperOut : Command Reply : %s\n");
}

void CDetail::OnJobCancelButton(const char* scopeName) {
    CTraceScope scope(scopeName);
    m_dialogView.EnableStopButtons(0);
    m_dialogView.EnablePauseButton(0);
    CancelCurrentJob(nullptr);
}

void CDetail::OnPauseButton() {
    CTraceScope scope("IDC_PRNPAUSE_BTN");
    m_dialogView.EnablePauseButton(0);
    PROGRESS_INFO job;
    m_currentJob.GetRecord(&job);
    if (job.dwJobStatus & JOBSTATUS_PAUSED)
        m_progressMeter.RequestResume(job.dwJobId);
    else
        m_progressMeter.RequestPause(job.dwJobId);
}

void CDetail::OnSupportButton() {
    // After Cleanup there is no record, and no polling to hold back.
    if (!m_pPrinterStatus || !m_pStatusChannel) return;
    STATUS_SUPPORT support = {SUPPORT_NONE, CRefString(), nullptr, 0};
    if (m_pPrinterStatus->GetSupport(&support) == SUPPORT_NONE) return;

    // No status tick while the support runs: the utility may keep the printer
    // busy, and a layout change under it would pull the window away.
    KillTimerId(&m_nStatusTimer);
    const int automatic = m_bAutomatic;
    m_bAutomatic = 0;
    switch (support.nKind) {
    case SUPPORT_HTML: ShellExecuteA(m_hWnd, nullptr, support.strPath, nullptr, nullptr, SW_SHOWNORMAL); break;
    case SUPPORT_RESOURCE: RunGuideDialog(support.hResource); break;
    case SUPPORT_LOCAL_UTILITY:
    case SUPPORT_NETWORK_UTILITY: RunInkUtility(support); break;
    default: break;
    }
    m_bAutomatic = automatic;
    // The status is read again at once; unless the window ended meanwhile.
    if (m_pStatusChannel) StartStatusTimer(kStatusSoonMs);
}

void CDetail::RunInkUtility(const STATUS_SUPPORT& support) {
    char installPath[MAX_PATH] = "";
    {
        // A value that is there but cannot be read within MAX_PATH names a
        // directory all the same: the bare name would load some other file.
        CRegistryKey driverKey(HKEY_LOCAL_MACHINE, GetDriverKeyText());
        if (driverKey.IsOpen() && !driverKey.ReadStringTo(kDriverInstallPath, installPath, sizeof(installPath)) &&
            driverKey.ValueSize(kDriverInstallPath) > 0)
            return;
    }
    char utility[MAX_PATH] = "";
    if (ReadLanguageString("UTILITY", utility, sizeof(utility), m_strSetupFile) != 0) return;
    char path[MAX_PATH];
    if (!BuildUtilityPath(installPath, utility, path)) return;

    CModule module(LoadLibraryA(path));
    if (!module) return;
    char driverName[MAX_PATH] = "";
    GetPrivateProfileStringA(m_strProfileName, "DRVNAME", "", driverName, sizeof(driverName), m_strSetupFile);
    if (support.nKind == SUPPORT_LOCAL_UTILITY) {
        PFN_UtInkReplacement pfn =
            reinterpret_cast<PFN_UtInkReplacement>(GetProcAddress(module.Get(), kUtInkReplacement));
        if (pfn) pfn(m_strLocalName, driverName, m_strNetworkName, m_strProfileName);
    } else {
        PFN_WndInkReplacement pfn =
            reinterpret_cast<PFN_WndInkReplacement>(GetProcAddress(module.Get(), kWndInkReplacement));
        if (pfn) pfn(m_strLocalName, driverName, m_strNetworkName, m_strProfileName, support.wValue);
    }
}

void CDetail::OnServiceCall() {
    CRegistryKey key(HKEY_CURRENT_USER, kServiceCallKey);
    if (!key.IsOpen()) return;
    char text[MAX_PATH] = "";
    if (!key.ReadStringTo(PrinterName(), text, sizeof(text)) || !text[0]) return;
    MessageBoxA(m_hWnd, text, kServiceCallCaption, MB_ICONINFORMATION);
}
