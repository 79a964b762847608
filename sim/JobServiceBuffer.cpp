/*
 * Converts JpGetJobData's buffer between memory and its wire form, a 12-byte header of three
 * counts followed by the bytes. For a reply, the sizing routine reserves room and the marshal
 * routine fills it, so both take their length from WireCount. A request is unmarshalled into a
 * single heap block, which the free routine later releases.
 */
#include "sim/JobServiceBuffer.h"

#include <cstring>

#include "JobProgress.h"
#include "sim/JobService.h"

DWORD g_dwSimRogueExtra = 0;

namespace {

const ULONG kHeader = 12;  // maximum count, offset, actual count

void PutLong(unsigned char* at, long value) { std::memcpy(at, &value, 4); }

long GetLong(const unsigned char* at) {
    long value;
    std::memcpy(&value, at, 4);
    return value;
}

long WireCount(const _JP_BUFFER& b) { return b.size + static_cast<long>(g_dwSimRogueExtra); }

}  // namespace

extern "C" ULONG __RPC_USER JP_BUFFER_UserSize(ULONG*, ULONG start, JP_BUFFER* buffer) {
    // Rounds start up to a multiple of 4 first: start 5 with 15 bytes and no extra gives 8 + 12 +
    // 15 = 35.
    return ((start + 3) & ~3u) + kHeader + static_cast<ULONG>(WireCount(**buffer));
}

extern "C" unsigned char* __RPC_USER JP_BUFFER_UserMarshal(ULONG*, unsigned char* wire, JP_BUFFER* buffer) {
    const _JP_BUFFER& b = **buffer;
    long count = WireCount(b);
    PutLong(wire, count);
    PutLong(wire + 4, 0);
    PutLong(wire + 8, count);
    if (b.size > 0) std::memcpy(wire + kHeader, b.bytes, static_cast<size_t>(b.size));
    // The buffer holds only b.size bytes, so the surplus is filler: size 15 with 5 extra sends a
    // count of 20 and five 'R'.
    if (count > b.size) std::memset(wire + kHeader + b.size, 'R', static_cast<size_t>(count - b.size));
    return wire + kHeader + count;
}

// The request comes from any client: the counts are checked against the bytes
// that arrived, and a buffer is only as large as SIM_SERVICE_MAX_BUFFER.
extern "C" unsigned char* __RPC_USER JP_BUFFER_UserUnmarshal(ULONG* flags, unsigned char* wire, JP_BUFFER* buffer) {
    NDR_USER_MARSHAL_INFO info;
    if (NdrGetUserMarshalInfo(flags, 1, &info) != RPC_S_OK || info.Level1.BufferSize < kHeader || !buffer)
        RpcRaiseException(RPC_X_BAD_STUB_DATA);
    long maxCount = GetLong(wire);
    long offset = GetLong(wire + 4);
    long actual = GetLong(wire + 8);
    // Subtracting offset, already known to be within maxCount, avoids the overflow that offset +
    // actual could cause.
    if (maxCount < 0 || maxCount > SIM_SERVICE_MAX_BUFFER || offset < 0 || actual < 0 || offset > maxCount ||
        actual > maxCount - offset || static_cast<ULONG>(actual) > info.Level1.BufferSize - kHeader)
        RpcRaiseException(RPC_X_BAD_STUB_DATA);
    _JP_BUFFER* b = static_cast<_JP_BUFFER*>(MIDL_user_allocate(sizeof(_JP_BUFFER) + static_cast<size_t>(maxCount)));
    if (!b) RpcRaiseException(RPC_S_OUT_OF_MEMORY);
    b->size = maxCount;
    b->bytes = reinterpret_cast<byte*>(b + 1);
    // Bytes outside the received range read as zero, not as old heap contents.
    std::memset(b->bytes, 0, static_cast<size_t>(maxCount));
    if (actual > 0) std::memcpy(b->bytes + offset, wire + kHeader, static_cast<size_t>(actual));
    *buffer = b;
    return wire + kHeader + actual;
}

extern "C" void __RPC_USER JP_BUFFER_UserFree(ULONG*, JP_BUFFER* buffer) {
    if (buffer && *buffer) {
        // The bytes share the structure's block, so they need no free of their own.
        MIDL_user_free(*buffer);
        *buffer = nullptr;
    }
}
