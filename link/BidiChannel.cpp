/*
 * Ties one printer name to one channel of the library: the constructor copies the name, Select
 * looks the ID up in the list fetched through CBidiLink, Open turns the selection into a handle,
 * and the calls at the end pass that handle on. Select must succeed before Open, and it is refused
 * while the channel is open. After Close the selection remains, so Open can be called again.
 */
#include "link/BidiChannel.h"

#include <cstdlib>
#include <cstring>

CBidiChannel::CBidiChannel(int type, const char* name, DWORD channelId, DWORD attributeMask)
    : m_nType(type), m_pszName(nullptr), m_pList(nullptr), m_nListCount(-1), m_bSelected(0), m_dwSelectedID(0),
      m_wSelectedAttributes(0), m_wSelectedReserved(0), m_hChannel(-1) {
    // Returning here leaves m_pszName null, so a later Select gets ZB_ERR_NO_NAME from
    // ListChannels and answers -1.
    if (!IsUsable() || (type != ZB_TYPE_NETWORK && type != ZB_TYPE_LOCAL) || !name) return;
    // A name that cannot be copied leaves the channel as if the type were refused.
    const size_t length = strlen(name);
    m_pszName = static_cast<char*>(malloc(length + 1));
    if (!m_pszName) return;
    memcpy(m_pszName, name, length + 1);
    if (channelId != 0) Select(channelId, attributeMask);
}

// The list is not freed here because it belongs to the library. The base destructor gives the hold
// back afterwards.
CBidiChannel::~CBidiChannel() { free(m_pszName); }

int CBidiChannel::Select(DWORD channelId, DWORD attributeMask) {
    if (IsOpen()) return -1;
    // The list pointer is fetched once and kept; after a failed listing it stays null, so the next
    // Select asks again.
    if (!m_pList) {
        int count = ListChannels(m_nType, m_pszName);
        if (count > 0 && GetChannelList()) {
            m_pList = GetChannelList();
            m_nListCount = count;
        } else {
            m_pList = nullptr;
            m_nListCount = -1;
            m_bSelected = 0;
            return -1;
        }
    }
    DWORD id = 0;
    WORD attributes = 0;
    WORD reserved = 0;
    int found = 0;
    for (int i = 0; i < m_nListCount; ++i) {
        // Entry 2, for example, starts at byte 16 and has its attribute word at byte 20. The
        // fields are copied out with memcpy, so the byte buffer needs no particular alignment.
        const BYTE* entry = m_pList + i * ZB_CHANNEL_ENTRY_SIZE;
        DWORD entryId;
        memcpy(&entryId, entry, sizeof(entryId));
        if (entryId != channelId) continue;
        WORD entryAttributes;
        memcpy(&entryAttributes, entry + 4, sizeof(entryAttributes));
        // Every bit of the mask must be present and extra bits do no harm: with mask 0x0003,
        // attributes 0x8007 match but 0x0001 do not.
        if ((entryAttributes & attributeMask) == attributeMask) {
            id = entryId;
            attributes = entryAttributes;
            memcpy(&reserved, entry + 6, sizeof(reserved));
            found = 1;
        }
        break;
    }
    // A search without a match overwrites an earlier selection with zeros as well.
    m_dwSelectedID = id;
    m_wSelectedAttributes = attributes;
    m_wSelectedReserved = reserved;
    // Selected only when an entry was taken: asking for ID 0 with no entry 0
    // must not count as a selection of the empty entry.
    m_bSelected = found;
    return m_bSelected;
}

DWORD CBidiChannel::GetSelectedID() const { return m_bSelected ? m_dwSelectedID : 0; }

WORD CBidiChannel::GetSelectedAttributes() const {
    return (m_bSelected && m_dwSelectedID != 0) ? m_wSelectedAttributes : 0;
}

int CBidiChannel::Open() {
    if (!m_bSelected) return 0;
    // A negative result is stored too, and IsOpen then reads it as closed.
    m_hChannel = ZBOpenChannel(m_nType, m_pszName, m_dwSelectedID);
    return m_hChannel;
}

void CBidiChannel::Close() {
    if (!IsOpen()) return;
    ZBCloseChannel(m_hChannel);
    // The handle is forgotten whatever the library answers, so a second Close does nothing.
    m_hChannel = -1;
}

// The handle is passed as it stands, -1 while closed, so callers test IsOpen first, as SendCommand
// does.
int CBidiChannel::SetOption(int option, void* value) { return ZBSetOption(m_hChannel, option, value); }

// Works by type and name, so it needs neither a selection nor an open channel.
int CBidiChannel::GetDeviceID(char* buffer, int* size) { return ZBGetDeviceID(m_nType, m_pszName, buffer, size); }

int CBidiChannel::GetStatus(void* buffer, int* size) { return ZBGetStatus(m_hChannel, buffer, size); }

int CBidiChannel::Send(const void* data, int length) { return ZBSend(m_hChannel, data, length); }

int CBidiChannel::Receive(void* buffer, int* size, int timeout) { return ZBReceive(m_hChannel, buffer, size, timeout); }

int CBidiChannel::CancelReceive() { return ZBReceiveCancel(m_hChannel); }
