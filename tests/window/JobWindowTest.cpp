// The status window follows a print job announced by its request block, with
// the simulated world's jobs visible to the spooler (this program runs with our
// own winspool.drv): the progress layout shows the job, the finished job stays
// a moment, then the window lets it go.
#include <gtest/gtest.h>

#include <tlhelp32.h>

#include <algorithm>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include "progress/ProgressMessages.h"
#include "progress/ProgressMeter.h"
#include "resources/DetailIds.h"
#include "resources/ProgressIds.h"
#include "resources/StatusTextIds.h"
#include "status/DialogCondition.h"
#include "tests/progress/RequestBlockBuilder.h"
#include "tests/sim/ProviderCallLog.h"
#include "tests/window/WindowFixture.h"
#include "window/WindowIds.h"

namespace {

const char kDocument[] = "Quarterly report.pdf";

bool Visible(HWND window, int id) {
    HWND control = GetDlgItem(window, id);
    return control && (GetWindowLongA(control, GWL_STYLE) & WS_VISIBLE) != 0;
}

std::string Text(HWND window, int id) {
    char text[512] = {0};
    GetDlgItemTextA(window, id, text, sizeof text);
    return text;
}

// The time text of the progress view for a number of seconds left.
std::string SecondsLeftText(unsigned seconds) {
    std::string format = StatusTextOf(IDS_PROGRESS_SECONDS);
    char text[256] = {0};
    std::snprintf(text, sizeof text, format.c_str(), seconds);
    return text;
}

BOOL CALLBACK FindWaitDialogProc(HWND hwnd, LPARAM param) {
    if (GetDlgItem(hwnd, IDC_WAIT_NOTICE) && IsWindowVisible(hwnd)) {
        *reinterpret_cast<HWND*>(param) = hwnd;
        return FALSE;
    }
    return TRUE;
}

// The thread's dialog that shows the wait notice, or null.
HWND FindWaitDialog(DWORD threadId) {
    HWND found = nullptr;
    EnumThreadWindows(threadId, FindWaitDialogProc, reinterpret_cast<LPARAM>(&found));
    return found;
}

// Waits for the thread's wait notice; null when none came within ms.
HWND WaitForWaitDialog(const CWindowThread& thread, DWORD ms) {
    HWND wait = nullptr;
    WaitUntil([&] { return (wait = FindWaitDialog(thread.ThreadId())) != nullptr; }, ms);
    return wait;
}

// A click on the dialog's button, as the button reports it.
void Click(HWND dialog, int id) {
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

}  // namespace

class JobWindowTest : public WindowTest {
protected:
    void TearDown() override {
        m_thread.reset();
        WindowTest::TearDown();
    }

    // The printing printer with job 41 of the given lines in its queue.
    static std::string JobScenario(const std::string& jobLines, const std::string& worldLines = "") {
        return PrinterScenario(std::string("Status = ") + kPrintingReply + "\n", worldLines) +
               "\n[Job]\nPrinter = " + kPrinter + "\nJobId = 41\nDocument = " + kDocument + "\n" + jobLines;
    }

    // That printer, and PrStartView with a request block that announces the
    // job, on a window thread (m_thread); the window once visible, or null.
    // worldLines go into the scenario's [World] section; with visible false
    // the window counts once it exists (it shows with the job's first progress).
    HWND OpenJobWindow(const std::string& jobLines, const std::string& worldLines = "", bool visible = true) {
        SetUpPrinter(std::string("Status = ") + kPrintingReply + "\n");
        RewriteScenario(JobScenario(jobLines, worldLines));
        CreateTarget();
        m_block = JobBlock("41", "2");
        PFN_PrStartView startView = PrStartView;
        const std::string setup = SetupFile();
        unsigned char* data = m_block.data();
        m_thread.reset(new CWindowThread([=] {
            return startView(REQUEST_PROGRESS, kPrinter, kDriver, kPrinter, kProfile, setup.c_str(), "PWRES.DLL", data,
                             9);
        }));
        return visible ? m_thread->WaitForVisibleWindow(10000) : m_thread->WaitForWindow(10000);
    }

    std::vector<unsigned char> m_block;
    std::unique_ptr<CWindowThread> m_thread;
};

TEST_F(JobWindowTest, ProgressLayoutFollowsTheAnnouncedJobToItsEnd) {
    // The job of the block, in the printer's queue for 6 s.
    HWND window = OpenJobWindow("Pages = 3\nProgress = 100\nDuration = 6000\n");
    CWindowThread& thread = *m_thread;
    ASSERT_NE(nullptr, window) << "the progress window comes up for the job";
    EXPECT_TRUE(WaitUntil([&] { return Text(window, IDC_PROGRESS_DOCUMENT) == kDocument; }, 5000))
        << "document shown: " << Text(window, IDC_PROGRESS_DOCUMENT);
    EXPECT_TRUE(Visible(window, IDC_PROGRESS_BAR));
    EXPECT_TRUE(Visible(window, IDC_PRNPAUSE_BTN));
    EXPECT_FALSE(Visible(window, IDC_STATUS_TEXT)) << "the status view is not part of the progress layout";
    EXPECT_TRUE(WaitUntil([&] { return Text(window, IDC_PROGRESS_PAGES).find('3') != std::string::npos; }, 5000))
        << Text(window, IDC_PROGRESS_PAGES);

    // The job ends; the window does not stay for it.
    EXPECT_TRUE(thread.Join(20000)) << "the window ends once no job is listed";
}

TEST_F(JobWindowTest, WaitNoticeHidesTheWindowAndItsCancelStopsTheJob) {
    // After 1 s of printing the job waits for the user (reason 4).
    HWND window = OpenJobWindow("Progress = 100\nDuration = 30000\nWait = 1000, 0x00000004\n");
    CWindowThread& thread = *m_thread;
    ASSERT_NE(nullptr, window);
    HWND wait = WaitForWaitDialog(thread, 10000);
    ASSERT_NE(nullptr, wait) << "the wait notice comes up";
    EXPECT_FALSE(IsWindowVisible(window)) << "the status window hides behind the notice";

    // Cancel: the job goes; the notice and then the window end.
    Click(wait, IDC_WAIT_CANCEL_BTN);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(wait) || !IsWindowVisible(wait); }, 10000)) << "the notice ends";
    EXPECT_TRUE(thread.Join(20000)) << "the cancelled job ends and the window with it";
}

TEST_F(JobWindowTest, AFinishedJobStaysOneSecondBeforeTheWindowLetsItGo) {
    HWND window = OpenJobWindow("Pages = 3\nProgress = 100\nDuration = 3000\n");
    CWindowThread& thread = *m_thread;
    ASSERT_NE(nullptr, window);
    ASSERT_TRUE(WaitUntil([&] { return Text(window, IDC_PROGRESS_DOCUMENT) == kDocument; }, 5000));

    // The finished job is shown as done: no time left (while it prints, at
    // least one second is left). From then on the window keeps it a second.
    const std::string finished = SecondsLeftText(0);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(window) || Text(window, IDC_PROGRESS_TIME) == finished; }, 15000));
    const DWORD shownDone = GetTickCount();
    ASSERT_TRUE(IsWindow(window)) << "the window ended without showing the job as done";
    Sleep(600);
    EXPECT_TRUE(IsWindowVisible(window)) << "still there a moment later";
    EXPECT_EQ(finished, Text(window, IDC_PROGRESS_TIME));
    EXPECT_EQ(kDocument, Text(window, IDC_PROGRESS_DOCUMENT)) << "the finished job stays in the progress layout";
    EXPECT_TRUE(Visible(window, IDC_PROGRESS_BAR));

    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(window) || !IsWindowVisible(window); }, 10000));
    const DWORD held = GetTickCount() - shownDone;
    EXPECT_GE(held, 900u) << "the finished job is held for the progress timer's second";
    EXPECT_LE(held, 3000u);
    EXPECT_TRUE(thread.Join(10000));
}

TEST_F(JobWindowTest, WaitNoticeCloseClearsTheReasonAndTheJobGoesOn) {
    HWND window = OpenJobWindow("Progress = 100\nDuration = 4000\nWait = 1000, 0x00000004\n");
    CWindowThread& thread = *m_thread;
    ASSERT_NE(nullptr, window);
    HWND wait = WaitForWaitDialog(thread, 10000);
    ASSERT_NE(nullptr, wait);
    EXPECT_FALSE(IsWindowVisible(window));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(wait, IDC_WAIT_CLOSE_BTN)));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(wait, IDC_WAIT_CANCEL_BTN)));
    // The job stands still while it waits.
    const std::string waiting = Text(window, IDC_PROGRESS_TIME);
    Sleep(1500);
    EXPECT_EQ(waiting, Text(window, IDC_PROGRESS_TIME)) << "no time passes for a waiting job";
    ASSERT_NE(nullptr, FindWaitDialog(thread.ThreadId())) << "the notice stays until it is answered";

    // Close: the notice goes, the window comes back, the reason is cleared and
    // the job prints to its end.
    Click(wait, IDC_WAIT_CLOSE_BTN);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(wait) || !IsWindowVisible(wait); }, 5000)) << "the notice ends";
    EXPECT_TRUE(WaitUntil([&] { return IsWindow(window) && IsWindowVisible(window); }, 5000)) << "the window is back";
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(window) || Text(window, IDC_PROGRESS_TIME) != waiting; }, 5000))
        << "the job goes on";
    EXPECT_EQ(nullptr, FindWaitDialog(thread.ThreadId())) << "the cleared reason does not come back";
    EXPECT_TRUE(thread.Join(20000)) << "the job ends and the window with it";
}

TEST_F(JobWindowTest, AWaitWhileTheWindowIsMovedComesOnceTheMoveEnds) {
    HWND window = OpenJobWindow("Progress = 100\nDuration = 30000\nWait = 1500, 0x00000004\n");
    CWindowThread& thread = *m_thread;
    ASSERT_NE(nullptr, window);
    // The user holds the window's title bar past the moment of the wait.
    SendMessageA(window, WM_ENTERSIZEMOVE, 0, 0);
    Sleep(3500);
    EXPECT_EQ(nullptr, FindWaitDialog(thread.ThreadId())) << "no notice while the window moves";
    EXPECT_TRUE(IsWindowVisible(window));
    SendMessageA(window, WM_EXITSIZEMOVE, 0, 0);
    const DWORD released = GetTickCount();
    HWND wait = WaitForWaitDialog(thread, 3000);
    ASSERT_NE(nullptr, wait) << "the deferred wait comes after the move";
    EXPECT_LT(GetTickCount() - released, 1500u) << "within a few deferral ticks";
    Click(wait, IDC_WAIT_CANCEL_BTN);
    EXPECT_TRUE(thread.Join(20000));
}

TEST_F(JobWindowTest, AJobHandedOverInTheSameProcessGetsItsWaitNotice) {
    // The user's status window is open; then a driver in this process spools
    // a job and calls PrStartView with its request block, which hands the job
    // over to the open window and returns. The window's later dialogs still
    // come from the resource library.
    SetUpPrinter(std::string("Status = ") + kPrintingReply + "\n");
    CreateTarget();
    std::unique_ptr<CWindowThread> started = StartView(REQUEST_DETAIL);
    CWindowThread& thread = *started;
    HWND window = thread.WaitForVisibleWindow(10000);
    ASSERT_NE(nullptr, window);
    RewriteScenario(JobScenario("Progress = 100\nDuration = 30000\nWait = 1000, 0x00000004\n"));
    std::vector<unsigned char> block = JobBlock("41", "2");
    EXPECT_EQ(0, PrStartView(REQUEST_PROGRESS, kPrinter, kDriver, kPrinter, kProfile, SetupFile().c_str(), "PWRES.DLL",
                             block.data(), 9))
        << "the hand-over";
    EXPECT_TRUE(IsWindow(window)) << "the open window stays";

    HWND wait = WaitForWaitDialog(thread, 10000);
    ASSERT_NE(nullptr, wait) << "the handed-over job's wait notice comes up";
    char text[512] = {0};
    GetDlgItemTextA(wait, IDC_WAIT_NOTICE, text, sizeof text);
    EXPECT_EQ(StatusTextOf(IDS_WAIT_NOTICE), text) << "the notice text from the resource library";
    Click(wait, IDC_WAIT_CANCEL_BTN);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(wait) || !IsWindowVisible(wait); }, 10000));
    // The window ignores its close box while the progress layout greys it:
    // close it once the cancelled job has left and the box is on again.
    EXPECT_TRUE(WaitUntil(
        [&] {
            return !IsWindow(window) ||
                   !(GetMenuState(GetSystemMenu(window, FALSE), SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED);
        },
        10000));
    PostMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(thread.Join(10000));
}

TEST_F(JobWindowTest, AWaitStillQueuedWhenTheWindowClosesOpensNoNotice) {
    HWND window = OpenJobWindow("Progress = 100\nDuration = 30000\nWait = 1000, 0x00000004\n");
    CWindowThread& thread = *m_thread;
    ASSERT_NE(nullptr, window);
    // Held while the window is moved: the job's wait is pending in the meter.
    SendMessageA(window, WM_ENTERSIZEMOVE, 0, 0);
    Sleep(2500);
    ASSERT_EQ(nullptr, FindWaitDialog(thread.ThreadId()));

    // The window ends with the wait still in its queue behind the end. (The
    // progress layout greys its close box; it is enabled here only so that
    // WM_CLOSE can end the window at a moment of the test's choosing.)
    CMessageLog log(thread.ThreadId());
    ASSERT_TRUE(log.IsInstalled());
    EnableMenuItem(GetSystemMenu(window, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_ENABLED);
    PostMessageA(window, WM_CLOSE, 0, 0);
    PostMessageA(window, WM_EXITSIZEMOVE, 0, 0);
    PostMessageA(window, WM_PROGRESSIF_WAIT, 0, 41);
    ASSERT_TRUE(thread.Join(10000)) << "the window ends";
    EXPECT_TRUE(MatchesSequence(log.Sequence({WM_INITDIALOG, WM_SETWAITDIALOG}), {}))
        << "no wait notice after the window's end";
}

namespace {

// How many notices of the log were open at once at most: the thread's dialogs
// other than the status window, from their WM_INITDIALOG to their WM_NCDESTROY.
size_t MostNoticesAtOnce(const CMessageLog& log, HWND window) {
    std::vector<HWND> open;
    size_t most = 0;
    for (const LOGGED_MESSAGE& m : log.Sequence({WM_INITDIALOG, WM_NCDESTROY})) {
        if (m.hwnd == window) continue;
        if (m.message == WM_INITDIALOG) {
            open.push_back(m.hwnd);
            most = std::max(most, open.size());
        } else {
            open.erase(std::remove(open.begin(), open.end(), m.hwnd), open.end());
        }
    }
    return most;
}

// The notices that were shown: each registers with the status window.
size_t NoticesShown(const CMessageLog& log, HWND window) {
    size_t shown = 0;
    for (const LOGGED_MESSAGE& m : log.Sequence({WM_SETWAITDIALOG}, window))
        if (m.lParam != 0) ++shown;
    return shown;
}

struct WAIT_ARRIVAL {
    const char* pszName;
    bool bThroughNotice;  // to the notice, as the meter posts while the notice holds it; else to the window
    size_t nShown;        // notices shown in all: a wait through the notice ends it and is then the window's
};

const WAIT_ARRIVAL kWaitArrivals[] = {
    {"ToTheWindow", false, 1},
    {"ThroughTheNotice", true, 2},
};

}  // namespace

class JobWindowWaitArrivalTest : public JobWindowTest, public ::testing::WithParamInterface<WAIT_ARRIVAL> {};

// The notice runs a message loop of its own on the window's thread. A wait
// that arrives meanwhile never opens a second notice over the first: it is
// handled once the first has ended.
TEST_P(JobWindowWaitArrivalTest, AWaitArrivingWhileTheNoticeIsOpenOpensNoSecondOverIt) {
    const WAIT_ARRIVAL& arrival = GetParam();
    HWND window = OpenJobWindow("Progress = 100\nDuration = 4000\nWait = 1000, 0x00000004\n");
    ASSERT_NE(nullptr, window);
    CWindowThread& thread = *m_thread;
    CMessageLog log(thread.ThreadId());
    ASSERT_TRUE(log.IsInstalled());
    HWND wait = WaitForWaitDialog(thread, 10000);
    ASSERT_NE(nullptr, wait) << "the wait notice comes up";
    PostMessageA(arrival.bThroughNotice ? wait : window, WM_PROGRESSIF_WAIT, 0, 41);

    // Time for the arrival to be handled: then the last notice is answered and
    // the job prints to its end.
    Sleep(1500);
    EXPECT_TRUE(WaitUntil([&] { return NoticesShown(log, window) >= arrival.nShown; }, 5000));
    HWND last = FindWaitDialog(thread.ThreadId());
    EXPECT_NE(nullptr, last) << "a notice is open for the waiting job";
    if (last)
        PostMessageA(last, WM_COMMAND, MAKEWPARAM(IDC_WAIT_CLOSE_BTN, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(last, IDC_WAIT_CLOSE_BTN)));
    EXPECT_TRUE(thread.Join(20000)) << "the job ends and the window with it";
    EXPECT_EQ(1u, MostNoticesAtOnce(log, window)) << "one notice at a time";
    EXPECT_EQ(arrival.nShown, NoticesShown(log, window));
}

INSTANTIATE_TEST_SUITE_P(Arrivals, JobWindowWaitArrivalTest, ::testing::ValuesIn(kWaitArrivals),
                         [](const ::testing::TestParamInfo<WAIT_ARRIVAL>& info) { return info.param.pszName; });

namespace {

// How the window is told to end.
struct WINDOW_END {
    const char* pszName;
    bool bQuit;  // WM_QUIT to its thread; else WM_CLOSE to the window
};

const WINDOW_END kWindowEnds[] = {
    {"Close", false},
    {"Quit", true},
};

// The identifiers of this process's threads.
std::set<DWORD> ThreadsOfThisProcess() {
    std::set<DWORD> threads;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return threads;
    THREADENTRY32 entry = {};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
        if (entry.th32OwnerProcessID == GetCurrentProcessId()) threads.insert(entry.th32ThreadID);
    CloseHandle(snapshot);
    return threads;
}

// The threads of `later` that `earlier` did not have.
std::set<DWORD> NewThreads(const std::set<DWORD>& earlier, const std::set<DWORD>& later) {
    std::set<DWORD> added;
    for (DWORD id : later)
        if (!earlier.count(id)) added.insert(id);
    return added;
}

class JobWindowStuckProviderTest : public JobWindowTest, public ::testing::WithParamInterface<WINDOW_END> {};

}  // namespace

// The provider sleeps 5 s in each call. The window told to end returns from
// PrStartView within the meter's bound; the host frees V_PMON02.DLL at once;
// the worker, let go in the middle of its call, makes no further call and,
// once the call returns, ends and takes the library and the provider with it.
TEST_P(JobWindowStuckProviderTest, TheWindowEndsWithinTheBoundAndNothingIsLeftOnceTheCallReturns) {
    const WINDOW_END& end = GetParam();
    const DWORD kProviderDelay = 5000;
    CProviderCallLog calls;
    const std::set<DWORD> threadsAtStart = ThreadsOfThisProcess();
    HWND window = OpenJobWindow("Duration = 600000\n",
                                "JobCallDelay = " + std::to_string(kProviderDelay) + "\n" + calls.WorldLine(), false);
    ASSERT_NE(nullptr, window);
    CWindowThread& thread = *m_thread;
    ASSERT_TRUE(WaitUntil([&] { return calls.Count() > 0; }, 10000)) << "the worker's first provider call";
    const std::set<DWORD> threadsOfTheWindow = NewThreads(threadsAtStart, ThreadsOfThisProcess());

    const DWORD start = GetTickCount();
    if (end.bQuit) {
        PostThreadMessageA(thread.ThreadId(), WM_QUIT, 0, 0);
    } else {
        // The progress layout greys the close box; a host's WM_CLOSE comes all
        // the same. The window's own tick may grey it again between the two
        // steps, so they are repeated until the window's thread ends.
        const DWORD kRepeatMs = 100;
        while (!thread.IsDone() && GetTickCount() - start < kWorkerStopWaitMs + 3000) {
            EnableMenuItem(GetSystemMenu(window, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_ENABLED);
            PostMessageA(window, WM_CLOSE, 0, 0);
            WaitUntil([&] { return thread.IsDone(); }, kRepeatMs);
        }
    }
    ASSERT_TRUE(thread.Join(kWorkerStopWaitMs + 3000)) << "PrStartView returns";
    const DWORD took = GetTickCount() - start;
    EXPECT_LT(took, kWorkerStopWaitMs + 1500) << "within the meter's bound and the window's own end";
    const size_t startedBeforeTheEnd = calls.Count();

    UnloadLibrary();
    EXPECT_NE(nullptr, GetModuleHandleA("V_PMON02.DLL")) << "the worker in its call holds the library";
    EXPECT_TRUE(WaitUntil([] { return GetModuleHandleA("V_PMON02.DLL") == nullptr; }, kProviderDelay + 3000))
        << "the library goes once the call returns";
    EXPECT_EQ(nullptr, GetModuleHandleA("vkjobi10.dll")) << "and the provider with it";
    EXPECT_EQ(startedBeforeTheEnd, calls.Count()) << "no provider call starts after the window's end";
    std::set<DWORD> left;
    WaitUntil(
        [&] {
            const std::set<DWORD> now = ThreadsOfThisProcess();
            left.clear();
            for (DWORD id : threadsOfTheWindow)
                if (now.count(id)) left.insert(id);
            return left.empty();
        },
        3000);
    EXPECT_TRUE(left.empty()) << left.size() << " thread(s) of the window's time still run";
}

INSTANTIATE_TEST_SUITE_P(Ends, JobWindowStuckProviderTest, ::testing::ValuesIn(kWindowEnds),
                         [](const ::testing::TestParamInfo<WINDOW_END>& info) { return info.param.pszName; });
