// CDetail: the status timers, the status tick, reading the status, the device ID
// reader and the notifications of the bidirectional library and the progress
// meter.
#include "window/Detail.h"

#include <process.h>

#include <new>

#include "foundation/RegistryKey.h"
#include "foundation/RegistryPaths.h"
#include "foundation/Trace.h"
#include "link/BidiExchange.h"
#include "link/ChannelIds.h"
#include "prefs/TargetValues.h"
#include "resources/ResourceIds.h"
#include "status/DialogCondition.h"
#include "status/StatusNumbers.h"
#include "window/DeviceId.h"

namespace {

// Status replies and device IDs: the library's answer of 0 to the size call
// means there is none, and an empty one is none either.
const BIDI_EXCHANGE_RULE kStatusRule = {SIZE_ANSWER_NOT_ZERO, 1, kMaxExchangeSize};
const BIDI_EXCHANGE_RULE kDeviceIdRule = {SIZE_ANSWER_MORE_DATA, 1, kMaxExchangeSize};

// value name        message
const struct { const char* pszValue; UINT nText; } kInstallationErrors[] = {
    {"RST_FREPLACE",   IDS_RST_FREPLACE},
    {"ERR_ZBAPIINUSE", IDS_ERR_ZBAPIINUSE},
    {"ERR_OTHERS",     IDS_ERR_OTHERS},
};

// The device ID reader's parameter block and result, process-wide.
struct DEVICE_ID_JOB {
    CDetail* pDetail;
    CRefString strModel;
};
DEVICE_ID_JOB g_deviceIdJob = {nullptr, CRefString()};

// 1 when the exchange brought a status reply, else the window's error code: 0
// the printer has none, -2 a distinct library failure or no memory, -1 any
// other failure.
int StatusReadError(const BIDI_EXCHANGE& ex) {
    switch (ex.nEnd) {
    case EXCHANGE_DONE: return ex.nSecond == 0 ? 0 : ex.nSize > 0 ? 1 : -1;
    case EXCHANGE_SIZE_FAILED: return ex.nFirst == ZB_ERR_STATUS_FAILURE ? -2 : -1;
    case EXCHANGE_NO_MEMORY: return -2;
    case EXCHANGE_DATA_OVERSIZE: return ex.nSecond == 0 ? 0 : -1;
    default: return -1;
    }
}

int NetworkFlag(const CBidiChannel* channel) {
    return channel && channel->IsSelected() && (channel->GetSelectedAttributes() & ZB_ATTR_NETWORK) ? 1 : 0;
}

}  // namespace

void CDetail::KillTimerId(UINT_PTR* id) {
    if (*id && m_hWnd) KillTimer(m_hWnd, *id);
    *id = 0;
}

void CDetail::StartStatusTimer(UINT ms) {
    KillTimerId(&m_nStatusTimer);
    m_nStatusTimer = SetTimer(m_hWnd, TIMER_STATUS, ms, nullptr);
}

void CDetail::ReplaceStatus(CStatusObject* record) {
    if (record) m_pPrinterStatus.reset(record);
}

CStatusObject* CDetail::MakeErrorRecord(int statusNo, int onSelectedChannel) {
    if (onSelectedChannel && m_pStatusChannel && m_pStatusChannel->IsSelected())
        return m_statusInfo.CreateStatusObject(m_pStatusChannel->GetSelectedID(), nullptr, 0, statusNo,
                                               NetworkFlag(m_pStatusChannel.get()));
    return m_statusInfo.CreateStatusObject(kStatusChannelIds[0], nullptr, 0, statusNo, 0);
}

int CDetail::ReadStatusErrorSetting() {
    if (m_nStatusErrorSetting < 0)
        m_nStatusErrorSetting = static_cast<int>(
            GetPrivateProfileIntA(m_strProfileName, "EnableGetStatusErr", 0, m_strSetupFile));
    return m_nStatusErrorSetting;
}

int CDetail::OnTimer(UINT_PTR id) {
    if (id == TIMER_DEFERRAL && m_nDeferralTimer) {
        PostMessageA(m_hWnd, WM_PROGRESSIF_WAIT, 0, static_cast<LPARAM>(m_dwDeferredJobId));
        KillTimerId(&m_nDeferralTimer);
        m_dwDeferredJobId = 0;
        return 0;
    }
    if ((id != TIMER_STATUS && id != TIMER_PROGRESS) || m_bTimerGuard) return 0;
    CTraceScope scope("WM_TIMER");
    m_bTimerGuard = 1;
    if (id == TIMER_STATUS) {
        scope.Write("Status Timer\n");
        KillTimerId(&m_nStatusTimer);
        StatusTimerProc();
        if (ShowAndCheck(1)) {
            // Seconds from the registry may be anything: keep the product in range.
            unsigned long long ms = m_bPrinting ? kStatusPrintingMs
                                                : static_cast<unsigned long long>(m_nPollingInterval) * 1000u;
            if (ms == 0 || ms > USER_TIMER_MAXIMUM) ms = USER_TIMER_MAXIMUM;
            StartStatusTimer(static_cast<UINT>(ms));
        }
    } else {
        scope.Write("Progress Timer\n");
        KillTimerId(&m_nProgressTimer);
        m_bProgressTimer = 0;
        SendMessageA(m_hWnd, WM_PROGRESSIF_STATUS, 0, 0);
    }
    m_bTimerGuard = 0;
    return 0;
}

int CDetail::ShowAndCheck(int withSound) {
    // The sound of a status comes with the sound player; withSound marks the
    // updates that play it.
    (void)withSound;
    m_dialogView.SetViewStatus(m_pPrinterStatus.get(), &m_currentJob);
    if (CheckDialogCondition(m_pPrinterStatus.get(), &m_currentJob) != 0) return 1;
    EndWindow(2);
    return 0;
}

int CDetail::StatusTimerProc() {
    CTraceScope scope("CDetail::StatusTimerProc");
    int result = 0;
    CKernelHandle marker(OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, m_strMarkerName));
    if (marker) {
        marker.Reset();
        m_bPrinting = 1;
        switch (ReadComStatus()) {
        case COMSTATUS_FAILED: result = -1; break;
        case COMSTATUS_FRESH:
            WriteComStatus(COMSTATUS_TAKEN);
            m_bIdentified = 1;
            result = 1;
            break;
        case COMSTATUS_WRONG_PRINTER: result = -2; break;
        case COMSTATUS_FAILED_ERR: result = -3; break;
        default: result = 0; break;
        }
    } else {
        m_bPrinting = 0;
        if (m_bIdentified) {
            result = 1;
        } else {
            CRefString model;
            if (!ReadModelName(&model)) return 1;  // the next tick asks again
            if (model.IsEmpty()) {
                result = -1;
            } else if (model == m_strProfileName) {
                m_bIdentified = 1;
                result = 1;
            } else {
                result = -2;
            }
        }
    }
    scope.Write("%s, Result : %d\n", m_bPrinting ? "Printing" : "Idling", result);

    if (result >= 0 && m_pStatusChannel && !m_pStatusChannel->IsOpen()) {
        if (GetChannel() < 1) {
            result = -1;
            scope.Write("Error:GetChannel(), Result : %d\n", -1);
        } else if (m_pStatusChannel->GetSelectedAttributes() & ZB_ATTR_NETWORK) {
            m_nPollingInterval *= kNetworkPollingFactor;
        }
    }
    if (result == -1 && !m_bErrorBoxesShown) {
        m_bErrorBoxesShown = 1;
        ShowInstallationErrors();
    }
    if (result == 1) {
        if (m_pStatusChannel && m_pStatusChannel->IsOpen() && (!m_bAwaitingNotification || m_bPrinting)) {
            const int got = GetStatus(m_bPrinting);
            m_bAwaitingNotification = got == 0 && !m_bPrinting ? 1 : 0;
        }
    } else if (result < 0) {
        const int statusNo = result == -2   ? STATUS_WRONG_PRINTER
                             : result == -3 ? STATUS_NO_STATUS_ERR
                             : m_nStatusErrorSetting > 0 ? STATUS_NO_STATUS_ERR
                                                         : STATUS_NO_STATUS;
        ReplaceStatus(MakeErrorRecord(statusNo, 1));
    }
    return 1;
}

DWORD CDetail::ReadComStatus() const {
    if (!m_services.pfnReadComStatus) return 1;
    return m_services.pfnReadComStatus(m_strLocalName, m_strNetworkName);
}

void CDetail::WriteComStatus(DWORD value) {
    if (m_services.pfnWriteComStatus) m_services.pfnWriteComStatus(m_strLocalName, m_strNetworkName, value);
}

int CDetail::ReadModelName(CRefString* model) {
    if (!m_hWorkerThread && !StartDeviceIdReader()) return 0;
    if (WaitForSingleObject(m_hWorkerThread.Get(), kDeviceIdWaitMs) == WAIT_TIMEOUT) return 0;
    {
        CLock lock(m_cs);
        *model = g_deviceIdJob.strModel;
    }
    m_hWorkerThread.Reset();
    return 1;
}

int CDetail::StartDeviceIdReader() {
    if (!m_pStatusChannel) return 0;
    g_deviceIdJob.pDetail = this;
    unsigned id = 0;
    uintptr_t thread = _beginthreadex(nullptr, 0, &CDetail::DeviceIdReaderProc, &g_deviceIdJob, 0, &id);
    if (!thread) return 0;
    m_hWorkerThread.Reset(reinterpret_cast<HANDLE>(thread));
    return 1;
}

unsigned __stdcall CDetail::DeviceIdReaderProc(void* param) {
    DEVICE_ID_JOB* job = static_cast<DEVICE_ID_JOB*>(param);
    CDetail* self = job->pDetail;
    std::string model;
    try {
        CBidiChannel& channel = *self->m_pStatusChannel;
        BIDI_EXCHANGE ex = ExchangeWithLibrary(
            [&](void* buffer, int* size) { return channel.GetDeviceID(static_cast<char*>(buffer), size); },
            kDeviceIdRule);
        if (ex.nEnd == EXCHANGE_DONE) model = ModelFromDeviceId(ex.data.Get(), static_cast<size_t>(ex.nSize));
    } catch (...) {
        model.clear();
    }
    {
        CLock lock(self->m_cs);
        job->strModel = model.c_str();
    }
    PostMessageA(self->m_hWnd, WM_STATUS_READ, 0, 0);
    return 0;
}

int CDetail::OnStatusRead() {
    // After Cleanup nothing polls any more.
    if (!m_pStatusChannel || m_bTimerGuard) return 1;
    StartStatusTimer(kStatusSoonMs);
    return 1;
}

int CDetail::GetChannel() {
    CTraceScope scope("GetChannel");
    if (!m_pStatusChannel) return -1;
    int selected = 0;
    for (uint32_t id : kStatusChannelIds) {
        const int result = m_pStatusChannel->Select(id, ZB_ATTR_STATUS);
        if (result < 0) return -1;
        selected = result == 1;
        if (selected) break;
    }
    if (!selected) return -1;
    DWORD window = static_cast<DWORD>(reinterpret_cast<UINT_PTR>(m_hWnd));
    if (m_pStatusChannel->Open() <= 0) return 0;
    m_pStatusChannel->SetOption(ZB_OPTION_STATUS_WINDOW, &window);
    for (CCommandChannel* channel : {m_pCommandChannel.get(), m_pCartridgeChannel.get()}) {
        if (!channel || channel->Open() <= 0) return 0;
        channel->SetOption(ZB_OPTION_READ_WINDOW, &window);
    }
    return 1;
}

int CDetail::GetStatus(int fromRegistry) {
    CTraceScope scope("CDetail::GetStatus");
    std::unique_ptr<BYTE[]> stored;
    CMallocBlock<char> read;
    const void* bytes = nullptr;
    int length = 0;
    DWORD channelId = 0;
    int error = 1;
    const DWORD selectedId = m_pStatusChannel ? m_pStatusChannel->GetSelectedID() : 0;
    if (fromRegistry) {
        scope.Write("from Registry\n");
        error = -1;
        if (m_szTargetKey[0]) {
            CRegistryKey key(HKEY_CURRENT_USER, m_szTargetKey);
            DWORD size = 0;
            if (key.IsOpen()) stored.reset(key.ReadBinary(kTargetStatus, &size));
            if (stored && size > 0 && size <= static_cast<DWORD>(kMaxExchangeSize)) {
                bytes = stored.get();
                length = static_cast<int>(size);
                channelId = key.ReadDword(kTargetChannel, 0);
                if (channelId == 0) channelId = selectedId;
                error = 1;
            }
        }
    } else {
        scope.Write("from ZBGetStatus\n");
        if (!m_pStatusChannel) return -2;
        CBidiChannel& channel = *m_pStatusChannel;
        BIDI_EXCHANGE ex = ExchangeWithLibrary(
            [&](void* buffer, int* size) { return channel.GetStatus(buffer, size); }, kStatusRule);
        scope.Write("ZBGetStatus(1st) : %d\n", ex.nFirst);
        if (ex.nEnd == EXCHANGE_SIZE_FAILED && ex.nFirst == 0) return 0;
        if (ex.MadeDataCall()) scope.Write("ZBGetStatus(2nd) : %d\n", ex.nSecond);
        error = StatusReadError(ex);
        if (error == 1) {
            read = std::move(ex.data);
            bytes = read.Get();
            length = ex.nSize;
        }
        channelId = selectedId;
    }

    if (error == 1) {
        ReadStatusErrorSetting();
        CStatusObject* record = m_statusInfo.CreateStatusObject(channelId, bytes, length, 0,
                                                                NetworkFlag(m_pStatusChannel.get()));
        if (!record) record = m_statusInfo.CreateStatusObject(0, nullptr, 0, 0, 0);
        stored.reset();
        read.Reset();
        ReplaceStatus(record);
        if (!(NetworkFlag(m_pCartridgeChannel.get()))) {
            if (m_dialogView.GetDialogType() == DIALOG_TYPE_DETAIL && !m_bCartridgeRequest) {
                // Only sent here: the reply comes as WM_ZBAPI_READ, so the window never waits.
                if (m_pCartridgeChannel) m_pCartridgeChannel->PostStatusRequest();
                m_bCartridgeRequest = 1;
            } else if (m_dialogView.GetDialogType() != DIALOG_TYPE_DETAIL) {
                m_bCartridgeRequest = 0;
            }
        }
        return 1;
    }
    scope.Write("error : %d\n", error);
    stored.reset();
    read.Reset();
    if (error == 0 || error == -2) return error;
    ReplaceStatus(MakeErrorRecord(m_nStatusErrorSetting > 0 ? STATUS_NO_STATUS_ERR : STATUS_NO_STATUS, 1));
    return error;
}

int CDetail::SetDefStatus() {
    CTraceScope scope("CDetail::SetDefStatus");
    int statusNo = STATUS_NO_STATUS;
    bool open = false;
    if (m_szTargetKey[0]) {
        CRegistryKey key(HKEY_CURRENT_USER, m_szTargetKey);
        open = key.IsOpen() != FALSE;
    }
    if (!open) {
        scope.Write("RegStatus.IsOpen() == 0\n");
    } else {
        m_bPrinting = 1;
        const DWORD comStatus = ReadComStatus();
        scope.Write("ComStatus : %d\n", static_cast<int>(comStatus));
        if (comStatus == COMSTATUS_FRESH) {
            GetStatus(1);
            return 1;
        }
        statusNo = comStatus == COMSTATUS_WRONG_PRINTER ? STATUS_WRONG_PRINTER
                   : comStatus == COMSTATUS_FAILED_ERR  ? STATUS_NO_STATUS_ERR
                                                        : STATUS_NO_STATUS;
    }
    scope.Write("error : %d\n", statusNo);
    CStatusObject* record = MakeErrorRecord(statusNo, 0);
    if (!record) {
        scope.Write("error : m_pPrinterStatus == NULL\n");
        return 0;
    }
    ReplaceStatus(record);
    return 1;
}

void CDetail::ShowInstallationErrors() {
    CRegistryKey key(HKEY_LOCAL_MACHINE, kCommonKey);
    if (!key.IsOpen()) return;
    CRefString caption;
    caption.LoadString(IDS_CAPTION, m_hResource);
    for (const auto& entry : kInstallationErrors) {
        if (key.ReadDword(entry.pszValue, 0) != 1) continue;
        CRefString text;
        text.LoadString(entry.nText, m_hResource);
        MessageBoxA(m_hWnd, text, caption, MB_OK);
    }
}

int CDetail::IsNotifyStatus(const CStatusObject* status, int* sound, int* notifyClass) {
    int soundSwitch = 0, notify = 0;
    if (status && m_services.pfnQueryNotification &&
        m_services.pfnQueryNotification(m_strLocalName, m_strNetworkName, status->GetNotifyItem(), &soundSwitch,
                                        &notify) != 0)
        notify = soundSwitch = 0;
    if (sound) *sound = soundSwitch;
    if (notifyClass) *notifyClass = status ? status->GetNotifyClass() : 0;
    return notify;
}

int CDetail::CheckDialogCondition(const CStatusObject* status, const CCurrentJob* job) {
    CTraceScope scope("CDetail::CheckDialogCondition");
    DIALOG_CONDITION_INPUT input = {};
    PROGRESS_INFO shown;
    job->GetRecord(&shown);
    PROGRESS_INFO meterJob;
    DWORD reason = 0;
    input.nDialogType = m_dialogView.GetDialogType();
    input.bNotifyStatus = IsNotifyStatus(status, nullptr, nullptr) != 0;
    input.dwStatusNo = status ? static_cast<uint32_t>(status->GetStatusNo()) : 0;
    input.dwCurrentJobId = job->HasRecord() ? shown.dwJobId : 0;
    input.nJobCount = m_progressMeter.GetJobCount();
    input.bAutomatic = m_bAutomatic != 0;
    input.bWaitDialog = m_hWaitDialog != nullptr;
    input.nWaitReason = m_progressMeter.GetWaitReason(&reason) ? static_cast<int32_t>(reason) : 0;
    input.bMeterHasJob = m_progressMeter.GetJobStatus(&meterJob) == 1;

    const DIALOG_CONDITION_OUTCOME outcome = ::CheckDialogCondition(input, ProcessDialogConditionState());
    scope.Write("ConditionTable[%d][1] : 0x%08x\n", outcome.nRow, static_cast<unsigned>(outcome.dwCondition));
    if (outcome.bSendWaitDialogError) {
        scope.Write("Send error message to WaitDialog.\n");
        SendMessageA(m_hWaitDialog, WM_WAITDIALOG_ERROR, 0, 0);
    }
    if (outcome.bPostProgressWait) {
        scope.Write("Post WM_PROGRESSIF_WAIT message.\n");
        PostMessageA(m_hWnd, WM_PROGRESSIF_WAIT, 0, static_cast<LPARAM>(meterJob.dwJobId));
        m_dwDeferredJobId = 0;
    }
    if (outcome.nDialogType == DIALOG_TYPE_CLOSE) return 0;
    if (outcome.bChangeType) m_dialogView.ChangeDialogType(outcome.nDialogType);
    return m_dialogView.GetDialogType();
}

int CDetail::OnZbapiStatus(LPARAM handle) {
    CTraceScope scope("WM_ZBAPI_STATUS");
    if (!m_pStatusChannel || !m_pStatusChannel->IsOpen() || handle != m_pStatusChannel->GetHandle() ||
        !m_nStatusTimer)
        return 1;
    GetStatus(0);
    m_bAwaitingNotification = 0;
    ShowAndCheck(1);
    return 1;
}

int CDetail::OnZbapiRead(LPARAM handle) {
    CTraceScope scope("WM_ZBAPI_READ");
    CCommandChannel* channel = nullptr;
    if (m_pCommandChannel && m_pCommandChannel->IsOpen() && handle == m_pCommandChannel->GetHandle())
        channel = m_pCommandChannel.get();
    else if (m_pCartridgeChannel && m_pCartridgeChannel->IsOpen() && handle == m_pCartridgeChannel->GetHandle())
        channel = m_pCartridgeChannel.get();
    if (!channel) return 1;
    char* reply = nullptr;
    channel->GetPrinterReply(&reply);
    if (channel == m_pCartridgeChannel.get()) scope.Write("Buffer : %s\n", reply ? reply : "");
    if (reply && reply[0]) {
        if (channel == m_pCommandChannel.get()) scope.Write("Buffer : %s\n", reply);
        if (channel == m_pCommandChannel.get() &&
            (strncmp(reply, "pe:01:", 6) == 0 || strncmp(reply, "pj:01:", 6) == 0)) {
            // The recovery command was taken: the buttons it disabled come back.
            for (int id : {IDC_OK_BTN, IDC_SUB_BTN}) {
                HWND button = GetDlgItem(m_hWnd, id);
                if (button && IsWindowVisible(button)) EnableWindow(button, TRUE);
            }
        }
        // The cartridge channel's "IR:" values go to the ink view, which comes
        // with the views.
    }
    CCommandChannel::FreeReply(reply);
    return 1;
}

void CDetail::RefreshCurrentJob() {
    PROGRESS_INFO shown;
    m_currentJob.GetRecord(&shown);
    PROGRESS_INFO meter;
    if (m_progressMeter.GetJobStatus(&meter) == 1 && meter.dwParam != 0) {
        if (m_currentJob.HasRecord() && !m_currentJob.IsFinished() && m_currentJob.GetFollow() &&
            shown.dwJobId != meter.dwJobId) {
            m_currentJob.MarkFinished();
        } else {
            m_currentJob.SetRecord(meter);
            if (meter.dwJobId != shown.dwJobId) m_currentJob.SetFollow(1);
        }
    } else if (m_currentJob.HasRecord() && !m_currentJob.IsFinished() && m_currentJob.GetFollow()) {
        m_currentJob.MarkFinished();
    } else {
        m_currentJob.Clear();
        m_currentJob.SetFollow(1);
    }
}

int CDetail::OnProgressStatus() {
    CTraceScope scope("WM_PROGRESSIF_STATUS");
    if (m_bProgressTimer || !m_pStatusChannel) return 1;
    RefreshCurrentJob();
    if (!ShowAndCheck(0)) return 1;
    if (m_currentJob.IsFinished()) {
        m_nProgressTimer = SetTimer(m_hWnd, TIMER_PROGRESS, kProgressHoldMs, nullptr);
        m_bProgressTimer = 1;
    }
    return 1;
}

int CDetail::OnProgressWait(LPARAM jobId) {
    CTraceScope scope("WM_PROGRESSIF_WAIT");
    if (m_bMoving) {
        m_dwDeferredJobId = static_cast<DWORD>(jobId);
        if (!m_nDeferralTimer) m_nDeferralTimer = SetTimer(m_hWnd, TIMER_DEFERRAL, kDeferralMs, nullptr);
        return 1;
    }
    if (IsIconic(m_hWnd)) m_dialogView.ShowDialog(SW_RESTORE);
    // The cartridge chip check (reason 1) and the progress wait dialog (reasons
    // 2 and 4) are not part of this build, and this meter raises no reason: a
    // reason that arrives anyway stays pending.
    DWORD reason = 0;
    (void)m_progressMeter.GetWaitReason(&reason);
    SendMessageA(m_hWnd, WM_PROGRESSIF_STATUS, 0, 0);
    return 1;
}
