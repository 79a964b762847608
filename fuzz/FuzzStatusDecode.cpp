// The reply-to-record path of CStatusInfo::CreateStatusObject without its Windows
// parts: channel kind, decoding, the number given, the record lookup with its
// fallback, the appearance row and the network button rule. The first bytes choose
// the channel, the number given and the network flag; the rest is the reply.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "status/StatusDecode.h"
#include "status/StatusTable.h"

namespace {
const uint32_t kChannels[] = {0x00000004, 0x10000005, 0x10010003, 0x10000003, 0x02000001, 0x12345678};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    const uint32_t channel = kChannels[data[0] % 6];
    const int given = static_cast<int8_t>(data[1]);  // includes 0 (none) and -1
    const int network = data[2] & 1;
    const bool withReply = (data[2] & 2) == 0;
    const char* reply = withReply ? reinterpret_cast<const char*>(data + 3) : nullptr;

    DECODED_STATUS decoded;
    if (!DecodeStatusReply(channel, reply, static_cast<int>(size - 3), &decoded)) {
        if (!withReply || decoded.nKind == CHANNEL_KIND_NONE) std::abort();
        return 0;
    }
    if (decoded.bReply && decoded.nKind != CHANNEL_KIND_TEXT) std::abort();

    const int number = given != 0 ? given : decoded.nStatusNo;
    STATUS_LOOKUP lookup;
    LookupStatusRecord(decoded.nKind, number, &lookup);
    // Every channel kind has a record for -1, so a record is always found.
    if (lookup.nIndex < 0 || lookup.nIndex >= StatusRecordCount()) std::abort();
    STATUS_RECORD record = StatusRecord(lookup.nIndex);
    if (record.nKind != decoded.nKind || record.nStatusNo != lookup.nStatusNo) std::abort();
    if (!FindAppearance(record.nAppearance)) std::abort();
    if (network) {
        ApplyNetworkButtons(&record);
        if (record.nSubButton != 0 || (record.nMainButton != 1600 && record.nMainButton != 1601)) std::abort();
    }
    return 0;
}
