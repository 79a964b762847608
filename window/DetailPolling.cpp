// CDetail: the status timer's tick, reading the status from the printer or the
// registry, the error records, the installation error boxes and the check of
// which layout to show after each update.
#include "window/Detail.h"

#include <utility>

#include "foundation/RegistryKey.h"
#include "foundation/RegistryPaths.h"
#include "foundation/Trace.h"
#include "link/BidiExchange.h"
#include "link/ChannelIds.h"
#include "prefs/Notification.h"
#include "prefs/TargetCache.h"
#include "prefs/TargetStatus.h"
#include "prefs/TargetValues.h"
#include "resources/ResourceIds.h"
#include "status/DialogCondition.h"
#include "status/StatusNumbers.h"

namespace {

// Status replies: the library's answer of 0 to the size call means there is
// none, and an empty one is none either.
const BIDI_EXCHANGE_RULE kStatusRule = {SIZE_ANSWER_NOT_ZERO, 1, kMaxExchangeSize};

// value name        message
const struct {
    // Read as a DWORD below kCommonKey; its box appears only when the stored number is exactly 1.
    const char* pszValue;
    UINT nText;
} kInstallationErrors[] = {
    // clang-format off
    {"RST_FREPLACE",   IDS_RST_FREPLACE},
    {"ERR_ZBAPIINUSE", IDS_ERR_ZBAPIINUSE},
    {"ERR_OTHERS",     IDS_ERR_OTHERS},
    // clang-format on
};

// What the exchange of a status reply comes to.
CDetail::StatusReadResult StatusReadError(const BIDI_EXCHANGE& ex) {
    switch (ex.nEnd) {
    case EXCHANGE_DONE:
        // An answer of 0 from the data call means there is no status, whatever size was recorded,
        // so it is tested before the size.
        if (ex.nSecond == 0) return CDetail::STATUS_READ_NONE;
        return ex.nSize > 0 ? CDetail::STATUS_READ_MADE : CDetail::STATUS_READ_FAILED;
    case EXCHANGE_SIZE_FAILED:
        // This one failure of the size call becomes NOT_MADE, which leaves the record on display
        // alone; other codes become FAILED, which puts an error record in its place.
        return ex.nFirst == ZB_ERR_STATUS_FAILURE ? CDetail::STATUS_READ_NOT_MADE : CDetail::STATUS_READ_FAILED;
    case EXCHANGE_NO_MEMORY: return CDetail::STATUS_READ_NOT_MADE;
    case EXCHANGE_DATA_OVERSIZE: return ex.nSecond == 0 ? CDetail::STATUS_READ_NONE : CDetail::STATUS_READ_FAILED;
    default: return CDetail::STATUS_READ_FAILED;
    }
}

// A null or unselected channel counts as not on the network, so callers can pass a pointer they
// have not checked.
int NetworkFlag(const CBidiChannel* channel) {
    return channel && channel->IsSelected() && (channel->GetSelectedAttributes() & ZB_ATTR_NETWORK) ? 1 : 0;
}

}  // namespace

// The id is zeroed even when the window is gone, so a second call does nothing.
void CDetail::KillTimerId(UINT_PTR* id) {
    if (*id && m_hWnd) KillTimer(m_hWnd, *id);
    *id = 0;
}

// The old timer is stopped before the new one is set. If SetTimer fails, it returns 0, which
// KillTimerId later skips.
void CDetail::StartStatusTimer(UINT ms) {
    KillTimerId(&m_nStatusTimer);
    m_nStatusTimer = SetTimer(m_hWnd, TIMER_STATUS, ms, nullptr);
}

// Takes ownership of the record. Null keeps the previous one, so a failed creation does not blank
// the window.
void CDetail::ReplaceStatus(CStatusObject* record) {
    if (record) m_pPrinterStatus.reset(record);
}

// The caller owns the result, which may be null. Without a selected channel, or when the caller
// passes 0, the record is built for the first id in kStatusChannelIds with the network flag off.
CStatusObject* CDetail::MakeErrorRecord(int statusNo, int onSelectedChannel) {
    if (onSelectedChannel && m_pStatusChannel && m_pStatusChannel->IsSelected())
        return m_statusInfo.CreateStatusObject(m_pStatusChannel->GetSelectedID(), nullptr, 0, statusNo,
                                               NetworkFlag(m_pStatusChannel.get()));
    return m_statusInfo.CreateStatusObject(kStatusChannelIds[0], nullptr, 0, statusNo, 0);
}

int CDetail::ReadStatusErrorSetting() {
    // A negative number means the setup file has not been read yet. The value is then kept, so
    // later changes to the file go unnoticed by this object.
    if (m_nStatusErrorSetting < 0)
        m_nStatusErrorSetting =
            static_cast<int>(GetPrivateProfileIntA(m_strProfileName, "EnableGetStatusErr", 0, m_strSetupFile));
    return m_nStatusErrorSetting;
}

// The views get the record before the condition check, which may switch the layout or ask for
// closing. Returns 0 after ending the window, so the caller must stop there, and 1 otherwise.
int CDetail::ShowAndCheck(int withSound) {
    m_dialogView.SetViewStatus(m_pPrinterStatus.get(), &m_currentJob);
    // Progress updates bring no new status: only status updates play its sound.
    if (withSound) SetSoundStatus(m_pPrinterStatus.get());
    if (CheckDialogCondition(m_pPrinterStatus.get(), &m_currentJob) != 0) return 1;
    EndWindow(2);
    return 0;
}

// Returns false only when the model name cannot be read; the tick then ends with the record
// unchanged. The named mapping serves purely as a marker: its existence means a job is printing,
// and its contents are not looked at.
bool CDetail::CheckPrinter(TickResult* result) {
    CKernelHandle marker(OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, m_strMarkerName));
    if (marker) {
        // Closed at once, because an open handle here would keep the mapping alive after its owner
        // had released it, and printing would seem to go on.
        marker.Reset();
        m_bPrinting = 1;
        switch (ReadComStatus()) {
        case COMSTATUS_FAILED: *result = TICK_NO_STATUS; break;
        case COMSTATUS_FRESH:
            // Acknowledged before GetStatus reads the bytes, so a fresh mark written after this
            // point survives for the next tick. Until then the default case reports nothing new.
            WriteComStatus(COMSTATUS_TAKEN);
            m_bIdentified = 1;
            *result = TICK_STATUS;
            break;
        case COMSTATUS_WRONG_PRINTER: *result = TICK_WRONG_PRINTER; break;
        case COMSTATUS_FAILED_ERR: *result = TICK_FAILED_ERR; break;
        default: *result = TICK_NOTHING_NEW; break;
        }
        return true;
    }
    m_bPrinting = 0;
    // Once the printer has been matched, by a fresh status or by its model name, idle ticks skip
    // the model query.
    if (m_bIdentified) {
        *result = TICK_STATUS;
        return true;
    }
    CRefString model;
    if (!ReadModelName(&model)) return false;
    if (model.IsEmpty()) {
        *result = TICK_NO_STATUS;
    } else if (model == m_strProfileName) {
        m_bIdentified = 1;
        *result = TICK_STATUS;
    } else {
        *result = TICK_WRONG_PRINTER;
    }
    return true;
}

int CDetail::StatusTimerProc() {
    CTraceScope scope("CDetail::StatusTimerProc");
    TickResult result = TICK_NOTHING_NEW;
    if (!CheckPrinter(&result)) return 1;
    scope.Write("%s, Result : %d\n", m_bPrinting ? "Printing" : "Idling", result);

    if (result >= TICK_NOTHING_NEW && m_pStatusChannel && !m_pStatusChannel->IsOpen()) {
        if (GetChannel() < CHANNELS_OPEN) {
            result = TICK_NO_STATUS;
            scope.Write("Error:GetChannel(), Result : %d\n", TICK_NO_STATUS);
        } else if (m_pStatusChannel->GetSelectedAttributes() & ZB_ATTR_NETWORK) {
            m_nPollingInterval *= kNetworkPollingFactor;
        }
    }
    if (result == TICK_NO_STATUS && !m_bErrorBoxesShown) {
        m_bErrorBoxesShown = 1;
        ShowInstallationErrors();
    }
    if (result == TICK_STATUS) {
        if (m_pStatusChannel && m_pStatusChannel->IsOpen() && (!m_bAwaitingNotification || m_bPrinting)) {
            const StatusReadResult got = GetStatus(m_bPrinting);
            m_bAwaitingNotification = got == STATUS_READ_NONE && !m_bPrinting ? 1 : 0;
        }
    } else if (result < TICK_NOTHING_NEW) {
        const int statusNo =
            SubstituteStatusNo(result == TICK_WRONG_PRINTER, result == TICK_FAILED_ERR || m_nStatusErrorSetting > 0);
        ReplaceStatus(MakeErrorRecord(statusNo, 1));
    }
    return 1;
}

// The leading :: selects the free function; without it the method's own name would hide it.
DWORD CDetail::ReadComStatus() const { return ::ReadComStatus(m_strLocalName, m_strNetworkName); }

void CDetail::WriteComStatus(DWORD value) { ::WriteComStatus(m_strLocalName, m_strNetworkName, value); }

CDetail::ChannelsResult CDetail::GetChannel() {
    CTraceScope scope("GetChannel");
    if (!m_pStatusChannel) return CHANNELS_NO_STATUS_CHANNEL;
    int selected = 0;
    // Ids are tried in table order: 1 ends the search with a match, 0 moves on to the next id, and
    // a negative answer gives up at once.
    for (uint32_t id : kStatusChannelIds) {
        const int result = m_pStatusChannel->Select(id, ZB_ATTR_STATUS);
        if (result < 0) return CHANNELS_NO_STATUS_CHANNEL;
        selected = result == 1;
        if (selected) break;
    }
    if (!selected) return CHANNELS_NO_STATUS_CHANNEL;
    // Window handles carry only 32 significant bits, also on 64-bit Windows, so the narrowing
    // loses nothing.
    DWORD window = static_cast<DWORD>(reinterpret_cast<UINT_PTR>(m_hWnd));
    if (m_pStatusChannel->Open() <= 0) return CHANNELS_NOT_OPEN;
    m_pStatusChannel->SetOption(ZB_OPTION_STATUS_WINDOW, &window);
    for (CCommandChannel* channel : {m_pCommandChannel.get(), m_pCartridgeChannel.get()}) {
        if (!channel || channel->Open() <= 0) return CHANNELS_NOT_OPEN;
        channel->SetOption(ZB_OPTION_READ_WINDOW, &window);
    }
    return CHANNELS_OPEN;
}

CDetail::StatusReadResult CDetail::GetStatus(int fromRegistry) {
    CTraceScope scope("CDetail::GetStatus");
    std::unique_ptr<BYTE[]> stored;
    CMallocBlock<char> read;
    const void* bytes = nullptr;
    int length = 0;
    DWORD channelId = 0;
    StatusReadResult error = STATUS_READ_MADE;
    const DWORD selectedId = m_pStatusChannel ? m_pStatusChannel->GetSelectedID() : 0;
    if (fromRegistry) {
        scope.Write("from Registry\n");
        error = STATUS_READ_FAILED;
        if (m_szTargetKey[0]) {
            CRegistryKey key(HKEY_CURRENT_USER, m_szTargetKey);
            DWORD size = 0;
            if (key.IsOpen()) stored.reset(key.ReadBinary(kTargetStatus, &size));
            if (stored && size > 0 && size <= static_cast<DWORD>(kMaxExchangeSize)) {
                bytes = stored.get();
                length = static_cast<int>(size);
                channelId = key.ReadDword(kTargetChannel, 0);
                if (channelId == 0) channelId = selectedId;
                error = STATUS_READ_MADE;
            }
        }
    } else {
        scope.Write("from ZBGetStatus\n");
        if (!m_pStatusChannel) return STATUS_READ_NOT_MADE;
        CBidiChannel& channel = *m_pStatusChannel;
        BIDI_EXCHANGE ex =
            ExchangeWithLibrary([&](void* buffer, int* size) { return channel.GetStatus(buffer, size); }, kStatusRule);
        scope.Write("ZBGetStatus(1st) : %d\n", ex.nFirst);
        if (ex.nEnd == EXCHANGE_SIZE_FAILED && ex.nFirst == 0) return STATUS_READ_NONE;
        if (ex.MadeDataCall()) scope.Write("ZBGetStatus(2nd) : %d\n", ex.nSecond);
        error = StatusReadError(ex);
        if (error == STATUS_READ_MADE) {
            read = std::move(ex.data);
            bytes = read.Get();
            length = ex.nSize;
        }
        channelId = selectedId;
    }

    if (error == STATUS_READ_MADE) {
        ReadStatusErrorSetting();
        CStatusObject* record =
            m_statusInfo.CreateStatusObject(channelId, bytes, length, 0, NetworkFlag(m_pStatusChannel.get()));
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
        return STATUS_READ_MADE;
    }
    scope.Write("error : %d\n", error);
    stored.reset();
    read.Reset();
    if (error == STATUS_READ_NONE || error == STATUS_READ_NOT_MADE) return error;
    ReplaceStatus(MakeErrorRecord(SubstituteStatusNo(false, m_nStatusErrorSetting > 0), 1));
    return error;
}

int CDetail::SetDefStatus() {
    CTraceScope scope("CDetail::SetDefStatus");
    int statusNo = SubstituteStatusNo(false, false);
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
        statusNo = SubstituteStatusNo(comStatus == COMSTATUS_WRONG_PRINTER, comStatus == COMSTATUS_FAILED_ERR);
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
        // A missing value reads as 0 and is skipped. Several values set to 1 give several boxes,
        // one after the other in table order.
        if (key.ReadDword(entry.pszValue, 0) != 1) continue;
        CRefString text;
        text.LoadString(entry.nText, m_hResource);
        MessageBoxA(m_hWnd, text, caption, MB_OK);
    }
}

int CDetail::IsNotifyStatus(const CStatusObject* status, int* sound, int* notifyClass) {
    int soundSwitch = 0, notify = 0;
    if (status) {
        // Asked after every update: the remembered lookup, checked against the
        // registry on each use, spares walking the targets every time.
        CTargetAccess target(m_strLocalName, m_strNetworkName);
        if (QueryNotification(target, status->GetNotifyItem(), &soundSwitch, &notify) != 0) notify = soundSwitch = 0;
    }
    if (sound) *sound = soundSwitch;
    if (notifyClass) *notifyClass = status ? status->GetNotifyClass() : 0;
    return notify;
}

// Collects the inputs, lets the free function of the same name decide, then carries out the
// outcome. A return of 0 tells ShowAndCheck to close the window.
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
        // Sent, so this call waits until the wait dialog has handled it; the progress message
        // below is posted and handled later.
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

void CDetail::RefreshCurrentJob() {
    PROGRESS_INFO shown;
    m_currentJob.GetRecord(&shown);
    PROGRESS_INFO meter;
    // A meter job whose dwParam is 0 is treated as no job.
    if (m_progressMeter.GetJobStatus(&meter) == 1 && meter.dwParam != 0) {
        // A followed job is finished before another replaces it. With job 7 followed and the meter
        // reporting 8, this call only marks 7 finished; the next one finds it finished, stores 8
        // and follows it.
        if (m_currentJob.HasRecord() && !m_currentJob.IsFinished() && m_currentJob.GetFollow() &&
            shown.dwJobId != meter.dwJobId) {
            m_currentJob.MarkFinished();
        } else {
            m_currentJob.SetRecord(meter);
            // Follow is switched on only for a new job id, so repeated updates of one job keep the
            // setting it has.
            if (meter.dwJobId != shown.dwJobId) m_currentJob.SetFollow(1);
        }
    } else if (m_currentJob.HasRecord() && !m_currentJob.IsFinished() && m_currentJob.GetFollow()) {
        // The same two steps when the meter has no job: the first call marks the followed job
        // finished, the next one clears it.
        m_currentJob.MarkFinished();
    } else {
        m_currentJob.Clear();
        m_currentJob.SetFollow(1);
    }
}
