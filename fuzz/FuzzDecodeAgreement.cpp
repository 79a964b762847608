// The status reply parser and the code table against the code they replaced
// (bench/ReferenceDecode.h) over arbitrary bytes: the same result, the same
// bytes in the record (after a failure too) and the same status code row.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "bench/ReferenceDecode.h"
#include "status/StatusReply.h"
#include "status/StatusTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* bytes = reinterpret_cast<const char*>(data);
    StatusReply now, before;
    const int got = ParseStatusReply(&now, bytes, static_cast<int>(size));
    const int expected = ReferenceParseStatusReply(&before, bytes, static_cast<int>(size));
    if (got != expected || std::memcmp(&now, &before, sizeof now) != 0) std::abort();
    int row = -2, expectedRow = -2;
    if (MatchStatusCode(now, &row) != ReferenceMatchStatusCode(before, &expectedRow) || row != expectedRow)
        std::abort();
    return 0;
}
