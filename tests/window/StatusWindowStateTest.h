// The status window in a chosen layout and printer state, over the simulated
// printer, for the tests of what a user sees and types: the states, the
// layouts, the focus as the system keeps it for the window's thread, keys as
// the system delivers them, the commands the printer was sent.
#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "resources/ResourceIds.h"
#include "status/DialogCondition.h"
#include "tests/window/TracedDetailTest.h"
#include "tests/window/WindowReplies.h"

// Each test program has its own copy.
namespace {

const UINT kPrintingText = 3002;

// The printer answers each recovery and the reset a little later, as
// WM_ZBAPI_READ; the buttons the command disabled come back with it.
const char kReplies[] = "Reply = pe, 600, pe:01:OK\nReply = pj, 600, pj:01:OK\nReply = rs, 600, rs:01:OK\n";

// The printer states of the tests: the reply and the status text it shows.
struct PRINTER_STATE {
    const char* name;
    const char* reply;
    UINT text;
};
const PRINTER_STATE kStates[] = {
    {"ready", kReadyReply, kReadyText},
    {"paper out", kPaperOutReply, kPaperOutText},
    {"paper jam", kPaperJamReply, kPaperJamText},
    {"printing", kPrintingReply, kPrintingText},
};
const struct {
    const char* name;
    int type;
} kLayouts[] = {
    {"popup", DIALOG_TYPE_POPUP},
    {"detail", DIALOG_TYPE_DETAIL},
    {"progress", DIALOG_TYPE_PROGRESS},
};

std::string ClassOf(HWND hwnd) {
    char name[32] = {0};
    GetClassNameA(hwnd, name, sizeof(name));
    return name;
}

BOOL CALLBACK CollectButton(HWND hwnd, LPARAM param) {
    const LONG style = GetWindowLongA(hwnd, GWL_STYLE);
    if (ClassOf(hwnd) == "Button" && IsWindowVisible(hwnd) && IsWindowEnabled(hwnd) && (style & WS_TABSTOP))
        reinterpret_cast<std::vector<HWND>*>(param)->push_back(hwnd);
    return TRUE;
}

class StatusWindowStateTest : public TracedDetailTest {
protected:
    // The printer, its command channel first; a "Timer" of a minute, so that
    // only the status ticks a test asks for come.
    void Prepare(const std::string& lines) {
        m_lines = "Channel = 0x10000005, 0x0003\nLanguageValue = TSS001=1\n";
        ApplyScenario(PrinterScenario(m_lines + lines));
        CreateTarget();
        UnloadLibrary();
        WriteTargetDword(nullptr, "Timer", 60);
        m_sentBefore = m_printer.SentCommands().size();
    }

    // The window showing the state in the layout asked for. The popup comes as
    // monitoring brings it (a status to be notified of, item 12, while a job is
    // shown), and the state after it, so that the popup shows the state's own
    // buttons; the progress layout comes with a job to show.
    HWND OpenIn(const PRINTER_STATE& state, int type) {
        const bool popup = type == DIALOG_TYPE_POPUP;
        Prepare(StatusLine(popup ? kPaperOutReply : state.reply) + kReplies);
        // Only the popup is asked for by a status to be notified of; the
        // setting of an earlier case must not bring it over another layout.
        WriteTargetDword("Notify", "012", popup ? 1 : 0);
        HWND window = StartDetail();
        if (!window) {
            ADD_FAILURE() << "no window";
            return nullptr;
        }
        EXPECT_TRUE(ShowsStatus(window, popup ? kPaperOutText : state.text));
        if (popup) {
            EXPECT_TRUE(ShowJob(window, DIALOG_TYPE_POPUP));
            if (state.text != kPaperOutText) {
                RewriteScenario(PrinterScenario(m_lines + StatusLine(state.reply) + kReplies));
                PostMessageA(window, WM_STATUS_READ, 0, 0);
                EXPECT_TRUE(ShowsStatus(window, state.text));
            }
        } else if (type == DIALOG_TYPE_PROGRESS) {
            EXPECT_TRUE(ShowJob(window, DIALOG_TYPE_PROGRESS));
        }
        EXPECT_TRUE(Settle(window, type));
        EXPECT_EQ(type, Ask(window, WM_TEST_GETTYPE));
        return window;
    }

    // Waits until the status ticks the test asked for are over (the next one
    // is a minute away), putting the window back in the layout when a tick
    // took it elsewhere (a job with a ready printer goes on in the progress
    // layout). False when it does not come to rest.
    bool Settle(HWND window, int type) {
        for (int round = 0; round < 10; ++round) {
            const size_t ticks = Count(Trace(), "Status Timer");
            if (Ask(window, WM_TEST_GETTYPE) != type) Ask(window, WM_TEST_SETTYPE, static_cast<WPARAM>(type));
            Sleep(700);
            if (Count(Trace(), "Status Timer") == ticks && Ask(window, WM_TEST_GETTYPE) == type) return true;
        }
        return false;
    }

    // Gives the window a job and has it check its layout at once.
    ::testing::AssertionResult ShowJob(HWND window, int expectedType) {
        PROGRESS_INFO job = {};
        job.dwJobId = kJobId;
        job.dwParam = 1;
        lstrcpynA(job.szDocument, "Quarterly report.doc", sizeof(job.szDocument));
        job.dwProgressMax = 100;
        Ask(window, WM_TEST_SETJOB, 0, reinterpret_cast<LPARAM>(&job));
        PostMessageA(window, WM_STATUS_READ, 0, 0);
        if (WaitUntil([&] { return Ask(window, WM_TEST_GETTYPE) == expectedType; }, 3000))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "dialog type " << Ask(window, WM_TEST_GETTYPE) << " instead of " << expectedType;
    }

    GUITHREADINFO ThreadInfo() const {
        GUITHREADINFO info = {};
        info.cbSize = sizeof(info);
        GetGUIThreadInfo(m_thread->ThreadId(), &info);
        return info;
    }
    HWND Focus() const { return ThreadInfo().hwndFocus; }

    // Brings the window forward as a click on it would, when it is not the
    // active one: other programs of the shared test display may have taken
    // the foreground, and keys go to the active window only.
    void BringForward(HWND window) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (ThreadInfo().hwndActive != window) {
                SetForegroundWindow(window);
                WaitUntil([&] { return ThreadInfo().hwndActive == window; }, 1000);
            }
            // Coming forward, the window puts its focus at once; an active
            // window without one after that has lost it.
            WaitUntil([&] { return Focus() != nullptr || ThreadInfo().hwndActive != window; }, 500);
            if (ThreadInfo().hwndActive == window) return;
        }
    }

    // A key typed into the window, as the system delivers it; -> the control
    // that had the focus when it was typed.
    HWND Key(HWND window, UINT vk) {
        BringForward(window);
        const GUITHREADINFO info = ThreadInfo();
        HWND target = info.hwndFocus;
        UINT down = WM_KEYDOWN, up = WM_KEYUP;
        if (!target) {
            target = info.hwndActive ? info.hwndActive : window;
            down = WM_SYSKEYDOWN;
            up = WM_SYSKEYUP;
        }
        PostMessageA(target, down, vk, 1);
        PostMessageA(target, up, vk, static_cast<LPARAM>(0xC0000001));
        // The window's thread takes them in its own time: each test waits for
        // what it expects, this only keeps one key from overtaking the next.
        Sleep(80);
        return info.hwndFocus;
    }

    // The buttons the user can reach, in the order they are seen: rows top to
    // bottom, each row left to right.
    static std::vector<HWND> ReachableButtons(HWND window) {
        std::vector<HWND> buttons;
        EnumChildWindows(window, CollectButton, reinterpret_cast<LPARAM>(&buttons));
        std::sort(buttons.begin(), buttons.end(), [](HWND a, HWND b) {
            RECT ra, rb;
            GetWindowRect(a, &ra);
            GetWindowRect(b, &rb);
            if (ra.top != rb.top) return ra.top < rb.top;
            return ra.left < rb.left;
        });
        return buttons;
    }

    static std::string Name(HWND control) {
        if (!control) return "(no focus)";
        return "\"" + WindowText(control) + "\" (" + std::to_string(GetDlgCtrlID(control)) + ")";
    }

    // The focus is on a button the user can reach; a push button there is the
    // window's default one, so that Enter presses it.
    ::testing::AssertionResult FocusOnReachableButton(HWND window) {
        BringForward(window);
        HWND focus = Focus();
        const std::vector<HWND> buttons = ReachableButtons(window);
        if (std::find(buttons.begin(), buttons.end(), focus) == buttons.end())
            return ::testing::AssertionFailure() << "the focus is on " << Name(focus);
        const LONG type = GetWindowLongA(focus, GWL_STYLE) & BS_TYPEMASK;
        if (type != BS_OWNERDRAW && !(SendMessageA(focus, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON))
            return ::testing::AssertionFailure() << Name(focus) << " has the focus but is not the default button";
        return ::testing::AssertionSuccess();
    }

    std::vector<std::string> Sent() const { return SentAfter(m_printer.SentCommands(), m_sentBefore); }

    std::string m_lines;
    size_t m_sentBefore = 0;
};

}  // namespace
