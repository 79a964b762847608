// PrGetStatus against the simulated printer: substitutes for a printer that does
// not answer, the once-only class, the notification decision and the library's
// own failure results.
#include "tests/exports/ExportsFixture.h"

#include <string>

namespace {

// Builds one scenario line. The doubled backslashes leave \r, \n and \f in the text as written
// escapes, and only the last \n is a real line end: the fields ST:04; give Status = @BDC
// ST\r\nST:04;\f on a single line.
std::string StatusLine(const char* fields) { return std::string("Status = @BDC ST\\r\\n") + fields + "\\f\n"; }

// Starts a session on the scenario's printer and opens its channels.
#define START_SESSION()                              \
    do {                                             \
        LoadMonitor();                               \
        ASSERT_EQ(0, Start());                       \
        DWORD mainId = 0, subId = 0;                 \
        ASSERT_EQ(0, PrGetChannel(&mainId, &subId)); \
    } while (0)

}  // namespace

TEST_F(ExportsTest, StatusBeforeChannelsGivesTheEndRecord) {
    ApplyScenario(PrinterScenario(StatusLine("ST:04;")));
    // START_SESSION would open the channels as well, so the session is started by hand here and
    // PrGetChannel is left out.
    LoadMonitor();
    ASSERT_EQ(0, Start());
    STATUS_RESULT r = GetStatus(0);
    EXPECT_EQ(1, r.result);
    EXPECT_EQ(0, r.statusNo);
    EXPECT_EQ(0, r.printState);
    EXPECT_EQ(11, r.notifyClass) << "channel 0 has kind 0: the end record";
    DWORD value = 0;
    EXPECT_FALSE(ReadTargetDword("ComStatus", &value)) << "nothing is written without a channel";
    EXPECT_EQ(0, PrMonitoringEnd());
}

// Both modes report result 1 and status 0, so only the class and ComStatus tell the substitutes
// apart: 21 gives class 11 and ComStatus 0, 22 gives class 10 and ComStatus 4.
TEST_F(ExportsTest, LostPrinterIsSubstitutedByMode) {
    struct {
        int mode;
        int notifyClass;  // of the kind 1 record that stands in
        DWORD comStatus;
        const char* label;
    } cases[] = {
        {0, 11, 0, "mode 0: status 21"},
        {1, 10, 4, "mode 1: status 22"},
    };
    for (const auto& c : cases) {
        ApplyScenario(PrinterScenario("Step = 0, lost\n"));
        // The macro's ASSERT lines expand in the test body, so a failed start or channel ends the
        // whole test; inside a helper function they would only leave the helper.
        START_SESSION();
        STATUS_RESULT r = GetStatus(c.mode);
        EXPECT_EQ(1, r.result) << c.label;
        EXPECT_EQ(0, r.statusNo) << c.label;
        EXPECT_EQ(c.notifyClass, r.notifyClass) << c.label;
        // No case expects 99, so the initial value cannot pass for a stored one.
        DWORD value = 99;
        ASSERT_TRUE(ReadTargetDword("ComStatus", &value)) << c.label;
        EXPECT_EQ(c.comStatus, value) << c.label;
        EXPECT_TRUE(ReadTargetBinary("Status").empty()) << c.label << ": no reply is stored";
        EXPECT_EQ(0, PrMonitoringEnd());
        // The next pass calls LoadMonitor again, and the handle is cleared because it must not be
        // used once freed.
        FreeLibrary(m_hLibrary);
        m_hLibrary = nullptr;
    }
}

TEST_F(ExportsTest, ReplyOfStatus21CountsAsAFailedRead) {
    // ST 00 without ER and WR codes decodes to 21, which stands for a failed read.
    ApplyScenario(PrinterScenario(StatusLine("ST:00;")));
    START_SESSION();
    // Class 10 and ComStatus 4 are the figures a lost printer gives in mode 1, so they show that
    // the decoded 21 was replaced and not passed on.
    STATUS_RESULT r = GetStatus(1);
    EXPECT_EQ(1, r.result);
    EXPECT_EQ(0, r.statusNo);
    EXPECT_EQ(10, r.notifyClass) << "mode 1 substitutes 22";
    DWORD value = 0;
    ASSERT_TRUE(ReadTargetDword("ComStatus", &value));
    EXPECT_EQ(4u, value);
    EXPECT_EQ(0, PrMonitoringEnd());
}

TEST_F(ExportsTest, ComStatus3WithoutChannelSubstitutes16) {
    ApplyScenario(PrinterScenario(StatusLine("ST:04;")));
    LoadMonitor();
    ASSERT_EQ(0, Start());
    // The case needs both the value 3 and the missing channel, so this is written after the start
    // and PrGetChannel is not called.
    WriteTargetDword(nullptr, "ComStatus", 3);
    STATUS_RESULT r = GetStatus(1);
    EXPECT_EQ(1, r.result);
    EXPECT_EQ(11, r.notifyClass) << "16 has no kind 0 record: the end record";
    DWORD value = 0;
    ASSERT_TRUE(ReadTargetDword("ComStatus", &value));
    EXPECT_EQ(3u, value) << "ComStatus 3 is left as it was";
    EXPECT_EQ(0, PrMonitoringEnd());
}

TEST_F(ExportsTest, NoStatusAndDistinctFailureWriteNothing) {
    // The first two members stand in the reverse of the order in which PrinterScenario takes them
    // below.
    struct {
        const char* scenarioWorld;
        const char* printerLines;
        int result;
        const char* label;
    } cases[] = {
        {"", "Step = 0, nostatus\n", 0, "the library has no status"},
        {"Fault = ZBGetStatus, -17\n", "Status = @BDC ST\\r\\nST:04;\\f\n", -1, "-17"},
    };
    // The -17 case has a good reply waiting, so its -1 comes from the fault. Neither case gets a
    // substitute, unlike a lost printer, for which mode 1 would store ComStatus 4.
    for (const auto& c : cases) {
        ApplyScenario(PrinterScenario(c.printerLines, c.scenarioWorld));
        START_SESSION();
        STATUS_RESULT r = GetStatus(1);
        EXPECT_EQ(c.result, r.result) << c.label;
        EXPECT_EQ(0, r.statusNo) << c.label;
        EXPECT_EQ(0, r.notify) << c.label;
        EXPECT_EQ(0, r.sound) << c.label;
        DWORD value = 0;
        EXPECT_FALSE(ReadTargetDword("ComStatus", &value)) << c.label;
        EXPECT_TRUE(ReadTargetBinary("Status").empty()) << c.label;
        EXPECT_EQ(0, PrMonitoringEnd());
        FreeLibrary(m_hLibrary);
        m_hLibrary = nullptr;
    }
}

TEST_F(ExportsTest, NotifyOnceClassIsNotifiedOnFirstReadOnly) {
    ApplyScenario(PrinterScenario(StatusLine("ST:04;WR:20;")));
    START_SESSION();
    // Both switches stay on for the whole test, so the zeros of the second read come from the
    // repetition and not from a switch.
    WriteTargetDword(nullptr, "SoundNotifyEnable", 1);
    WriteTargetDword("Notify", "501", 1);
    STATUS_RESULT first = GetStatus();
    EXPECT_EQ(32, first.statusNo);
    EXPECT_EQ(13, first.notifyClass);
    EXPECT_EQ(1, first.notify);
    EXPECT_EQ(1, first.sound);
    STATUS_RESULT second = GetStatus();
    EXPECT_EQ(32, second.statusNo);
    EXPECT_EQ(0, second.notify) << "the same class 13 status again";
    EXPECT_EQ(0, second.sound);
    EXPECT_EQ(0, PrMonitoringEnd());
}

TEST_F(ExportsTest, NotificationFollowsTheUsersItemSwitch) {
    // Switches are 1 for on; any other value counts as off.
    struct {
        DWORD soundSwitch;
        DWORD itemSwitch;
        // 1 only when itemSwitch is exactly 1; sound also needs soundSwitch to be exactly 1. So
        // {0, 1} notifies silently and {1, 2} does neither.
        int notify;
        int sound;
    } cases[] = {
        {1, 0, 0, 0}, {1, 1, 1, 1}, {1, 2, 0, 0},          {1, 0xFFFFFFFF, 0, 0},
        {0, 1, 1, 0}, {2, 1, 1, 0}, {0xFFFFFFFF, 1, 1, 0},
    };
    for (const auto& c : cases) {
        // Black ink out: status 3, notify item 12.
        ApplyScenario(PrinterScenario(StatusLine("ST:00;ER:05;IQ:00323232323232;")));
        START_SESSION();
        WriteTargetDword(nullptr, "SoundNotifyEnable", c.soundSwitch);
        // The value is named by the item number padded to three digits: item 12 is 012.
        WriteTargetDword("Notify", "012", c.itemSwitch);
        STATUS_RESULT r = GetStatus();
        EXPECT_EQ(3, r.statusNo);
        EXPECT_EQ(c.notify, r.notify) << "sound " << c.soundSwitch << ", item 012 = " << c.itemSwitch;
        EXPECT_EQ(c.sound, r.sound) << "sound " << c.soundSwitch << ", item 012 = " << c.itemSwitch;
        EXPECT_EQ(0, PrMonitoringEnd());
        FreeLibrary(m_hLibrary);
        m_hLibrary = nullptr;
    }
}

TEST_F(ExportsTest, ReplyOverTheStoredBoundIsAFailedRead) {
    // The status window ignores stored replies over 64 KB, so a longer one is
    // never stored: it fails like a printer that does not answer, and the last
    // good reply stays.
    const char kReady[] = "@BDC ST\\r\\nST:04;\\f";
    // The sizes sit around the bound: 65536 is 64 * 1024, the last length that is stored, 65537 is
    // one byte more, and 16 MB is far past it.
    struct {
        unsigned size;
        bool stored;
    } cases[] = {
        {65536, true},
        {65537, false},
        {16u * 1024 * 1024, false},
    };
    for (const auto& c : cases) {
        const std::string label = std::to_string(c.size) + " bytes";
        ApplyScenario(PrinterScenario(StatusLine("ST:04;IQ:4B4B4B4B;")));
        START_SESSION();
        // A good read has to come first, because it stores the reply that the oversized ones must
        // leave alone.
        ASSERT_EQ(1, GetStatus().statusNo) << label;
        const std::vector<BYTE> before = ReadTargetBinary("Status");
        // The reply is swapped while the session and its channels stay open. The number in the
        // padded step is the length of the whole reply, as the stored size must equal it.
        RewriteScenario(PrinterScenario("Step = 0, padded, " + std::to_string(c.size) + ", " + kReady + "\n"));

        STATUS_RESULT r = GetStatus(0);
        EXPECT_EQ(1, r.result) << label;
        EXPECT_EQ(c.stored ? 1 : 0, r.statusNo) << label;
        EXPECT_EQ(c.stored ? 1 : 11, r.notifyClass) << label << ": 21 stands in for a failed read";
        const std::vector<BYTE> after = ReadTargetBinary("Status");
        if (c.stored) {
            EXPECT_EQ(c.size, after.size()) << label;
        } else {
            EXPECT_EQ(before, after) << label << ": the last good reply is left as it was";
        }
        // On a failed read the two stored values part: Status keeps the earlier reply while
        // ComStatus goes to 0.
        DWORD value = 99;
        ASSERT_TRUE(ReadTargetDword("ComStatus", &value)) << label;
        EXPECT_EQ(c.stored ? 1u : 0u, value) << label;
        EXPECT_EQ(0, PrMonitoringEnd());
        FreeLibrary(m_hLibrary);
        m_hLibrary = nullptr;
    }
}
