/*
 * Checks how the lines of a language section become a choice of one entry. SplitLanguageSection
 * cuts a writable buffer into entries of section name, primary number and sublanguage number, and
 * ChooseLanguageEntry compares those numbers with a 16-bit language and returns an index, or -1
 * for an empty list. Both numbers are read as hex text. The tests build their buffers with
 * SectionText, so what the splitter sees has the same NUL layout as a section read from a real
 * file.
 */
#include "foundation/LanguageList.h"
#include <gtest/gtest.h>
#include <cstring>
#include <string>

// Builds a section as GetPrivateProfileSection returns it from lines joined by
// '|': every line ends with a NUL, and one more NUL follows that the returned
// length does not count (hence size() - 1 below).
static std::string SectionText(const char* lines) {
    std::string text(lines);
    for (char& c : text) {
        if (c == '|') c = '\0';
    }
    // The first NUL ends the last line, the second ends the section: "ENU=9,1" has 7 characters
    // and becomes 9 bytes, of which 8 are passed as the length.
    text.append(2, '\0');
    return text;
}

// Keeps a missing part apart from an empty one in comparisons and messages: null gives null
// without quotes, an empty text gives a pair of quotes. It also avoids building a std::string from
// a null pointer.
static std::string TextOrNull(const char* text) { return text ? std::string("\"") + text + "\"" : "null"; }

TEST(LanguageListTest, ReadLanguageNumberReadsHexIntoSixteenBits) {
    struct NUMBER_CASE {
        const char* text;
        uint16_t expected;
    };
    static const NUMBER_CASE cases[] = {
        // clang-format off
        // text       expected
        { "9",        9 },
        { "0x09",     9 },
        { "1A",       26 },
        { "1a",       26 },
        { " 7 ",      7 },
        { "g9",       9 },
        { "FFFF",     0xFFFF },
        { "10009",    9 },       // only the low 16 bits are kept
        { "",         0 },
        { nullptr,    0 },
        // clang-format on
    };
    for (const NUMBER_CASE& c : cases) {
        EXPECT_EQ(c.expected, ReadLanguageNumber(c.text)) << TextOrNull(c.text);
    }
}

TEST(LanguageListTest, SplitLanguageSectionSplitsEachLineInPlace) {
    std::string text = SectionText("ENU=9,1|DEU=7,1,German|NEUTRAL|ITA=10|=C,2");
    std::vector<LANGUAGE_ENTRY> entries = SplitLanguageSection(&text[0], static_cast<int>(text.size()) - 1);
    struct SPLIT_ROW {
        const char* section;
        const char* primary;
        const char* sub;
    };
    static const SPLIT_ROW expected[] = {
        // clang-format off
        // section    primary  sub
        { "ENU",      "9",     "1" },
        { "DEU",      "7",     "1" },   // text after the second ',' is ignored
        { "NEUTRAL",  nullptr, nullptr },
        { "ITA",      "10",    nullptr },
        { "",         "C",     "2" },
        // clang-format on
    };
    ASSERT_EQ(sizeof expected / sizeof expected[0], entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE("entry " + std::to_string(i));
        EXPECT_EQ(TextOrNull(expected[i].section), TextOrNull(entries[i].pszSection));
        EXPECT_EQ(TextOrNull(expected[i].primary), TextOrNull(entries[i].pszPrimary));
        EXPECT_EQ(TextOrNull(expected[i].sub), TextOrNull(entries[i].pszSub));
    }
}

TEST(LanguageListTest, SplitLanguageSectionCountsOnlyLinesEndedWithinTheLength) {
    // A cut-off section: the last line has no NUL inside the length.
    char text[] = {'E', 'N', 'U', '=', '9', '\0', 'D', 'E', 'U', '=', '7'};
    std::vector<LANGUAGE_ENTRY> entries = SplitLanguageSection(text, sizeof text);
    ASSERT_EQ(1u, entries.size());
    EXPECT_STREQ("ENU", entries[0].pszSection);
    // The '=' would have been overwritten if the splitter had worked on this line before finding
    // its end.
    EXPECT_EQ('=', text[9]) << "the cut line is not split";
    EXPECT_TRUE(SplitLanguageSection(text, 0).empty());
    EXPECT_TRUE(SplitLanguageSection(nullptr, 5).empty());
}

TEST(LanguageListTest, ChooseLanguageEntryFollowsTheMatchOrder) {
    struct CHOICE_CASE {
        const char* label;
        uint16_t lang;
        const char* lines;
        int expected;
    };
    // A language holds the primary number in its low ten bits and the sublanguage above them:
    // 0x0C07 is 7,3, so DEU=7,1 matches by primary only, while 0x0407 is 7,1 and matches exactly.
    // An exact match wins over a primary match, that wins over the first entry with primary 9, and
    // index 0 is the last resort.
    static const CHOICE_CASE cases[] = {
        // clang-format off
        // label                                   lang    lines                          expected
        { "primary match beats earlier English",   0x0C07, "ENU=9,1|DEU=7,1",             1 },
        { "first English without primary match",   0x0411, "DEU=7,1|ENU=9,1|ENG=9,2",     1 },
        { "exact match beats earlier primary",     0x0407, "ENU=9,1|DES=7,3|DEU=7,1",     2 },
        { "nothing matches, none English",         0x0411, "DEU=7,1|FRA=C,1",             0 },
        { "first primary match is kept",           0x0C07, "DEU=7,1|DES=7,2",             0 },
        { "later English keeps primary match",     0x0C07, "DEU=7,1|ENU=9,1",             0 },
        { "first English is kept",                 0x0411, "ENG=9,2|ENU=9,1",             0 },
        { "hex numbers with 0x",                   0x041A, "DEU=7,1|HRV=0x1A,0x01",       1 },
        { "line without = is language 0,0",        0x0000, "ENU=9,1|NEUTRAL",             1 },
        { "missing sublanguage reads 0",           0x0007, "DEU=7,1|DE0=7",               1 },
        { "sublanguage is the top six bits",       0x7C07, "DEU=7,1|DEX=7,1F",            1 },
        // clang-format on
    };
    for (const CHOICE_CASE& c : cases) {
        SCOPED_TRACE(c.label);
        std::string text = SectionText(c.lines);
        std::vector<LANGUAGE_ENTRY> entries = SplitLanguageSection(&text[0], static_cast<int>(text.size()) - 1);
        EXPECT_EQ(c.expected, ChooseLanguageEntry(entries, c.lang));
    }
    EXPECT_EQ(-1, ChooseLanguageEntry({}, 0x0409)) << "empty list";
}
