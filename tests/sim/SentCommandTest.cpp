// The record of sent commands: its lines written and read back, what a reader
// refuses, and which recorded commands become events of a printer's timeline.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/SentCommand.h"

namespace {

SIM_SENT_COMMAND Command(uint64_t time, int type, const char* printer, const std::string& bytes) {
    SIM_SENT_COMMAND c;
    c.qwTime = time;
    c.nType = type;
    c.strPrinter = printer;
    c.dwChannel = 0x10000005;
    c.dwLength = static_cast<uint32_t>(bytes.size());
    c.strBytes = bytes;
    return c;
}

TEST(SentCommand, LinesReadBackAsTheyWereWritten) {
    const SIM_SENT_COMMAND kCases[] = {
        Command(0x01DA0123456789ABull, 1, "PX-700", std::string("pe\x01\x00\x01", 5)),
        Command(0, 0, "\\\\srv\\VESKA PX 900", std::string("\x00\xFF", 2)),
        Command(~0ull, 1, "a", std::string(SIM_SENT_KEEP, '\x7F')),
    };
    for (const SIM_SENT_COMMAND& c : kCases) {
        const std::string line = FormatSentCommand(c);
        SCOPED_TRACE(line);
        SIM_SENT_COMMAND back;
        ASSERT_TRUE(ParseSentCommand(line.data(), line.size(), &back));
        EXPECT_EQ(c.qwTime, back.qwTime);
        EXPECT_EQ(c.nType, back.nType);
        EXPECT_EQ(c.strPrinter, back.strPrinter);
        EXPECT_EQ(c.dwChannel, back.dwChannel);
        EXPECT_EQ(c.dwLength, back.dwLength);
        EXPECT_EQ(c.strBytes, back.strBytes);
    }
    EXPECT_EQ("01DA0123456789AB 1 10000005 5 7065010001 PX-700", FormatSentCommand(kCases[0]));

    // A long command keeps its length and its first bytes only.
    SIM_SENT_COMMAND longOne = Command(7, 1, "PX-700", std::string(SIM_SENT_KEEP + 100, 'z'));
    longOne.dwLength = 1000000;
    const std::string line = FormatSentCommand(longOne);
    EXPECT_LE(line.size(), 64 + 2 * SIM_SENT_KEEP + 259);
    SIM_SENT_COMMAND back;
    ASSERT_TRUE(ParseSentCommand((line + "\r\n").data(), line.size() + 2, &back)) << "a line end is allowed";
    EXPECT_EQ(1000000u, back.dwLength);
    EXPECT_EQ(std::string(SIM_SENT_KEEP, 'z'), back.strBytes);
}

TEST(SentCommand, MalformedLinesAreRefused) {
    const char* const kCases[] = {
        "",
        "01DA0123456789AB 1 10000005 5 7065010001",             // no printer
        "01DA0123456789AB 1 10000005 5 7065010001 ",            // empty printer
        "1DA0123456789AB 1 10000005 5 7065010001 PX-700",       // time of 15 digits
        "01DA0123456789AX 1 10000005 5 7065010001 PX-700",      // not hexadecimal
        "01DA0123456789AB 2 10000005 5 7065010001 PX-700",      // type 2
        "01DA0123456789AB 1 1000005 5 7065010001 PX-700",       // channel of 7 digits
        "01DA0123456789AB 1 10000005 6 7065010001 PX-700",      // a byte missing
        "01DA0123456789AB 1 10000005 4 7065010001 PX-700",      // more bytes than sent
        "01DA0123456789AB 1 10000005 5 706501000 PX-700",       // odd digit count
        "01DA0123456789AB 1 10000005 99999999999 70 PX-700",    // length over 32 bits
        "01DA0123456789AB 1 10000005 -5 7065010001 PX-700",     // negative length
        "01DA0123456789AB 1 10000005 5 7065010001 PX\x01-700",  // control byte in the name
    };
    for (const char* text : kCases) {
        SIM_SENT_COMMAND c;
        EXPECT_FALSE(ParseSentCommand(text, std::string(text).size(), &c)) << "\"" << text << "\"";
    }
    const std::string tooLong = "0000000000000001 1 10000005 2 7065 " + std::string(300, 'P');
    SIM_SENT_COMMAND c;
    EXPECT_FALSE(ParseSentCommand(tooLong.data(), tooLong.size(), &c)) << "a name longer than 259 bytes";

    // In a whole record the bad lines are skipped, the good ones kept in order.
    const std::string text =
        "0000000000000001 1 10000005 2 7065 A\r\ngarbage\r\n\r\n0000000000000002 0 00000004 2 "
        "7273 B\r\n0000000000000003 1 10000005 2 7065 C";
    const std::vector<SIM_SENT_COMMAND> list = ParseSentCommands(text.data(), text.size());
    ASSERT_EQ(3u, list.size());
    EXPECT_EQ("A", list[0].strPrinter);
    EXPECT_EQ("B", list[1].strPrinter);
    EXPECT_EQ("C", list[2].strPrinter) << "the last line needs no line end";
}

TEST(SentCommand, EventsAreThePrintersWaitedCommandsOnItsTimeline) {
    SIM_PRINTER p;
    p.strName = "PX-700";
    p.nType = 1;
    p.steps = {{0, SIM_STEP_STATUS, 0, "paper out", 0, "pers"}, {0, SIM_STEP_STATUS, 0, "ready"}};
    p.replies.push_back(SIM_REPLY{{'p', 'e', 0}, false, 300, "pe:01:"});
    p.replies.push_back(SIM_REPLY{{'r', 's', 0}, true, 900, ""});
    const uint64_t origin = 1000000000ull;  // 100 ns units
    const std::string pe("pe\x01\x00\x01", 5), rs("rs\x01\x00\x01", 5), ii("ii\x01\x00\x01", 5);
    const std::vector<SIM_SENT_COMMAND> sent = {
        Command(origin - 10000, 1, "PX-700", pe),       // before the timeline began
        Command(origin + 20000, 1, "px-700", pe),       // 2 ms, ready 300 ms later
        Command(origin + 30000, 0, "PX-700", pe),       // a network printer of that name
        Command(origin + 40000, 1, "PX-701", pe),       // another printer
        Command(origin + 50000, 1, "PX-700", ii),       // no step waits for ii
        Command(origin + 60000, 1, "PX-700", rs),       // never answered: counts at 6 ms
        Command(origin + 70000, 1, "PX-700", "p"),      // one byte is no command
        Command(origin + 5000000, 1, "PX-700", "PEX"),  // any case, any length: 500 ms + 300
    };
    const std::vector<SIM_COMMAND_EVENT> events = CommandEvents(p, sent, origin);
    ASSERT_EQ(3u, events.size());
    EXPECT_EQ(6u, events[0].qwAt);
    EXPECT_STREQ("rs", events[0].szCommand);
    EXPECT_EQ(302u, events[1].qwAt) << "the later command with no delay comes first";
    EXPECT_STREQ("pe", events[1].szCommand);
    EXPECT_EQ(800u, events[2].qwAt);
    EXPECT_STREQ("pe", events[2].szCommand);
}

}  // namespace
