// State shared between the link tests and the fake bidirectional library. The
// test owns one FAKE_BIDI_STATE and puts its address (hex) into the environment
// variable FAKEZB_STATE; every load of the fake library picks it up, so counts
// survive the library being unloaded and loaded again.
#pragma once
#include <windows.h>

#define FAKEZB_STATE_VARIABLE "FAKEZB_STATE"

struct FAKE_BIDI_STATE {
    // Behaviour
    int initResult;         // ZBInitialize
    int releaseResult;      // ZBRelease
    BYTE channels[256];     // available-channel list bytes
    int channelBytes;       // size reported to the size query
    int channelResult;      // result of the call with a buffer
    int openResult;         // ZBOpenChannel
    int sendResult;         // ZBSend
    int receiveFirst;       // ZBReceive size query result
    int receiveFirstSize;   // size it reports
    int receiveSecond;      // ZBReceive with a buffer: result, -999 = reply size
    int receiveSecondSize;  // size reported by the second call
    char reply[256];        // reply bytes copied into the buffer
    int replyBytes;
    // Observations
    volatile LONG initCalls;
    volatile LONG releaseCalls;
    volatile LONG listCalls;
    volatile LONG openCalls;
    volatile LONG closeCalls;
    volatile LONG sendCalls;
    volatile LONG receiveCalls;
    volatile LONG attachCount;  // process attaches of the fake
    int lastListType;
    char lastListName[260];
    int lastOpenType;
    DWORD lastOpenId;
    int lastCloseHandle;
    int lastSendHandle;
    BYTE lastSend[64];
    int lastSendLength;
    int lastReceiveTimeout;
};
