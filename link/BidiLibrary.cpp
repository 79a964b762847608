#include "link/BidiLibrary.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/DriverKey.h"
#include "foundation/RegistryKey.h"
#include "foundation/RegistryPaths.h"
#include "link/BidiExchange.h"

namespace {

// Resolved in this order; resolution stops at the first one missing.
static const char* const kEntryNames[ZB_ENTRY_COUNT] = {
    "ZBInitialize",  "ZBRelease",      "ZBGetDeviceID", "ZBGetAvailableChannel",
    "ZBOpenChannel", "ZBCloseChannel", "ZBSetOption",   "ZBReceiveCancel",
    "ZBGetStatus",   "ZBReceive",      "ZBSend",
};

const char kDefaultLibrary[] = "ZBAPI.DLL";

// Only the library's own answer of -4 asks for the list; its size is in bytes.
const BIDI_EXCHANGE_RULE kChannelListRule = {SIZE_ANSWER_MORE_DATA, 0, kMaxExchangeSize};

char s_driverName[MAX_PATH];

// Constructed before and destroyed after the objects of default priority, so
// that the application object can rely on it from its construction to its end.
CBidiLibrary s_library __attribute__((init_priority(1000)));

}  // namespace

CBidiLibrary& CBidiLibrary::Instance() { return s_library; }

void CBidiLibrary::SetDriverName(const char* driverName) {
    CLock lock(s_library.m_lock);
    lstrcpynA(s_driverName, driverName ? driverName : "", sizeof(s_driverName));
}

CBidiLibrary::CBidiLibrary()
    : m_nChannelCount(-1), m_pChannelList(nullptr), m_nUseCount(0), m_bUsable(0), m_nInitResult(-1) {
    ForgetEntriesLocked();
}

CBidiLibrary::~CBidiLibrary() {
    CLock lock(m_lock);
    m_nUseCount = 0;
    UnloadIfUnused();
}

void CBidiLibrary::ForgetEntriesLocked() {
    for (FARPROC& entry : m_entries) entry = nullptr;
}

int CBidiLibrary::TakeHold(FARPROC (&entries)[ZB_ENTRY_COUNT]) {
    CLock lock(m_lock);
    ++m_nUseCount;
    if (!m_bUsable) Load();
    if (m_bUsable) {
        int copied = 0;
        for (int slot = 0; slot < ZB_ENTRY_COUNT; ++slot) {
            if (slot == ZB_GET_AVAILABLE_CHANNEL) continue;
            entries[slot] = m_entries[slot];
            if (entries[slot]) ++copied;
        }
        m_bUsable = (copied == ZB_ENTRY_COUNT - 1) ? 1 : 0;
    }
    return m_bUsable;
}

void CBidiLibrary::GiveHold() {
    CLock lock(m_lock);
    DropHold();
    UnloadIfUnused();
}

unsigned CBidiLibrary::AddHold() {
    CLock lock(m_lock);
    return ++m_nUseCount;
}

unsigned CBidiLibrary::DropHold() {
    CLock lock(m_lock);
    if (m_nUseCount > 0) --m_nUseCount;
    return m_nUseCount;
}

int CBidiLibrary::ListChannels(int type, const char* name, const BYTE** list, int* count) {
    CLock lock(m_lock);
    const int result = ListChannels(type, name);
    *list = m_pChannelList;
    *count = m_nChannelCount;
    return result;
}

int CBidiLibrary::IsUsable() {
    CLock lock(m_lock);
    return m_bUsable;
}

unsigned CBidiLibrary::GetUseCount() {
    CLock lock(m_lock);
    return m_nUseCount;
}

int CBidiLibrary::Load() {
    CLock lock(m_lock);
    if (!m_hModule) {
        const CRegistryKey driverKey = OpenDriverKey(s_driverName);
        if (driverKey.IsOpen()) {
            char file[MAX_PATH] = "";
            if (driverKey.ReadStringTo(kDriverLibraryValue, file, sizeof(file)) && file[0])
                m_hModule.Reset(LoadLibraryA(file));
        }
        if (!m_hModule) m_hModule.Reset(LoadLibraryA(kDefaultLibrary));
    }
    if (m_nInitResult >= 0) return m_bUsable;
    if (m_hModule) {
        int found = 0;
        while (found < ZB_ENTRY_COUNT) {
            m_entries[found] = GetProcAddress(m_hModule.Get(), kEntryNames[found]);
            if (!m_entries[found]) break;
            ++found;
        }
        if (found == ZB_ENTRY_COUNT) {
            m_nInitResult = EntryLocked<PFN_ZBInitialize>(ZB_INITIALIZE)();
            if (m_nInitResult == 0) m_bUsable = 1;
        }
    }
    return m_bUsable;
}

void CBidiLibrary::UnloadIfUnused() {
    CLock lock(m_lock);
    if (m_nUseCount > 0) return;
    free(m_pChannelList);
    m_pChannelList = nullptr;
    m_nChannelCount = -1;
    if (m_nInitResult >= 0) {
        if (EntryLocked<PFN_ZBRelease>(ZB_RELEASE)() >= 0) m_nInitResult = -1;
    }
    if (m_hModule) {
        m_hModule.Reset();
        // Nothing of the freed module survives it: a library whose release
        // failed is initialised afresh when it is loaded again, and no entry
        // point into the freed image remains to be called.
        m_nInitResult = -1;
        ForgetEntriesLocked();
    }
    m_bUsable = 0;
}

int CBidiLibrary::ListChannels(int type, const char* name) {
    CLock lock(m_lock);
    if (!name) return 0;
    if (m_nChannelCount > 0 && m_pChannelList) return m_nChannelCount;
    free(m_pChannelList);
    m_pChannelList = nullptr;
    m_nChannelCount = -1;
    PFN_ZBGetAvailableChannel getAvailable = EntryLocked<PFN_ZBGetAvailableChannel>(ZB_GET_AVAILABLE_CHANNEL);
    if (!m_bUsable || !getAvailable) return -1;

    BIDI_EXCHANGE ex = ExchangeWithLibrary(
        [&](void* buffer, int* size) { return getAvailable(type, name, buffer, size); }, kChannelListRule);
    if (ex.nEnd == EXCHANGE_SIZE_FAILED) {
        m_nChannelCount = ex.nFirst;
        return -1;
    }
    m_nChannelCount = -1;
    if (ex.nEnd != EXCHANGE_DONE && ex.nEnd != EXCHANGE_DATA_OVERSIZE) return -1;
    // The count comes from outside: never let it claim more entries than the
    // buffer that was filled holds.
    const int fits = ex.nNeeded / ZB_CHANNEL_ENTRY_SIZE;
    const int count = ex.nSecond < fits ? ex.nSecond : fits;
    if (count <= 0) return -1;
    m_pChannelList = reinterpret_cast<BYTE*>(ex.data.Release());
    m_nChannelCount = count;
    return count;
}
