// The simulated ZBAPI.DLL, called the way the product calls it: every result
// that the product relies on, the faults on demand, and the scenario file
// driving it from outside.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "foundation/Thread.h"

#include "tests/sim/SimTestSupport.h"

namespace {

// Tests write a scenario text to disk, call the library through the function pointers held by
// CZbapi, and compare results and buffers with constants that mirror that text. The fixture writes
// kScenario before each of its tests; a test that needs other behaviour writes the file again,
// either before ZBInitialize or while a handle is open. A session runs in the order initialize,
// open, exchange, release, and the large table is one such session whose later rows depend on
// handles and replies left by earlier ones.
const char kStatus[] = "@BDC ST\r\nST:04;ER:05;IQ:4B4B4B;\x0C";
const char kDeviceId[] = "MFG:VESKA;CMD:ESCPL2,BDC;MDL:PX-700;CLS:PRINTER;";

// Other tests cut and extend this text, so its layout matters: it must begin with "[World]\n", the
// first "Status =" must follow the first printer's channels, and the second printer must stay last
// so that an appended line belongs to it. Doubled backslashes in Status and Reply put an escape
// such as \f into the file for the simulator to decode. The first printer has no Type line and is
// found as type 1.
const char kScenario[] =
    "[World]\n"
    "ReceiveWait = 400\n"
    "[Printer]\n"
    "Name = PX-700\n"
    "DeviceID = MFG:VESKA;CMD:ESCPL2,BDC;MDL:PX-700;CLS:PRINTER;\n"
    "Channel = 0x00000004, 0x0004\n"
    "Channel = 0x10000005, 0x0007\n"
    "Channel = 0x02000001, 0x8004\n"
    "Status = @BDC ST\\r\\nST:04;ER:05;IQ:4B4B4B;\\f\n"
    "Reply = pe, 0, PE:00;\\f\n"
    "Reply = ii, 150, II:\\x01\\x00\\xFF\n"
    "Reply = rs, none\n"
    "[Printer]\n"
    "Name = \\\\srv\\PX-700\n"
    "Type = 0\n"
    "Channel = 0x10000005, 0x8007\n"
    "Step = 0, nostatus\n";

// The first two bytes of each command are the ASCII letters that a Reply line names: 0x70 0x65 is
// "pe".
const unsigned char kPe[] = {0x70, 0x65, 0x01, 0x00, 0x01};
const unsigned char kPj[] = {0x70, 0x6A, 0x01, 0x00, 0x01};
const unsigned char kRs[] = {0x72, 0x73, 0x01, 0x00, 0x01};
const unsigned char kIi[] = {0x69, 0x69, 0x01, 0x00, 0x01};

// FAILS needs its own kind because -4 is negative too, yet it reports the size needed; a plain
// "less than 0" would let a size answer pass as a failure.
enum EXPECT_KIND {
    IS,
    ABOVE_ZERO,
    AT_LEAST_ZERO,
    FAILS
};  // FAILS: negative, not -4

// One step of a scripted session. The callables capture the test's locals by reference, so a row
// can leave a handle or a size for the rows after it.
struct CASE {
    const char* pszLabel;
    std::function<int()> call;
    EXPECT_KIND kind;
    // Compared for IS only; rows of the other kinds fill in 0.
    int nExpected;
    std::function<void()> check;  // what else must hold afterwards (may be empty)
};

// Runs the rows strictly in array order. The checks do not abort, so a failed row is reported
// under its label and the rest still run, possibly with follow-on failures where they needed its
// handle.
void RunCases(const CASE* cases, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const CASE& c = cases[i];
        SCOPED_TRACE(c.pszLabel);
        int got = c.call();
        switch (c.kind) {
        case IS: EXPECT_EQ(c.nExpected, got); break;
        case ABOVE_ZERO: EXPECT_GT(got, 0); break;
        case AT_LEAST_ZERO: EXPECT_GE(got, 0); break;
        case FAILS: EXPECT_TRUE(got < 0 && got != ZBR_MORE_DATA) << "got " << got; break;
        }
        // A row given nullptr holds an empty std::function, and calling that would throw.
        if (c.check) c.check();
    }
}

class ZbapiLibrary : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test calls through an entry
    // point that was not found.
    void SetUp() override {
        ASSERT_TRUE(m_scenario.Write(kScenario));
        ASSERT_TRUE(m_zb.IsComplete());
    }
    // Declared before m_zb, hence constructed first and destroyed after it.
    CTestScenario m_scenario;
    CZbapi m_zb;
};

// Opens one channel for status and one for commands on the first printer, plus one on the second.
// Rows cannot be reordered freely: the receive rows consume what the send rows queued, and the
// last rows need the closed handle and the released library.
TEST_F(ZbapiLibrary, HonoursEachResultTheProductReliesOn) {
    int size = 0;
    char buffer[256];
    int status = 0, command = 0, second = 0;
    // Resets the size but fills the buffer with 0x55, so a zero byte found later must have been
    // written by the library. Rows that pass a buffer set their size after calling this.
    auto zero = [&] {
        size = 0;
        std::memset(buffer, 0x55, sizeof buffer);
    };
    const CASE kCases[] = {
        {"ZBInitialize: 0 = ready", [&] { return m_zb.Initialize(); }, IS, 0, nullptr},
        {"channels, null buffer: -4 and the size",
         [&] {
             zero();
             return m_zb.GetAvailableChannel(1, "PX-700", nullptr, &size);
         },
         IS, ZBR_MORE_DATA, [&] { EXPECT_EQ(24, size); }},
        {"channels, small buffer: -4 and the size",
         [&] {
             // Room for two 8-byte entries where three are needed: the answer is again -4 with the
             // full 24, not a partial list.
             size = 16;
             return m_zb.GetAvailableChannel(1, "PX-700", buffer, &size);
         },
         IS, ZBR_MORE_DATA, [&] { EXPECT_EQ(24, size); }},
        {"channels, buffer: the number of 8-byte entries",
         [&] {
             zero();
             size = 24;
             // The lower-case name must find PX-700, so the lookup ignores case.
             return m_zb.GetAvailableChannel(1, "px-700", buffer, &size);
         },
         IS, 3,
         [&] {
             // Each entry is two little-endian 32-bit values, the channel and its second number.
             // 0x10000005 becomes 05 00 00 10, and 0x8004 becomes 04 80 00 00, without sign
             // extension.
             const unsigned char expected[24] = {0x04, 0, 0, 0, 0x04, 0, 0, 0,    0x05, 0,    0, 0x10,
                                                 0x07, 0, 0, 0, 0x01, 0, 0, 0x02, 0x04, 0x80, 0, 0};
             EXPECT_EQ(0, std::memcmp(expected, buffer, sizeof expected));
         }},
        {"channels of an unknown printer fail",
         [&] {
             size = 0;
             return m_zb.GetAvailableChannel(1, "PX-701", nullptr, &size);
         },
         FAILS, 0, nullptr},
        {"channels: the type must match",
         [&] {
             size = 0;
             return m_zb.GetAvailableChannel(0, "PX-700", nullptr, &size);
         },
         FAILS, 0, nullptr},
        {"device ID, null buffer: -4 and the size",
         [&] {
             zero();
             return m_zb.GetDeviceID(1, "PX-700", nullptr, &size);
         },
         IS, ZBR_MORE_DATA, [&] { EXPECT_EQ(static_cast<int>(std::strlen(kDeviceId)), size); }},
        {"device ID, buffer of size + 1: 0 or more and the text",
         [&] {
             zero();
             // The size reported before excludes the closing NUL. The extra byte makes room for
             // it, and the string comparison below depends on it.
             size = static_cast<int>(std::strlen(kDeviceId)) + 1;
             return m_zb.GetDeviceID(1, "PX-700", buffer, &size);
         },
         AT_LEAST_ZERO, 0, [&] { EXPECT_STREQ(kDeviceId, buffer); }},
        {"device ID missing from the scenario fails",
         [&] {
             size = 0;
             return m_zb.GetDeviceID(0, "\\\\srv\\PX-700", nullptr, &size);
         },
         FAILS, 0, nullptr},
        {"open: a handle greater than 0",
         [&] {
             // Kept open until ZBRelease; the status rows and the row after the release use it.
             status = m_zb.OpenChannel(1, "PX-700", 0x00000004);
             return status;
         },
         ABOVE_ZERO, 0, nullptr},
        {"open a second channel: another handle",
         [&] {
             command = m_zb.OpenChannel(1, "PX-700", 0x10000005);
             return command;
         },
         ABOVE_ZERO, 0, [&] { EXPECT_NE(status, command); }},
        {"open a channel the printer does not offer fails",
         [&] { return m_zb.OpenChannel(1, "PX-700", 0x10010003) > 0 ? 1 : 0; }, IS, 0, nullptr},
        {"status, null buffer: -4 and the size",
         [&] {
             zero();
             return m_zb.GetStatus(status, nullptr, &size);
         },
         IS, ZBR_MORE_DATA, [&] { EXPECT_EQ(static_cast<int>(sizeof kStatus - 1), size); }},
        {"status, buffer: the reply bytes",
         [&] {
             zero();
             // sizeof counts the literal's NUL: 33 bytes offered for a reply of 32, and the size
             // comes back as 32.
             size = static_cast<int>(sizeof kStatus);
             return m_zb.GetStatus(status, buffer, &size);
         },
         ABOVE_ZERO, 0,
         [&] {
             EXPECT_EQ(static_cast<int>(sizeof kStatus - 1), size);
             EXPECT_EQ(0, std::memcmp(kStatus, buffer, sizeof kStatus - 1));
             EXPECT_EQ(0, buffer[sizeof kStatus - 1]) << "ended with NUL when there is room";
         }},
        {"status of a printer without status: 0",
         [&] {
             // The second printer has the nostatus step. -99 marks a failed open, which would
             // otherwise be hard to tell from a wrong status result.
             second = m_zb.OpenChannel(0, "\\\\srv\\PX-700", 0x10000005);
             size = 0;
             return second > 0 ? m_zb.GetStatus(second, nullptr, &size) : -99;
         },
         IS, 0, nullptr},
        {"receive before any command: -10",
         [&] {
             size = 0;
             return m_zb.Receive(command, nullptr, &size, 5000);
         },
         IS, ZBR_NO_REPLY, nullptr},
        {"send pe: not negative", [&] { return m_zb.Send(command, kPe, sizeof kPe); }, AT_LEAST_ZERO, 0, nullptr},
        {"receive, null buffer: -4 and the size",
         [&] {
             // Asking for the size must not consume the reply, because the next row still fetches
             // it.
             zero();
             return m_zb.Receive(command, nullptr, &size, 5000);
         },
         IS, ZBR_MORE_DATA, [&] { EXPECT_EQ(7, size); }},
        {"receive, buffer: 0 or more and the reply",
         [&] {
             zero();
             // Seven reply bytes and one for the NUL that the string comparison needs.
             size = 8;
             return m_zb.Receive(command, buffer, &size, 5000);
         },
         AT_LEAST_ZERO, 0,
         [&] {
             EXPECT_EQ(7, size);
             EXPECT_STREQ("PE:00;\x0C", buffer);
         }},
        {"the reply is given once: -10 after it",
         [&] {
             size = 0;
             return m_zb.Receive(command, nullptr, &size, 5000);
         },
         IS, ZBR_NO_REPLY, nullptr},
        {"send rs (never answered), receive: -10",
         [&] {
             m_zb.Send(command, kRs, sizeof kRs);
             size = 0;
             return m_zb.Receive(command, nullptr, &size, 5000);
         },
         IS, ZBR_NO_REPLY, nullptr},
        {"send pj (no reply configured), receive: -10",
         [&] {
             // Unlike rs, which is configured as "none", pj has no Reply line; both must look the
             // same to the caller.
             m_zb.Send(command, kPj, sizeof kPj);
             size = 0;
             return m_zb.Receive(command, nullptr, &size, 5000);
         },
         IS, ZBR_NO_REPLY, nullptr},
        {"send ii (reply after 150 ms), receive waits for it",
         [&] {
             // The 150 ms delay lies well within the 400 ms ReceiveWait, so the reply arrives
             // during the call.
             m_zb.Send(command, kIi, sizeof kIi);
             size = 0;
             return m_zb.Receive(command, nullptr, &size, 5000);
         },
         IS, ZBR_MORE_DATA, [&] { EXPECT_EQ(6, size); }},
        {"binary reply bytes arrive whole",
         [&] {
             zero();
             // Exactly the reply's size, with no room for a NUL. The reply also contains a zero
             // byte, so it is compared with memcmp.
             size = 6;
             return m_zb.Receive(command, buffer, &size, 5000);
         },
         AT_LEAST_ZERO, 0, [&] { EXPECT_EQ(0, std::memcmp("II:\x01\x00\xFF", buffer, 6)); }},
        {"send a single byte fails", [&] { return m_zb.Send(command, kPe, 1); }, FAILS, 0, nullptr},
        {"close", [&] { return m_zb.CloseChannel(command); }, AT_LEAST_ZERO, 0, nullptr},
        {"status on a closed handle fails",
         [&] {
             size = 0;
             return m_zb.GetStatus(command, nullptr, &size);
         },
         FAILS, 0, nullptr},
        {"send on a closed handle fails", [&] { return m_zb.Send(command, kPe, sizeof kPe); }, FAILS, 0, nullptr},
        {"set option 4 on a closed handle fails",
         [&] {
             DWORD hwnd = 0;
             return m_zb.SetOption(command, ZB_OPTION_STATUS_WINDOW, &hwnd);
         },
         FAILS, 0, nullptr},
        {"ZBRelease: 0 or more", [&] { return m_zb.Release(); }, AT_LEAST_ZERO, 0, nullptr},
        {"after release the library refuses",
         [&] {
             // The status handle was never closed by itself, so this refusal comes from the
             // release.
             size = 0;
             return m_zb.GetStatus(status, nullptr, &size);
         },
         FAILS, 0, nullptr},
    };
    RunCases(kCases, sizeof kCases / sizeof kCases[0]);
}

TEST_F(ZbapiLibrary, ReceiveWaitIsBoundedByTheScenario) {
    ASSERT_EQ(0, m_zb.Initialize());
    int h = m_zb.OpenChannel(1, "PX-700", 0x10000005);
    ASSERT_GT(h, 0);
    // No Reply line names "zz", so nothing can end the wait early.
    const unsigned char unknown[] = {'z', 'z', 0, 0};
    ASSERT_GE(m_zb.Send(h, unknown, sizeof unknown), 0);
    int size = 0;
    DWORD start = GetTickCount();
    EXPECT_EQ(ZBR_NO_REPLY, m_zb.Receive(h, nullptr, &size, 5000));
    // Unsigned subtraction gives the right span even if the tick count wraps to 0 in between.
    DWORD took = GetTickCount() - start;
    // The bound is 50 ms below the configured wait because GetTickCount advances in coarse steps.
    EXPECT_GE(took, 350u) << "ReceiveWait is 400 ms";
    EXPECT_LT(took, 2000u) << "the caller's 5000 ms must not be waited";
    m_zb.Release();
}

TEST_F(ZbapiLibrary, ReceiveCancelEndsAWaitAtOnce) {
    // The line lands in the second printer's section, the last of the text. Its 3000 ms delay
    // exceeds ReceiveWait, so the reply cannot end the wait before the cancel does.
    ASSERT_TRUE(m_scenario.Write(std::string(kScenario) + "Reply = ex, 3000, late\n"));
    ASSERT_EQ(0, m_zb.Initialize());
    int h = m_zb.OpenChannel(0, "\\\\srv\\PX-700", 0x10000005);
    ASSERT_GT(h, 0);
    const unsigned char ex[] = {0x65, 0x78, 0x06, 0x00, 0, 0, 0, 0, 0x19, 0};
    ASSERT_GE(m_zb.Send(h, ex, sizeof ex), 0);
    CThread canceller;
    ASSERT_TRUE(canceller.Start([&] {
        // Gives the main thread time to enter Receive, so that a wait in progress is cancelled.
        Sleep(100);
        m_zb.ReceiveCancel(h);
    }));
    int size = 0;
    DWORD start = GetTickCount();
    int got = m_zb.Receive(h, nullptr, &size, 5000);
    DWORD took = GetTickCount() - start;
    // The thread uses h and m_zb by reference, so it must have ended before the release and before
    // this scope is left.
    canceller.Join(INFINITE);
    EXPECT_EQ(ZBR_NO_REPLY, got);
    // The cancel is due after about 100 ms and the ordinary timeout after 400; a bound between
    // them tells the two apart, since both return -10.
    EXPECT_LT(took, 350u) << "ReceiveWait (400 ms) must not be reached";
    m_zb.Release();
}

// A fault line names a function, the result to force and optionally a count. With "-17, 2" the
// first two calls give -17 and the next two the normal -4; without a count all four are forced.
// The ZBSend row shows that a fault leaves other functions alone.
TEST_F(ZbapiLibrary, FaultsForceResultsForTheirCount) {
    struct {
        const char* pszFault;
        int nResults[4];  // four ZBGetStatus calls with a null buffer
    } const kCases[] = {
        {"Fault = ZBGetStatus, -17, 2", {-17, -17, ZBR_MORE_DATA, ZBR_MORE_DATA}},
        {"Fault = ZBGetStatus, 0", {0, 0, 0, 0}},
        {"Fault = ZBGetStatus, -3, 1", {-3, ZBR_MORE_DATA, ZBR_MORE_DATA, ZBR_MORE_DATA}},
        {"Fault = ZBSend, -1", {ZBR_MORE_DATA, ZBR_MORE_DATA, ZBR_MORE_DATA, ZBR_MORE_DATA}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pszFault);
        // Skips the "[World]" heading of kScenario and writes it again in front of the fault line,
        // so the fault joins the world settings under a single heading.
        ASSERT_TRUE(
            m_scenario.Write(std::string("[World]\n") + c.pszFault + "\n" + (kScenario + std::strlen("[World]\n"))));
        ASSERT_EQ(0, m_zb.Initialize());
        int h = m_zb.OpenChannel(1, "PX-700", 0x00000004);
        ASSERT_GT(h, 0);
        for (int i = 0; i < 4; ++i) {
            int size = 0;
            EXPECT_EQ(c.nResults[i], m_zb.GetStatus(h, nullptr, &size)) << "call " << i + 1;
        }
        m_zb.Release();
    }
}

// A forced result is returned as it is, even a positive one, so a caller must compare with 0
// rather than test for a negative value. A world without printers is still valid.
TEST_F(ZbapiLibrary, InitializeFailsOnDemandOrWithoutAUsableScenario) {
    struct {
        const char* pszText;  // null: no scenario file at all
        int nExpected;
        const char* pszLabel;
    } const kCases[] = {
        {"[World]\nFault = ZBInitialize, 1\n", 1, "forced positive result"},
        {"[World]\nFault = ZBInitialize, -9\n", -9, "forced negative result"},
        {"[Printer]\nName = a\nType = 7\n", ZBR_FAILED, "malformed scenario"},
        {nullptr, ZBR_FAILED, "no scenario file"},
        {"[World]\n", 0, "empty world"},
    };
    for (const auto& c : kCases) {
        if (c.pszText) {
            ASSERT_TRUE(m_scenario.Write(c.pszText)) << c.pszLabel;
        } else {
            // Removes the file left by the row before; otherwise that one would be loaded.
            DeleteFileA(m_scenario.Path().c_str());
        }
        int got = m_zb.Initialize();
        EXPECT_EQ(c.nExpected, got) << c.pszLabel;
        // Only a successful initialize is paired with a release.
        if (got == 0) m_zb.Release();
    }
}

TEST_F(ZbapiLibrary, FollowsTheFileWhenItIsReplacedAndItsTimeline) {
    ASSERT_EQ(0, m_zb.Initialize());
    int h = m_zb.OpenChannel(1, "PX-700", 0x00000004);
    ASSERT_GT(h, 0);
    // Fetches the status in two calls, size first. A failure is returned as text such as "result
    // -1", so one string comparison covers both bytes and results.
    auto read = [&]() -> std::string {
        int size = 0;
        int rc = m_zb.GetStatus(h, nullptr, &size);
        if (rc != ZBR_MORE_DATA) return "result " + std::to_string(rc);
        std::string bytes(size, '\0');
        rc = m_zb.GetStatus(h, &bytes[0], &size);
        return rc < 0 ? "result " + std::to_string(rc) : bytes;
    };
    EXPECT_EQ(kStatus, read());

    // The handle survives the rewrite: channels belong to the process.
    std::string base(kScenario, std::strstr(kScenario, "Status =") - kScenario);
    // The base text ends before "Status =", so the steps replace the fixed status and the second
    // printer is gone. The steps last 300 ms each: reads at about 0, 350 and 650 ms meet the
    // first, the second and the lost state.
    ASSERT_TRUE(m_scenario.Write(base + "Step = 300, status, first\nStep = 300, printing, second\nStep = 0, lost\n"));
    EXPECT_EQ("first", read());
    Sleep(350);
    EXPECT_EQ("second", read());
    Sleep(300);
    EXPECT_EQ("result -1", read());

    // A rewrite of the same size within the same moment is still seen.
    ASSERT_TRUE(m_scenario.Write(base + "Status = AAAA\n"));
    EXPECT_EQ("AAAA", read());
    // Same length as the text before, so a change check based on file size alone would still
    // answer AAAA.
    ASSERT_TRUE(m_scenario.Write(base + "Status = BBBB\n"));
    EXPECT_EQ("BBBB", read());

    // A padded reply: the bytes, then NUL bytes up to its size.
    ASSERT_TRUE(m_scenario.Write(base + "Step = 0, padded, 70000, ST:04;\n"));
    const std::string padded = read();
    // 70000 does not fit in 16 bits; a size cut to that width would be 4464. The check is fatal
    // because the substr calls below need at least six bytes.
    ASSERT_EQ(70000u, padded.size());
    EXPECT_EQ("ST:04;", padded.substr(0, 6));
    EXPECT_EQ(std::string(70000 - 6, '\0'), padded.substr(6));

    // A printer taken out of the scenario fails its open channels.
    ASSERT_TRUE(m_scenario.Write("[World]\n"));
    int size = 0;
    int rc = m_zb.GetStatus(h, nullptr, &size);
    EXPECT_TRUE(rc < 0 && rc != ZBR_MORE_DATA) << rc;
    m_zb.Release();
}

// Does not use the fixture, whose SetUp demands a complete library.
TEST(ZbnosendLibrary, LacksOnlyZBSend) {
    CTestScenario scenario;
    ASSERT_TRUE(scenario.Write(kScenario));
    CZbapi zb("ZBNOSEND.DLL");
    ASSERT_NE(nullptr, zb.Module());
    EXPECT_EQ(nullptr, zb.Send);
    EXPECT_FALSE(zb.IsComplete());
    // Fatal checks guard the pointers called below, while the missing Send is only compared and
    // never called.
    ASSERT_NE(nullptr, zb.Initialize);
    ASSERT_NE(nullptr, zb.Receive);
    EXPECT_EQ(0, zb.Initialize());
    int size = 0;
    EXPECT_EQ(ZBR_MORE_DATA, zb.GetAvailableChannel(1, "PX-700", nullptr, &size));
    EXPECT_EQ(0, zb.Release());
}

}  // namespace
