// CBidiChannel: one channel of one printer. It lists the printer's channels,
// selects one by ID and attribute bits, opens and closes it and forwards the
// channel calls. Its users close it before destroying it.
#pragma once
#include "link/BidiLink.h"

class CBidiChannel : public CBidiLink {
public:
    // type: ZB_TYPE_LOCAL (local printer name) or ZB_TYPE_NETWORK (network
    // name); any other type leaves the channel without a name, never selecting.
    // A channel ID other than 0 is selected at once with the mask.
    CBidiChannel(int type, const char* name, DWORD channelId, DWORD attributeMask);
    ~CBidiChannel() override;

    // 1 selected, 0 not selected, -1 the channel is open or no list was had.
    // Only the first entry with the ID counts: its attributes AND the mask
    // must equal the mask.
    int Select(DWORD channelId, DWORD attributeMask);
    DWORD GetSelectedID() const;
    WORD GetSelectedAttributes() const;
    int IsSelected() const { return m_bSelected; }

    int IsOpen() const { return m_hChannel >= 0 ? 1 : 0; }
    int GetHandle() const { return m_hChannel < 0 ? 0 : m_hChannel; }
    // -> the library's handle (0 or less is a failure); 0 without a selection.
    int Open();
    void Close();

    int SetOption(int option, void* value);
    int GetDeviceID(char* buffer, int* size);
    int GetStatus(void* buffer, int* size);
    int Send(const void* data, int length);
    int Receive(void* buffer, int* size, int timeout);
    int CancelReceive();

    int GetType() const { return m_nType; }
    const char* GetName() const { return m_pszName; }

protected:
    int m_nType;
    char* m_pszName;
    const BYTE* m_pList;
    int m_nListCount;
    int m_bSelected;
    DWORD m_dwSelectedID;
    WORD m_wSelectedAttributes;
    WORD m_wSelectedReserved;
    int m_hChannel;
};
