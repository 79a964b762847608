// Builds request blocks for the tests: the header, the item table, the flag area
// right after it, then the items' data. Tests then spoil single fields.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

struct BLOCK_ITEM {
    uint32_t dwType;
    std::string strText;  // a NUL is added unless bNoNul
    bool bNoNul;
};

// Writes little-endian whatever the host's order: 0x1234 becomes 34 12 00 00. A block too short
// for the field grows by zero bytes first.
inline void PutU32(std::vector<unsigned char>& block, size_t offset, uint32_t value) {
    if (block.size() < offset + 4) block.resize(offset + 4);
    for (int i = 0; i < 4; ++i) block[offset + i] = static_cast<unsigned char>(value >> (8 * i));
}

// Field offsets of the header and of an item entry.
enum : size_t {
    // BLOCK_ offsets count from the start of the block, ITEM_ offsets from the start of an entry,
    // so the latter are added to ItemEntry(i).
    BLOCK_TOTAL = 0,
    BLOCK_TABLE_OFFSET = 4,
    BLOCK_TABLE_SIZE = 8,
    BLOCK_COUNT = 16,
    BLOCK_FLAGS = 20,
    ITEM_OFFSET = 0,
    ITEM_SIZE = 4,
    ITEM_TYPE = 8,
};
// The table follows the header directly: the last header field starts at 20 and takes 4 bytes.
const size_t kBlockTable = 24;

inline size_t ItemEntry(size_t index) { return kBlockTable + 16 * index; }

// Each item's data is appended in turn and its entry filled in then; the header comes last, when
// the total size is known. JobBlock() gives a table of two entries from 24 to 56, "1234" with its
// NUL at 56 (size 5), "2" at 61 (size 2), and a total of 63 bytes.
inline std::vector<unsigned char> BuildRequestBlock(const std::vector<BLOCK_ITEM>& items,
                                                    const std::string& flags = std::string()) {
    std::vector<unsigned char> block(kBlockTable + 16 * items.size() + flags.size(), 0);
    std::memcpy(block.data() + kBlockTable + 16 * items.size(), flags.data(), flags.size());
    for (size_t i = 0; i < items.size(); ++i) {
        const size_t offset = block.size();
        const size_t size = items[i].strText.size() + (items[i].bNoNul ? 0 : 1);
        block.insert(block.end(), items[i].strText.begin(), items[i].strText.end());
        if (!items[i].bNoNul) block.push_back(0);
        PutU32(block, ItemEntry(i) + ITEM_OFFSET, static_cast<uint32_t>(offset));
        PutU32(block, ItemEntry(i) + ITEM_SIZE, static_cast<uint32_t>(size));
        PutU32(block, ItemEntry(i) + ITEM_TYPE, items[i].dwType);
    }
    PutU32(block, BLOCK_TOTAL, static_cast<uint32_t>(block.size()));
    PutU32(block, BLOCK_TABLE_OFFSET, static_cast<uint32_t>(kBlockTable));
    PutU32(block, BLOCK_TABLE_SIZE, static_cast<uint32_t>(16 * items.size()));
    PutU32(block, BLOCK_COUNT, static_cast<uint32_t>(items.size()));
    PutU32(block, BLOCK_FLAGS, static_cast<uint32_t>(flags.size()));
    return block;
}

// Job 1234 with option 2.
inline std::vector<unsigned char> JobBlock(const char* job = "1234", const char* option = "2") {
    return BuildRequestBlock({{10, job, false}, {11, option, false}});
}

// Blocks that break one rule each; the window must ignore every one. The label
// says which rule.
struct MALFORMED_BLOCK {
    const char* pszLabel;
    std::vector<unsigned char> bytes;
    size_t cbSent;  // what the sender claims; 0: the block's size
};

inline std::vector<MALFORMED_BLOCK> MalformedBlocks() {
    std::vector<MALFORMED_BLOCK> cases;
    // Starts from a fresh JobBlock of 63 bytes each time, so one field differs and a rejection can
    // be put down to it.
    auto spoil = [&](const char* label, size_t offset, uint32_t value) {
        std::vector<unsigned char> b = JobBlock();
        PutU32(b, offset, value);
        cases.push_back({label, b, 0});
    };
    spoil("total size beyond the sent bytes", BLOCK_TOTAL, 4096);
    spoil("total size smaller than the header", BLOCK_TOTAL, 12);
    spoil("item table beyond the block", BLOCK_TABLE_OFFSET, 0x7FFFFFF0);
    // 24 + 0xFFFFFFF0 is 8 in 32 bits, so a bounds check on the wrapped sum would let this pass.
    spoil("item table size wraps around", BLOCK_TABLE_SIZE, 0xFFFFFFF0);
    spoil("flag area beyond the block", BLOCK_FLAGS, 0x10000);
    spoil("item data beyond the block", ItemEntry(0) + ITEM_OFFSET, 0x00100000);
    // The same at the item: 56 + 0xFFFFFFF8 wraps to 48, inside the block.
    spoil("item data size wraps around", ItemEntry(0) + ITEM_SIZE, 0xFFFFFFF8);
    spoil("item data runs past the end", ItemEntry(1) + ITEM_SIZE, 200);
    cases.push_back({"job ID without its NUL", BuildRequestBlock({{10, "1234", true}}), 0});
    cases.push_back({"job ID text too long", BuildRequestBlock({{10, std::string(40, '7'), false}}), 0});
    {
        std::vector<unsigned char> b = JobBlock();
        // The total size field survives and still says 63.
        b.resize(8);
        cases.push_back({"fewer bytes than a header", b, 0});
    }
    {
        std::vector<unsigned char> b = JobBlock();
        // The bytes are whole and the total size says 63, but 60 are claimed.
        cases.push_back({"sender claims fewer bytes than the block", b, b.size() - 3});
    }
    return cases;
}
