#include "monitor/StatusQuery.h"
#include "foundation/RegistryKey.h"
#include "foundation/Trace.h"
#include "link/BidiLink.h"
#include "monitor/MonitorApp.h"
#include "monitor/MonitorSession.h"
#include "monitor/NotifyItems.h"
#include "prefs/MonitoringTarget.h"
#include "status/StatusInfo.h"
#include "status/StatusObject.h"
#include "resources/ResourceIds.h"
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>

namespace {

// Failure codes of one status read.
const int READ_NO_STATUS = 0;
const int READ_FAILED = -1;
const int READ_FATAL = -2;

const int STATUS_COMM_FAILED = 21;
const int STATUS_COMM_FAILED_MODE = 22;
const int STATUS_NOT_CONNECTED = 16;
const int NOTIFY_CLASS_ONCE = 13;

const DWORD COMSTATUS_OK = 1;
const DWORD COMSTATUS_FAILED = 0;
const DWORD COMSTATUS_FAILED_MODE = 4;
const DWORD COMSTATUS_MISSING = 2;
const DWORD COMSTATUS_NOT_CONNECTED = 3;

// The status window takes stored replies of up to 64 KB and ignores longer
// ones, so a longer reply is a failed read here and never reaches the registry.
const int kMaxStoredReplySize = 64 * 1024;

// The user's switches are 1 for on; any other value the registry holds is off.
const DWORD SWITCH_ON = 1;

int SwitchValue(const CRegistryKey& key, const char* name) {
    return key.ReadDword(name, 0) == SWITCH_ON ? 1 : 0;
}

// The monitoring target key path of a printer, or false when it has none.
bool FindPrinterTarget(const char* localName, const char* networkName, char* keyPath) {
    bool network = (!localName || !*localName) && networkName && *networkName;
    const char* name = network ? networkName : localName;
    if (!name) return false;
    return FindTarget(name, network ? 1 : 0, keyPath) == 0;
}

}  // namespace

int StoreStatus(const char* localName, const char* networkName, const void* reply, int length,
                DWORD channelId) {
    char keyPath[MAX_PATH] = {0};
    if (!FindPrinterTarget(localName, networkName, keyPath)) return 1;
    CRegistryKey key(HKEY_CURRENT_USER, keyPath, TRUE, KEY_ALL_ACCESS);
    if (!key.IsOpen()) return 2;
    key.WriteBinary("Status", reply, length > 0 ? static_cast<DWORD>(length) : 0);
    key.WriteDword("Channel", channelId);
    return 0;
}

void WriteComStatus(const char* localName, const char* networkName, DWORD value) {
    char keyPath[MAX_PATH] = {0};
    if (!FindPrinterTarget(localName, networkName, keyPath)) return;
    CRegistryKey key(HKEY_CURRENT_USER, keyPath, TRUE, KEY_ALL_ACCESS);
    if (key.IsOpen()) key.WriteDword("ComStatus", value);
}

DWORD ReadComStatus(const char* localName, const char* networkName) {
    char keyPath[MAX_PATH] = {0};
    if (!FindPrinterTarget(localName, networkName, keyPath)) return 1;
    CRegistryKey key(HKEY_CURRENT_USER, keyPath, TRUE, KEY_ALL_ACCESS);
    if (!key.IsOpen()) return 1;
    return key.ReadDword("ComStatus", COMSTATUS_MISSING);
}

int QueryNotification(const char* localName, const char* networkName, int notifyItem,
                      int* sound, int* notify) {
    *sound = 0;
    *notify = 0;
    char keyPath[MAX_PATH] = {0};
    if (!FindPrinterTarget(localName, networkName, keyPath)) return 1;
    CRegistryKey key(HKEY_CURRENT_USER, keyPath);
    if (!key.IsOpen()) return 1;
    *sound = SwitchValue(key, "SoundNotifyEnable");
    if (IsAlwaysNotified(notifyItem)) {
        *notify = 1;
    } else {
        CRefString subkey(keyPath);
        subkey += "\\Notify";
        CRegistryKey notifyKey(HKEY_CURRENT_USER, subkey);
        if (!notifyKey.IsOpen()) return 1;
        char name[16];
        snprintf(name, sizeof(name), "%03d", notifyItem);
        *notify = SwitchValue(notifyKey, name);
    }
    *sound = *sound & *notify;
    return 0;
}

int GetNotifyItem(HINSTANCE instance, int* index, char* caption, int* itemNumber) {
    char countText[8] = {0};
    LoadStringA(instance, IDS_NOTIFY_ITEM_COUNT, countText, sizeof(countText));
    int count = atoi(countText);
    if (*index < 0 || *index >= count) {
        *index = 0;
        return 1;
    }
    // Count only the items the user can switch; past the table the caption is
    // taken from the string after the last known one.
    int position = 0;
    const NOTIFY_ITEM* found = nullptr;
    for (const NOTIFY_ITEM* entry = g_notifyItems; entry->nCaption != 0; ++entry) {
        if (entry->nCaption == -1) continue;
        if (position == *index) {
            found = entry;
            break;
        }
        ++position;
    }
    *itemNumber = found ? found->nItem : 0;
    UINT captionId = found ? static_cast<UINT>(found->nCaption) : static_cast<UINT>(1001 + *index);
    caption[0] = '\0';
    LoadStringA(instance, captionId, caption, MAX_PATH);
    ++*index;
    return 0;
}

namespace {

// Reads the status reply over the session's main channel in two calls. 1 with
// the reply in *buffer (the caller frees it), or a failure code.
int ReadStatusReply(CBidiLink& link, const CTraceScope& scope, int handle,
                    std::unique_ptr<char[]>* buffer, int* size) {
    *size = 0;
    int result = link.ZBGetStatus(handle, nullptr, size);
    Write(scope, "ZBGetStatus(1st) : %d\n", result);
    if (result == 0) return READ_NO_STATUS;
    if (result == ZB_ERR_STATUS_FAILURE) return READ_FATAL;
    if (result < 0 && result != ZB_ERR_MORE_DATA) return READ_FAILED;
    // The size comes from the library: a negative one is a failed read, as is
    // one that could not be stored; one byte more holds the terminating NUL.
    if (*size < 0 || *size > kMaxStoredReplySize) return READ_FAILED;
    buffer->reset(new (std::nothrow) char[static_cast<size_t>(*size) + 1]);
    if (!*buffer) return READ_FATAL;
    (*buffer)[*size] = '\0';
    int capacity = *size;
    result = link.ZBGetStatus(handle, buffer->get(), size);
    Write(scope, "ZBGetStatus(2nd) : %d\n", result);
    if (result == 0) return READ_NO_STATUS;
    if (result == ZB_ERR_STATUS_FAILURE) return READ_FATAL;
    if (result < 0) return READ_FAILED;
    // The library may not claim more bytes than the buffer it was given.
    if (*size < 0 || *size > capacity) return READ_FAILED;
    (*buffer)[*size] = '\0';
    return 1;
}

}  // namespace

int GetStatus(int mode, int* notify, int* sound, int* printState, int* statusNo, int* notifyClass) {
    CTraceScope scope("PrGetStatus()");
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

    CStatusInfo info;
    info.SetSetupFile(setupFile);
    info.SetPrinter(localName, networkName);

    *notify = 0;
    *sound = 0;
    *printState = 0;
    *statusNo = 0;

    int code = READ_FAILED;
    std::unique_ptr<char[]> buffer;
    int size = 0;
    if (channelId != 0 && handle != 0) {
        code = ReadStatusReply(link, scope, handle, &buffer, &size);
        if (code == 1) {
            std::unique_ptr<CStatusObject> record(info.CreateStatusObject(channelId, buffer.get(), size, 0, 0));
            if (!record) {
                code = READ_FAILED;
            } else if (record->GetStatusNo() == STATUS_COMM_FAILED_MODE ||
                       record->GetStatusNo() == STATUS_COMM_FAILED) {
                code = READ_FAILED;
            } else {
                StoreStatus(localName, networkName, buffer.get(), size, channelId);
                WriteComStatus(localName, networkName, COMSTATUS_OK);
                buffer.reset();
                *statusNo = record->GetStatusNo();
                *notifyClass = record->GetNotifyClass();
                *printState = record->GetPrintState();
                int item = record->GetNotifyItem();
                record.reset();
                // A status of the notify-once class is notified only on the first
                // read that reports it.
                if (*printState == 1 && *notifyClass == NOTIFY_CLASS_ONCE &&
                    *statusNo == app.GetLastStatusNo()) {
                    *notify = 0;
                    *sound = 0;
                    return 1;
                }
                app.SetLastStatusNo(*statusNo);
                QueryNotification(localName, networkName, item, sound, notify);
                return 1;
            }
        }
    }

    Write(scope, "error : %d\n", code);
    buffer.reset();
    if (code == READ_NO_STATUS) return 0;
    if (code == READ_FATAL) return -1;

    int substitute;
    if (channelId != 0 && handle != 0) {
        substitute = mode > 0 ? STATUS_COMM_FAILED_MODE : STATUS_COMM_FAILED;
        WriteComStatus(localName, networkName, mode > 0 ? COMSTATUS_FAILED_MODE : COMSTATUS_FAILED);
    } else if (ReadComStatus(localName, networkName) == COMSTATUS_NOT_CONNECTED) {
        substitute = STATUS_NOT_CONNECTED;
    } else {
        substitute = mode > 0 ? STATUS_COMM_FAILED_MODE : STATUS_COMM_FAILED;
    }
    std::unique_ptr<CStatusObject> record(info.CreateStatusObject(channelId, nullptr, 0, substitute, 0));
    if (!record) return -1;
    *notifyClass = record->GetNotifyClass();
    record.reset();
    QueryNotification(localName, networkName, *notifyClass, sound, notify);
    return 1;
}
