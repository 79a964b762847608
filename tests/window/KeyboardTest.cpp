// The status window with the keyboard only, over the simulated printer: Tab,
// Space, Enter and Esc as the window's thread receives them, the focus read as
// the system keeps it for that thread (GetGUIThreadInfo), the commands that
// reach the printer (the simulated printer keeps a record of them).
//
// Keys are posted to the window thread's focus, which is where the system puts
// a key the user types into the active window (with no focus, to the active
// window as a system key). Real input (SendInput) would go to whatever window of
// the shared test display is in the foreground, which other tests running at
// the same time change.
#include "tests/window/StatusWindowStateTest.h"

namespace {
class KeyboardTest : public StatusWindowStateTest {};
}  // namespace

TEST_F(KeyboardTest, TabWalksEveryReachableButtonInTheOrderTheyAreSeen) {
    for (const auto& layout : kLayouts) {
        for (const PRINTER_STATE& state : kStates) {
            const std::string label = std::string(state.name) + ", " + layout.name;
            HWND window = OpenIn(state, layout.type);
            ASSERT_NE(nullptr, window) << label;
            const std::vector<HWND> buttons = ReachableButtons(window);
            ASSERT_FALSE(buttons.empty()) << label;
            ASSERT_TRUE(FocusOnReachableButton(window)) << label;
            // Each Tab goes on to the next button as seen, from wherever the
            // focus was when it was typed; as many Tabs as buttons go round.
            for (size_t step = 1; step <= buttons.size(); ++step) {
                HWND before = nullptr, expected = nullptr;
                // Another program taking the foreground meanwhile takes the
                // keys and the focus with it: that Tab is typed again.
                for (int attempt = 0; attempt < 3; ++attempt) {
                    before = Key(window, VK_TAB);
                    const size_t at = std::find(buttons.begin(), buttons.end(), before) - buttons.begin();
                    ASSERT_LT(at, buttons.size()) << label << ", Tab " << step << ": typed on " << Name(before);
                    expected = buttons[(at + 1) % buttons.size()];
                    WaitUntil([&] { return Focus() == expected || ThreadInfo().hwndActive != window; }, 1000);
                    if (Focus() == expected) break;
                    // Only a window in the foreground takes keys: lost to
                    // another program, the Tab is typed again once it is back.
                    if (ThreadInfo().hwndActive == window && GetForegroundWindow() == window) break;
                }
                EXPECT_EQ(expected, Focus())
                    << label << ", Tab " << step << ": " << Name(expected) << " expected after " << Name(before)
                    << ", the focus is on " << Name(Focus());
                EXPECT_TRUE(FocusOnReachableButton(window)) << label << ", Tab " << step;
            }
            End(window);
        }
    }
}

TEST_F(KeyboardTest, EnterInThePopupWithPaperOutSendsThePaperOutRecoveryNeverTheReset) {
    // The popup's OK button is the reset and job cancel.
    HWND window = OpenIn(kStates[1], DIALOG_TYPE_POPUP);
    ASSERT_NE(nullptr, window);
    ASSERT_EQ(ResourceString(IDS_INK_CANCEL), ControlText(window, IDC_OK_BTN));
    ASSERT_TRUE(FocusOnReachableButton(window));
    EXPECT_EQ(GetDlgItem(window, IDC_SUB_BTN), Focus()) << Name(Focus());

    Key(window, VK_RETURN);
    ASSERT_TRUE(WaitUntil([&] { return !Sent().empty(); }, 2000)) << "Enter sent nothing";
    EXPECT_EQ(std::vector<std::string>{kPaperOutRecovery}, Sent());
    EXPECT_EQ(1, Ask(window, WM_TEST_GETFOLLOW)) << "the job was not cancelled";
    EXPECT_FALSE(ControlEnabled(window, IDC_SUB_BTN));
    // No other control of the popup can take the focus while the command runs;
    // the printer's answer gives it back to the sub button.
    ASSERT_TRUE(WaitUntil([&] { return ControlEnabled(window, IDC_SUB_BTN); }, 3000));
    EXPECT_TRUE(WaitUntil([&] { return Focus() == GetDlgItem(window, IDC_SUB_BTN); }, 1000)) << Name(Focus());
    EXPECT_TRUE(FocusOnReachableButton(window));
    Key(window, VK_RETURN);
    EXPECT_TRUE(WaitUntil([&] { return Sent().size() == 2; }, 2000));
    EXPECT_EQ((std::vector<std::string>{kPaperOutRecovery, kPaperOutRecovery}), Sent());
    End(window);
}

TEST_F(KeyboardTest, SpaceAndEnterPressTheFocusedButtonAndTheFocusStaysOnAReachableOne) {
    // state        layout     key        the focused button   what it sends
    const struct {
        const PRINTER_STATE& state;
        int type;
        UINT vk;
        int focused;
        const char* sent;
        const char* label;
    } cases[] = {
        // The reset beside Resume does not take the focus in the detail layout either.
        {kStates[1], DIALOG_TYPE_DETAIL, VK_SPACE, IDC_SUB_BTN, kPaperOutRecovery, "paper out, detail, Space"},
        {kStates[1], DIALOG_TYPE_DETAIL, VK_RETURN, IDC_SUB_BTN, kPaperOutRecovery, "paper out, detail, Enter"},
        {kStates[1], DIALOG_TYPE_POPUP, VK_SPACE, IDC_SUB_BTN, kPaperOutRecovery, "paper out, popup, Space"},
        {kStates[2], DIALOG_TYPE_POPUP, VK_RETURN, IDC_OK_BTN, kPaperJamRecovery, "paper jam, popup, Enter"},
        {kStates[2], DIALOG_TYPE_POPUP, VK_SPACE, IDC_OK_BTN, kPaperJamRecovery, "paper jam, popup, Space"},
    };
    for (const auto& c : cases) {
        HWND window = OpenIn(c.state, c.type);
        ASSERT_NE(nullptr, window) << c.label;
        ASSERT_TRUE(FocusOnReachableButton(window)) << c.label;
        EXPECT_EQ(GetDlgItem(window, c.focused), Focus()) << c.label << ": " << Name(Focus());
        Key(window, c.vk);
        EXPECT_TRUE(WaitUntil([&] { return !Sent().empty(); }, 2000)) << c.label;
        EXPECT_EQ(std::vector<std::string>{c.sent}, Sent()) << c.label;
        // After the command: on another control if one can take it; after the
        // printer's answer, on a reachable button in any case.
        EXPECT_FALSE(ControlEnabled(window, c.focused)) << c.label;
        if (!ReachableButtons(window).empty()) {
            EXPECT_TRUE(FocusOnReachableButton(window)) << c.label << ", sent";
        }
        EXPECT_TRUE(WaitUntil([&] { return ControlEnabled(window, c.focused); }, 3000)) << c.label;
        EXPECT_TRUE(WaitUntil([&] { return static_cast<bool>(FocusOnReachableButton(window)); }, 1000))
            << c.label << ", answered: " << FocusOnReachableButton(window).message();
        End(window);
    }
}

TEST_F(KeyboardTest, TheJobButtonsTakeTheKeysWithoutTheFocusLandingOnStop) {
    HWND window = OpenIn(kStates[3], DIALOG_TYPE_PROGRESS);
    ASSERT_NE(nullptr, window);
    ASSERT_TRUE(FocusOnReachableButton(window));
    EXPECT_EQ(GetDlgItem(window, IDC_PRNPAUSE_BTN), Focus()) << Name(Focus());
    Key(window, VK_SPACE);
    ASSERT_TRUE(WaitUntil([&] { return m_detail->GetProgressMeter().GetRequest().dwKind != 0; }, 2000));
    EXPECT_EQ(JOB_REQUEST_PAUSE, m_detail->GetProgressMeter().GetRequest().dwKind);
    EXPECT_FALSE(ControlEnabled(window, IDC_PRNPAUSE_BTN));
    EXPECT_TRUE(FocusOnReachableButton(window)) << "after pause";

    // Tab back round to the stop button; Enter stops the job.
    HWND stop = GetDlgItem(window, IDC_PRNSTOP_BTN);
    for (int i = 0; i < 5 && Focus() != stop; ++i) Key(window, VK_TAB);
    ASSERT_EQ(stop, Focus()) << Name(Focus());
    Key(window, VK_RETURN);
    ASSERT_TRUE(WaitUntil(
        [&] { return static_cast<int>(m_detail->GetProgressMeter().GetRequest().dwKind) == JOB_REQUEST_COMMAND; },
        2000));
    EXPECT_EQ(JOB_COMMAND_STOP, m_detail->GetProgressMeter().GetRequest().dwValue);
    EXPECT_TRUE(FocusOnReachableButton(window)) << "after stop";
    EXPECT_TRUE(Sent().empty());
    End(window);
}

TEST_F(KeyboardTest, EscClosesAClosableWindowAndNothingElse) {
    // state          layout                 closes
    const struct {
        const PRINTER_STATE& state;
        int type;
        bool closes;
    } cases[] = {
        {kStates[0], DIALOG_TYPE_DETAIL, true},  {kStates[0], DIALOG_TYPE_POPUP, true},
        {kStates[1], DIALOG_TYPE_DETAIL, false}, {kStates[1], DIALOG_TYPE_POPUP, false},
        {kStates[2], DIALOG_TYPE_POPUP, false},  {kStates[3], DIALOG_TYPE_PROGRESS, false},
    };
    for (const auto& c : cases) {
        const std::string label = std::string(c.state.name) + ", " + kLayouts[c.type - 1].name;
        HWND window = OpenIn(c.state, c.type);
        ASSERT_NE(nullptr, window) << label;
        Key(window, VK_ESCAPE);
        if (c.closes) {
            EXPECT_TRUE(m_thread->Join(3000)) << label << ": Esc left the window open";
            EXPECT_EQ(2, m_thread->Result()) << label;
            EXPECT_TRUE(Sent().empty()) << label;
            continue;
        }
        Sleep(400);
        EXPECT_FALSE(m_thread->IsDone()) << label << ": Esc closed the window";
        EXPECT_TRUE(IsWindowVisible(window)) << label;
        // The close box says the same.
        PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        Sleep(300);
        EXPECT_FALSE(m_thread->IsDone()) << label << ": the close box closed the window";
        EXPECT_TRUE(Sent().empty()) << label;
        End(window);
    }
}

TEST_F(KeyboardTest, TheCloseBoxClosesOnceWhereEscWould) {
    // WM_CLOSE ends the window and the IDCANCEL that follows it finds nothing
    // left: the window ends once, with 2.
    HWND window = OpenIn(kStates[0], DIALOG_TYPE_DETAIL);
    ASSERT_NE(nullptr, window);
    PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    ASSERT_TRUE(m_thread->Join(3000));
    EXPECT_EQ(2, m_thread->Result());
    EXPECT_EQ(1u, Count(Trace(), "CDetail::Cleanup")) << Trace();
}

TEST_F(KeyboardTest, TheProgressWindowComingForwardTakesTheFocusByTheRuleNotOnStop) {
    // The progress layout comes without taking the focus; when the user brings
    // it forward, the first tab stop (the stop button) is not where the focus goes.
    HWND window = OpenIn(kStates[3], DIALOG_TYPE_PROGRESS);
    ASSERT_NE(nullptr, window);
    SetForegroundWindow(GetDesktopWindow());
    ASSERT_TRUE(WaitUntil([&] { return ThreadInfo().hwndActive != window; }, 2000));
    SetForegroundWindow(window);
    ASSERT_TRUE(WaitUntil([&] { return ThreadInfo().hwndActive == window; }, 2000));
    EXPECT_TRUE(WaitUntil([&] { return Focus() != nullptr; }, 1000));
    EXPECT_EQ(GetDlgItem(window, IDC_PRNPAUSE_BTN), Focus()) << Name(Focus());
    EXPECT_TRUE(FocusOnReachableButton(window));
    End(window);
}
