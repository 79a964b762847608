// What a screen reader finds in the status window: every visible control has a
// name, and the ink meters' names say the levels they draw, through the
// system's default accessibility proxy as well as their window text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "resources/DetailIds.h"
#include "tests/support/ControlNames.h"
#include "tests/window/DetailWindowTest.h"
#include "tests/window/WindowFixture.h"
#include "window/WindowIds.h"

namespace {

const UINT kReady = 3004, kPaperOut = 3012;

std::string StatusLine(const std::string& reply) { return "Status = " + reply + "\n"; }
std::string Reply(const char* fields) { return std::string("@BDC ST\\r\\n") + fields + ";\\f"; }

std::string Joined(const std::vector<std::string>& names) {
    std::string all;
    for (const std::string& name : names) all += (all.empty() ? "" : ", ") + name;
    return all;
}

// Waits until the control's window text is `expected`; on failure, the last text.
::testing::AssertionResult NamedAs(HWND control, const std::string& expected, DWORD ms = 5000) {
    const DWORD start = GetTickCount();
    std::string text;
    do {
        text = ControlName(control);
        if (text == expected) return ::testing::AssertionSuccess();
        Sleep(20);
    } while (GetTickCount() - start < ms);
    return ::testing::AssertionFailure() << "named \"" << text << "\", not \"" << expected << "\"";
}

class AccessibilityTest : public DetailWindowTest {
protected:
    void SetReply(const std::string& reply) {
        RewriteScenario(PrinterScenario("Channel = 0x10000005, 0x0003\n" + StatusLine(reply)));
    }
};

}  // namespace

TEST_F(AccessibilityTest, EveryVisibleControlOfTheDetailWindowAndThePopupHasAName) {
    const struct {
        int request;
        const char* reply;
        UINT status;
        const char* label;
    } cases[] = {
        {REQUEST_DETAIL, "ST:04;IQ:4B3C50645A4664", kReady, "detail window, ready"},
        {REQUEST_DETAIL, "ST:03;IQ:NANANANANANANA", 0, "detail window, ink levels unknown"},
        {REQUEST_POPUP, "ST:00;ER:06;IQ:4B3C50645A4664", kPaperOut, "popup, paper out"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Prepare(StatusLine(Reply(c.reply)));
        CWindowThread& thread = Run(c.request);
        HWND window = thread.WaitForVisibleWindow(5000);
        ASSERT_NE(nullptr, window);
        if (c.status) {
            EXPECT_TRUE(ShowsStatus(window, c.status));
        }
        Sleep(300);  // the second update of the start
        EXPECT_EQ("", Joined(UnnamedVisibleControls(window))) << "visible controls without a name";
        Close(window);
    }
}

TEST_F(AccessibilityTest, InkMetersAreNamedByTheLevelsTheyShow) {
    const struct {
        const char* reply;
        const char* black;
        const char* colour;
    } cases[] = {
        {"ST:04;IQ:003C50645A4664", "Black ink: about 0 %", "Colour ink: lowest 60 %"},
        {"ST:04;IQ:0814505A5A4664", "Black ink: about 8 %", "Colour ink: lowest 20 %"},
        {"ST:04;IQ:3264646464640A", "Black ink: about 50 %", "Colour ink: lowest 10 %"},
        {"ST:04;IQ:64646464646464", "Black ink: about 100 %", "Colour ink: lowest 100 %"},
        {"ST:04;IQ:NA3C50645A4664", "Black ink: level unknown", "Colour ink: lowest 60 %"},
        {"ST:04;IQ:4B3C5064RE4664", "Black ink: about 75 %", "Colour ink: level unknown"},
        {"ST:03;WR:10;IQ:083C50645A4664", "Black ink: near end", "Colour ink: lowest 60 %"},
        {"ST:03;IQ:NANANANANANANA", "Black ink: level unknown", "Colour ink: level unknown"},
    };
    Prepare(StatusLine(Reply(cases[0].reply)));
    WriteTargetDword(nullptr, "Timer", 1);
    CWindowThread& thread = Run(REQUEST_DETAIL);
    HWND window = thread.WaitForVisibleWindow(5000);
    ASSERT_NE(nullptr, window);
    HWND black = GetDlgItem(window, IDC_BLACK_METER), colour = GetDlgItem(window, IDC_COLOR_METER);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        SetReply(Reply(c.reply));
        EXPECT_TRUE(NamedAs(black, c.black));
        EXPECT_TRUE(NamedAs(colour, c.colour));
        // What a screen reader asks: the proxy the system makes for a window
        // that answers WM_GETOBJECT itself with nothing.
        EXPECT_EQ(c.black, AccessibleName(black));
        EXPECT_EQ(c.colour, AccessibleName(colour));
    }
    Close(window);
}
