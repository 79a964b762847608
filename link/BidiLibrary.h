// CBidiLibrary: the single loader of the bidirectional communication library.
// It counts the holds that links and sessions take, loads and initialises the
// library on demand, releases and unloads it when the last hold is given back,
// and caches the first successful channel listing while it stays loaded.
#pragma once
#include <windows.h>
#include "foundation/Handle.h"
#include "link/BidiApi.h"

class CBidiLibrary {
public:
    CBidiLibrary();
    // Forces the use count to 0 and unloads.
    virtual ~CBidiLibrary();
    CBidiLibrary(const CBidiLibrary&) = delete;
    CBidiLibrary& operator=(const CBidiLibrary&) = delete;

    // The one process-wide loader.
    static CBidiLibrary& Instance();

    // The printer's driver name; its driver key may name another library file.
    // Set by the printer profile whenever it is set up; read by the next Load.
    static void SetDriverName(const char* driverName);

    // -> usable flag (1 or 0).
    int Load();
    void UnloadIfUnused();
    // -> entry count (greater than 0) or -1; 0 for a null name. Not keyed by
    // type or name: the first successful listing is returned until unloaded.
    int ListChannels(int type, const char* name);

    int IsUsable();
    unsigned GetUseCount();

    // The holds of links and sessions, counted here whichever thread takes or
    // gives them. TakeHold counts one, loads the library when it is not usable
    // and copies the entry points a link calls into `entries` (the listing
    // entry stays null: listing goes through the loader). -> the usable flag.
    int TakeHold(FARPROC (&entries)[ZB_ENTRY_COUNT]);
    // Gives one hold back and unloads when it was the last.
    void GiveHold();
    // A hold without a link (the monitor session's). -> the new use count;
    // DropHold never takes it below 0.
    unsigned AddHold();
    unsigned DropHold();
    // ListChannels, and the cached list and count as they are after it.
    int ListChannels(int type, const char* name, const BYTE** list, int* count);

private:
    template <class PFN>
    PFN EntryLocked(BidiEntry slot) const {
        return reinterpret_cast<PFN>(m_entries[slot]);
    }
    void ForgetEntriesLocked();

    // Guards every field below: the use count, the module, its entry points and
    // initialisation, and the channel list cache. Every method takes it; it is a
    // critical section, so the methods may call each other while holding it.
    CCriticalSection m_lock;
    int m_nChannelCount;
    BYTE* m_pChannelList;
    unsigned m_nUseCount;
    int m_bUsable;
    CModule m_hModule;
    int m_nInitResult;
    FARPROC m_entries[ZB_ENTRY_COUNT];
};
