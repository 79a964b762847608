// CBidiLink: a counted hold on the bidirectional library. While a link exists
// the library stays loaded, and the link's copies of the entry points stay valid.
#pragma once
#include "link/BidiLibrary.h"

class CBidiLink {
public:
    CBidiLink();
    // Gives the hold back; the last one unloads the library.
    virtual ~CBidiLink();
    CBidiLink(const CBidiLink&) = delete;
    CBidiLink& operator=(const CBidiLink&) = delete;

    int IsUsable() const;
    // -15 for a null name, else the library's listing result; the list pointer
    // is then the library's cached list (valid while any hold remains).
    int ListChannels(int type, const char* name);
    const BYTE* GetChannelList() const { return m_pChannelList; }
    int GetChannelCount() const { return m_nChannelCount; }

    // The session's extra hold. -> the new use count; it never goes below 0.
    unsigned AddHold();
    unsigned DropHold();

    // The library's entry points with the library's arguments. -1 when the
    // library is not usable (no entry point was copied).
    int ZBInitialize();
    int ZBRelease();
    int ZBGetDeviceID(int type, const char* name, char* buffer, int* size);
    int ZBOpenChannel(int type, const char* name, DWORD channelId);
    int ZBCloseChannel(int handle);
    int ZBSetOption(int handle, int option, void* value);
    int ZBReceiveCancel(int handle);
    int ZBGetStatus(int handle, void* buffer, int* size);
    int ZBReceive(int handle, void* buffer, int* size, int timeout);
    int ZBSend(int handle, const void* data, int length);

private:
    template <class PFN>
    PFN Entry(BidiEntry slot) const {
        return reinterpret_cast<PFN>(m_entries[slot]);
    }

    CBidiLibrary* m_pLibrary;
    const BYTE* m_pChannelList;
    int m_nChannelCount;
    // ZB_GET_AVAILABLE_CHANNEL stays null: listing goes through the library.
    FARPROC m_entries[ZB_ENTRY_COUNT];
};
