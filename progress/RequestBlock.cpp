#include "progress/RequestBlock.h"

#include <cstring>
#include <new>

namespace {

// Built byte by byte, so p needs no alignment; the bytes 2C 01 00 00 give 300.
uint32_t ReadU32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

// [offset, offset + size) inside [0, total), without overflow.
bool Inside(uint64_t offset, uint64_t size, uint64_t total) { return offset <= total && size <= total - offset; }

// The number text of an item: it must end with a NUL inside its size.
bool ReadNumberItem(const CRequestBlock& reader, int index, uint32_t size, bool* present, uint32_t* value) {
    char text[kRequestMaxNumberText];
    // Data offset 0: the item carries no data and is skipped.
    *present = reader.GetItemData(index, text, sizeof(text)) == 1;
    if (!*present) return true;
    if (size == 0 || size > kRequestMaxNumberText) return false;
    const void* nul = std::memchr(text, '\0', size);
    if (!nul) return false;
    *value = ParseDecimalText(text, static_cast<size_t>(static_cast<const char*>(nul) - text));
    return true;
}

}  // namespace

CRequestBlock::CRequestBlock()
    : m_dwTotalSize(0), m_dwItemTableOffset(0), m_dwItemTableSize(0), m_dwReserved(0), m_dwItemCount(0),
      m_dwFlagAreaLength(0) {}

CRequestBlock::~CRequestBlock() { Free(); }

int CRequestBlock::Attach(const void* block, size_t available) {
    Free();
    if (!block || available < kRequestHeaderSize) return 0;
    const uint32_t total = ReadU32(static_cast<const unsigned char*>(block) + kRequestTotalSizeAt);
    if (total == 0 || total < kRequestHeaderSize || total > available || total > kRequestMaxBlockSize) return 0;
    std::unique_ptr<unsigned char[]> copy(new (std::nothrow) unsigned char[total]);
    if (!copy) return 0;
    std::memcpy(copy.get(), block, total);
    // The header comes from the copy: the caller's block may change meanwhile,
    // the copy does not. Its total size is the one copied, whatever the copy says.
    const unsigned char* header = copy.get();
    m_dwTotalSize = total;
    m_dwItemTableOffset = ReadU32(header + kRequestItemTableOffsetAt);
    m_dwItemTableSize = ReadU32(header + kRequestItemTableSizeAt);
    m_dwReserved = ReadU32(header + kRequestReservedAt);
    m_dwItemCount = ReadU32(header + kRequestItemCountAt);
    m_dwFlagAreaLength = ReadU32(header + kRequestFlagAreaLengthAt);
    m_pBlock = std::move(copy);
    return 1;
}

void CRequestBlock::Free() {
    m_pBlock.reset();
    m_dwTotalSize = 0;
    m_dwItemTableOffset = 0;
    m_dwItemTableSize = 0;
    m_dwReserved = 0;
    m_dwItemCount = 0;
    m_dwFlagAreaLength = 0;
}

uint32_t CRequestBlock::GetEntryCount() const {
    if (!m_pBlock || !Inside(m_dwItemTableOffset, m_dwItemTableSize, m_dwTotalSize)) return 0;
    const uint32_t entries = static_cast<uint32_t>(m_dwItemTableSize / kRequestItemSize);
    return m_dwItemCount < entries ? m_dwItemCount : entries;
}

int CRequestBlock::ReadEntry(int index, ITEM_ENTRY* entry) const {
    if (index < 0) return 0;
    if (static_cast<uint32_t>(index) >= m_dwItemCount) return -1;
    if (!m_pBlock || !Inside(m_dwItemTableOffset, m_dwItemTableSize, m_dwTotalSize)) return 0;
    const uint64_t position = static_cast<uint64_t>(index) * kRequestItemSize;
    if (!Inside(position, kRequestItemSize, m_dwItemTableSize)) return 0;
    const unsigned char* item = m_pBlock.get() + m_dwItemTableOffset + position;
    entry->dwOffset = ReadU32(item + kRequestItemDataOffsetAt);
    entry->dwSize = ReadU32(item + kRequestItemDataSizeAt);
    entry->dwType = ReadU32(item + kRequestItemTypeAt);
    if (entry->dwOffset != 0 && !Inside(entry->dwOffset, entry->dwSize, m_dwTotalSize)) return 0;
    return 1;
}

int CRequestBlock::GetItemInfo(int index, uint32_t* size, uint32_t* type) const {
    ITEM_ENTRY entry = {0, 0, 0};
    const int result = ReadEntry(index, &entry);
    if (result != 1) return result;
    if (size) *size = entry.dwSize;
    if (type) *type = entry.dwType;
    return 1;
}

int CRequestBlock::GetItemData(int index, void* buffer, uint32_t size) const {
    ITEM_ENTRY entry = {0, 0, 0};
    const int result = ReadEntry(index, &entry);
    if (result != 1) return result;
    if (entry.dwOffset == 0) return 0;
    const uint32_t count = entry.dwSize < size ? entry.dwSize : size;
    if (count == 0) return 1;
    if (!buffer) return 0;
    std::memcpy(buffer, m_pBlock.get() + entry.dwOffset, count);
    return 1;
}

int CRequestBlock::GetFlagArea(void* buffer, uint32_t capacity) const {
    if (!m_pBlock || capacity < m_dwFlagAreaLength) return 0;
    // The flag area follows the item table.
    const uint64_t offset = static_cast<uint64_t>(m_dwItemTableOffset) + m_dwItemTableSize;
    if (!Inside(offset, m_dwFlagAreaLength, m_dwTotalSize)) return 0;
    if (m_dwFlagAreaLength == 0) return 1;
    if (!buffer) return 0;
    std::memcpy(buffer, m_pBlock.get() + offset, m_dwFlagAreaLength);
    return 1;
}

uint32_t RequestBlockTotalSize(const void* data, size_t available) {
    if (!data || available < 4) return 0;
    return ReadU32(static_cast<const unsigned char*>(data) + kRequestTotalSizeAt);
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
    if (!out) return 0;
    CRequestBlock reader;
    if (!reader.Attach(data, available)) return 0;

    // A flag area that does not fit the block cannot be copied; neither can one
    // whose item table leaves the block, as the area starts where the table ends.
    const uint32_t flagLength = reader.GetFlagAreaLength();
    if (flagLength > reader.GetTotalSize()) return 0;
    std::unique_ptr<unsigned char[]> flags(new (std::nothrow) unsigned char[flagLength ? flagLength : 1]);
    if (!flags || !reader.GetFlagArea(flags.get(), flagLength)) return 0;
    REQUEST_BLOCK result = {REQUEST_KIND_DETAIL, 0, 0, 0};
    if (std::memchr(flags.get(), REQUEST_FLAG_NOTHING, flagLength)) result.nKind = REQUEST_KIND_NONE;
    if (std::memchr(flags.get(), REQUEST_FLAG_PRINT_TO_FILE, flagLength)) result.bPrintToFile = 1;

    // Only whole entries inside the table count, however many the header claims.
    const uint32_t entries = reader.GetEntryCount();
    for (uint32_t i = 0; i < entries; ++i) {
        const int index = static_cast<int>(i);
        uint32_t size = 0;
        uint32_t type = 0;
        // Inside the table an entry is refused only for data that leaves the block.
        if (reader.GetItemInfo(index, &size, &type) != 1) return 0;
        uint32_t* field = type == REQUEST_ITEM_JOBID    ? &result.dwJobId
                          : type == REQUEST_ITEM_OPTION ? &result.dwOption
                                                        : nullptr;
        if (!field) continue;
        bool present = false;
        uint32_t value = 0;
        if (!ReadNumberItem(reader, index, size, &present, &value)) return 0;
        if (present) *field = value;
    }
    if (result.dwJobId != 0) result.nKind = REQUEST_KIND_ADDJOB;
    *out = result;
    return 1;
}
