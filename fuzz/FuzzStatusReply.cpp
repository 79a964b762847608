// ParseStatusReply over arbitrary bytes: no read outside the input (ASan watches
// libFuzzer's exact-size copy), and the counts never exceed their arrays.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "status/StatusReply.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StatusReply reply;
    const int result = ParseStatusReply(&reply, reinterpret_cast<const char*>(data), static_cast<int>(size));
    if (reply.IQNum > 7 || reply.WRNum > 10) std::abort();
    for (int i = 0; i < reply.IQNum; ++i)
        if (reply.IQ[i] > 100 && reply.IQ[i] != 0xFE && reply.IQ[i] != 0xFF) std::abort();
    if (reply.RV > 15) std::abort();
    if (result == 1 && reply.ST == 0xFF && size > 0) {
        // A success needs an "ST:" field; its value may itself be FF, so only a
        // reply that never holds the tag can be checked here.
        bool hasTag = false;
        for (size_t i = 0; i + 2 < size && !hasTag; ++i)
            hasTag = (data[i] | 0x20) == 's' && (data[i + 1] | 0x20) == 't' && data[i + 2] == ':';
        if (!hasTag) std::abort();
    }
    return 0;
}
