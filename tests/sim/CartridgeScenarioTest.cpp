// The simulated printer's cartridges: the "Cartridge" lines it accepts and
// refuses, and the replies it builds from them, read back with the product's
// own cartridge reply parser.
#include <gtest/gtest.h>

#include <string>

#include "sim/ScenarioParser.h"
#include "status/CartridgeReply.h"

namespace {

const std::string kPrinter = "[Printer]\nName = PX-700\n";

::testing::AssertionResult Parse(const std::string& text, SIM_SCENARIO* s) {
    std::string error;
    if (ParseScenario(text.data(), text.size(), s, &error)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << error;
}

const SIM_REPLY* Reply(const SIM_PRINTER& p, const char* command) { return FindReply(p, command, 2); }

TEST(CartridgeScenario, BuildsRepliesThatTheProductDecodes) {
    SIM_SCENARIO s;
    ASSERT_TRUE(Parse(kPrinter +
                          "Cartridge = IC1:10, IC2:3, IK2:5, PDY:3, PDM:0x0B, TSH:0x1234, IK1:1, TOV:2, TVU:0xFF, "
                          "Level:0x32, LOG:VESKA black, genuine\n"
                          "cartridge = ic1:0x2A2B, ik2:6, level:busy, log:Other make\n"
                          "CartridgeDelay = 1500\n",
                      &s));
    const SIM_PRINTER& p = s.printers[0];
    ASSERT_EQ(2u, p.cartridges.size());

    const SIM_REPLY* ii = Reply(p, "ii");
    ASSERT_NE(nullptr, ii);
    EXPECT_EQ(1500u, ii->dwDelay);
    EXPECT_FALSE(ii->bNone);
    KTAG_INFO r[2];
    ASSERT_EQ(1, ParseIIReply(ii->strReply.data(), static_cast<int>(ii->strReply.size()), r)) << ii->strReply;
    EXPECT_EQ(10, r[0].wIC1);
    EXPECT_EQ(3, r[0].wIC2);
    EXPECT_EQ(5, r[0].bIK2);
    EXPECT_EQ(3, r[0].bYear);
    EXPECT_EQ(11, r[0].bMonth);
    EXPECT_EQ(0x1234, r[0].wTSH);
    EXPECT_EQ(1, r[0].bIK1);
    EXPECT_EQ(2, r[0].bTOV);
    EXPECT_EQ(0xFF, r[0].bTVU);
    EXPECT_STREQ("VESKA black, genuine", r[0].strLog) << "LOG takes the rest of the line";
    EXPECT_EQ(0x2A2B, r[1].wIC1);
    EXPECT_EQ(6, r[1].bIK2);
    EXPECT_EQ(0xFFFF, r[1].wIC2) << "a field not given stays unset";
    EXPECT_EQ(0xFF, r[1].bYear);
    EXPECT_STREQ("Other make", r[1].strLog);

    const SIM_REPLY* ir = Reply(p, "ir");
    ASSERT_NE(nullptr, ir);
    EXPECT_EQ(1500u, ir->dwDelay);
    int first = -1, second = -1;
    EXPECT_EQ(0, ParseIRReply(ir->strReply.data(), static_cast<int>(ir->strReply.size()), &first, &second))
        << "BUSY in the second slot: " << ir->strReply;

    const SIM_REPLY* ex = Reply(p, "ex");
    ASSERT_NE(nullptr, ex);
    EXPECT_EQ(1500u, ex->dwDelay);
    EXPECT_EQ(SIM_CHIP_CHECK_REPLY, ex->strReply);
}

TEST(CartridgeScenario, LevelsReplyCarriesBothSlots) {
    const struct {
        const char* lines;
        int result;
        int first;
        int second;
    } cases[] = {
        {"Cartridge = Level:50, LOG:a\nCartridge = Level:0xFFFF, LOG:b\n", 1, 50, 0xFFFF},
        {"Cartridge = Level:0, LOG:a\n", 0, -1, -1},                     // no second cartridge: NAVL
        {"Cartridge = LOG:a\nCartridge = Level:7, LOG:b\n", 0, -1, -1},  // no level: NAVL
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        SIM_SCENARIO s;
        ASSERT_TRUE(Parse(kPrinter + c.lines, &s));
        const SIM_REPLY* ir = Reply(s.printers[0], "ir");
        ASSERT_NE(nullptr, ir);
        int first = -1, second = -1;
        EXPECT_EQ(c.result, ParseIRReply(ir->strReply.data(), static_cast<int>(ir->strReply.size()), &first, &second))
            << ir->strReply;
        EXPECT_EQ(c.first, first);
        EXPECT_EQ(c.second, second);
        EXPECT_EQ(0u, ir->dwDelay) << "answered at once without CartridgeDelay";
    }
}

TEST(CartridgeScenario, ReplyLinesOverrideTheCartridges) {
    // Before or after the cartridge lines, a Reply line wins for its command only.
    const struct {
        const char* lines;
        bool none;
        const char* reply;
    } cases[] = {
        {"Reply = ii, none\nCartridge = IC1:1, LOG:VESKA\n", true, ""},
        {"Cartridge = IC1:1, LOG:VESKA\nReply = II, 20, II:hostile\n", false, "II:hostile"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        SIM_SCENARIO s;
        ASSERT_TRUE(Parse(kPrinter + c.lines, &s));
        const SIM_PRINTER& p = s.printers[0];
        ASSERT_EQ(3u, p.replies.size());
        const SIM_REPLY* ii = Reply(p, "ii");
        ASSERT_NE(nullptr, ii);
        EXPECT_EQ(c.none, ii->bNone);
        EXPECT_EQ(c.reply, ii->strReply);
        ASSERT_NE(nullptr, Reply(p, "ir"));
        EXPECT_EQ(0u, Reply(p, "ir")->strReply.find("@BDC PS\r\nIR:"));
        ASSERT_NE(nullptr, Reply(p, "ex"));
    }
    SIM_SCENARIO none;
    ASSERT_TRUE(Parse(kPrinter, &none));
    EXPECT_TRUE(none.printers[0].replies.empty()) << "a printer without cartridges answers none of the three";
}

TEST(CartridgeScenario, RefusesMalformedCartridges) {
    const struct {
        const char* lines;
        const char* label;
    } cases[] = {
        {"Cartridge = IC1:1\n", "no LOG"},
        {"Cartridge = IC1:1, LOG:\n", "empty LOG"},
        {"Cartridge = LOG:a;b\n", "LOG with a semicolon"},
        {"Cartridge = LOG:a\x01b\n", "control byte in LOG"},
        {"Cartridge = IC1 1, LOG:a\n", "field without colon"},
        {"Cartridge = IC3:1, LOG:a\n", "unknown field"},
        {"Cartridge = PDY:0x100, LOG:a\n", "byte field over 0xFF"},
        {"Cartridge = IC2:65536, LOG:a\n", "word field over 0xFFFF"},
        {"Cartridge = IK2:-1, LOG:a\n", "negative field"},
        {"Cartridge = IK2:, LOG:a\n", "empty value"},
        {"Cartridge = Level:FULL, LOG:a\n", "level word"},
        {"Cartridge = LOG:a\nCartridge = LOG:b\nCartridge = LOG:c\n", "third cartridge"},
        {"CartridgeDelay = -1\n", "negative delay"},
    };
    for (const auto& c : cases) {
        SIM_SCENARIO s;
        std::string error;
        const std::string text = kPrinter + c.lines;
        EXPECT_EQ(0, ParseScenario(text.data(), text.size(), &s, &error)) << c.label;
    }
    SIM_SCENARIO s;
    EXPECT_TRUE(Parse(kPrinter + "Cartridge = LOG:" + std::string(259, 'v') + "\n", &s));
    std::string error;
    const std::string tooLong = kPrinter + "Cartridge = LOG:" + std::string(260, 'v') + "\n";
    EXPECT_EQ(0, ParseScenario(tooLong.data(), tooLong.size(), &s, &error)) << "LOG of 260 bytes";
}

}  // namespace
