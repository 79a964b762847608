#include "monitor/StatusQuery.h"
#include "foundation/RegistryKey.h"
#include "foundation/RegistryWatch.h"
#include "foundation/Trace.h"
#include "link/BidiExchange.h"
#include "link/BidiLink.h"
#include "monitor/MonitorApp.h"
#include "monitor/MonitorSession.h"
#include "prefs/Notification.h"
#include "prefs/TargetCache.h"
#include "prefs/TargetStatus.h"
#include "prefs/TargetValues.h"
#include "status/StatusInfo.h"
#include "status/StatusNumbers.h"
#include "status/StatusObject.h"
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <optional>
#include <utility>

namespace {

// Failure codes of one status read.
const int READ_NO_STATUS = 0;
const int READ_FAILED = -1;
const int READ_FATAL = -2;

// A status of this notify class is notified on the first read that reports it only.
const int NOTIFY_CLASS_ONCE = 13;

}  // namespace

namespace {

// A first answer of 0 means the printer has no status; an empty reply is read.
// The status window takes stored replies of up to the same bound and ignores
// longer ones, so a longer reply is a failed read here and never reaches the
// registry.
const BIDI_EXCHANGE_RULE kStatusReplyRule = {SIZE_ANSWER_NOT_ZERO, 0, kMaxExchangeSize};

int ReadFailure(int result) {
    if (result == 0) return READ_NO_STATUS;
    return result == ZB_ERR_STATUS_FAILURE ? READ_FATAL : READ_FAILED;
}

// Reads the status reply over the session's main channel in two calls. 1 with
// the NUL-ended reply in *buffer and its length in *size, or a failure code.
int ReadStatusReply(CBidiLink& link, const CTraceScope& scope, int handle, CMallocBlock<char>* buffer, int* size) {
    BIDI_EXCHANGE ex = ExchangeWithLibrary(
        [&](void* data, int* bytes) { return link.ZBGetStatus(handle, data, bytes); }, kStatusReplyRule);
    scope.Write("ZBGetStatus(1st) : %d\n", ex.nFirst);
    if (ex.MadeDataCall()) scope.Write("ZBGetStatus(2nd) : %d\n", ex.nSecond);
    switch (ex.nEnd) {
    case EXCHANGE_SIZE_FAILED: return ReadFailure(ex.nFirst);
    case EXCHANGE_SIZE_REFUSED: return READ_FAILED;
    case EXCHANGE_NO_MEMORY: return READ_FATAL;
    case EXCHANGE_DATA_FAILED: return ReadFailure(ex.nSecond);
    case EXCHANGE_DATA_OVERSIZE: return ex.nSecond == 0 ? READ_NO_STATUS : READ_FAILED;
    default: break;
    }
    if (ex.nSecond == 0) return READ_NO_STATUS;
    *size = ex.nSize;
    *buffer = std::move(ex.data);
    return 1;
}

}  // namespace

int GetStatus(const CTraceScope& scope, int mode, int* notify, int* sound, int* printState, int* statusNo,
              int* notifyClass) {
    CMonitorApp& app = TheApp();
    CMonitorSession* session = app.GetSession();
    CPrinterProfile& profile = app.GetProfile();
    if (!session || !profile.IsValid()) return 1;

    DWORD channelId = session->m_dwMainChannelId;
    int handle = session->m_nMainHandle;
    CRefString localName = profile.GetLocalName();
    CRefString networkName = profile.GetNetworkName();
    CRefString setupFile = profile.GetSetupFile();

    CBidiLink link;
    if (!link.IsUsable()) return 1;

    // The caches below check what they rest on with one wait for the read.
    CWatchRound round;
    CStatusInfo info;
    info.SetSetupFile(setupFile);
    // One lookup of the monitoring target serves the whole read, made when the
    // read first needs it.
    std::optional<CTargetAccess> lookup;
    auto Target = [&]() -> CTargetAccess& {
        if (!lookup) lookup.emplace(localName, networkName);
        return *lookup;
    };
    info.SetPrinter(localName, networkName);

    *notify = 0;
    *sound = 0;
    *printState = 0;
    *statusNo = 0;

    int code = READ_FAILED;
    CMallocBlock<char> buffer;
    int size = 0;
    if (channelId != 0 && handle != 0) {
        code = ReadStatusReply(link, scope, handle, &buffer, &size);
        if (code == 1) {
            std::unique_ptr<CStatusObject> record(info.CreateStatusObject(channelId, buffer.Get(), size, 0, 0));
            if (!record) {
                code = READ_FAILED;
            } else if (record->GetStatusNo() == STATUS_NO_STATUS_ERR || record->GetStatusNo() == STATUS_NO_STATUS) {
                code = READ_FAILED;
            } else {
                StoreStatus(Target(), buffer.Get(), size, channelId);
                WriteComStatus(Target(), COMSTATUS_FRESH);
                buffer.Reset();
                *statusNo = record->GetStatusNo();
                *notifyClass = record->GetNotifyClass();
                *printState = record->GetPrintState();
                int item = record->GetNotifyItem();
                record.reset();
                // A status of the notify-once class is notified only on the first
                // read that reports it.
                if (*printState == 1 && *notifyClass == NOTIFY_CLASS_ONCE && *statusNo == app.GetLastStatusNo()) {
                    *notify = 0;
                    *sound = 0;
                    return 1;
                }
                app.SetLastStatusNo(*statusNo);
                QueryNotification(Target(), item, sound, notify);
                return 1;
            }
        }
    }

    scope.Write("error : %d\n", code);
    buffer.Reset();
    if (code == READ_NO_STATUS) return 0;
    if (code == READ_FATAL) return -1;

    // A failed read of the printer's own channel is stored for the window; without
    // one, the window's last finding of another model stands.
    bool wrongPrinter = false;
    if (channelId != 0 && handle != 0)
        WriteComStatus(Target(), mode > 0 ? COMSTATUS_FAILED_ERR : COMSTATUS_FAILED);
    else
        wrongPrinter = ReadComStatus(Target()) == COMSTATUS_WRONG_PRINTER;
    const int substitute = SubstituteStatusNo(wrongPrinter, mode > 0);
    std::unique_ptr<CStatusObject> record(info.CreateStatusObject(channelId, nullptr, 0, substitute, 0));
    if (!record) return -1;
    *notifyClass = record->GetNotifyClass();
    record.reset();
    QueryNotification(Target(), *notifyClass, sound, notify);
    return 1;
}
