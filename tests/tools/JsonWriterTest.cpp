// The host's JSON writer: whatever bytes a text holds, the line parses with a
// real JSON parser, and well-formed UTF-8 comes back unchanged.
#include "tools/host/JsonWriter.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

namespace {

struct QUOTE_CASE {
    const char* name;
    std::string text;
    std::string parsed;  // what the parser must give back
};

const QUOTE_CASE kCases[] = {
    {"plain", "VESKA PX-700", "VESKA PX-700"},
    {"quotes and backslashes", "a \"b\" \\c\\ \\\"", "a \"b\" \\c\\ \\\""},
    {"line ends and tabs", "one\r\ntwo\tthree\f\b", "one\r\ntwo\tthree\f\b"},
    {"every control character", std::string("\x01\x02\x1b\x1f\x7f", 5), std::string("\x01\x02\x1b\x1f\x7f", 5)},
    {"an embedded NUL", std::string("a\0b", 3), std::string("a\0b", 3)},
    {"UTF-8 Japanese", "\xe3\x83\x97\xe3\x83\xaa\xe3\x83\xb3\xe3\x82\xbf",
     "\xe3\x83\x97\xe3\x83\xaa\xe3\x83\xb3\xe3\x82\xbf"},
    {"UTF-8 four bytes and U+2028", "\xf0\x9f\x96\xa8 \xe2\x80\xa8", "\xf0\x9f\x96\xa8 \xe2\x80\xa8"},
    // Shift-JIS bytes of "purinta" taken as they are: not UTF-8, each bad byte one U+FFFD.
    {"double-byte ANSI bytes", "\x83\x76\x83\x8a\x83\x93\x83\x5e",
     "\xef\xbf\xbd\x76\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\x5e"},
    {"a lead byte at the end", "ok\xe3\x83", "ok\xef\xbf\xbd\xef\xbf\xbd"},
    {"overlong slash", "\xc0\xaf", "\xef\xbf\xbd\xef\xbf\xbd"},
    {"a surrogate", "\xed\xa0\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},
    {"above U+10FFFF", "\xf4\x90\x80\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},
    {"0xFF and 0xFE", "\xff\xfe", "\xef\xbf\xbd\xef\xbf\xbd"},
};

TEST(JsonWriter, EveryTextParsesBackAsItsUtf8) {
    for (const QUOTE_CASE& c : kCases) {
        const std::string line = CJsonObject().Text("printer", c.text).Line();
        nlohmann::json parsed;
        ASSERT_NO_THROW(parsed = nlohmann::json::parse(line)) << c.name << ": " << line;
        EXPECT_EQ(c.parsed, parsed["printer"].get<std::string>()) << c.name << ": " << line;
        // One line: a stream reader splits at line ends.
        EXPECT_EQ(std::string::npos, line.find('\n')) << c.name;
        EXPECT_EQ(std::string::npos, line.find('\r')) << c.name;
    }
}

TEST(JsonWriter, ObjectsNestAndKeepTheirMembersInOrder) {
    std::vector<CJsonObject> inks;
    inks.push_back(CJsonObject().Text("ink", "K").Number("level", 75).Bool("known", true));
    inks.push_back(CJsonObject().Text("ink", "C").Null("level").Bool("known", false));
    const std::string line = CJsonObject()
                                 .Text("type", "poll")
                                 .Decimal("time", 3.14159, 1)
                                 .Number("status", -1)
                                 .Objects("ink", inks)
                                 .Texts("buttons", {"Resume", "Help \"?\""})
                                 .Object("job", CJsonObject().Number("id", 12))
                                 .Objects("none", {})
                                 .Line();
    EXPECT_EQ(
        "{\"type\":\"poll\",\"time\":3.1,\"status\":-1,\"ink\":[{\"ink\":\"K\",\"level\":75,\"known\":true},"
        "{\"ink\":\"C\",\"level\":null,\"known\":false}],\"buttons\":[\"Resume\",\"Help \\\"?\\\"\"],"
        "\"job\":{\"id\":12},\"none\":[]}",
        line);
    const nlohmann::json parsed = nlohmann::json::parse(line);
    EXPECT_EQ(75, parsed["ink"][0]["level"].get<int>());
    EXPECT_TRUE(parsed["ink"][1]["level"].is_null());
    EXPECT_EQ("Help \"?\"", parsed["buttons"][1].get<std::string>());
}

TEST(JsonWriter, ANumberThatIsNoNumberIsNull) {
    const std::string line = CJsonObject().Decimal("time", 0.0 / 0.0 + 1e308 * 10, 1).Line();
    EXPECT_TRUE(nlohmann::json::parse(line)["time"].is_null()) << line;
}

}  // namespace
