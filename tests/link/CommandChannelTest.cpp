/*
 * Checks the command channel: the bytes each command sends, the states in which sending is
 * refused, and how replies are read and handed over. A command needs a selected and open channel;
 * it sends its bytes, then asks for the reply's size and data. The fake library records what was
 * sent and plays back scripted answers. Replies belong to the caller, who returns them through
 * FreeReply.
 */
#include "link/CommandChannel.h"
#include "tests/link/LinkFixture.h"

namespace {

// Holds a member function pointer, so one loop can run every command. Rows shorter than 10 bytes
// are filled with zeros, which the comparison leaves out.
struct CommandCase {
    const char* label;
    int (CCommandChannel::*send)(char**);
    BYTE bytes[10];
    int length;
};

}  // namespace

TEST_F(LinkTest, CommandsSendTheirExactBytes) {
    static const CommandCase cases[] = {
        // clang-format off
        // label  method                                  bytes                                             length
        { "pe",   &CCommandChannel::SendPaperOutRecovery, { 0x70, 0x65, 0x01, 0x00, 0x01 },                 5 },
        { "pj",   &CCommandChannel::SendPaperJamRecovery, { 0x70, 0x6A, 0x01, 0x00, 0x01 },                 5 },
        { "rs",   &CCommandChannel::SendReset,            { 0x72, 0x73, 0x01, 0x00, 0x01 },                 5 },
        { "ii",   &CCommandChannel::GetKtagCartridgeInfo, { 0x69, 0x69, 0x01, 0x00, 0x01 },                 5 },
        { "ir",   &CCommandChannel::SendStatusRequest,    { 0x69, 0x72, 0x01, 0x00, 0x80 },                 5 },
        { "ex",   &CCommandChannel::SendChipCheck,        { 0x65, 0x78, 0x06, 0x00, 0, 0, 0, 0, 0x19, 0 }, 10 },
        // clang-format on
    };
    // -10 means that nothing has arrived, so each command ends with 0 and no reply, and the loop
    // can look at the sent bytes alone.
    g_fake.receiveFirst = -10;
    CCommandChannel channel(1, "Office", 0x10000005);
    ASSERT_EQ(1, channel.IsSelected());
    ASSERT_EQ(7, channel.Open());
    for (const CommandCase& c : cases) {
        // Starts as a pointer that is not null, so finding null afterwards proves that the call
        // itself set it.
        char* reply = reinterpret_cast<char*>(1);
        EXPECT_EQ(0, (channel.*c.send)(&reply)) << c.label;
        EXPECT_EQ(nullptr, reply) << c.label;
        EXPECT_EQ(7, g_fake.lastSendHandle) << c.label;
        // Stops the test on a wrong length, before the comparison below relies on it.
        ASSERT_EQ(c.length, g_fake.lastSendLength) << c.label;
        EXPECT_EQ(0, memcmp(c.bytes, g_fake.lastSend, c.length)) << c.label;
        EXPECT_EQ(5000, g_fake.lastReceiveTimeout) << c.label;
    }
}

// 0x0005 has bits 1 and 4 but lacks 2, so it is refused; 0x0003 has 1 and 2 and is selected, which
// shows that bit 4 is not required.
TEST_F(LinkTest, CommandChannelNeedsBothCommandBits) {
    SetChannels({{0x10000005, 0x0005}, {0x10000003, 0x0003}});
    CCommandChannel partial(1, "Office", 0x10000005);
    EXPECT_EQ(0, partial.IsSelected());
    CCommandChannel full(1, "Office", 0x10000003);
    EXPECT_EQ(1, full.IsSelected());
}

// The channel is selected but was never opened: the answer is -16, the reply is cleared, and
// nothing reaches the library.
TEST_F(LinkTest, CommandOnClosedChannelIsRefused) {
    CCommandChannel channel(1, "Office", 0x10000005);
    char* reply = reinterpret_cast<char*>(1);
    EXPECT_EQ(-16, channel.SendReset(&reply));
    EXPECT_EQ(nullptr, reply);
    EXPECT_EQ(0, g_fake.sendCalls);
}

// The send error is returned unchanged, and no reply is waited for after it.
TEST_F(LinkTest, FailedSendGivesNoReply) {
    g_fake.sendResult = -6;
    CCommandChannel channel(1, "Office", 0x10000005);
    channel.Open();
    char* reply = reinterpret_cast<char*>(1);
    EXPECT_EQ(-6, channel.SendReset(&reply));
    EXPECT_EQ(nullptr, reply);
    EXPECT_EQ(0, g_fake.receiveCalls);
}

// Reading a reply takes a size query and then a data call. -10 from either one counts as no reply
// and gives 0, while other failures are passed on. A claim of 64 bytes for a block of 4 is cut to
// 4, and a size of -5 ends the exchange after the first call with its answer, -4.
TEST_F(LinkTest, PrinterReplyCases) {
    struct Case {
        const char* label;
        int first;  // size query result
        int firstSize;
        int second;  // -999: the reply size
        int secondSize;
        const char* data;
        int expected;
        const char* reply;  // null: no reply handed over
        LONG receiveCalls;
    };
    static const Case cases[] = {
        // clang-format off
        // label                         first  firstSize  second  secondSize  data        expected  reply       receiveCalls
        { "nothing arrived",             -10,   0,         0,      0,          "",         0,        nullptr,    1 },
        { "library failure",             -7,    0,         0,      0,          "",         -7,       nullptr,    1 },
        { "n bytes in n + 1",            -4,    8,         -999,   8,          "IR:12345", 8,        "IR:12345", 2 },
        { "gone before the data",        -4,    8,         -10,    0,          "",         0,        nullptr,    2 },
        { "failure with the data",       -4,    8,         -3,     0,          "",         -3,       nullptr,    2 },
        { "size claimed beyond buffer",  -4,    4,         -999,   64,         "II:1",     4,        "II:1",     2 },
        { "negative size",               -4,    -5,        0,      0,          "",         -4,       nullptr,    1 },
        // clang-format on
    };
    CCommandChannel channel(1, "Office", 0x10000005);
    ASSERT_EQ(7, channel.Open());
    for (const Case& c : cases) {
        g_fake.receiveCalls = 0;
        g_fake.receiveFirst = c.first;
        g_fake.receiveFirstSize = c.firstSize;
        g_fake.receiveSecond = c.second;
        g_fake.receiveSecondSize = c.secondSize;
        // The filler puts a 'Z' right after the reply's text, so the NUL checked below has to be
        // written by the channel and cannot come from the fake.
        memset(g_fake.reply, 'Z', sizeof(g_fake.reply));
        g_fake.replyBytes = sizeof(g_fake.reply);  // the fake fills all it is given
        memcpy(g_fake.reply, c.data, strlen(c.data));
        char* reply = reinterpret_cast<char*>(1);
        EXPECT_EQ(c.expected, channel.GetPrinterReply(&reply)) << c.label;
        EXPECT_EQ(c.receiveCalls, g_fake.receiveCalls) << c.label;
        if (c.reply) {
            ASSERT_NE(nullptr, reply) << c.label;
            // Compares by length, so the ending NUL is checked separately at index 8 for an 8-byte
            // reply.
            EXPECT_EQ(0, memcmp(c.reply, reply, c.expected)) << c.label;
            EXPECT_EQ('\0', reply[c.expected]) << c.label << ": not NUL-ended";
        } else {
            EXPECT_EQ(nullptr, reply) << c.label;
        }
        // Runs for each row, including those without a reply, so it has to accept null.
        CCommandChannel::FreeReply(reply);
    }
    CCommandChannel::FreeReply(nullptr);
}

// The channel is left open on purpose; its destructor has to close handle 7 exactly once.
TEST_F(LinkTest, CommandChannelClosesItself) {
    {
        CCommandChannel channel(1, "Office", 0x10000005);
        channel.Open();
    }
    EXPECT_EQ(1, g_fake.closeCalls);
    EXPECT_EQ(7, g_fake.lastCloseHandle);
}
