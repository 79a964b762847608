// The request block reader over blocks of any content and size, as WM_COPYDATA
// brings them from any process: every read stays inside the bytes given (the
// sanitizers see a read past them, and past the reader's copy), a rejected
// block leaves the output alone, a block that is read makes sense and depends
// on its own bytes only, and CRequestBlock never writes past a caller's buffer
// nor answers outside its three results.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "progress/RequestBlock.h"

namespace {

const unsigned char kGuard = 0xA5;
const uint32_t kSmallBuffer = 4;

// Drives every operation of the reader over the block; aborts on an answer
// that breaks its contract.
void CheckReader(const uint8_t* data, size_t size, uint32_t total) {
    CRequestBlock reader;
    const int attached = reader.Attach(data, size);
    const bool whole =
        size >= kRequestHeaderSize && total >= kRequestHeaderSize && total <= size && total <= kRequestMaxBlockSize;
    if (attached != (whole ? 1 : 0)) std::abort();
    if (!attached) {
        if (reader.GetTotalSize() != 0 || reader.GetEntryCount() != 0) std::abort();
        if (reader.GetItemInfo(0, nullptr, nullptr) != -1 || reader.GetFlagArea(nullptr, UINT32_MAX) != 0) std::abort();
        return;
    }
    if (reader.GetTotalSize() != total) std::abort();

    const uint32_t count = reader.GetItemCount();
    const uint32_t entries = reader.GetEntryCount();
    if (entries > count || entries > total / kRequestItemSize) std::abort();
    // Every entry the table holds, then indices around and far past it.
    const int probes[] = {-1,
                          INT_MIN,
                          static_cast<int>(entries),
                          static_cast<int>(entries) + 1,
                          0x10000000,
                          INT_MAX,
                          count <= INT_MAX ? static_cast<int>(count) : INT_MAX};
    const uint32_t rounds = entries + sizeof(probes) / sizeof(probes[0]);
    for (uint32_t i = 0; i < rounds; ++i) {
        const int index = i < entries ? static_cast<int>(i) : probes[i - entries];
        uint32_t itemSize = 0;
        uint32_t type = 0;
        const int info = reader.GetItemInfo(index, &itemSize, &type);
        if (index < 0 && info != 0) std::abort();
        if (index >= 0 && (static_cast<uint32_t>(index) >= count) != (info == -1)) std::abort();
        if (i < entries && info == -1) std::abort();
        // Past the entries the table holds an index is past the count or outside the table.
        if (i >= entries && info == 1) std::abort();
        if (info < -1 || info > 1) std::abort();

        unsigned char buffer[kSmallBuffer + 4];
        std::memset(buffer, kGuard, sizeof(buffer));
        const int read = reader.GetItemData(index, buffer, kSmallBuffer);
        if (info != 1 && read != info) std::abort();
        if (info == 1 && read == -1) std::abort();
        // Never past the buffer, and never past the item's own size.
        const uint32_t written = info == 1 && read == 1 ? (itemSize < kSmallBuffer ? itemSize : kSmallBuffer) : 0;
        for (size_t b = written; b < sizeof(buffer); ++b)
            if (buffer[b] != kGuard) std::abort();
    }

    const uint32_t flagLength = reader.GetFlagAreaLength();
    unsigned char probe = kGuard;
    if (flagLength > 0 && reader.GetFlagArea(&probe, flagLength - 1) != 0) std::abort();
    if (probe != kGuard) std::abort();
    if (flagLength <= total) {
        std::unique_ptr<unsigned char[]> flags(new unsigned char[flagLength + 1]);
        flags[flagLength] = kGuard;
        const int copied = reader.GetFlagArea(flags.get(), flagLength + 1);
        if (copied != 0 && copied != 1) std::abort();
        if (flags[flagLength] != kGuard) std::abort();
    } else if (reader.GetFlagArea(nullptr, UINT32_MAX) != 0) {
        std::abort();
    }

    reader.Free();
    if (reader.GetTotalSize() != 0 || reader.GetItemInfo(0, nullptr, nullptr) != -1) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const uint32_t total = RequestBlockTotalSize(data, size);
    if (size < 4 && total != 0) std::abort();

    CheckReader(data, size, total);

    REQUEST_BLOCK out = {-7, 7, 7, 7};
    if (!ParseRequestBlock(data, size, &out)) {
        if (out.nKind != -7 || out.dwJobId != 7 || out.dwOption != 7 || out.bPrintToFile != 7) std::abort();
    } else {
        if (total < kRequestHeaderSize || total > size) std::abort();
        if (out.nKind < REQUEST_KIND_NONE || out.nKind > REQUEST_KIND_ADDJOB) std::abort();
        if ((out.nKind == REQUEST_KIND_ADDJOB) != (out.dwJobId != 0)) std::abort();
        // Bytes after the block's own size change nothing.
        REQUEST_BLOCK own = {-7, 7, 7, 7};
        if (!ParseRequestBlock(data, total, &own)) std::abort();
        if (own.nKind != out.nKind || own.dwJobId != out.dwJobId || own.dwOption != out.dwOption ||
            own.bPrintToFile != out.bPrintToFile)
            std::abort();
    }

    ParseDecimalText(reinterpret_cast<const char*>(data), size);
    return 0;
}
