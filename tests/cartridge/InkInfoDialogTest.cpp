// The ink information dialog on the resource library's template, over a
// channel to the simulated printer: when it asks, what its cells show for the
// printer's "II:" reply and the setup file's accepted-cartridge lists, and that
// a printer that never answers, or answers with damaged or hostile bytes,
// leaves the cells without data and the dialog closable.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cartridge/InkInfoDlg.h"
#include "foundation/AppContext.h"
#include "link/BidiApi.h"
#include "link/BidiLibrary.h"
#include "link/ChannelIds.h"
#include "link/CommandChannel.h"
#include "resources/InkInfoIds.h"
#include "tests/cartridge/InkInfoTestSupport.h"
#include "tests/support/ControlNames.h"
#include "tests/window/ResourceWindowTest.h"

namespace {

// Two cartridges: the first matches BLACK01 only; the second BLACK02 and
// COLOR00 (the color texts win) and has no date (year FF, month set).
const char kTwoCartridges[] =
    "@BDC PS\\r\\nII:02;"
    "PDY:03;PDM:0B;IC1:000A;IC2:0003;IK2:05;LOG:VESKA;"
    "pdy:ff;pdm:04;ic1:0014;ic2:0003;ik2:06;log:Generic Ink Co;";
const std::vector<std::pair<std::string, std::string>> kEntries = {
    {"BLACK00", "99,3,5"},  // IC1 differs
    {"BLACK01", "10,3,5"}, {"BLACK02", "20,3,6"}, {"COLOR00", "20,3,6"}, {"COLOR01", "10,3,6"},
};

std::string Text(UINT id) { return ResourceString(id); }

std::vector<std::string> NoData() { return std::vector<std::string>(10, Text(IDS_INKINFO_EMPTY)); }

class InkInfoDialogTest : public ResourceWindowTest {
protected:
    void SetUp() override {
        ResourceWindowTest::SetUp();
        CBidiLibrary::SetDriverName(kDriver);
    }
    void TearDown() override {
        m_thread.reset();
        m_channel.reset();
        CBidiLibrary::SetDriverName("");
        ResourceWindowTest::TearDown();
    }

    // The printer with its reply lines and the setup file's lists; then the
    // dialog on a thread of its own, over a channel of the test's. Null when
    // the dialog did not show.
    HWND Open(const std::string& printerLines,
              const std::vector<std::pair<std::string, std::string>>& entries = kEntries) {
        m_thread.reset();
        m_channel.reset();
        SetUpPrinter(printerLines);
        EXPECT_TRUE(WriteKtagEntries(SetupFile(), entries));
        m_sentBefore = m_printer.SentCommands().size();
        m_channel.reset(new CCommandChannel(ZB_TYPE_LOCAL, kPrinter, ZB_CHANNEL_COMMAND));
        EXPECT_TRUE(m_channel->IsUsable());
        m_dialog.reset(new CInkInfoDlg);
        CInkInfoDlg* dialog = m_dialog.get();
        CCommandChannel* channel = m_channel.get();
        const std::string setup = SetupFile();
        m_thread.reset(new CWindowThread([dialog, channel, setup] { return dialog->Start(channel, setup.c_str()); }));
        HWND window = nullptr;
        WaitUntil(
            [&] {
                window = InkInfoDialogOf(m_thread->ThreadId());
                return (window && IsWindowVisible(window)) || m_thread->IsDone();
            },
            5000);
        m_opened = GetTickCount();
        return window;
    }
    // The "ii" requests that reached the printer since Open.
    size_t InfoRequests() const {
        const std::vector<SIM_SENT_COMMAND> sent = m_printer.SentCommands();
        size_t n = 0;
        for (size_t i = m_sentBefore; i < sent.size(); ++i)
            if (sent[i].strBytes == std::string("ii\x01\x00\x01", 5) && sent[i].dwChannel == ZB_CHANNEL_COMMAND) ++n;
        return n;
    }
    bool CellsBecome(HWND window, const std::vector<std::string>& expected, DWORD ms) {
        return WaitUntil([&] { return InkInfoCells(window) == expected; }, ms);
    }
    // Ends the dialog with its close button, as a click does.
    void PressClose(HWND window) {
        PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(window, IDCANCEL)));
    }
    void ExpectEndsWithTwo(const char* label) {
        ASSERT_TRUE(m_thread->Join(3000)) << label << ": the dialog did not end";
        EXPECT_EQ(2, m_thread->Result()) << label;
        EXPECT_FALSE(m_channel->IsOpen()) << label << ": the dialog leaves its channel open";
        EXPECT_EQ(0, m_dialog->IsRunning()) << label;
    }

    std::unique_ptr<CCommandChannel> m_channel;
    std::unique_ptr<CInkInfoDlg> m_dialog;
    std::unique_ptr<CWindowThread> m_thread;
    size_t m_sentBefore = 0;
    DWORD m_opened = 0;
};

std::string Joined(const std::vector<std::string>& cells) {
    std::string text;
    for (const std::string& cell : cells) text += "[" + cell + "]";
    return text;
}

}  // namespace

TEST_F(InkInfoDialogTest, CellsAreFilledOneSecondAfterOpeningAndNotBefore) {
    // The reply is there when the request returns, or comes later with
    // WM_ZBAPI_READ (the channel's own wait is 200 ms).
    const std::vector<std::string> filled = {
        "2003-11",
        Text(IDS_INKINFO_BLACK_TEXT1 + 1),
        Text(IDS_INKINFO_BLACK_TEXT2 + 1),
        Text(IDS_INKINFO_BLACK_TEXT3 + 1),
        "VESKA",
        Text(IDS_INKINFO_EMPTY),
        Text(IDS_INKINFO_COLOR_TEXT1 + 0),
        Text(IDS_INKINFO_COLOR_TEXT2 + 0),
        Text(IDS_INKINFO_COLOR_TEXT3 + 0),
        "Generic Ink Co",
    };
    ASSERT_NE(filled[6], Text(IDS_INKINFO_BLACK_TEXT1 + 2)) << "the two families' texts must differ";
    const struct {
        int delay;
        const char* label;
    } cases[] = {
        {0, "reply at once"},
        {700, "reply through WM_ZBAPI_READ"},
    };
    for (const auto& c : cases) {
        HWND window = Open("Reply = ii, " + std::to_string(c.delay) + ", " + kTwoCartridges + "\n");
        ASSERT_NE(nullptr, window) << c.label;
        ASSERT_TRUE(IsWindowVisible(window)) << c.label;
        Sleep(600);
        EXPECT_EQ(std::vector<std::string>(10, ""), InkInfoCells(window)) << c.label << ": filled before the second";
        EXPECT_EQ(0u, InfoRequests()) << c.label << ": asked before the second";

        EXPECT_TRUE(CellsBecome(window, filled, 4000)) << c.label << ": " << Joined(InkInfoCells(window));
        EXPECT_GE(GetTickCount() - m_opened, 850u + c.delay) << c.label;
        EXPECT_EQ(InkInfoCells(window), filled) << c.label;
        EXPECT_EQ(m_dialog->GetState(), CInkInfoDlg::STATE_DECODED) << c.label;
        Sleep(1200);
        EXPECT_EQ(1u, InfoRequests()) << c.label << ": the request is made once";
        PressClose(window);
        ExpectEndsWithTwo(c.label);
    }
}

TEST_F(InkInfoDialogTest, DatesAreShownModuloAHundredAndOnlyWithAYear) {
    const struct {
        const char* fields;
        const char* date;
        const char* label;
    } cases[] = {
        {"PDY:7B;PDM:FF;", "2023-55", "both values past 99"},
        {"PDY:00;PDM:01;", "2000-01", "year 0"},
        {"PDM:05;", nullptr, "no year, month set"},
        {"PDY:FF;PDM:05;", nullptr, "year FF"},
    };
    for (const auto& c : cases) {
        HWND window = Open(std::string("Reply = ii, 0, @BDC PS\\r\\nII:01;") + c.fields + "LOG:X;LOG:Y;\n");
        ASSERT_NE(nullptr, window) << c.label;
        const std::string expected = c.date ? c.date : Text(IDS_INKINFO_EMPTY);
        EXPECT_TRUE(WaitUntil([&] { return InkInfoCells(window)[4] == "X"; }, 4000)) << c.label;
        EXPECT_EQ(expected, InkInfoCells(window)[0]) << c.label;
        EXPECT_EQ(Text(IDS_INKINFO_EMPTY), InkInfoCells(window)[5]) << c.label << ": the second has no date";
        PressClose(window);
        ExpectEndsWithTwo(c.label);
    }
}

TEST_F(InkInfoDialogTest, ACartridgeWithoutAMatchingEntryKeepsItsDateAndVendorText) {
    HWND window = Open(std::string("Reply = ii, 0, ") + kTwoCartridges + "\n", {{"BLACK00", "1,2,3"}});
    ASSERT_NE(nullptr, window);
    std::vector<std::string> expected = NoData();
    expected[0] = "2003-11";
    expected[4] = "VESKA";
    expected[9] = "Generic Ink Co";
    EXPECT_TRUE(CellsBecome(window, expected, 4000)) << Joined(InkInfoCells(window));
    PressClose(window);
    ExpectEndsWithTwo("no entry");

    // A list ends at its first empty entry: BLACK01, which the first cartridge
    // would match, is never read.
    window = Open(std::string("Reply = ii, 0, ") + kTwoCartridges + "\n",
                  {{"BLACK00", ""}, {"BLACK01", "10,3,5"}, {"COLOR00", "20,3,6"}});
    ASSERT_NE(nullptr, window);
    expected[6] = Text(IDS_INKINFO_COLOR_TEXT1);
    expected[7] = Text(IDS_INKINFO_COLOR_TEXT2);
    expected[8] = Text(IDS_INKINFO_COLOR_TEXT3);
    EXPECT_TRUE(CellsBecome(window, expected, 4000)) << Joined(InkInfoCells(window));
    PressClose(window);
    ExpectEndsWithTwo("empty first black entry");
}

TEST_F(InkInfoDialogTest, AnUnusableAnswerLeavesTheCellsWithoutDataAndTheDialogClosable) {
    const std::string longLog(3000, 'L');
    const struct {
        std::string lines;
        bool marked;  // every cell shows the empty-cell text; else the cells stay blank
        const char* label;
    } cases[] = {
        {"Reply = ii, none\n", false, "never answered"},
        {"Reply = ii, 0, @BDC PS\\r\\nII:02;PDY:03;PDM:0B;IC1:000A;IC2:0003;IK2:05;LOG:VESKA;PDY:0\n", true,
         "cut short after the first cartridge"},
        {"Reply = ii, 0, @bdc ps\\r\\nII:02;PDY:03;LOG:A;LOG:B;\n", true, "header in another case"},
        {"Reply = ii, 0, @BDC PS\\r\\nIR:00320014;\n", true, "another reply"},
        {"Reply = ii, 0, \\xFF\\xFE\\x00\\x01\n", true, "binary noise"},
        {"Reply = ii, 0, @BDC PS\\r\\nII:02;LOG:" + longLog + "\n", true, "a vendor text without an end"},
        {"Reply = ii, 0, @BDC PS\\r\\nII:02;PDY:GG;IC1:0A;LOG:%s%s%n%s%d;\n", true, "bad digits, no second record"},
    };
    for (const auto& c : cases) {
        HWND window = Open(c.lines);
        ASSERT_NE(nullptr, window) << c.label;
        const std::vector<std::string> expected = c.marked ? NoData() : std::vector<std::string>(10, "");
        // Past the request and the channel's wait.
        Sleep(1800);
        EXPECT_EQ(expected, InkInfoCells(window)) << c.label << ": " << Joined(InkInfoCells(window));
        EXPECT_EQ(1u, InfoRequests()) << c.label;
        const DWORD pressed = GetTickCount();
        PressClose(window);
        ExpectEndsWithTwo(c.label);
        EXPECT_LT(GetTickCount() - pressed, 1000u) << c.label << ": closing waited for the printer";
    }
}

TEST_F(InkInfoDialogTest, AHostileButCompleteAnswerIsShownAsItStands) {
    // Format directives and mnemonic marks in the chip's text are plain text;
    // a text past the record's room is cut there.
    const std::string longLog(600, 'L');
    HWND window = Open("Reply = ii, 0, @BDC PS\\r\\nII:02;LOG:%s%n&Co;PDY:FE;LOG:" + longLog + ";\n");
    ASSERT_NE(nullptr, window);
    EXPECT_TRUE(WaitUntil([&] { return InkInfoCells(window)[4] == "%s%n&Co"; }, 4000)) << Joined(InkInfoCells(window));
    EXPECT_EQ("2054-55", InkInfoCells(window)[5]) << "year FE, month unset";
    EXPECT_EQ(std::string(kKtagLogSize - 1, 'L'), InkInfoCells(window)[9]);
    PressClose(window);
    ExpectEndsWithTwo("hostile");
}

TEST_F(InkInfoDialogTest, ClosingWhileTheReplyIsAwaitedLetsGoOfTheChannel) {
    // The request is out (the printer answers only after 1.5 s): the close
    // button and the close box end the dialog with 2 at once.
    const struct {
        UINT message;
        WPARAM wParam;
        const char* label;
    } cases[] = {
        {WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), "close button"},
        {WM_CLOSE, 0, "close box"},
    };
    for (const auto& c : cases) {
        HWND window = Open(std::string("Reply = ii, 1500, ") + kTwoCartridges + "\n");
        ASSERT_NE(nullptr, window) << c.label;
        ASSERT_TRUE(WaitUntil([&] { return InfoRequests() == 1; }, 3000)) << c.label;
        ASSERT_TRUE(WaitUntil([&] { return m_dialog->GetState() == CInkInfoDlg::STATE_AWAITING; }, 1000)) << c.label;
        PostMessageA(window, c.message, c.wParam, 0);
        ExpectEndsWithTwo(c.label);
        EXPECT_EQ(CInkInfoDlg::STATE_IDLE, m_dialog->GetState()) << c.label;
    }
}

TEST_F(InkInfoDialogTest, WithoutAChannelToOpenTheCellsShowNoDataAtOnce) {
    // The printer offers no command channel: the open fails, no timer runs.
    m_thread.reset();
    ApplyScenario(PrinterScenario(""));
    ASSERT_TRUE(WriteKtagEntries(SetupFile(), kEntries));
    m_channel.reset(new CCommandChannel(ZB_TYPE_LOCAL, kPrinter, ZB_CHANNEL_COMMAND));
    m_dialog.reset(new CInkInfoDlg);
    CInkInfoDlg* dialog = m_dialog.get();
    CCommandChannel* channel = m_channel.get();
    for (CCommandChannel* lent : {channel, static_cast<CCommandChannel*>(nullptr)}) {
        const char* label = lent ? "no such channel" : "no channel object";
        const std::string setup = SetupFile();
        m_thread.reset(new CWindowThread([dialog, lent, setup] { return dialog->Start(lent, setup.c_str()); }));
        HWND window = nullptr;
        ASSERT_TRUE(WaitUntil([&] { return (window = InkInfoDialogOf(m_thread->ThreadId())) != nullptr; }, 5000))
            << label;
        EXPECT_EQ(NoData(), InkInfoCells(window)) << label;
        PressClose(window);
        ASSERT_TRUE(m_thread->Join(3000)) << label;
        EXPECT_EQ(2, m_thread->Result()) << label;
    }
}

// What a screen reader finds: every visible control named, before the cells
// are filled and after.
TEST_F(InkInfoDialogTest, EveryVisibleControlHasAName) {
    HWND window = Open("Reply = ii, 0, " + std::string(kTwoCartridges) + "\n");
    ASSERT_NE(nullptr, window);
    EXPECT_EQ(std::vector<std::string>(), UnnamedVisibleControls(window)) << "before the cells are filled";
    EXPECT_TRUE(CellsBecome(
        window,
        {"2003-11", Text(IDS_INKINFO_BLACK_TEXT1 + 1), Text(IDS_INKINFO_BLACK_TEXT2 + 1),
         Text(IDS_INKINFO_BLACK_TEXT3 + 1), "VESKA", Text(IDS_INKINFO_EMPTY), Text(IDS_INKINFO_COLOR_TEXT1 + 0),
         Text(IDS_INKINFO_COLOR_TEXT2 + 0), Text(IDS_INKINFO_COLOR_TEXT3 + 0), "Generic Ink Co"},
        4000));
    EXPECT_EQ(std::vector<std::string>(), UnnamedVisibleControls(window)) << "with the cells filled";
    PressClose(window);
    ExpectEndsWithTwo("named controls");
}
