// The 64-bit library's side of the pair: the one 32-bit helper process of this
// host process and the pipe to it. The helper starts at the first call that
// needs it, serves this process only, and ends when the library is unloaded or
// the host ends; a helper that died or stopped answering is replaced at the
// next call.
//
// Calls are serialised: a thread calling while another call is in flight waits
// its turn. A call is answered within kBridgeCallBound, or the helper is taken
// for hung, ended, and the call fails; a long call (a window, a print-to-file
// wait) waits as long as the helper lives, and a window call dispatches the
// calling thread's messages meanwhile, as the window's own loop would.
#pragma once
#include <windows.h>

#include "bridge/BridgeMessage.h"

// ms: the longest an ordinary call waits for its answer, and a new helper for
// its greeting.
const DWORD kBridgeCallBound = 15000;
const DWORD kBridgeStartBound = 10000;
// HKEY_LOCAL_MACHINE, 32-bit view: REG_SZ, the full path of the helper program.
// Without it the helper is V_PMON32.EXE in the system's 32-bit folder.
const char kHelperValue[] = "Helper32";
const char kHelperFileName[] = "V_PMON32.EXE";

enum BRIDGE_WAIT {
    BRIDGE_WAIT_BOUNDED,  // kBridgeCallBound
    BRIDGE_WAIT_HELPER,   // as long as the helper lives
    BRIDGE_WAIT_WINDOW,   // as long as the helper lives, dispatching this thread's messages
};

// Called from DllMain only: attach, and detach (processEnding when the
// process is exiting: the helper then ends with it, nothing is waited for).
void BridgeAttach();
void BridgeDetach(bool processEnding);

// One call through the helper; holds the pair for its life, so that the reply
// stays readable until it goes.
class CBridgeCall {
public:
    CBridgeCall();
    ~CBridgeCall();
    CBridgeCall(const CBridgeCall&) = delete;
    CBridgeCall& operator=(const CBridgeCall&) = delete;

    // true with Reply() filled when the helper answered `op` in its reply
    // layout. false when no helper could be started, it died, it did not
    // answer in time, its answer did not decode, or the thread is already
    // inside a call (a window procedure called back during a window call).
    bool Run(uint16_t op, const BRIDGE_FIELDS& request, BRIDGE_WAIT wait);
    const BRIDGE_FIELDS& Reply() const { return m_reply; }
    // Printer data that came in a reply, copied into this process and handed
    // out until FreeData or the next copy (one at a time, as the session
    // keeps one); null when none came or no copy could be made.
    void* KeepData(const BRIDGE_FIELDS& reply);
    void FreeData();

private:
    bool m_bEntered;
    BRIDGE_FIELDS m_reply;
};

// true when a helper is running (a call made now would not start one).
bool BridgeHelperRunning();
