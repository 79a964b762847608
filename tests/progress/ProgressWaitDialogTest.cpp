// CProgressWaitDialog on template 105: what the notice shows, what its buttons
// and the meter's messages do, and that every way out gives the meter back.
#include <windows.h>

#include <gtest/gtest.h>

#include "progress/ProgressMessages.h"
#include "progress/ProgressWaitDialog.h"
#include "resources/ProgressIds.h"
#include "tests/progress/WaitDialogFixture.h"
#include "tests/support/ControlNames.h"

namespace {

// Runs the wait dialog against a fake meter and a hidden status window and checks the traces it
// leaves: the result code, the windows the meter was aimed at, the job commands it received and
// the messages logged at the status window. A lambda handed to RunWaitDialog acts from inside the
// dialog's own loop. What holds only while the dialog lives is copied into locals there and
// compared after the return. The meter and the log belong to the fixture, so a test that runs
// several cases empties them before each run.
const DWORD kJob = 0x2A;

class ProgressWaitDialogTest : public ProgressDialogTest {
protected:
    void SetUp() override {
        ProgressDialogTest::SetUp();
        // The dialog asks the meter for its reason again before it shows itself; with nothing
        // pending it ends unseen, as the "reason already cleared" case below shows.
        m_meter.m_dwPending = WAIT_REASON_NOTICE;
    }
    // The messages between the dialog and the status window, in order.
    std::vector<LOGGED_MESSAGE> StatusMessages() const {
        // Asking for just these two messages keeps the moves and paints of the status window out
        // of the exact comparisons.
        return m_log->Sequence({WM_SETWAITDIALOG, WM_PROGRESSIF_WAIT}, StatusWindow());
    }
    // SendMessage returns only after the button and the dialog's command handler have run, so a
    // caller can check the effect of the click on the next line.
    static void Click(HWND dialog, int id) { SendMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }
};

TEST_F(ProgressWaitDialogTest, ShowsTheNoticeAndTakesOverTheMeterUntilClosed) {
    HWND shown = nullptr;
    std::string notice;
    bool visible = false, closeDisabled = false, meterOnDialog = false;
    const int result = RunWaitDialog(Library(), WAIT_REASON_NOTICE, kJob, [&](HWND dialog) {
        shown = dialog;
        visible = IsWindowVisible(dialog) != FALSE;
        notice = WindowText(GetDlgItem(dialog, IDC_WAIT_NOTICE));
        // Has to be read in here: by the time RunWaitDialog returns, the target is the status
        // window again.
        meterOnDialog = m_meter.m_hTarget == dialog;
        const UINT state = GetMenuState(GetSystemMenu(dialog, FALSE), SC_CLOSE, MF_BYCOMMAND);
        // GetMenuState answers -1 for an item that is not there. All its bits are set, so the mask
        // alone would take a missing close item for a disabled one.
        closeDisabled = state != static_cast<UINT>(-1) && (state & (MF_DISABLED | MF_GRAYED)) != 0;
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDC_WAIT_CANCEL_BTN)));
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDC_WAIT_CLOSE_BTN)));
        Click(dialog, IDC_WAIT_CLOSE_BTN);
    });

    EXPECT_EQ(WAIT_DIALOG_CLOSED, result);
    // Fatal, because a null handle would make the first message expected below, the one that
    // announces the dialog, look like the second, which withdraws it with 0.
    ASSERT_NE(nullptr, shown) << "the status window was never told of a shown dialog";
    EXPECT_TRUE(visible);
    EXPECT_EQ(String(Library(), IDS_WAIT_NOTICE), notice);
    EXPECT_FALSE(notice.empty());
    EXPECT_TRUE(closeDisabled) << "the system menu's close item";
    EXPECT_TRUE(meterOnDialog) << "the meter posts to the dialog while it is shown";
    EXPECT_EQ(StatusWindow(), m_meter.m_hTarget) << "the meter's target given back";
    EXPECT_TRUE(m_meter.m_commands.empty());
    EXPECT_TRUE(MatchesSequence(StatusMessages(), {{WM_SETWAITDIALOG, MSG_LPARAM, 0, reinterpret_cast<LPARAM>(shown)},
                                                   {WM_SETWAITDIALOG, MSG_LPARAM, 0, 0}}));
    int code;
    // The code is streamed only when the check fails, that is when TakeQuit returned true and
    // filled it in. A WM_QUIT left in the queue would end the next message loop of this thread.
    EXPECT_FALSE(TakeQuit(&code)) << "a WM_QUIT left behind, code " << code;
}

// Cancel does not close the notice. It passes one command to the meter, disables both buttons and
// leaves the dialog up until the meter reports on the job, hence the result ENDED and not CLOSED.
TEST_F(ProgressWaitDialogTest, CancelSendsTheJobCommandOnceAndWaitsForTheMeter) {
    bool stillShown = false, cancelEnabled = true, closeEnabled = true;
    const int result = RunWaitDialog(Library(), WAIT_REASON_NOTICE, kJob, [&](HWND dialog) {
        Click(dialog, IDC_WAIT_CANCEL_BTN);
        Click(dialog, IDC_WAIT_CANCEL_BTN);  // disabled now: no second command
        // The three states are taken after both clicks and before the status is posted, so they
        // describe the time of waiting, not the end.
        stillShown = IsWindowVisible(dialog) != FALSE;
        cancelEnabled = IsWindowEnabled(GetDlgItem(dialog, IDC_WAIT_CANCEL_BTN)) != FALSE;
        closeEnabled = IsWindowEnabled(GetDlgItem(dialog, IDC_WAIT_CLOSE_BTN)) != FALSE;
        // The job has gone: the meter reports it.
        PostMessageA(dialog, WM_PROGRESSIF_STATUS, 0, kJob);
    });

    EXPECT_EQ(WAIT_DIALOG_ENDED, result);
    EXPECT_TRUE(stillShown);
    EXPECT_FALSE(cancelEnabled);
    EXPECT_FALSE(closeEnabled);
    // Fatal, since the next two checks index the first command.
    ASSERT_EQ(1u, m_meter.m_commands.size());
    EXPECT_EQ(kJob, m_meter.m_commands[0].first);
    EXPECT_EQ(0xFFFF0000, m_meter.m_commands[0].second);
    EXPECT_EQ(StatusWindow(), m_meter.m_hTarget);
}

TEST_F(ProgressWaitDialogTest, TheMetersMessagesAndAnErrorEndTheNotice) {
    struct CASE {
        const char* label;
        UINT message;
        bool sent;  // SendMessage, as the status window does; else posted, as the meter does
        // Whether the dialog passes the message on to the status window besides ending itself.
        bool forwarded;
    };
    const CASE cases[] = {
        {"job status", WM_PROGRESSIF_STATUS, false, false},
        {"new wait", WM_PROGRESSIF_WAIT, false, true},
        {"error status", WM_WAITDIALOG_ERROR, true, false},
    };
    for (const CASE& c : cases) {
        m_log->Clear();
        m_meter.m_targets.clear();
        HWND shown = nullptr;
        const int result = RunWaitDialog(Library(), WAIT_REASON_NOTICE, kJob, [&](HWND dialog) {
            shown = dialog;
            // Job 0x2B instead of the dialog's own 0x2A: the notice ends for it all the same, and
            // the forwarded wait must carry the number from the message, not the one given at the
            // start.
            const LPARAM lParam = c.message == WM_WAITDIALOG_ERROR ? 0 : static_cast<LPARAM>(kJob + 1);
            if (c.sent)
                SendMessageA(dialog, c.message, 0, lParam);
            else
                PostMessageA(dialog, c.message, 0, lParam);
        });
        // The forwarded wait is posted: it arrives when this thread pumps.
        MSG msg;
        while (PeekMessageA(&msg, StatusWindow(), 0, 0, PM_REMOVE)) DispatchMessageA(&msg);

        EXPECT_EQ(WAIT_DIALOG_ENDED, result) << c.label;
        EXPECT_EQ(StatusWindow(), m_meter.m_hTarget) << c.label;
        std::vector<EXPECTED_MESSAGE> expected = {{WM_SETWAITDIALOG, MSG_LPARAM, 0, reinterpret_cast<LPARAM>(shown)},
                                                  {WM_SETWAITDIALOG, MSG_LPARAM, 0, 0}};
        // The wait comes last: the dialog has already withdrawn itself with the 0 when the status
        // window gets to handle the posted message.
        if (c.forwarded) expected.push_back({WM_PROGRESSIF_WAIT, MSG_WPARAM | MSG_LPARAM, 0, kJob + 1});
        EXPECT_TRUE(MatchesSequence(StatusMessages(), expected)) << c.label;
        int code;
        EXPECT_FALSE(TakeQuit(&code)) << c.label;
    }
}

TEST_F(ProgressWaitDialogTest, MessagesQueuedAfterTheEndChangeNothing) {
    // All three are queued before the loop handles the first, which ends the dialog. The second
    // status must not give the meter back again, and the wait must not be lost.
    const int result = RunWaitDialog(Library(), WAIT_REASON_NOTICE, kJob, [&](HWND dialog) {
        PostMessageA(dialog, WM_PROGRESSIF_STATUS, 0, kJob);
        PostMessageA(dialog, WM_PROGRESSIF_STATUS, 0, kJob);
        PostMessageA(dialog, WM_PROGRESSIF_WAIT, 0, kJob);
    });
    MSG msg;
    while (PeekMessageA(&msg, StatusWindow(), 0, 0, PM_REMOVE)) DispatchMessageA(&msg);

    EXPECT_EQ(WAIT_DIALOG_ENDED, result);
    // Taken over once, given back once.
    EXPECT_EQ((std::vector<HWND>{m_meter.m_targets.at(0), StatusWindow()}), m_meter.m_targets);
    // The wait still reaches the status window; the dialog tells of its end once.
    EXPECT_TRUE(MatchesSequence(
        StatusMessages(),
        {{WM_SETWAITDIALOG}, {WM_SETWAITDIALOG, MSG_LPARAM, 0, 0}, {WM_PROGRESSIF_WAIT, MSG_LPARAM, 0, kJob}}));
}

TEST_F(ProgressWaitDialogTest, EndsBeforeItIsShownWithoutANoticeOrAPendingReason) {
    struct CASE {
        const char* label;
        DWORD reason;
        DWORD pending;
        int result;
        // True when the dialog had already aimed the meter at itself before it gave up.
        bool meterTaken;
    };
    // Two different early ways out: a reason without a notice returns CLOSED and never touches the
    // meter, while a notice whose reason is no longer pending has taken the meter first and
    // returns ENDED.
    const CASE cases[] = {
        {"cartridge check reason", 0x00000001, 0x00000001, WAIT_DIALOG_CLOSED, false},
        {"reason 2", 0x00000002, 0x00000002, WAIT_DIALOG_CLOSED, false},
        {"reason already cleared", WAIT_REASON_NOTICE, 0, WAIT_DIALOG_ENDED, true},
    };
    for (const CASE& c : cases) {
        m_log->Clear();
        m_meter.m_targets.clear();
        m_meter.m_dwPending = c.pending;
        bool scriptRan = false;
        const int result = RunWaitDialog(Library(), c.reason, kJob, [&](HWND) { scriptRan = true; });

        EXPECT_EQ(c.result, result) << c.label;
        EXPECT_FALSE(scriptRan) << c.label << ": shown";
        EXPECT_EQ(StatusWindow(), m_meter.m_hTarget) << c.label;
        // Two calls are one taking over and one giving back; no calls means the target was left as
        // it was.
        EXPECT_EQ(c.meterTaken ? 2u : 0u, m_meter.m_targets.size()) << c.label;
        // The closing message with 0 goes out even though no dialog was announced, so the status
        // window must cope with a withdrawal on its own.
        EXPECT_TRUE(MatchesSequence(StatusMessages(), {{WM_SETWAITDIALOG, MSG_LPARAM, 0, 0}})) << c.label;
        int code;
        EXPECT_FALSE(TakeQuit(&code)) << c.label;
    }
}

TEST_F(ProgressWaitDialogTest, NoMeterOrNoJobReturnsAtOnce) {
    CProgressWaitDialog dialog;
    dialog.SetTemplateModule(Library());
    dialog.SetStatusWindow(StatusWindow());
    // Without a meter or a job, Start leaves before it creates a window or sends anything. The
    // early ends above differ: they still send the closing message.
    EXPECT_EQ(WAIT_DIALOG_CLOSED, dialog.Start(WAIT_REASON_NOTICE, nullptr, kJob));
    EXPECT_EQ(WAIT_DIALOG_CLOSED, dialog.Start(WAIT_REASON_NOTICE, &m_meter, 0));
    EXPECT_EQ(nullptr, dialog.GetHwnd());
    EXPECT_TRUE(m_meter.m_targets.empty());
    EXPECT_TRUE(StatusMessages().empty());
}

TEST_F(ProgressWaitDialogTest, StandsAtTheStatusWindowInsideTheScreenAndTheStatusWindowFollows) {
    const int screenWidth = GetSystemMetrics(SM_CXFULLSCREEN);
    // SM_CYFULLSCREEN leaves out the caption of a maximized window; adding it gives the full
    // height a window may use above the taskbar.
    const int screenHeight = GetSystemMetrics(SM_CYFULLSCREEN) + GetSystemMetrics(SM_CYCAPTION);
    struct CASE {
        const char* label;
        int x, y;            // the status window's place
        bool right, bottom;  // expected against the screen's right or bottom edge
    };
    // With the status window 40 pixels from the right edge, a wider dialog would run off the
    // screen, so its left side is expected at screenWidth - width and not at screenWidth - 40. The
    // vertical cases work alike.
    const CASE cases[] = {
        {"room enough", 100, 80, false, false},
        {"near the right edge", screenWidth - 40, 80, true, false},
        {"near the bottom edge", 100, screenHeight - 30, false, true},
        {"near both", screenWidth - 10, screenHeight - 10, true, true},
    };
    for (const CASE& c : cases) {
        SetWindowPos(StatusWindow(), nullptr, c.x, c.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        RECT placed = {}, statusAfterMove = {};
        POINT client = {0, 0};
        RunWaitDialog(Library(), WAIT_REASON_NOTICE, kJob, [&](HWND dialog) {
            // Taken before the move below, which would overwrite the place the dialog chose for
            // itself.
            GetWindowRect(dialog, &placed);
            // The user drags the notice: the hidden status window goes with it.
            SetWindowPos(dialog, nullptr, 150, 120, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
            // The status window follows the client area's corner, not the frame's: after the move
            // to 150, 120 it lies further in by the border and the caption.
            ClientToScreen(dialog, &client);
            GetWindowRect(StatusWindow(), &statusAfterMove);
            Click(dialog, IDC_WAIT_CLOSE_BTN);
        });
        const int width = placed.right - placed.left, height = placed.bottom - placed.top;
        // An empty rectangle would mean the script never ran, and the places below would say
        // nothing.
        EXPECT_GT(width, 0) << c.label;
        EXPECT_EQ(c.right ? screenWidth - width : c.x, placed.left) << c.label;
        EXPECT_EQ(c.bottom ? screenHeight - height : c.y, placed.top) << c.label;
        EXPECT_EQ(client.x, statusAfterMove.left) << c.label;
        EXPECT_EQ(client.y, statusAfterMove.top) << c.label;
    }
}

TEST_F(ProgressWaitDialogTest, AShortNoticeReadsAsTextALongOneAsAFramedBox) {
    struct CASE {
        const char* label;
        HMODULE module;
        // Both edge styles are expected together: with the long text the box has WS_BORDER and
        // WS_EX_CLIENTEDGE, with the short one neither.
        bool framed;
    };
    const CASE cases[] = {
        {"the library's notice", Library(), false},
        {"a notice that scrolls", TestModule(), true},
    };
    for (const CASE& c : cases) {
        LONG style = 0, exStyle = 0;
        std::string text;
        RunWaitDialog(c.module, WAIT_REASON_NOTICE, kJob, [&](HWND dialog) {
            HWND notice = GetDlgItem(dialog, IDC_WAIT_NOTICE);
            style = GetWindowLongA(notice, GWL_STYLE);
            exStyle = GetWindowLongA(notice, GWL_EXSTYLE);
            text = WindowText(notice);
            Click(dialog, IDC_WAIT_CLOSE_BTN);
        });
        EXPECT_EQ(String(c.module, IDS_WAIT_NOTICE), text) << c.label;
        EXPECT_EQ(c.framed, (style & WS_BORDER) != 0) << c.label;
        EXPECT_EQ(c.framed, (exStyle & WS_EX_CLIENTEDGE) != 0) << c.label;
    }
}

TEST_F(ProgressWaitDialogTest, AQuitFromAnOuterLoopGivesTheMeterBackAndIsPassedOn) {
    // 7 differs from the watchdog's 99, so the code checked at the end tells this quit from that
    // of a dialog left hanging.
    const int result = RunWaitDialog(Library(), WAIT_REASON_NOTICE, kJob, [&](HWND) { PostQuitMessage(7); });
    EXPECT_EQ(WAIT_DIALOG_ENDED, result);
    EXPECT_EQ(StatusWindow(), m_meter.m_hTarget);
    EXPECT_TRUE(MatchesSequence(StatusMessages(), {{WM_SETWAITDIALOG}, {WM_SETWAITDIALOG, MSG_LPARAM, 0, 0}}));
    int code = 0;
    // The dialog's loop consumed the WM_QUIT to end itself, so it has to post it again with the
    // same code for the loop further out.
    ASSERT_TRUE(TakeQuit(&code));
    EXPECT_EQ(7, code);
}

}  // namespace

// What a screen reader finds in the notice: every visible control named.
TEST_F(ProgressWaitDialogTest, EveryVisibleControlOfTheNoticeHasAName) {
    // Starts with an entry so that a dialog that never showed fails the last check, which an empty
    // list would pass.
    std::vector<std::string> unnamed = {"not shown"};
    size_t controls = 0;
    RunWaitDialog(Library(), WAIT_REASON_NOTICE, kJob, [&](HWND dialog) {
        unnamed = UnnamedVisibleControls(dialog);
        controls = VisibleControls(dialog).size();
        Click(dialog, IDC_WAIT_CLOSE_BTN);
    });
    // Guards the check below: with no visible controls found there would be no unnamed ones
    // either.
    EXPECT_GE(controls, 3u) << "the notice and its two buttons";
    EXPECT_EQ(std::vector<std::string>(), unnamed);
}
