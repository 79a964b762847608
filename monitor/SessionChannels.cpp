#include "monitor/SessionChannels.h"
#include "link/BidiChannel.h"
#include "link/BidiExchange.h"
#include "link/ChannelIds.h"
#include "monitor/MonitorApp.h"
#include "monitor/MonitorSession.h"

namespace {

// The session's second channel needs only to be listed.
const DWORD kAnyAttributes = 0;

// The first ID of the list that the channel can select with the mask, or 0. A
// listing error counts as a match, so the ID at hand is taken.
template <size_t N>
DWORD ChooseChannel(CBidiChannel& channel, const uint32_t (&ids)[N], DWORD mask) {
    for (DWORD id : ids)
        if (channel.Select(id, mask) != 0) return id;
    return 0;
}

bool SessionReady(CMonitorSession*& session) {
    CMonitorApp& app = TheApp();
    session = app.GetSession();
    return session && app.GetProfile().IsValid();
}

}  // namespace

int OpenSessionChannels(DWORD* mainChannelId, DWORD* subChannelId) {
    if (mainChannelId) *mainChannelId = 0;
    if (subChannelId) *subChannelId = 0;
    CMonitorSession* session = nullptr;
    if (!SessionReady(session)) return 1;
    CPrinterProfile& profile = TheApp().GetProfile();

    CBidiChannel channel(profile.GetTargetType(), profile.GetTargetName(), 0, 0);
    if (!channel.IsUsable()) return 1;

    DWORD mainId = ChooseChannel(channel, kStatusChannelIds, ZB_ATTR_STATUS);
    if (mainId == 0) return 1;
    if (mainChannelId) *mainChannelId = mainId;
    DWORD subId = ChooseChannel(channel, kSessionSubChannelIds, kAnyAttributes);
    if (subId == 0) return 1;
    if (subChannelId) *subChannelId = subId;

    // The library posts WM_ZBAPI_STATUS to the caller's window for both channels.
    DWORD notifyWindow = session->m_dwNotifyWindow;
    session->m_dwMainChannelId = mainId;
    session->m_nMainHandle = channel.ZBOpenChannel(channel.GetType(), channel.GetName(), mainId);
    channel.ZBSetOption(session->m_nMainHandle, ZB_OPTION_STATUS_WINDOW, &notifyWindow);
    session->m_dwSubChannelId = subId;
    session->m_nSubHandle = channel.ZBOpenChannel(channel.GetType(), channel.GetName(), subId);
    channel.ZBSetOption(session->m_nSubHandle, ZB_OPTION_STATUS_WINDOW, &notifyWindow);
    return 0;
}

int ReadSessionDeviceID(char* buffer, int* size) {
    if (buffer) buffer[0] = '\0';
    CMonitorSession* session = nullptr;
    if (!SessionReady(session) || !size) return 1;
    CPrinterProfile& profile = TheApp().GetProfile();

    CBidiLink link;
    if (!link.IsUsable()) return 1;
    int type = profile.GetTargetType();
    const char* name = profile.GetTargetName();

    // The sizes are the library's own: it counts the ID's bytes and need not
    // count a NUL. A caller that allocates exactly that size still gets the ID
    // terminated inside its buffer; when the library left no room for the NUL,
    // the ID's last byte gives way to it (for an IEEE 1284 ID, the closing ';').
    // Nothing larger than the caller's buffer is asked for; without a buffer
    // only the size is.
    const int capacity = buffer ? *size : 0;
    const BIDI_EXCHANGE_RULE rule = {SIZE_ANSWER_MORE_DATA, 1, capacity > 0 ? capacity : 0};
    BIDI_EXCHANGE ex = ExchangeWithLibrary(
        [&](void* data, int* bytes) { return link.ZBGetDeviceID(type, name, static_cast<char*>(data), bytes); }, rule,
        buffer, capacity);
    *size = ex.nNeeded;
    if (!buffer || capacity < ex.nNeeded) return 1;
    if (ex.nEnd == EXCHANGE_DATA_FAILED || ex.nEnd == EXCHANGE_DATA_OVERSIZE) {
        buffer[0] = '\0';
        return 1;
    }
    if (ex.nEnd != EXCHANGE_DONE) return 1;
    *size = ex.nSize;
    buffer[ex.nSize < capacity ? ex.nSize : capacity - 1] = '\0';
    return 0;
}
