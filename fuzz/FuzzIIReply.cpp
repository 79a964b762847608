// ParseIIReply over arbitrary bytes: no read outside the input (ASan watches
// libFuzzer's exact-size copy), a vendor text that always ends inside its record,
// and the same decoding when the input sits in front of bytes that would complete
// it: nothing after the length may be used.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "status/CartridgeReply.h"

namespace {

bool Same(const KTAG_INFO& a, const KTAG_INFO& b) {
    return a.wTSH == b.wTSH && a.bYear == b.bYear && a.bMonth == b.bMonth && a.wIC1 == b.wIC1 && a.wIC2 == b.wIC2 &&
           a.bIK1 == b.bIK1 && a.bIK2 == b.bIK2 && a.bTOV == b.bTOV && a.bTVU == b.bTVU &&
           std::strcmp(a.strLog, b.strLog) == 0;
}

void CheckLog(const KTAG_INFO& info) {
    if (std::memchr(info.strLog, '\0', kKtagLogSize) == nullptr) std::abort();
    // The text stops before its closing ";"; only a ";" right after the tag is kept.
    if (info.strLog[0] != '\0' && std::strchr(info.strLog + 1, ';') != nullptr) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* bytes = reinterpret_cast<const char*>(data);
    const int length = static_cast<int>(size);
    KTAG_INFO records[2];
    const int result = ParseIIReply(bytes, length, records);
    if (result != -1 && result != 1) std::abort();
    CheckLog(records[0]);
    CheckLog(records[1]);
    const KTAG_INFO unset;
    if (size < 15 || std::memcmp(data, "@BDC PS\r\n", 9) != 0) {
        if (result != -1 || !Same(records[0], unset) || !Same(records[1], unset)) std::abort();
    }

    static const char kTail[] = ";\x0C;LOG:x;LOG:y;\x0C";
    std::vector<char> longer(bytes, bytes + size);
    longer.insert(longer.end(), kTail, kTail + sizeof kTail - 1);
    KTAG_INFO again[2];
    if (ParseIIReply(longer.data(), length, again) != result) std::abort();
    if (!Same(records[0], again[0]) || !Same(records[1], again[1])) std::abort();
    return 0;
}
