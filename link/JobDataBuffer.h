// The buffer of a remote JpGetJobData (the JP_BUFFER of JobProgress.idl): the
// caller's bytes and their count. Its marshalling routines put a conformant
// varying array of exactly that count on the wire and accept a reply only when
// the array that comes back fits into it, so a service can never write more
// than the size it was sent, nor anywhere else.
#pragma once
#include <windows.h>
#include <rpc.h>
#include <rpcndr.h>

struct _JP_BUFFER {
    long size;  // bytes at bytes, at least 0
    byte* bytes;
};
