// The request block of a progress request: a flat block of little-endian 32-bit
// fields that a caller of PrStartView or PrMonitoringStart passes in and that
// status windows hand on to each other in WM_COPYDATA. A block from WM_COPYDATA
// may come from any process of the log-on, so nothing in it is trusted: the
// reader copies only the bytes it was given and every read of the copy stays
// inside it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

// What a request block asks of the window.
enum {
    REQUEST_KIND_NONE = 1,    // a flag byte 2: nothing to do
    REQUEST_KIND_DETAIL = 2,  // show the detail layout
    REQUEST_KIND_ADDJOB = 3,  // follow a job
};

// Item types; the data of both is decimal text ending in a NUL.
const uint32_t REQUEST_ITEM_JOBID = 10;
const uint32_t REQUEST_ITEM_OPTION = 11;

// Flag bytes.
const unsigned char REQUEST_FLAG_NOTHING = 2;
const unsigned char REQUEST_FLAG_PRINT_TO_FILE = 7;

const size_t kRequestHeaderSize = 24;
const size_t kRequestItemSize = 16;
// Where the reader finds each field: in the header, and in an item entry.
const size_t kRequestTotalSizeAt = 0;
const size_t kRequestItemTableOffsetAt = 4;
const size_t kRequestItemTableSizeAt = 8;
const size_t kRequestReservedAt = 12;
const size_t kRequestItemCountAt = 16;
const size_t kRequestFlagAreaLengthAt = 20;
const size_t kRequestItemDataOffsetAt = 0;
const size_t kRequestItemDataSizeAt = 4;
const size_t kRequestItemTypeAt = 8;
// Longest job ID or option text, its NUL included: ten digits, sign, white space.
const uint32_t kRequestMaxNumberText = 32;
// The largest block that is copied. A block holds a header, a few items and
// their short texts; anything near this size is no request.
const uint32_t kRequestMaxBlockSize = 1024 * 1024;

// CRequestBlock: a reader over a private copy of a request block. The header's
// words are read from the copy once; every operation checks its offsets and
// sizes against the copy's size, without overflow.
class CRequestBlock {
public:
    CRequestBlock();
    ~CRequestBlock();
    CRequestBlock(const CRequestBlock&) = delete;
    CRequestBlock& operator=(const CRequestBlock&) = delete;

    // 1 with the first `total size` bytes of the block copied and its header
    // read; an earlier copy is released first. 0, with nothing attached, when
    // the block is missing, `available` (the bytes there are to read) is
    // smaller than a header, or the block's total size is 0, smaller than its
    // header, larger than `available` or larger than kRequestMaxBlockSize, or
    // the copy cannot be made.
    int Attach(const void* block, size_t available);
    // 1 with the data size and type of the item at `index`; -1 for an index at
    // or past the item count; 0 for a negative index, an entry that is not
    // wholly inside the item table or a table that is not inside the block,
    // and data (at an offset other than 0) that leaves the block. Data offset 0
    // means the item has no data; its size is given as the entry says.
    int GetItemInfo(int index, uint32_t* size, uint32_t* type) const;
    // 1 with the item's data copied into `buffer`, at most `size` bytes of it
    // (a smaller buffer gets the data's first bytes); -1 and 0 as GetItemInfo,
    // and 0 for an item whose data offset is 0.
    int GetItemData(int index, void* buffer, uint32_t size) const;
    // 1 with the flag area copied into `buffer`; 0 when `capacity` is smaller
    // than the flag area, the area is not inside the block or nothing is
    // attached.
    int GetFlagArea(void* buffer, uint32_t capacity) const;
    // Releases the copy (none is fine) and clears the header's words.
    void Free();

    uint32_t GetTotalSize() const { return m_dwTotalSize; }
    uint32_t GetItemCount() const { return m_dwItemCount; }
    uint32_t GetFlagAreaLength() const { return m_dwFlagAreaLength; }
    // The items GetItemInfo can reach: the item count, but no more than the
    // whole entries of the item table, and 0 when the table leaves the block.
    uint32_t GetEntryCount() const;

private:
    struct ITEM_ENTRY {
        uint32_t dwOffset;
        uint32_t dwSize;
        uint32_t dwType;
    };
    // The entry at `index`, with the results of GetItemInfo.
    int ReadEntry(int index, ITEM_ENTRY* entry) const;

    uint32_t m_dwTotalSize;
    uint32_t m_dwItemTableOffset;
    uint32_t m_dwItemTableSize;
    uint32_t m_dwReserved;
    uint32_t m_dwItemCount;
    uint32_t m_dwFlagAreaLength;
    std::unique_ptr<unsigned char[]> m_pBlock;
};

struct REQUEST_BLOCK {
    int nKind;
    uint32_t dwJobId;
    uint32_t dwOption;
    int bPrintToFile;  // a flag byte 7: the job prints to a file
};

// The block's own total size field, 0 when fewer than 4 bytes are given.
uint32_t RequestBlockTotalSize(const void* data, size_t available);

// The window's reading of a block, through CRequestBlock. 1 with *out filled;
// 0 when the block is not attached (see CRequestBlock::Attach) or malformed:
// the item table or the flag area leaves the block, an item's data leaves the
// block, or a job ID or option text is empty, too long or not ended by a NUL
// within its size. Items past the item table's size and items with a data
// offset of 0 are skipped, as are items of other types.
int ParseRequestBlock(const void* data, size_t available, REQUEST_BLOCK* out);

// Optional white space, an optional sign, then decimal digits; the value is
// taken modulo 2^32 like a job ID field. 0 when no digit follows.
uint32_t ParseDecimalText(const char* text, size_t length);
