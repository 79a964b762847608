// The bidirectional communication library as this system binds to it: its entry
// points (all cdecl, 32-bit arguments, int results), the result codes callers
// test, and the window messages it posts.
#pragma once
#include <windows.h>

typedef int(__cdecl* PFN_ZBInitialize)(void);
typedef int(__cdecl* PFN_ZBRelease)(void);
typedef int(__cdecl* PFN_ZBGetDeviceID)(int type, const char* name, char* buffer, int* size);
typedef int(__cdecl* PFN_ZBGetAvailableChannel)(int type, const char* name, void* buffer, int* size);
typedef int(__cdecl* PFN_ZBOpenChannel)(int type, const char* name, DWORD channelId);
typedef int(__cdecl* PFN_ZBCloseChannel)(int handle);
typedef int(__cdecl* PFN_ZBSetOption)(int handle, int option, void* value);
typedef int(__cdecl* PFN_ZBReceiveCancel)(int handle);
typedef int(__cdecl* PFN_ZBGetStatus)(int handle, void* buffer, int* size);
typedef int(__cdecl* PFN_ZBReceive)(int handle, void* buffer, int* size, int timeout);
typedef int(__cdecl* PFN_ZBSend)(int handle, const void* data, int length);

// Slots of the entry point tables, in the order they are resolved.
enum BidiEntry {
    ZB_INITIALIZE,
    ZB_RELEASE,
    ZB_GET_DEVICE_ID,
    ZB_GET_AVAILABLE_CHANNEL,
    ZB_OPEN_CHANNEL,
    ZB_CLOSE_CHANNEL,
    ZB_SET_OPTION,
    ZB_RECEIVE_CANCEL,
    ZB_GET_STATUS,
    ZB_RECEIVE,
    ZB_SEND,
    ZB_ENTRY_COUNT
};

// Target types of the listing and opening calls.
const int ZB_TYPE_NETWORK = 0;
const int ZB_TYPE_LOCAL = 1;

// ZBSetOption options: which message the library posts to the window given.
const int ZB_OPTION_READ_WINDOW = 3;    // WM_ZBAPI_READ
const int ZB_OPTION_STATUS_WINDOW = 4;  // WM_ZBAPI_STATUS

// Result codes. Everything 0 or more is success.
const int ZB_ERR_FAILED = -1;           // listing or selection failed
const int ZB_ERR_MORE_DATA = -4;        // first call of a two-call exchange: size set
const int ZB_ERR_NO_REPLY = -10;        // ZBReceive: nothing arrived in time
const int ZB_ERR_STATUS_FAILURE = -17;  // ZBGetStatus: distinct failure
const int ZB_ERR_NO_NAME = -15;         // CBidiLink::ListChannels with a null name
const int ZB_ERR_NOT_OPEN = -16;        // CCommandChannel::SendCommand on a closed channel

// Milliseconds a command reply is waited for.
const int kZbReceiveTimeoutMs = 5000;

// Attribute bits of an available-channel entry.
const WORD ZB_ATTR_COMMAND = 0x0003;  // both needed for command channels
const WORD ZB_ATTR_STATUS = 0x0004;   // status can be read over it
const WORD ZB_ATTR_NETWORK = 0x8000;  // printer reached over the network

// A printer reached over the network is polled this many times less often than
// the default interval says.
constexpr int kNetworkPollingFactor = 3;

// One entry of the available-channel list is 8 bytes: ID, attribute word, 2 unread.
const int ZB_CHANNEL_ENTRY_SIZE = 8;
