// ParseIRReply over arbitrary bytes: no read outside the input, values written
// both or neither and only in range, results that agree with what was written,
// and the same outcome when bytes that would complete the reply follow the length.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "status/CartridgeReply.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* bytes = reinterpret_cast<const char*>(data);
    const int length = static_cast<int>(size);
    int first = -1, second = -1;
    const int result = ParseIRReply(bytes, length, &first, &second);
    if (result < -1 || result > 1) std::abort();
    const bool written = first != -1;
    if (written != (second != -1)) std::abort();
    if (written && (first < 0 || first > 0xFFFF || second < 0 || second > 0xFFFF || size < 20)) std::abort();
    if (result == 1 && (!written || size < 21)) std::abort();
    if (result == 0 && written) std::abort();

    std::vector<char> longer(bytes, bytes + size);
    longer.insert(longer.end(), {'0', '0', '0', '0', ';', ';'});
    int first2 = -1, second2 = -1;
    if (ParseIRReply(longer.data(), length, &first2, &second2) != result) std::abort();
    if (first2 != first || second2 != second) std::abort();
    return 0;
}
