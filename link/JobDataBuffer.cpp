#include "link/JobDataBuffer.h"

#include <cstring>

#include "JobProgress.h"

// The client's routines. The run time calls them with the caller's own
// descriptor for both directions of the in-out parameter: the request is made
// from it and the reply is read into it, never into memory of the run time's
// choosing.

namespace {

const ULONG kHeader = 12;  // maximum count, offset, actual count

void PutLong(unsigned char* at, long value) { std::memcpy(at, &value, 4); }

long GetLong(const unsigned char* at) {
    long value;
    std::memcpy(&value, at, 4);
    return value;
}

}  // namespace

extern "C" ULONG __RPC_USER JP_BUFFER_UserSize(ULONG*, ULONG start, JP_BUFFER* buffer) {
    return ((start + 3) & ~3u) + kHeader + static_cast<ULONG>((*buffer)->size);
}

extern "C" unsigned char* __RPC_USER JP_BUFFER_UserMarshal(ULONG*, unsigned char* wire, JP_BUFFER* buffer) {
    const _JP_BUFFER& b = **buffer;
    PutLong(wire, b.size);
    PutLong(wire + 4, 0);
    PutLong(wire + 8, b.size);
    if (b.size > 0) std::memcpy(wire + kHeader, b.bytes, static_cast<size_t>(b.size));
    return wire + kHeader + b.size;
}

extern "C" unsigned char* __RPC_USER JP_BUFFER_UserUnmarshal(ULONG* flags, unsigned char* wire, JP_BUFFER* buffer) {
    // The reply comes from another machine: every count is checked against the
    // bytes that arrived and against the size that was sent before one is copied.
    NDR_USER_MARSHAL_INFO info;
    if (NdrGetUserMarshalInfo(flags, 1, &info) != RPC_S_OK || info.Level1.Buffer != wire ||
        info.Level1.BufferSize < kHeader || !buffer || !*buffer)
        RpcRaiseException(RPC_X_BAD_STUB_DATA);
    _JP_BUFFER& b = **buffer;
    long maxCount = GetLong(wire);
    long offset = GetLong(wire + 4);
    long actual = GetLong(wire + 8);
    if (maxCount != b.size || offset < 0 || actual < 0 || offset > maxCount || actual > maxCount - offset ||
        static_cast<ULONG>(actual) > info.Level1.BufferSize - kHeader)
        RpcRaiseException(RPC_X_BAD_STUB_DATA);
    if (actual > 0) std::memcpy(b.bytes + offset, wire + kHeader, static_cast<size_t>(actual));
    return wire + kHeader + actual;
}

// The descriptor and its bytes belong to the caller.
extern "C" void __RPC_USER JP_BUFFER_UserFree(ULONG*, JP_BUFFER*) {}
