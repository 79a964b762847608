/*
 * Tells caches whether a registry key they depend on has changed. A watch ties an event to a
 * notification on an open key; owners publish such events into one shared table, and the first
 * check in a round waits on the whole table at once. If nothing was signalled, later checks in
 * that round reuse the answer; otherwise each owner waits on its own events. The table and the
 * round state belong to the whole process and are guarded by one lock.
 */
#include "foundation/RegistryWatch.h"

bool CRegistryWatch::Arm(HKEY root, const char* path, BOOL subtree, DWORD filter) {
    Reset();
    CRegKeyHandle key;
    if (RegOpenKeyExA(root, path, 0, KEY_READ, key.Put()) != ERROR_SUCCESS) return false;
    // Manual reset: a wait that finds the event signalled leaves it so, and later checks still see
    // the change. A notification fires only once, so Arm must be called again to watch for the
    // next change.
    CKernelHandle event(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    if (!event) return false;
    if (RegNotifyChangeKeyValue(key.Get(), subtree, filter, event.Get(), TRUE) != ERROR_SUCCESS) return false;
    m_key = static_cast<CRegKeyHandle&&>(key);
    m_event = static_cast<CKernelHandle&&>(event);
    return true;
}

void CRegistryWatch::Reset() {
    // Closing the key ends its notification.
    m_key.Reset();
    m_event.Reset();
}

bool AnySignalled(const HANDLE* events, DWORD count) {
    if (count == 0) return false;
    // Too many for one wait: reported as changed, so that no change is missed.
    if (count > MAXIMUM_WAIT_OBJECTS) return true;
    return WaitForMultipleObjects(count, events, FALSE, 0) != WAIT_TIMEOUT;
}

namespace {

const int kMaxOwners = 8;

struct PUBLISHED {
    const void* pOwner;
    DWORD nFirst;  // into g_events
    DWORD nCount;
};

// Everything below is guarded by the lock.
CCriticalSection& RoundLock() {
    static CCriticalSection lock;
    return lock;
}
PUBLISHED g_owners[kMaxOwners];
HANDLE g_events[MAXIMUM_WAIT_OBJECTS];
DWORD g_eventCount = 0;
DWORD g_generation = 0;  // counts every change of what is published

// There is one round for the process: a thread that opens another takes it over, and the first
// thread's checks go back to waits of their own.
DWORD g_roundThread = 0;  // 0: no round open
bool g_roundChecked = false;
bool g_roundQuiet = false;
DWORD g_roundGeneration = 0;

}  // namespace

CWatchRound::CWatchRound() {
    CLock lock(RoundLock());
    g_roundThread = GetCurrentThreadId();
    g_roundChecked = false;
}

CWatchRound::~CWatchRound() {
    CLock lock(RoundLock());
    g_roundThread = 0;
}

void PublishWatchEvents(const void* owner, const HANDLE* events, DWORD count) {
    CLock lock(RoundLock());
    ++g_generation;
    // The owner's old events go first; the others keep their places.
    HANDLE kept[MAXIMUM_WAIT_OBJECTS];
    DWORD keptCount = 0;
    for (PUBLISHED& p : g_owners) {
        if (!p.pOwner) continue;
        if (p.pOwner == owner) {
            p.pOwner = nullptr;
            continue;
        }
        for (DWORD i = 0; i < p.nCount; ++i) kept[keptCount + i] = g_events[p.nFirst + i];
        // If A holds events 0-1 and B holds 2-4, and A publishes a single new event, B moves to
        // 0-2 and A gets 3.
        p.nFirst = keptCount;
        keptCount += p.nCount;
    }
    for (DWORD i = 0; i < keptCount; ++i) g_events[i] = kept[i];
    g_eventCount = keptCount;
    if (count == 0 || count > MAXIMUM_WAIT_OBJECTS - g_eventCount) return;
    for (PUBLISHED& p : g_owners) {
        if (p.pOwner) continue;
        p.pOwner = owner;
        p.nFirst = g_eventCount;
        p.nCount = count;
        for (DWORD i = 0; i < count; ++i) g_events[g_eventCount + i] = events[i];
        g_eventCount += count;
        return;
    }
}

bool AnySignalledInRound(const void* owner, const HANDLE* events, DWORD count) {
    {
        CLock lock(RoundLock());
        const PUBLISHED* mine = nullptr;
        for (const PUBLISHED& p : g_owners)
            if (p.pOwner == owner) mine = &p;
        // Only the very events published take part: a cache that has changed
        // them since checks by itself.
        bool published = mine && mine->nCount == count;
        for (DWORD i = 0; published && i < count; ++i) published = g_events[mine->nFirst + i] == events[i];
        if (published && g_roundThread == GetCurrentThreadId()) {
            // A publication since the last wait has changed the table, so the old answer no longer
            // covers it.
            if (!g_roundChecked || g_roundGeneration != g_generation) {
                g_roundChecked = true;
                g_roundGeneration = g_generation;
                g_roundQuiet = !AnySignalled(g_events, g_eventCount);
            }
            if (g_roundQuiet) return false;
        }
    }
    return AnySignalled(events, count);
}
