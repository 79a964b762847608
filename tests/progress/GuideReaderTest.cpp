// CGuideReader: the guide block as the resource library gives it, sound or damaged.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "progress/GuideReader.h"

namespace {

// A block of little-endian words followed by raw caption bytes.
std::vector<uint8_t> Block(const std::vector<uint16_t>& words, const std::string& caption = "") {
    std::vector<uint8_t> bytes;
    for (uint16_t w : words) {
        // Low byte first, whatever the machine's own order: 4010 is 0x0FAA and becomes AA 0F.
        bytes.push_back(static_cast<uint8_t>(w & 0xFF));
        bytes.push_back(static_cast<uint8_t>(w >> 8));
    }
    // Copies exactly the string's length and adds no zero. A caller who wants a terminated caption
    // has to count the zero in, as in std::string("x\0", 2).
    bytes.insert(bytes.end(), caption.begin(), caption.end());
    return bytes;
}

TEST(GuideReader, ReadsPagesAndCaption) {
    // The first word is the page count; four words follow for each page: text, picture count,
    // first picture, flags. That makes 2 + 2 * 8 = 18 bytes before the caption, whose 21 bytes are
    // 20 characters and the zero.
    const std::vector<uint8_t> block =
        Block({2, 4010, 2, 4100, 0x000A, 4011, 0, 0, 0x0005}, std::string("Clearing a paper jam\0", 21));
    CGuideReader reader;
    ASSERT_TRUE(reader.Read(block.data(), block.size()));
    EXPECT_EQ(2, reader.GetPageCount());
    EXPECT_EQ("Clearing a paper jam", reader.GetCaption());
    GUIDE_PAGE page;
    ASSERT_TRUE(reader.GetPage(0, &page));
    EXPECT_EQ(4010, page.wTextId);
    EXPECT_EQ(2, page.wPictureCount);
    EXPECT_EQ(4100, page.wFirstPicture);
    EXPECT_EQ(0x000A, page.wFlags);
    ASSERT_TRUE(reader.GetPage(1, &page));
    EXPECT_EQ(4011, page.wTextId);
    EXPECT_EQ(0, page.wPictureCount);
    EXPECT_EQ(0x0005, page.wFlags);
    // Valid indexes run from 0 to the count less one, so 2 is just past the end here.
    EXPECT_FALSE(reader.GetPage(2, &page));
    EXPECT_FALSE(reader.GetPage(-1, &page));
}

TEST(GuideReader, RefusesBlocksShorterThanTheirPages) {
    struct CASE {
        const char* label;
        std::vector<uint8_t> block;
    };
    // A block needs 2 + 8 * pages bytes before its caption. Three pages need 26 and the block has
    // 20; the cut record has 8 of 10; 0xFFFF pages would need 524282 and the block has 12.
    const CASE cases[] = {
        {"empty", {}},
        {"one byte", {1}},
        {"no page", Block({0}, std::string("caption\0", 8))},
        {"one page, record cut short", Block({1, 4010, 1, 4100})},
        {"three pages, data for two", Block({3, 4010, 1, 4100, 2, 4011, 1, 4101, 2}, std::string("x\0", 2))},
        {"page count 0xFFFF", Block({0xFFFF, 4010, 1, 4100, 2}, std::string("x\0", 2))},
    };
    for (const CASE& c : cases) {
        CGuideReader reader;
        EXPECT_FALSE(reader.Read(c.block.data(), c.block.size())) << c.label;
        // A refused block must leave no pages behind, not even the whole records that came before
        // the cut.
        EXPECT_EQ(0, reader.GetPageCount()) << c.label;
        GUIDE_PAGE page;
        EXPECT_FALSE(reader.GetPage(0, &page)) << c.label;
    }
    CGuideReader reader;
    EXPECT_FALSE(reader.Read(nullptr, 10));
}

TEST(GuideReader, CaptionStopsAtItsZeroOrTheBlockEnd) {
    struct CASE {
        const char* label;
        std::string caption;  // the bytes after the page records
        std::string expected;
    };
    const CASE cases[] = {
        {"terminated", std::string("Guide\0junk", 10), "Guide"},
        {"no zero byte", "Guide", "Guide"},
        {"nothing after the pages", "", ""},
    };
    for (const CASE& c : cases) {
        // One page takes 10 bytes, so the caption starts at offset 10. With no bytes left there,
        // the guide is still accepted and the caption is empty.
        const std::vector<uint8_t> block = Block({1, 4010, 0, 0, 1}, c.caption);
        CGuideReader reader;
        ASSERT_TRUE(reader.Read(block.data(), block.size())) << c.label;
        EXPECT_EQ(c.expected, reader.GetCaption()) << c.label;
    }
}

TEST(GuideReader, ReadingAgainForgetsTheOldGuide) {
    const std::vector<uint8_t> good = Block({1, 4010, 0, 0, 1}, std::string("A\0", 2));
    // Claims four pages, 34 bytes, but holds only 10. The same reader has just read a sound guide,
    // so its page and caption "A" must both go when this read fails.
    const std::vector<uint8_t> bad = Block({4, 4010, 0, 0, 1});
    CGuideReader reader;
    ASSERT_TRUE(reader.Read(good.data(), good.size()));
    EXPECT_FALSE(reader.Read(bad.data(), bad.size()));
    EXPECT_EQ(0, reader.GetPageCount());
    EXPECT_EQ("", reader.GetCaption());
}

TEST(GuideReader, PictureIdsRunFromTheFirstAndStopAtTheLastId) {
    struct CASE {
        const char* label;
        uint16_t count, first;
        std::vector<uint32_t> expected;
    };
    const CASE cases[] = {
        {"none", 0, 4100, {}},
        {"one", 1, 4100, {4100}},
        {"three", 3, 4104, {4104, 4105, 4106}},
        {"up to the last ID", 2, 0xFFFE, {0xFFFE, 0xFFFF}},
        {"past the last ID", 5, 0xFFFE, {0xFFFE, 0xFFFF}},
    };
    for (const CASE& c : cases) {
        // Picture IDs are 16 bits wide. Five from 0xFFFE would run to 0x10002, so the list is cut
        // after 0xFFFF and must not wrap round to 0.
        GUIDE_PAGE page = {4010, c.count, c.first, 0};
        EXPECT_EQ(c.expected, CGuideReader::PictureIds(page)) << c.label;
    }
    // The largest count that still fits: 1 to 0xFFFF is exactly 65535 IDs, so nothing is cut.
    GUIDE_PAGE most = {4010, 0xFFFF, 1, 0};
    EXPECT_EQ(0xFFFFu, CGuideReader::PictureIds(most).size());
}

}  // namespace
