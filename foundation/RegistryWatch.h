// Registry change watches for caches: a key held open with a change notification
// armed on it, so that one wait with no time-out tells whether anything the cache
// rests on has changed since it was read. Arm a watch before reading what it
// guards: a change made after the read then always shows. A change notification
// of the registry is signalled by the very call that makes the change, so a check
// made after that call returns, in any process, sees it.
#pragma once
#include <windows.h>

#include "foundation/Handle.h"

class CRegistryWatch {
public:
    CRegistryWatch() {}
    CRegistryWatch(const CRegistryWatch&) = delete;
    CRegistryWatch& operator=(const CRegistryWatch&) = delete;

    // Opens root\path for reading and arms a notification for `filter`
    // (REG_NOTIFY_CHANGE_*), on the key alone or its whole subtree. False when
    // the key does not open or the notification cannot be armed; the watch is
    // then empty.
    bool Arm(HKEY root, const char* path, BOOL subtree, DWORD filter);
    void Reset();
    bool IsArmed() const { return m_event.IsValid(); }
    // The key the watch holds open (read access), null when empty.
    HKEY GetKey() const { return m_key.Get(); }
    // Signalled once a watched change has happened (or the system has dropped
    // the notification, which callers treat alike).
    HANDLE GetEvent() const { return m_event.Get(); }

private:
    CRegKeyHandle m_key;
    CKernelHandle m_event;
};

// True when any of the events is signalled, or the wait fails: one wait, no
// time-out. At most MAXIMUM_WAIT_OBJECTS events.
bool AnySignalled(const HANDLE* events, DWORD count);

// The caches' checks within one call of an export, made with one wait: while a
// round is open on a thread, the first check there waits on the events of every
// cache that has published them (PublishWatchEvents) at once; when none was
// signalled, each later check of published events in the round is answered from
// that wait, as if made at its moment. Rounds do not nest.
class CWatchRound {
public:
    CWatchRound();
    ~CWatchRound();
    CWatchRound(const CWatchRound&) = delete;
    CWatchRound& operator=(const CWatchRound&) = delete;
};

// A cache's events for rounds: replaces what `owner` published before (count 0:
// withdraws them). Events that do not all fit into one wait are left out.
void PublishWatchEvents(const void* owner, const HANDLE* events, DWORD count);
// AnySignalled for events that `owner` has published, taking part in the round
// open on this thread.
bool AnySignalledInRound(const void* owner, const HANDLE* events, DWORD count);
