// The status window's side of the cartridge data: its ink information button
// runs one dialog at a time, which goes when the window leaves the detail
// layout or ends; and the detail layout's cartridge status request ("ir"), sent
// once each time the window enters that layout, whose "IR:" reply becomes the
// ink view's text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/AppContext.h"
#include "link/ChannelIds.h"
#include "resources/DetailIds.h"
#include "resources/InkInfoIds.h"
#include "resources/StatusTextIds.h"
#include "status/DialogCondition.h"
#include "tests/cartridge/InkInfoTestSupport.h"
#include "tests/window/TracedDetailTest.h"

namespace {

const char kInfoRequest[] = "ii\x01\x00\x01";
const char kStatusRequest[] = "ir\x01\x00\x80";

// Ready, with one colour at 30 percent; and with every ink at 75.
const char kColourLowReply[] = "@BDC ST\\r\\nST:04;IQ:4B4B1E4B4B4B4B;\\f";
const char kInkFullReply[] = "@BDC ST\\r\\nST:04;IQ:4B4B4B4B4B4B4B;\\f";

const char kOneCartridge[] = "@BDC PS\\r\\nII:01;PDY:05;PDM:02;IC1:000A;IC2:0003;IK2:05;LOG:VESKA;LOG:Other;";

// A resource text with its one number filled in, as a user reads it.
std::string WithNumber(UINT id, int value) {
    std::string text = ResourceString(id);
    const size_t at = text.find("%d");
    return at == std::string::npos ? text : text.replace(at, 2, std::to_string(value));
}

class InkInfoWindowTest : public TracedDetailTest {
protected:
    // The printer (its command channel's attributes first, so that they are the
    // ones selected) and the window in the detail layout; a "Timer" of a
    // minute, so that only the ticks a test asks for come.
    HWND Open(const std::string& lines, const char* commandAttributes = "0x0003") {
        m_thread.reset();
        m_detail.reset();
        ApplyScenario(PrinterScenario("Channel = 0x10000005, " + std::string(commandAttributes) + "\n" + lines));
        CreateTarget();
        UnloadLibrary();
        WriteTargetDword(nullptr, "Timer", 60);
        EXPECT_TRUE(WriteKtagEntries(SetupFile(), {{"BLACK00", "10,3,5"}}));
        DeleteFileA(m_trace.c_str());

        HWND window = StartDetail();
        EXPECT_NE(nullptr, window) << "StartView gave " << m_thread->Result();
        if (window) {
            EXPECT_EQ(DIALOG_TYPE_DETAIL, Ask(window, WM_TEST_GETTYPE));
        }
        return window;
    }
    // How often the command went to the printer since the scenario was applied.
    size_t SentCount(const char* command) const {
        size_t n = 0;
        for (const SIM_SENT_COMMAND& sent : m_printer.SentCommands())
            if (sent.strBytes == std::string(command, 5) && sent.dwChannel == ZB_CHANNEL_COMMAND) ++n;
        return n;
    }
    // One status tick now (as after the device ID reader), and its end.
    ::testing::AssertionResult Tick(HWND window) {
        const size_t before = Count(Trace(), "Status Timer");
        PostMessageA(window, WM_STATUS_READ, 0, 0);
        if (!WaitUntil([&] { return Count(Trace(), "Status Timer") > before; }, 3000))
            return ::testing::AssertionFailure() << "no status tick";
        // The tick is over once the window answers again.
        Ask(window, WM_TEST_GETTYPE);
        return ::testing::AssertionSuccess();
    }
    HWND WaitForInkInfo() {
        HWND dialog = nullptr;
        WaitUntil([&] { return (dialog = InkInfoDialogOf(m_thread->ThreadId())) != nullptr; }, 5000);
        return dialog;
    }
    bool InkInfoGone(DWORD ms) {
        return WaitUntil([&] { return InkInfoDialogsOf(m_thread->ThreadId()).empty(); }, ms);
    }
};

}  // namespace

TEST_F(InkInfoWindowTest, InkInformationButtonRunsOneDialogAtATime) {
    HWND window = Open(std::string("Status = ") + kColourLowReply + "\nReply = ii, 0, " + kOneCartridge + "\n");
    ASSERT_NE(nullptr, window);
    const std::string vendor = "VESKA";
    for (int round = 1; round <= 2; ++round) {
        Press(window, IDC_INKINFO_BTN);
        HWND dialog = WaitForInkInfo();
        ASSERT_NE(nullptr, dialog) << "round " << round;
        ASSERT_TRUE(WaitUntil([&] { return InkInfoCells(dialog)[4] == vendor; }, 4000))
            << "round " << round << ": the dialog did not read the cartridges";
        EXPECT_EQ("2005-02", InkInfoCells(dialog)[0]);
        EXPECT_EQ(ResourceString(IDS_INKINFO_BLACK_TEXT1), InkInfoCells(dialog)[1]);

        // More clicks while it runs: still the one dialog, and one request.
        Press(window, IDC_INKINFO_BTN);
        Press(window, IDC_INKINFO_BTN);
        Sleep(1500);
        EXPECT_EQ(1u, InkInfoDialogsOf(m_thread->ThreadId()).size()) << "round " << round;
        EXPECT_EQ(static_cast<size_t>(round), SentCount(kInfoRequest)) << "round " << round;

        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
        EXPECT_TRUE(InkInfoGone(3000)) << "round " << round << ": the close button left the dialog";
        EXPECT_FALSE(m_thread->IsDone()) << "closing the dialog ended the window";
        EXPECT_EQ(DIALOG_TYPE_DETAIL, Ask(window, WM_TEST_GETTYPE));
    }
    End(window);
}

TEST_F(InkInfoWindowTest, DialogGoesWhenTheWindowLeavesTheDetailLayoutOrEnds) {
    const struct {
        bool ends;  // the window ends; else a job takes it to the progress layout
        const char* label;
    } cases[] = {
        {false, "progress layout"},
        {true, "window ends"},
    };
    for (const auto& c : cases) {
        // The printer never answers: the dialog is still waiting when it goes.
        HWND window = Open(std::string("Status = ") + kColourLowReply + "\nReply = ii, none\n");
        ASSERT_NE(nullptr, window) << c.label;
        Press(window, IDC_INKINFO_BTN);
        ASSERT_NE(nullptr, WaitForInkInfo()) << c.label;
        ASSERT_TRUE(WaitUntil([&] { return SentCount(kInfoRequest) == 1; }, 3000)) << c.label;
        if (c.ends) {
            End(window);
            EXPECT_TRUE(InkInfoGone(0)) << c.label;
            EXPECT_NE(std::string::npos, Trace().find("iResult : 2\n")) << c.label << ":\n" << Trace();
            // Closed by the window before its channels went (the dialog stopped
            // reading), not only by the end of the window's message loop.
            EXPECT_EQ(CInkInfoDlg::STATE_IDLE, m_detail->GetInkInfoDialog().GetState()) << c.label;
            continue;
        }
        PROGRESS_INFO job = {};
        job.dwJobId = 0x4D;
        job.dwParam = 1;
        lstrcpynA(job.szDocument, "Quarterly report.doc", sizeof(job.szDocument));
        job.dwProgressMax = 100;
        Ask(window, WM_TEST_SETJOB, 0, reinterpret_cast<LPARAM>(&job));
        ASSERT_TRUE(Tick(window)) << c.label;
        ASSERT_EQ(DIALOG_TYPE_PROGRESS, Ask(window, WM_TEST_GETTYPE)) << c.label;
        EXPECT_TRUE(InkInfoGone(3000)) << c.label;
        EXPECT_TRUE(WaitUntil([&] { return Trace().find("iResult : 2\n") != std::string::npos; }, 1000)) << c.label;
        EXPECT_EQ(CInkInfoDlg::STATE_IDLE, m_detail->GetInkInfoDialog().GetState()) << c.label;
        EXPECT_FALSE(m_thread->IsDone()) << c.label;
        End(window);
    }
}

TEST_F(InkInfoWindowTest, CartridgeStatusReplyBecomesTheInkViewsText) {
    const struct {
        const char* status;
        const char* reply;
        std::string expected;
        const char* label;
    } cases[] = {
        {kColourLowReply, "0, @BDC PS\\r\\nIR:00780028;\\f", WithNumber(IDS_IR_COLOR_PAGES, 40), "120 and 40"},
        {kColourLowReply, "600, @BDC PS\\r\\nIR:00280028;\\f", WithNumber(IDS_IR_BLACK_PAGES, 40), "40 and 40, later"},
        {kColourLowReply, "0, @BDC PS\\r\\nIR:0078000a\\f", WithNumber(IDS_IR_COLOR_PAGES, 10), "no closing ;"},
        {kColourLowReply, "0, @BDC PS\\r\\nIR:NAVL0028;\\f", "", "not available"},
        {kColourLowReply, "0, @BDC PS\\r\\nIR:0078BUSY;\\f", "", "busy"},
        {kColourLowReply, "0, @BDC PS\\r\\nIR:00x80028;\\f", "", "damaged digits"},
        {kColourLowReply, "0, @BDC PS\\r\\nII:01;LOG:A;LOG:B;", "", "another reply"},
        {kInkFullReply, "0, @BDC PS\\r\\nIR:00780028;\\f", "", "no ink below 51"},
    };
    ASSERT_NE("", cases[0].expected);
    for (const auto& c : cases) {
        HWND window = Open(std::string("Status = ") + c.status + "\nReply = ir, " + c.reply + "\n");
        ASSERT_NE(nullptr, window) << c.label;
        ASSERT_TRUE(WaitUntil([&] { return SentCount(kStatusRequest) == 1; }, 3000)) << c.label;
        ASSERT_TRUE(WaitUntil([&] { return Trace().find("Buffer : @BDC PS") != std::string::npos; }, 3000))
            << c.label << ": the reply was not taken";
        EXPECT_TRUE(WaitUntil([&] { return ControlText(window, IDC_IR_TEXT) == c.expected; }, 1000))
            << c.label << ": reads \"" << ControlText(window, IDC_IR_TEXT) << "\"";
        EXPECT_TRUE(ControlVisible(window, IDC_IR_TEXT)) << c.label;
        End(window);
    }
}

TEST_F(InkInfoWindowTest, CartridgeStatusRequestGoesOncePerEntryIntoTheDetailLayout) {
    const struct {
        const char* attributes;
        size_t first;   // after the window opened and ticked
        size_t second;  // after it left the detail layout and came back
        const char* label;
    } cases[] = {
        {"0x0003", 1, 2, "local printer"},
        {"0x8003", 0, 0, "reached over the network"},
    };
    for (const auto& c : cases) {
        HWND window =
            Open(std::string("Status = ") + kColourLowReply + "\nReply = ir, 0, @BDC PS\\r\\nIR:00780028;\\f\n",
                 c.attributes);
        ASSERT_NE(nullptr, window) << c.label;
        ASSERT_TRUE(WaitUntil([&] { return Count(Trace(), "Status Timer") >= 1; }, 3000)) << c.label;
        for (int i = 0; i < 2; ++i) ASSERT_TRUE(Tick(window)) << c.label;
        EXPECT_EQ(c.first, SentCount(kStatusRequest)) << c.label;

        Ask(window, WM_TEST_SETTYPE, DIALOG_TYPE_POPUP);
        ASSERT_TRUE(Tick(window)) << c.label;
        EXPECT_EQ(c.first, SentCount(kStatusRequest)) << c.label << ": sent outside the detail layout";
        Ask(window, WM_TEST_SETTYPE, DIALOG_TYPE_DETAIL);
        for (int i = 0; i < 2; ++i) ASSERT_TRUE(Tick(window)) << c.label;
        EXPECT_EQ(c.second, SentCount(kStatusRequest)) << c.label;
        End(window);
    }
}
