/*
 * Reads a request block into a REQUEST_BLOCK using offsets and sizes taken from the block itself.
 * ParseRequestBlock checks the total size first, then the item table and the flag area that starts
 * where the table ends, and only then walks the items. Each range is tested with Inside before it
 * is read, and number texts go through ReadNumberItem to ParseDecimalText. Results gather in a
 * local copy, so a block that fails leaves the caller's struct untouched.
 */
#include "progress/RequestBlock.h"

#include <cstring>

namespace {

// Flag bytes.
const int kFlagNothing = 2;
const int kFlagPrintToFile = 7;

// Built byte by byte, so p needs no alignment; the bytes 2C 01 00 00 give 300.
uint32_t ReadU32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

// [offset, offset + size) inside [0, total), without overflow.
bool Inside(uint64_t offset, uint64_t size, uint64_t total) { return offset <= total && size <= total - offset; }

// The number text of an item: it must end with a NUL inside its size.
bool ReadNumberItem(const unsigned char* block, uint32_t offset, uint32_t size, uint32_t* value) {
    if (size == 0 || size > kRequestMaxNumberText) return false;
    const char* text = reinterpret_cast<const char*>(block + offset);
    // The search stops at size, so a missing NUL cannot lead the read into a neighbouring item.
    // The text "12" with its NUL has size 3 and is parsed with length 2.
    const void* nul = std::memchr(text, '\0', size);
    if (!nul) return false;
    *value = ParseDecimalText(text, static_cast<size_t>(static_cast<const char*>(nul) - text));
    return true;
}

}  // namespace

uint32_t RequestBlockTotalSize(const void* data, size_t available) {
    if (!data || available < 4) return 0;
    return ReadU32(static_cast<const unsigned char*>(data));
}

uint32_t ParseDecimalText(const char* text, size_t length) {
    size_t i = 0;
    while (i < length && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < length && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    uint32_t value = 0;
    // Unsigned arithmetic wraps: "4294967297" gives 1, and "-1" gives 0xFFFFFFFF through the
    // subtraction below. Parsing ends at the first character that is no digit, so "12x" gives 12.
    for (; i < length && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10u + static_cast<uint32_t>(text[i] - '0');
    return negative ? 0u - value : value;
}

int ParseRequestBlock(const void* data, size_t available, REQUEST_BLOCK* out) {
    if (!data || !out || available < kRequestHeaderSize) return 0;
    const unsigned char* block = static_cast<const unsigned char*>(data);
    const uint32_t total = ReadU32(block);
    if (total == 0 || total < kRequestHeaderSize || total > available) return 0;
    const uint32_t tableOffset = ReadU32(block + 4);
    const uint32_t tableSize = ReadU32(block + 8);
    const uint32_t itemCount = ReadU32(block + 16);
    const uint32_t flagLength = ReadU32(block + 20);
    if (!Inside(tableOffset, tableSize, total)) return 0;
    // Summed in 64 bits; the sum may equal total, which is valid when flagLength is 0.
    const uint64_t flagOffset = static_cast<uint64_t>(tableOffset) + tableSize;
    if (!Inside(flagOffset, flagLength, total)) return 0;

    REQUEST_BLOCK result = {REQUEST_KIND_DETAIL, 0, 0, 0};
    if (std::memchr(block + flagOffset, kFlagNothing, flagLength)) result.nKind = REQUEST_KIND_NONE;
    if (std::memchr(block + flagOffset, kFlagPrintToFile, flagLength)) result.bPrintToFile = 1;

    // Only whole entries inside the table count, however many the header claims.
    const uint32_t entries = tableSize / kRequestItemSize;
    const uint32_t count = itemCount < entries ? itemCount : entries;
    for (uint32_t i = 0; i < count; ++i) {
        const unsigned char* item = block + tableOffset + i * kRequestItemSize;
        const uint32_t offset = ReadU32(item);
        const uint32_t size = ReadU32(item + 4);
        const uint32_t type = ReadU32(item + 8);
        // Skipped before the range check, so an unused entry with a senseless size does not fail
        // the block.
        if (offset == 0) continue;
        if (!Inside(offset, size, total)) return 0;
        if (type == REQUEST_ITEM_JOBID) {
            if (!ReadNumberItem(block, offset, size, &result.dwJobId)) return 0;
        } else if (type == REQUEST_ITEM_OPTION) {
            if (!ReadNumberItem(block, offset, size, &result.dwOption)) return 0;
        }
    }
    // Comes last so that a nonzero job ID overrides the kind set by the flags; a job ID of 0
    // leaves that kind alone.
    if (result.dwJobId != 0) result.nKind = REQUEST_KIND_ADDJOB;
    *out = result;
    return 1;
}
