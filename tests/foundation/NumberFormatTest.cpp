// Resource texts filled with numbers: only integer conversions the values can
// fill are formatted; anything else leaves the text as it stands.
#include <gtest/gtest.h>

#include <string>

#include "foundation/NumberFormat.h"

TEST(NumberFormatTest, OnlyIntegerConversionsTheValuesCanFillAreFormatted) {
    const DWORD values[] = {7, 42};
    const struct {
        const char* format;
        int count;
        const char* expected;
    } kCases[] = {
        // format              values  text
        {"Page %u of %u", 2, "Page 7 of 42"},
        {"%d/%i", 2, "7/42"},
        {"%lu left", 1, "7 left"},
        {"[%3u] [%-3u] [%03u]", 2, "[%3u] [%-3u] [%03u]"},  // three conversions, two values
        {"[%3u] [%-3u]", 2, "[  7] [42 ]"},
        {"%.2u%%", 1, "07%"},
        {"100%%", 0, "100%"},
        {"only text", 0, "only text"},
        {"Page %u of %u", 1, "Page %u of %u"},  // more conversions than values
        {"%s left", 1, "%s left"},
        {"%u %n", 2, "%u %n"},
        {"%x", 1, "%x"},
        {"%I64u", 1, "%I64u"},
        {"%llu", 1, "%llu"},
        {"%*u", 2, "%*u"},
        {"%999u", 1, "%999u"},  // widths of three digits and more are not filled
        {"%.100u", 1, "%.100u"},
        {"trailing %", 1, "trailing %"},
        {"%u", 0, "%u"},
    };
    for (const auto& c : kCases)
        EXPECT_STREQ(c.expected, FormatNumbers(c.format, values, c.count).c_str()) << c.format << " / " << c.count;
    EXPECT_STREQ("%u", FormatNumbers("%u", nullptr, 1).c_str());
    EXPECT_STREQ("", FormatNumbers(nullptr, values, 2).c_str());
    // A resource string may be long: it is copied whole.
    const std::string longText(5000, 'x');
    EXPECT_EQ(longText + "7", std::string(FormatNumbers((longText + "%u").c_str(), values, 1).c_str()));
}
