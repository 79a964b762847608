// ParseBinaryStatus and FindBinaryRecord over arbitrary bytes. The first two bytes
// choose the record type and the output capacity; the output block is exactly that
// large, so a copy past the capacity shows as well as a read past the reply.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "status/StatusReply.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* bytes = reinterpret_cast<const char*>(data);
    int statusNo = -1;
    const int found = ParseBinaryStatus(&statusNo, bytes, static_cast<int>(size));
    if (found != 0 && found != 1) std::abort();
    if (found == 1 && (statusNo < 0 || statusNo > 255)) std::abort();
    if (found == 0 && statusNo != -1) std::abort();

    if (size < 2) return 0;
    const unsigned char type = data[0];
    const int capacity = data[1] % 8;
    std::unique_ptr<unsigned char[]> out(new unsigned char[capacity > 0 ? capacity : 1]);
    const int result = FindBinaryRecord(bytes + 2, static_cast<int>(size - 2), type, out.get(), capacity);
    if (result < -1 || result > 1) std::abort();
    return 0;
}
