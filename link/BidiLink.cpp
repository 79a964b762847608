/*
 * Holds the shared library loaded for the lifetime of an object and forwards calls through its own
 * copies of the entry points. The copies are taken once, in the constructor, and the destructor
 * gives the hold back. Listing goes through the loader instead, which keeps one cached list for
 * all links.
 */
#include "link/BidiLink.h"

CBidiLink::CBidiLink() : m_pLibrary(&CBidiLibrary::Instance()), m_pChannelList(nullptr), m_nChannelCount(-1) {
    // TakeHold leaves the array untouched when the library is not usable, so the nulls set here
    // are what make the forwarding calls answer ZB_ERR_FAILED.
    for (FARPROC& entry : m_entries) entry = nullptr;
    m_pLibrary->TakeHold(m_entries);
}

CBidiLink::~CBidiLink() {
    // The hold was counted even if loading failed, so it is given back in either case. Derived
    // destructors have already run, so a channel closed there still had the library loaded.
    if (m_pLibrary) m_pLibrary->GiveHold();
}

// Reads the loader's present flag, not this link's copies.
int CBidiLink::IsUsable() const { return m_pLibrary ? m_pLibrary->IsUsable() : 0; }

int CBidiLink::ListChannels(int type, const char* name) {
    if (!name) return ZB_ERR_NO_NAME;
    // List and count are read under the same lock as the listing, so they belong together. After a
    // failure the count can differ from the result: a size call answering 0 gives result -1 and
    // count 0.
    return m_pLibrary->ListChannels(type, name, &m_pChannelList, &m_nChannelCount);
}

unsigned CBidiLink::AddHold() { return m_pLibrary->AddHold(); }

// Only lowers the count: unlike GiveHold, it does not unload the library when the count reaches 0.
unsigned CBidiLink::DropHold() { return m_pLibrary->DropHold(); }

// The loader has already initialised the library in Load, and a call made here does not change its
// record of that.
int CBidiLink::ZBInitialize() {
    PFN_ZBInitialize fn = Entry<PFN_ZBInitialize>(ZB_INITIALIZE);
    return fn ? fn() : ZB_ERR_FAILED;
}

int CBidiLink::ZBRelease() {
    PFN_ZBRelease fn = Entry<PFN_ZBRelease>(ZB_RELEASE);
    return fn ? fn() : ZB_ERR_FAILED;
}

int CBidiLink::ZBGetDeviceID(int type, const char* name, char* buffer, int* size) {
    PFN_ZBGetDeviceID fn = Entry<PFN_ZBGetDeviceID>(ZB_GET_DEVICE_ID);
    return fn ? fn(type, name, buffer, size) : ZB_ERR_FAILED;
}

int CBidiLink::ZBOpenChannel(int type, const char* name, DWORD channelId) {
    PFN_ZBOpenChannel fn = Entry<PFN_ZBOpenChannel>(ZB_OPEN_CHANNEL);
    // The -1 for a missing entry point also reads as a closed channel when CBidiChannel::Open
    // stores it.
    return fn ? fn(type, name, channelId) : ZB_ERR_FAILED;
}

int CBidiLink::ZBCloseChannel(int handle) {
    PFN_ZBCloseChannel fn = Entry<PFN_ZBCloseChannel>(ZB_CLOSE_CHANNEL);
    return fn ? fn(handle) : ZB_ERR_FAILED;
}

int CBidiLink::ZBSetOption(int handle, int option, void* value) {
    PFN_ZBSetOption fn = Entry<PFN_ZBSetOption>(ZB_SET_OPTION);
    return fn ? fn(handle, option, value) : ZB_ERR_FAILED;
}

int CBidiLink::ZBReceiveCancel(int handle) {
    PFN_ZBReceiveCancel fn = Entry<PFN_ZBReceiveCancel>(ZB_RECEIVE_CANCEL);
    return fn ? fn(handle) : ZB_ERR_FAILED;
}

int CBidiLink::ZBGetStatus(int handle, void* buffer, int* size) {
    PFN_ZBGetStatus fn = Entry<PFN_ZBGetStatus>(ZB_GET_STATUS);
    return fn ? fn(handle, buffer, size) : ZB_ERR_FAILED;
}

int CBidiLink::ZBReceive(int handle, void* buffer, int* size, int timeout) {
    PFN_ZBReceive fn = Entry<PFN_ZBReceive>(ZB_RECEIVE);
    return fn ? fn(handle, buffer, size, timeout) : ZB_ERR_FAILED;
}

int CBidiLink::ZBSend(int handle, const void* data, int length) {
    PFN_ZBSend fn = Entry<PFN_ZBSend>(ZB_SEND);
    return fn ? fn(handle, data, length) : ZB_ERR_FAILED;
}
