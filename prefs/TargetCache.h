// A printer's monitoring target for one status read of the exported interface:
// found as FindTarget finds it, once per read, with its key and its "Notify"
// subkey open. The lookup is remembered from read to read, and every use first
// checks it against what it rests on: watches on the target root (a target
// created, deleted or renamed, a "Notify" subkey added or removed), on each
// target that the walk read before it (its "Name" changed) and on its "Notify"
// subkey (a switch changed), and the remembered key's own "Name", read again
// through the key held open. When anything changed the lookup is made anew, so
// each read sees what an uncached lookup would.
#pragma once
#include <windows.h>

#include "foundation/Handle.h"

struct TARGET_ENTRY;

class CTargetAccess {
public:
    // Finds the target by the network name when the local name is null or
    // empty and the network name is not, else by the local name. Holds the
    // cache's lock while it lives: keep it for the span of one read.
    CTargetAccess(const char* localName, const char* networkName);
    ~CTargetAccess();
    CTargetAccess(const CTargetAccess&) = delete;
    CTargetAccess& operator=(const CTargetAccess&) = delete;

    bool IsFound() const { return m_bFound; }
    // The key path under HKEY_CURRENT_USER; empty when not found.
    const char* GetPath() const { return m_szPath; }
    // The target key held open with full access, or null: not found, or a
    // target the cache could not hold (the callers then open it by its path).
    HKEY GetKey() const;
    // The user's switch for a notification item ("Notify" value named by the
    // item with three digits, 1 on): 1 or 0, or -1 when the target has no
    // "Notify" subkey. Only with GetKey() not null.
    int GetNotifySwitch(int item);

private:
    CLock m_lock;
    TARGET_ENTRY* m_pEntry;
    bool m_bFound;
    char m_szPath[MAX_PATH];
};

// Reads a DWORD of an open key as CRegistryKey reads one: the default when it
// is missing or not a 4-byte REG_DWORD.
DWORD ReadKeyDword(HKEY key, const char* name, DWORD defaultValue);
