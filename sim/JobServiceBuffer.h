// The service's side of JP_BUFFER (link/JobProgress.idl): JpGetJobData's
// in-out buffer, read from the wire into memory of the service's own and
// written back. The client's routines are the core library's; these are
// written apart from them on purpose.
#pragma once
#include <windows.h>
#include <rpc.h>
#include <rpcndr.h>

struct _JP_BUFFER {
    long size;
    byte* bytes;
};

// For the client's bound test: the reply claims, and carries, this many bytes
// more than the request (0: a service that keeps to the interface).
extern DWORD g_dwSimRogueExtra;
