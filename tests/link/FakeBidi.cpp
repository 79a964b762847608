// A bidirectional library whose every answer the link tests choose.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tests/link/FakeBidiState.h"

namespace {

// Answers the bidirectional calls from one FAKE_BIDI_STATE block, where it also counts calls and
// records arguments for the test to check. State() finds that block on first use and keeps the
// pointer: the block whose address the environment variable holds, or else this zeroed local one.
// The variable must be set before the library loads, because DllMain already calls State(), and
// the block must outlive the library.
FAKE_BIDI_STATE s_ownState;

FAKE_BIDI_STATE& State() {
    static FAKE_BIDI_STATE* state = nullptr;
    if (!state) {
        char text[32] = "";
        DWORD n = GetEnvironmentVariableA(FAKEZB_STATE_VARIABLE, text, sizeof(text));
        void* address = nullptr;
        // A length of sizeof(text) or more means the value did not fit and text is unusable. Text
        // that is not a hex number parses to 0, which also selects the local block.
        if (n > 0 && n < sizeof(text)) address = reinterpret_cast<void*>(strtoul(text, nullptr, 16));
        state = address ? static_cast<FAKE_BIDI_STATE*>(address) : &s_ownState;
    }
    return *state;
}

}  // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) InterlockedIncrement(&State().attachCount);
    return TRUE;
}

int __cdecl ZBInitialize(void) {
    InterlockedIncrement(&State().initCalls);
    return State().initResult;
}

int __cdecl ZBRelease(void) {
    InterlockedIncrement(&State().releaseCalls);
    return State().releaseResult;
}

int __cdecl ZBGetDeviceID(int, const char*, char* buffer, int* size) {
    static const char id[] = "MFG:Fake;MDL:Link;";
    // A null buffer is the size query: it reports 19, the 18 characters and the zero.
    if (!buffer) {
        *size = sizeof(id);
        return -4;
    }
    // A shorter buffer gets a cut copy without a zero: with *size 8 it receives just "MFG:Fake".
    memcpy(buffer, id, (*size < (int)sizeof(id)) ? *size : sizeof(id));
    return 0;
}

int __cdecl ZBGetAvailableChannel(int type, const char* name, void* buffer, int* size) {
    FAKE_BIDI_STATE& s = State();
    InterlockedIncrement(&s.listCalls);
    s.lastListType = type;
    lstrcpynA(s.lastListName, name ? name : "", sizeof(s.lastListName));
    if (!buffer) {
        *size = s.channelBytes;
        return -4;
    }
    int n = (*size < s.channelBytes) ? *size : s.channelBytes;
    // The size query may claim more than the array holds, so the copy has its own limit: with
    // channelBytes 300 and a caller's 400, 256 bytes are copied.
    if (n > (int)sizeof(s.channels)) n = sizeof(s.channels);
    if (n > 0) memcpy(buffer, s.channels, n);
    return s.channelResult;
}

int __cdecl ZBOpenChannel(int type, const char*, DWORD id) {
    FAKE_BIDI_STATE& s = State();
    InterlockedIncrement(&s.openCalls);
    s.lastOpenType = type;
    s.lastOpenId = id;
    return s.openResult;
}

int __cdecl ZBCloseChannel(int handle) {
    InterlockedIncrement(&State().closeCalls);
    State().lastCloseHandle = handle;
    return 0;
}

int __cdecl ZBSetOption(int, int, void*) { return 0; }
int __cdecl ZBReceiveCancel(int) { return 0; }

int __cdecl ZBGetStatus(int, void* buffer, int* size) {
    if (!buffer) {
        *size = 0;
        return -4;
    }
    return 0;
}

int __cdecl ZBReceive(int, void* buffer, int* size, int timeout) {
    FAKE_BIDI_STATE& s = State();
    InterlockedIncrement(&s.receiveCalls);
    s.lastReceiveTimeout = timeout;
    if (!buffer) {
        *size = s.receiveFirstSize;
        return s.receiveFirst;
    }
    int n = (*size < s.replyBytes) ? *size : s.replyBytes;
    if (n > 0) memcpy(buffer, s.reply, n);
    *size = s.receiveSecondSize;
    // With receiveSecond -999 and receiveSecondSize 12 the result is 12, whatever number of bytes
    // was copied above.
    return s.receiveSecond == -999 ? s.receiveSecondSize : s.receiveSecond;
}

int __cdecl ZBSend(int handle, const void* data, int length) {
    FAKE_BIDI_STATE& s = State();
    InterlockedIncrement(&s.sendCalls);
    s.lastSendHandle = handle;
    s.lastSendLength = length;
    // Clearing first keeps bytes of a longer earlier send from showing behind a shorter one. Of
    // 100 bytes sent, 64 are kept, while lastSendLength still says 100.
    memset(s.lastSend, 0, sizeof(s.lastSend));
    if (length > 0) memcpy(s.lastSend, data, length < (int)sizeof(s.lastSend) ? length : sizeof(s.lastSend));
    return s.sendResult;
}

}  // extern "C"
