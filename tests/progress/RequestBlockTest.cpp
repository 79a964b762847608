// The request block reader: pure parsing of blocks from any process.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/progress/RequestBlockBuilder.h"
#include "progress/RequestBlock.h"

namespace {

// Feeds hand-built blocks to two ways of reading them: ParseRequestBlock, which fills a
// REQUEST_BLOCK in one call, and CRequestBlock, which copies a block on Attach and then hands out
// items and the flag area. The builder makes a sound block and PutU32 spoils a chosen field of it.
// Outputs are filled beforehand with marker values, so a refused read that writes something shows
// up. For items, 1 means read, 0 refused and -1 an index at or beyond the item count, which a
// caller can use to stop.
struct BLOCK_CASE {
    const char* pszLabel;
    std::vector<unsigned char> bytes;
    int nResult;
    int nKind;
    uint32_t dwJobId;
    uint32_t dwOption;
};

}  // namespace

TEST(RequestBlock, ReadsKindJobAndOption) {
    // Losing item 0, the job, must not lose item 1: the option 3 is still read, and without a job
    // the kind becomes DETAIL.
    std::vector<unsigned char> skipped = JobBlock("55", "3");
    PutU32(skipped, ItemEntry(0) + ITEM_OFFSET, 0);  // a data offset of 0 is skipped, not an error
    std::vector<unsigned char> countBeyondTable = JobBlock("77", "1");
    PutU32(countBeyondTable, BLOCK_COUNT, 0x10000000);  // only the entries inside the table count
    std::vector<unsigned char> countBelowTable = JobBlock("88", "1");
    PutU32(countBelowTable, BLOCK_COUNT, 1);  // the option item is not looked at

    // The kind is settled in this order: a job number other than 0 gives ADDJOB, even beside flag
    // byte 2; without one, flag byte 2 gives NONE and anything else DETAIL. Item type 10 carries
    // the job and type 11 the option, both as text: "12ab" reads as 12 and "-1" as 0xFFFFFFFF. The
    // explicit string lengths keep zero bytes in the flags.
    const BLOCK_CASE cases[] = {
        {"job and option", JobBlock(), 1, REQUEST_KIND_ADDJOB, 1234, 2},
        {"no job, no flag", BuildRequestBlock({{11, "2", false}}), 1, REQUEST_KIND_DETAIL, 0, 2},
        {"flag byte 2, no job", BuildRequestBlock({}, std::string("\x01\x02", 2)), 1, REQUEST_KIND_NONE, 0, 0},
        {"flag byte 2 and a job", BuildRequestBlock({{10, "9", false}}, "\x02"), 1, REQUEST_KIND_ADDJOB, 9, 0},
        {"other flag bytes", BuildRequestBlock({}, std::string("\x01\x03\x00", 3)), 1, REQUEST_KIND_DETAIL, 0, 0},
        {"job ID 0 is no job", JobBlock("0", "4"), 1, REQUEST_KIND_DETAIL, 0, 4},
        {"white space and sign", JobBlock(" \t+42", "-1"), 1, REQUEST_KIND_ADDJOB, 42, 0xFFFFFFFFu},
        {"digits end the number", JobBlock("12ab", "7x"), 1, REQUEST_KIND_ADDJOB, 12, 7},
        {"other item types", BuildRequestBlock({{12, "99", false}, {10, "5", false}}), 1, REQUEST_KIND_ADDJOB, 5, 0},
        {"data offset 0 skipped", skipped, 1, REQUEST_KIND_DETAIL, 0, 3},
        {"count beyond the table", countBeyondTable, 1, REQUEST_KIND_ADDJOB, 77, 1},
        {"count below the table", countBelowTable, 1, REQUEST_KIND_ADDJOB, 88, 0},
    };
    for (const BLOCK_CASE& c : cases) {
        // Stale values on purpose: success has to write the fields the block says nothing about as
        // well. In "no job, no flag" the job must go from 7 to 0.
        REQUEST_BLOCK out = {-7, 7, 7, 7};
        EXPECT_EQ(c.nResult, ParseRequestBlock(c.bytes.data(), c.bytes.size(), &out)) << c.pszLabel;
        EXPECT_EQ(c.nKind, out.nKind) << c.pszLabel;
        EXPECT_EQ(c.dwJobId, out.dwJobId) << c.pszLabel;
        EXPECT_EQ(c.dwOption, out.dwOption) << c.pszLabel;
    }
}

TEST(RequestBlock, IgnoresMalformedBlocks) {
    std::vector<MALFORMED_BLOCK> cases = MalformedBlocks();
    std::vector<unsigned char> invalid = JobBlock();
    PutU32(invalid, BLOCK_TOTAL, 0);
    // The last member is the number of bytes to hand over; 0 stands for all of them, as the copy
    // in the loop resolves it.
    cases.push_back({"total size 0", invalid, 0});
    for (const MALFORMED_BLOCK& c : cases) {
        // The block sits at the end of its buffer: a read past it would leave
        // the vector's bytes (and trips the sanitizers of the native build).
        std::vector<unsigned char> exact(c.bytes.begin(), c.bytes.begin() + (c.cbSent ? c.cbSent : c.bytes.size()));
        REQUEST_BLOCK out = {-7, 7, 7, 7};
        EXPECT_EQ(0, ParseRequestBlock(exact.data(), exact.size(), &out)) << c.pszLabel;
        EXPECT_EQ(-7, out.nKind) << c.pszLabel << ": a rejected block leaves the output alone";
    }
    // The length of 100 must not lead to a read through the null pointer, nor may the null output
    // be written.
    EXPECT_EQ(0, ParseRequestBlock(nullptr, 100, nullptr));
}

TEST(RequestBlock, TotalSizeNeedsFourBytes) {
    std::vector<unsigned char> block = JobBlock();
    // The size comes from the block's own 32-bit field, not from the length passed in. Three bytes
    // cannot hold that field, and 0 then means that no size could be read.
    EXPECT_EQ(block.size(), RequestBlockTotalSize(block.data(), block.size()));
    EXPECT_EQ(0u, RequestBlockTotalSize(block.data(), 3));
    EXPECT_EQ(0u, RequestBlockTotalSize(nullptr, 100));
}

TEST(RequestBlock, FlagByteSevenMarksAJobPrintingToAFile) {
    // flags, items, print to file, job ID
    const struct {
        const char* label;
        std::string flags;
        std::vector<BLOCK_ITEM> items;
        // Independent of the job: byte 7 sets it even in a block without a job item, where the job
        // stays 0.
        int toFile;
        uint32_t job;
    } cases[] = {
        {"bytes 2 and 7, job 77", std::string("\x02\x07", 2), {{10, "77", false}}, 1, 77},
        {"no byte 7: the job all the same", std::string("\x02", 1), {{10, "77", false}}, 0, 77},
        {"byte 7, no job item", std::string("\x07", 1), {{11, "3", false}}, 1, 0},
        {"no flag area", std::string(), {{10, "5", false}}, 0, 5},
    };
    for (const auto& c : cases) {
        std::vector<unsigned char> block = BuildRequestBlock(c.items, c.flags);
        REQUEST_BLOCK out = {-7, 7, 7, 7};
        // Fatal, because after a refusal the output would still hold the stale 7s. As 7 is neither
        // 0 nor 1, a flag the parser forgot to write shows too.
        ASSERT_EQ(1, ParseRequestBlock(block.data(), block.size(), &out)) << c.label;
        EXPECT_EQ(c.toFile, out.bPrintToFile) << c.label;
        EXPECT_EQ(c.job, out.dwJobId) << c.label;
    }
}

// CRequestBlock itself: what each operation reads from its copy, and what it
// refuses. The blocks come from the builder; the native build's sanitizers see
// any read past the copy, which is exactly the block's total size.

TEST(RequestBlockReader, ReadsItemsAndFlagAreaOfItsCopy) {
    std::vector<unsigned char> block =
        BuildRequestBlock({{10, "77", false}, {11, "3", false}, {12, "x", true}}, std::string("\x02\x07", 2));
    CRequestBlock reader;
    ASSERT_EQ(1, reader.Attach(block.data(), block.size()));
    EXPECT_EQ(block.size(), reader.GetTotalSize());
    EXPECT_EQ(3u, reader.GetItemCount());
    // The entry count is limited by the room in the item table; in a sound block like this one it
    // agrees with the item count.
    EXPECT_EQ(3u, reader.GetEntryCount());
    EXPECT_EQ(2u, reader.GetFlagAreaLength());
    // The copy is the reader's own: the caller's block may change or go.
    std::vector<unsigned char> original = block;
    // From here on a reader that still looked into the caller's buffer would return 0xEE bytes.
    std::fill(block.begin(), block.end(), 0xEE);

    // index, result, size, type, data
    const struct {
        int index;
        // The two failures differ: index 3 of three items is past the end, -1, while a negative
        // index is not a valid question at all, 0.
        int result;
        // Items 0 and 1 count their terminating zero, so "77" has size 3; item 2 was built without
        // one and has size 1.
        uint32_t size;
        uint32_t type;
        std::string data;
    } cases[] = {
        {0, 1, 3, 10, std::string("77", 3)},
        {1, 1, 2, 11, std::string("3", 2)},
        {2, 1, 1, 12, "x"},
        {3, -1, 0xAA, 0xAA, ""},  // at the count
        {-1, 0, 0xAA, 0xAA, ""},
        {0x7FFFFFFF, -1, 0xAA, 0xAA, ""},
    };
    for (const auto& c : cases) {
        uint32_t size = 0xAA;
        uint32_t type = 0xAA;
        EXPECT_EQ(c.result, reader.GetItemInfo(c.index, &size, &type)) << "item " << c.index;
        EXPECT_EQ(c.size, size) << "item " << c.index;
        EXPECT_EQ(c.type, type) << "item " << c.index;
        std::string data(8, '\xCC');
        EXPECT_EQ(c.result, reader.GetItemData(c.index, &data[0], 8)) << "item " << c.index;
        // The rest of the buffer must stay untouched: for item 0 that is '7', '7', 0 and then five
        // bytes of 0xCC.
        EXPECT_EQ(c.data + std::string(8 - c.data.size(), '\xCC'), data) << "item " << c.index << ": its bytes only";
    }

    unsigned char flags[4] = {0xCC, 0xCC, 0xCC, 0xCC};
    // The flag area is given whole or not at all, unlike item data, which is cut to the buffer.
    EXPECT_EQ(0, reader.GetFlagArea(flags, 1)) << "room for one of two bytes";
    EXPECT_EQ(0xCC, flags[0]);
    ASSERT_EQ(1, reader.GetFlagArea(flags, sizeof(flags)));
    EXPECT_EQ(2, flags[0]);
    EXPECT_EQ(7, flags[1]);
    EXPECT_EQ(0xCC, flags[2]);

    // Released: nothing is left to read, and a second release is harmless.
    reader.Free();
    reader.Free();
    EXPECT_EQ(0u, reader.GetTotalSize());
    // With no copy the item count is 0, so index 0 already lies at the end and gives -1 rather
    // than 0.
    EXPECT_EQ(-1, reader.GetItemInfo(0, nullptr, nullptr));
    EXPECT_EQ(0, reader.GetFlagArea(flags, sizeof(flags)));
    ASSERT_EQ(1, reader.Attach(original.data(), original.size())) << "a reader can be attached again";
    EXPECT_EQ(1, reader.GetItemInfo(2, nullptr, nullptr));
}

TEST(RequestBlockReader, ABufferSmallerThanTheItemGetsItsFirstBytesOnly) {
    std::vector<unsigned char> block = BuildRequestBlock({{10, "123456789", false}});
    CRequestBlock reader;
    ASSERT_EQ(1, reader.Attach(block.data(), block.size()));
    std::string data(8, '\xCC');
    // Still a success, and no terminator is added: of the ten bytes "123456789" and its zero only
    // "1234" arrive. A caller that wants a string has to end it itself.
    ASSERT_EQ(1, reader.GetItemData(0, &data[0], 4));
    EXPECT_EQ(std::string("1234") + std::string(4, '\xCC'), data);
    EXPECT_EQ(1, reader.GetItemData(0, nullptr, 0)) << "no room asked for, none written";
    // A null buffer is accepted only together with a size of 0.
    EXPECT_EQ(0, reader.GetItemData(0, nullptr, 4));
}

TEST(RequestBlockReader, AttachTakesOnlyWholeBlocksWithinTheBytesGiven) {
    // Shortens the bytes but leaves the total size field as it was, so the block claims more than
    // there is.
    auto cut = [](std::vector<unsigned char> bytes, size_t size) {
        bytes.resize(size);
        return bytes;
    };
    // Changes length and field together, so the block agrees with itself and only the upper limit
    // can refuse it.
    auto sized = [](uint32_t total) {
        std::vector<unsigned char> bytes = JobBlock();
        bytes.resize(total);
        PutU32(bytes, BLOCK_TOTAL, total);
        return bytes;
    };
    // Changes only the field: all the bytes are there, but the block claims another size.
    auto spoilt = [](uint32_t total) {
        std::vector<unsigned char> bytes = JobBlock();
        PutU32(bytes, BLOCK_TOTAL, total);
        return bytes;
    };
    const std::vector<unsigned char> block = JobBlock();
    std::vector<unsigned char> trailing = block;
    trailing.resize(block.size() + 40, 0xEE);

    // label, the bytes there are (all given), result
    const struct {
        const char* label;
        std::vector<unsigned char> bytes;
        int result;
    } cases[] = {
        {"the block", block, 1},
        {"bytes after the block", trailing, 1},
        {"total size beyond the bytes given", cut(block, block.size() - 1), 0},
        {"fewer bytes than a header", cut(block, kRequestHeaderSize - 1), 0},
        {"total size 0", spoilt(0), 0},
        {"total size 1", spoilt(1), 0},
        {"total size smaller than the header", spoilt(kRequestHeaderSize - 1), 0},
        {"the largest block", sized(kRequestMaxBlockSize), 1},
        {"a block over the largest", sized(kRequestMaxBlockSize + 1), 0},
    };
    for (const auto& c : cases) {
        CRequestBlock reader;
        // A good block goes in first, so that a refused Attach can be seen to drop the earlier
        // copy instead of leaving it readable under the new block's name.
        ASSERT_EQ(1, reader.Attach(block.data(), block.size()));
        EXPECT_EQ(c.result, reader.Attach(c.bytes.data(), c.bytes.size())) << c.label;
        if (c.result) {
            // The copy has the size the block states: the 40 bytes trailing after it are not part
            // of it.
            EXPECT_EQ(RequestBlockTotalSize(c.bytes.data(), c.bytes.size()), reader.GetTotalSize()) << c.label;
            continue;
        }
        EXPECT_EQ(0u, reader.GetTotalSize()) << c.label << ": the earlier copy is gone";
        EXPECT_EQ(0u, reader.GetEntryCount()) << c.label;
        EXPECT_EQ(-1, reader.GetItemInfo(0, nullptr, nullptr)) << c.label;
        EXPECT_EQ(-1, reader.GetItemData(0, nullptr, 0)) << c.label;
        EXPECT_EQ(0, reader.GetFlagArea(nullptr, 0)) << c.label;
    }
    CRequestBlock reader;
    EXPECT_EQ(0, reader.Attach(nullptr, 100));
}

TEST(RequestBlockReader, RefusesTablesItemsAndFlagAreasOutsideTheBlock) {
    // One job block (job item then option item, flags "\x02") spoilt in one
    // field; what the item table, item 0, item 1 and the flag area give then.
    const struct {
        const char* label;
        size_t field;
        // The values near 2^32 test the sums: a table offset of 0xFFFFFFF0 plus the table's 32
        // bytes is 0x10 in 32 bits, which would look like a place inside the block. The bounds
        // must therefore be checked without letting the addition wrap.
        uint32_t value;
        // Only whole entries of 16 bytes count: a table of 24 bytes holds one, and the half after
        // it is no item.
        uint32_t entries;
        int item0;
        // An item cut off by a shorter table gives 0, because the item count still promises it;
        // one cut off by a lower count gives -1, because it does not exist.
        int item1;
        int flags;
    } cases[] = {
        {"unspoilt", BLOCK_TABLE_OFFSET, static_cast<uint32_t>(kBlockTable), 2, 1, 1, 1},
        {"item table past the end", BLOCK_TABLE_OFFSET, 0x1000, 0, 0, 0, 0},
        {"item table offset wraps", BLOCK_TABLE_OFFSET, 0xFFFFFFF0u, 0, 0, 0, 0},
        {"item table size wraps", BLOCK_TABLE_SIZE, 0xFFFFFFF0u, 0, 0, 0, 0},
        // The flag area follows the table, so it starts at item 1's entry then.
        {"item table of one entry", BLOCK_TABLE_SIZE, 16, 1, 1, 0, 1},
        {"item table of one and a half", BLOCK_TABLE_SIZE, 24, 1, 1, 0, 1},
        {"flag area past the end", BLOCK_FLAGS, 0x1000, 2, 1, 1, 0},
        {"flag area wraps", BLOCK_FLAGS, 0xFFFFFFF0u, 2, 1, 1, 0},
        {"item data past the end", ItemEntry(0) + ITEM_OFFSET, 0x1000, 2, 0, 1, 1},
        {"item data offset wraps", ItemEntry(0) + ITEM_OFFSET, 0xFFFFFFFFu, 2, 0, 1, 1},
        {"item data size wraps", ItemEntry(0) + ITEM_SIZE, 0xFFFFFFF8u, 2, 0, 1, 1},
        {"item data one byte too long", ItemEntry(1) + ITEM_SIZE, 3, 2, 1, 0, 1},
        {"item count 1", BLOCK_COUNT, 1, 1, 1, -1, 1},
        {"item count 0", BLOCK_COUNT, 0, 0, -1, -1, 1},
    };
    for (const auto& c : cases) {
        std::vector<unsigned char> block =
            BuildRequestBlock({{10, "1234", false}, {11, "2", false}}, std::string("\x02", 1));
        PutU32(block, c.field, c.value);
        CRequestBlock reader;
        // Attach succeeds for every case: it judges the block's size only. Offsets, sizes and
        // counts inside are checked at each read, so one bad item does not cost the others.
        ASSERT_EQ(1, reader.Attach(block.data(), block.size())) << c.label;
        EXPECT_EQ(c.entries, reader.GetEntryCount()) << c.label;
        const int items[] = {c.item0, c.item1};
        for (int i = 0; i < 2; ++i) {
            uint32_t size = 0xAA;
            EXPECT_EQ(items[i], reader.GetItemInfo(i, &size, nullptr)) << c.label << ", item " << i;
            std::string data(8, '\xCC');
            EXPECT_EQ(items[i], reader.GetItemData(i, &data[0], 8)) << c.label << ", item " << i;
            if (items[i] != 1) {
                EXPECT_EQ(0xAAu, size) << c.label << ", item " << i << ": a refused item gives nothing";
                EXPECT_EQ(std::string(8, '\xCC'), data) << c.label << ", item " << i;
            }
        }
        unsigned char flags[8] = {0xCC};
        EXPECT_EQ(c.flags, reader.GetFlagArea(flags, sizeof(flags))) << c.label;
    }
}

TEST(RequestBlockReader, AnIndexWhoseEntryWouldWrapAroundIsRefused) {
    // A count of 2^32 - 1: index 2^28 is 2^32 bytes into the table, which 32
    // bits would take for entry 0, and 2^28 + 1 for entry 1.
    std::vector<unsigned char> block = JobBlock();
    PutU32(block, BLOCK_COUNT, 0xFFFFFFFFu);
    CRequestBlock reader;
    ASSERT_EQ(1, reader.Attach(block.data(), block.size()));
    EXPECT_EQ(2u, reader.GetEntryCount()) << "the table holds two entries";
    // Index 2 is the first entry past the table. 0x7FFFFFFF gives 0 here and not -1 as with three
    // items, because this count lies above it and only the table's bounds can refuse it.
    for (int index : {2, 0x10000000, 0x10000001, 0x7FFFFFFF}) {
        uint32_t size = 0xAA;
        EXPECT_EQ(0, reader.GetItemInfo(index, &size, nullptr)) << index;
        EXPECT_EQ(0xAAu, size) << index;
        char data[8] = {0};
        EXPECT_EQ(0, reader.GetItemData(index, data, sizeof(data))) << index;
    }
    EXPECT_EQ(0, reader.GetItemInfo(-1, nullptr, nullptr));
    // The lowest int, written as a difference because its magnitude does not fit an int. Taken as
    // unsigned it is 0x80000000, which is below the count, so a negative index has to be refused
    // before any such comparison.
    EXPECT_EQ(0, reader.GetItemInfo(-0x7FFFFFFF - 1, nullptr, nullptr));
}

TEST(RequestBlockReader, AnItemAtDataOffsetZeroHasNoData) {
    std::vector<unsigned char> block = JobBlock();
    PutU32(block, ItemEntry(0) + ITEM_OFFSET, 0);
    PutU32(block, ItemEntry(0) + ITEM_SIZE, 0xFFFFFFF0u);  // not looked at without data
    CRequestBlock reader;
    ASSERT_EQ(1, reader.Attach(block.data(), block.size()));
    uint32_t size = 0;
    uint32_t type = 0;
    EXPECT_EQ(1, reader.GetItemInfo(0, &size, &type));
    // The size is passed on as it stands in the entry, unchecked when there is no data. A caller
    // must not take it for a number of bytes it can read.
    EXPECT_EQ(0xFFFFFFF0u, size);
    EXPECT_EQ(10u, type);
    char data[8] = {'\x55'};
    // Asking for the data is what fails, and the buffer keeps its first byte. ParseRequestBlock
    // skips such an item and goes on to the next.
    EXPECT_EQ(0, reader.GetItemData(0, data, sizeof(data)));
    EXPECT_EQ('\x55', data[0]);
}
