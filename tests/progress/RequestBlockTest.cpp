// The request block reader: pure parsing of blocks from any process.
#include <gtest/gtest.h>

#include "tests/progress/RequestBlockBuilder.h"
#include "progress/RequestBlock.h"

namespace {

struct BLOCK_CASE {
    const char* pszLabel;
    std::vector<unsigned char> bytes;
    int nResult;
    int nKind;
    uint32_t dwJobId;
    uint32_t dwOption;
};

}  // namespace

// In these rows the job decides first: a non-zero job ID gives ADDJOB even with flag byte 2.
// Without one, a 2 among the flag bytes gives NONE and everything else DETAIL.
TEST(RequestBlock, ReadsKindJobAndOption) {
    std::vector<unsigned char> skipped = JobBlock("55", "3");
    PutU32(skipped, ItemEntry(0) + ITEM_OFFSET, 0);  // a data offset of 0 is skipped, not an error
    std::vector<unsigned char> countBeyondTable = JobBlock("77", "1");
    PutU32(countBeyondTable, BLOCK_COUNT, 0x10000000);  // only the entries inside the table count
    std::vector<unsigned char> countBelowTable = JobBlock("88", "1");
    PutU32(countBelowTable, BLOCK_COUNT, 1);  // the option item is not looked at

    // Flag strings with an explicit length keep a zero byte that the plain literal would cut off.
    // Numbers are read as a prefix: "12ab" is 12, " \t+42" is 42, and "-1" ends as 0xFFFFFFFF in
    // the unsigned option.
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
        // Preset so that a field left unwritten shows up: a row expecting job 0 fails on the 7.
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
    // Joined to the shared list here: a total size of 0 must be refused as well.
    PutU32(invalid, BLOCK_TOTAL, 0);
    cases.push_back({"total size 0", invalid, 0});
    // A cbSent of 0 stands for the whole block. The row that claims fewer bytes copies the first
    // 60 of 63, so the total size field reaches past the data handed over.
    for (const MALFORMED_BLOCK& c : cases) {
        // The block sits at the end of its buffer: a read past it would leave
        // the vector's bytes (and trips the sanitizers of the native build).
        std::vector<unsigned char> exact(c.bytes.begin(), c.bytes.begin() + (c.cbSent ? c.cbSent : c.bytes.size()));
        REQUEST_BLOCK out = {-7, 7, 7, 7};
        EXPECT_EQ(0, ParseRequestBlock(exact.data(), exact.size(), &out)) << c.pszLabel;
        EXPECT_EQ(-7, out.nKind) << c.pszLabel << ": a rejected block leaves the output alone";
    }
    // A null block is refused even with a size of 100, and a null output does no harm then.
    EXPECT_EQ(0, ParseRequestBlock(nullptr, 100, nullptr));
}

// The total size is the block's first field, so 3 bytes are too few to read it and give 0, like a
// null block. The whole JobBlock answers 63.
TEST(RequestBlock, TotalSizeNeedsFourBytes) {
    std::vector<unsigned char> block = JobBlock();
    EXPECT_EQ(block.size(), RequestBlockTotalSize(block.data(), block.size()));
    EXPECT_EQ(0u, RequestBlockTotalSize(block.data(), 3));
    EXPECT_EQ(0u, RequestBlockTotalSize(nullptr, 100));
}

// Byte 7 and the job are independent: the mark is set without a job item, and a job is read
// without the mark.
TEST(RequestBlock, FlagByteSevenMarksAJobPrintingToAFile) {
    // flags, items, print to file, job ID
    const struct {
        const char* label;
        std::string flags;
        std::vector<BLOCK_ITEM> items;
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
        // Fatal, since the fields say nothing about a block that was refused.
        ASSERT_EQ(1, ParseRequestBlock(block.data(), block.size(), &out)) << c.label;
        EXPECT_EQ(c.toFile, out.bPrintToFile) << c.label;
        EXPECT_EQ(c.job, out.dwJobId) << c.label;
    }
}
