#include "prefs/TargetCache.h"

#include <cstdio>
#include <cstring>

#include "foundation/RefString.h"
#include "foundation/RegistryWatch.h"
#include "prefs/MonitoringTarget.h"
#include "prefs/TargetValues.h"

// The watches of one remembered lookup, all in one wait: the root's, the
// "Notify" subkey's, and one for each target the walk read before the match.
// A lookup that needs more is not remembered.
const int kMaxEarlierTargets = MAXIMUM_WAIT_OBJECTS - 2;
const int kMaxSwitches = 8;

struct TARGET_SWITCH {
    int nItem;
    int nValue;
};

struct TARGET_ENTRY {
    bool bUsed;
    int nNetwork;
    char szName[MAX_PATH];  // the name looked up, exactly as asked for
    bool bFound;
    char szPath[MAX_PATH];
    DWORD dwLastUse;
    CRegistryWatch root;                         // keys created or deleted anywhere below the root
    CRegistryWatch earlier[kMaxEarlierTargets];  // values of each target read before the match
    int nEarlier;
    CRegistryWatch notify;  // values of the match's "Notify" subkey; empty when it has none
    CRegKeyHandle key;      // the match, full access
    HANDLE events[MAXIMUM_WAIT_OBJECTS];
    DWORD nEvents;
    TARGET_SWITCH switches[kMaxSwitches];  // switches read since the lookup
    int nSwitches;

    void Clear() {
        bUsed = false;
        bFound = false;
        szName[0] = '\0';
        szPath[0] = '\0';
        key.Reset();
        notify.Reset();
        for (int i = 0; i < nEarlier; ++i) earlier[i].Reset();
        nEarlier = 0;
        root.Reset();
        nEvents = 0;
        PublishWatchEvents(this, nullptr, 0);
        nSwitches = 0;
    }
};

namespace {

const int kEntries = 4;

// Guards the looked-up targets (g_entries, their watches, keys and switches)
// and g_useCounter; a CTargetAccess holds it for as long as it lives.
CCriticalSection& CacheLock() {
    static CCriticalSection lock;
    return lock;
}

TARGET_ENTRY g_entries[kEntries];
DWORD g_useCounter = 0;

enum BuildResult {
    BUILT,
    NOT_KEPT
};

// Walks the targets as FindTarget does, arming each watch before it reads what
// the watch guards.
BuildResult Build(TARGET_ENTRY& entry, const char* name, int network) {
    entry.Clear();
    if (strlen(name) >= MAX_PATH) return NOT_KEPT;
    const char* rootPath = TargetRoot(network);
    if (!entry.root.Arm(HKEY_CURRENT_USER, rootPath, TRUE, REG_NOTIFY_CHANGE_NAME)) return NOT_KEPT;
    const HKEY root = entry.root.GetKey();
    char subkey[MAX_PATH];
    for (DWORD index = 0; EnumTargetSubkey(root, index, subkey); ++index) {
        if (entry.nEarlier >= kMaxEarlierTargets) return NOT_KEPT;
        CRegistryWatch& watch = entry.earlier[entry.nEarlier++];
        // A target the walk cannot open could become readable unseen.
        if (!watch.Arm(root, subkey, FALSE, REG_NOTIFY_CHANGE_LAST_SET)) return NOT_KEPT;
        char value[MAX_PATH];
        char path[MAX_PATH];
        if (!ReadOpenTargetName(watch.GetKey(), value) || lstrcmpiA(value, name) != 0 ||
            !MakeTargetPath(path, rootPath, subkey))
            continue;
        // The match's own "Name" is read again on every use instead.
        watch.Reset();
        --entry.nEarlier;
        if (RegOpenKeyExA(root, subkey, 0, KEY_ALL_ACCESS, entry.key.Put()) != ERROR_SUCCESS) return NOT_KEPT;
        // A "Notify" subkey created later shows through the root's watch.
        entry.notify.Arm(entry.key.Get(), kTargetNotifySubkey, FALSE, REG_NOTIFY_CHANGE_LAST_SET);
        entry.bFound = true;
        lstrcpynA(entry.szPath, path, MAX_PATH);
        break;
    }
    entry.events[entry.nEvents++] = entry.root.GetEvent();
    if (entry.notify.IsArmed()) entry.events[entry.nEvents++] = entry.notify.GetEvent();
    for (int i = 0; i < entry.nEarlier; ++i) entry.events[entry.nEvents++] = entry.earlier[i].GetEvent();
    PublishWatchEvents(&entry, entry.events, entry.nEvents);
    entry.bUsed = true;
    entry.nNetwork = network;
    lstrcpynA(entry.szName, name, MAX_PATH);
    return BUILT;
}

bool IsCurrent(TARGET_ENTRY& entry) {
    if (AnySignalledInRound(&entry, entry.events, entry.nEvents)) return false;
    if (!entry.bFound) return true;
    char value[MAX_PATH];
    return ReadOpenTargetName(entry.key.Get(), value) && lstrcmpiA(value, entry.szName) == 0;
}

TARGET_ENTRY* FindEntry(const char* name, int network) {
    for (TARGET_ENTRY& e : g_entries)
        if (e.bUsed && e.nNetwork == network && strcmp(e.szName, name) == 0) return &e;
    return nullptr;
}

TARGET_ENTRY* PickEntry() {
    TARGET_ENTRY* pick = &g_entries[0];
    for (TARGET_ENTRY& e : g_entries) {
        if (!e.bUsed) return &e;
        if (e.dwLastUse < pick->dwLastUse) pick = &e;
    }
    return pick;
}

}  // namespace

DWORD ReadKeyDword(HKEY key, const char* name, DWORD defaultValue) {
    DWORD type = 0;
    DWORD data = 0;
    DWORD size = sizeof data;
    if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&data), &size) != ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof data)
        return defaultValue;
    return data;
}

CTargetAccess::CTargetAccess(const char* localName, const char* networkName)
    : m_lock(CacheLock()), m_pEntry(nullptr), m_bFound(false), m_szPath() {
    const char* name = nullptr;
    const int network = ChooseTarget(localName, networkName, &name);
    // A name of MAX_PATH characters or more has no target (FindTarget refuses
    // it): nothing to look up, and no remembered lookup to give way for it.
    if (!name || !FitsBuffer(name, MAX_PATH)) return;
    TARGET_ENTRY* entry = FindEntry(name, network);
    if (!entry || !IsCurrent(*entry)) {
        if (!entry) entry = PickEntry();
        if (Build(*entry, name, network) != BUILT) {
            entry->Clear();
            m_bFound = FindTarget(name, network, m_szPath) == 0;
            if (!m_bFound) m_szPath[0] = '\0';
            return;
        }
    }
    entry->dwLastUse = ++g_useCounter;
    m_pEntry = entry;
    m_bFound = entry->bFound;
    lstrcpynA(m_szPath, entry->szPath, MAX_PATH);
}

CTargetAccess::~CTargetAccess() {}

HKEY CTargetAccess::GetKey() const { return m_pEntry && m_bFound ? m_pEntry->key.Get() : nullptr; }

int CTargetAccess::GetNotifySwitch(int item) {
    if (!m_pEntry || !m_bFound || !m_pEntry->notify.IsArmed()) return -1;
    for (int i = 0; i < m_pEntry->nSwitches; ++i)
        if (m_pEntry->switches[i].nItem == item) return m_pEntry->switches[i].nValue;
    char name[16];
    snprintf(name, sizeof(name), "%03d", item);
    const int value = ReadKeyDword(m_pEntry->notify.GetKey(), name, 0) == 1 ? 1 : 0;
    if (m_pEntry->nSwitches < kMaxSwitches) m_pEntry->switches[m_pEntry->nSwitches++] = TARGET_SWITCH{item, value};
    return value;
}
