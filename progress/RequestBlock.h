// The request block of a progress request: a flat block of little-endian 32-bit
// fields that a caller of PrStartView passes in and that status windows hand on
// to each other in WM_COPYDATA. A block from WM_COPYDATA may come from any
// process of the log-on, so nothing in it is trusted: the reader touches only
// the bytes it was given.
#pragma once
#include <cstddef>
#include <cstdint>

// What a request block asks of the window.
enum {
    REQUEST_KIND_NONE = 1,    // a flag byte 2: nothing to do
    REQUEST_KIND_DETAIL = 2,  // show the detail layout
    REQUEST_KIND_ADDJOB = 3,  // follow a job
};

// Item types; the data of both is decimal text ending in a NUL.
const uint32_t REQUEST_ITEM_JOBID = 10;
const uint32_t REQUEST_ITEM_OPTION = 11;

const size_t kRequestHeaderSize = 24;
const size_t kRequestItemSize = 16;
// Longest job ID or option text, its NUL included: ten digits, sign, white space.
const uint32_t kRequestMaxNumberText = 32;

struct REQUEST_BLOCK {
    int nKind;
    uint32_t dwJobId;
    uint32_t dwOption;
    int bPrintToFile;  // a flag byte 7: the job prints to a file
};

// The block's own total size field, 0 when fewer than 4 bytes are given.
uint32_t RequestBlockTotalSize(const void* data, size_t available);

// 1 with *out filled; 0 when the block is invalid (total size 0) or malformed:
// its total size exceeds `available` or is smaller than its header, the item
// table or the flag area leaves the block, an item's data leaves the block, or
// a job ID or option text is empty, too long or not ended by a NUL within its
// size. Items past the item table's size and items with a data offset of 0 are
// skipped, as are items of other types.
int ParseRequestBlock(const void* data, size_t available, REQUEST_BLOCK* out);

// Optional white space, an optional sign, then decimal digits; the value is
// taken modulo 2^32 like a job ID field. 0 when no digit follows.
uint32_t ParseDecimalText(const char* text, size_t length);
