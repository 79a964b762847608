// PrStartView of V_PMON02.DLL over the simulated printer, with a second process
// where a test needs one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "prefs/WindowTable.h"
#include "tests/progress/RequestBlockBuilder.h"
#include "tests/window/WindowFixture.h"
#include "window/WindowIds.h"

namespace {

// String ids for ShowsStatus, which waits for their text; they are not the ST numbers in the
// printer's replies.
const UINT kReady = 3004, kPrinting = 3002;

class ViewExportTest : public WindowTest {
protected:
    void TearDown() override {
        // The log was made for the thread's id, so it goes first, and the view's thread goes
        // before the base fixture's teardown.
        m_log.reset();
        m_thread.reset();
        WindowTest::TearDown();
    }

    HWND Open(int request = REQUEST_DETAIL) {
        m_thread = StartView(request);
        return m_thread->WaitForVisibleWindow(5000);
    }

    // A detail window whose thread logs its messages from the first one on; the
    // window once it shows, or null.
    HWND OpenLogged() {
        // The thread is made but held back: its id is needed for the log, and the log must be in
        // place before the view creates its window.
        m_thread = StartView(REQUEST_DETAIL, nullptr, false);
        m_log.reset(new CMessageLog(m_thread->ThreadId()));
        // The view was never let go in this case; the caller sees the null and fails its own
        // assertion.
        if (!m_log->IsInstalled()) return nullptr;
        m_thread->Go();
        return m_thread->WaitForVisibleWindow(5000);
    }

    // Needs m_thread to hold the view that owns the window. A failed ASSERT here leaves this
    // helper only, so the calling test goes on.
    void Close(HWND window) {
        PostMessageA(window, WM_CLOSE, 0, 0);
        ASSERT_TRUE(m_thread->Join(5000)) << "the window did not end";
        EXPECT_EQ(0, m_thread->Result()) << "PrStartView's result";
    }

    std::unique_ptr<CWindowThread> m_thread;
    // Declared after m_thread and so destroyed before it, the same order as in TearDown.
    std::unique_ptr<CMessageLog> m_log;
};

// pwhungwindow: a status window of another process, registered for the
// printer, that stops reading its messages. Ended with the object.
class CHungWindowProcess {
public:
    // A constructor returns no result, so a failure at any step leaves m_ready false, and the test
    // has to ask IsReady before it counts on the window.
    explicit CHungWindowProcess(const char* printer) {
        // The process id keeps test programs that run at the same time from signalling each
        // other's event.
        const std::string event = "PwHungWindowReady" + std::to_string(GetCurrentProcessId());
        // Made before the process starts, so the name exists by the time the child looks for it.
        // As a manual-reset event it stays signalled once set.
        CKernelHandle ready(CreateEventA(nullptr, TRUE, FALSE, event.c_str()));
        std::string command = "pwhungwindow.exe \"" + std::string(printer) + "\" " + event + " 60";
        STARTUPINFOA startup = {};
        startup.cb = sizeof(startup);
        PROCESS_INFORMATION process = {};
        if (!ready ||
            !CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
            return;
        // The process handle alone is needed, to wait for the child and to end it.
        CloseHandle(process.hThread);
        m_process.Reset(process.hProcess);
        HANDLE waits[] = {ready.Get(), m_process.Get()};
        // Waiting for the process too ends the wait early when the child exits without signalling.
        // The event is at index 0, so WAIT_OBJECT_0 means ready, while an exit (WAIT_OBJECT_0 + 1)
        // or a timeout gives false.
        m_ready = WaitForMultipleObjects(2, waits, FALSE, 10000) == WAIT_OBJECT_0;
    }
    ~CHungWindowProcess() {
        // Empty when the event or the process could not be made.
        if (!m_process) return;
        TerminateProcess(m_process.Get(), 0);
        // TerminateProcess returns before the process is really gone; the wait keeps its window
        // from reaching into the next case.
        WaitForSingleObject(m_process.Get(), 5000);
    }
    bool IsReady() const { return m_ready; }

private:
    CKernelHandle m_process;
    bool m_ready = false;
};

// The helper reads this back with strtoul in base 16. Window handles have 32 significant bits even
// in 64-bit programs, so the cast loses nothing, and eight digits fit the buffer: 0x000A04F2
// becomes "a04f2".
std::string Hex(HWND window) {
    char text[16];
    snprintf(text, sizeof(text), "%lx", static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(window)));
    return text;
}

}  // namespace

TEST_F(ViewExportTest, OpensTheWindowTitledWithThePrinter) {
    SetUpPrinter(std::string("Status = ") + kReadyReply + "\n");
    CreateTarget();
    HWND window = Open();
    ASSERT_NE(nullptr, window);
    // The first check builds the title from the resource string, the second pins the finished
    // text, so a changed resource string shows up as well.
    EXPECT_EQ(ResourceString(1100) + " : " + kPrinter, WindowText(window));
    EXPECT_EQ("VESKA Printwatch : PW Test Printer", WindowText(window));
    EXPECT_TRUE(ShowsStatus(window, kReady));
    Close(window);
}

TEST_F(ViewExportTest, StatusChangeArrivesWithoutWaitingForThePoll) {
    SetUpPrinter(std::string("Step = 4000, status, ") + kReadyReply + "\nStep = 0, status, " + kPrintingReply + "\n");
    CreateTarget();
    // With the next poll a minute away, the 5 seconds allowed for the printing status below are
    // too short for a poll to bring it.
    WriteTargetDword(nullptr, "Timer", 60);
    HWND window = OpenLogged();
    ASSERT_NE(nullptr, window);
    CMessageLog& log = *m_log;
    ASSERT_TRUE(ShowsStatus(window, kReady, 2500)) << "the first poll comes within a second";
    auto statusTicks = [&] {
        size_t n = 0;
        // Counts the status timer alone; adding the comparison adds 1 for a match and 0 for
        // another timer.
        for (const LOGGED_MESSAGE& m : log.Messages(WM_TIMER)) n += m.wParam == TIMER_STATUS;
        return n;
    };
    // The tick that follows the device ID reader's WM_STATUS_READ comes at once;
    // after it the next poll is a minute away.
    Sleep(800);
    const size_t ticksAtReady = statusTicks();
    // With no waiting time this looks at the present text. Had the status changed already, the
    // count just taken would be no baseline for the comparison below.
    ASSERT_TRUE(ShowsStatus(window, kReady, 0)) << "the status changed too early for this test";

    EXPECT_TRUE(ShowsStatus(window, kPrinting, 5000));
    EXPECT_FALSE(log.Messages(WM_ZBAPI_STATUS).empty()) << "the library's notification";
    EXPECT_EQ(ticksAtReady, statusTicks()) << "no status tick came between the two statuses";
    Close(window);
}

// The helper runs PrStartView for the same printer from a second process, so each request should
// reach the window already open here instead of opening another.
TEST_F(ViewExportTest, SecondWindowHandsItsRequestOver) {
    const struct {
        int request;
        std::string extra;                       // the helper's request block: job and option
        std::vector<EXPECTED_MESSAGE> expected;  // what the running window receives, in order
        const char* label;
    } cases[] = {
        {REQUEST_DETAIL,
         "",
         {{WM_COMMAND, MSG_WPARAM | MSG_LPARAM, IDC_HANDOVER_DETAIL, 0}, {WM_USERDETAIL}},
         "detail request"},
        {REQUEST_PROGRESS,
         " 1234 2",
         {{WM_COPYDATA}, {WM_USERADDJOB, MSG_WPARAM | MSG_LPARAM, 2, 1234}},
         "progress request with a block"},
        {REQUEST_POPUP, "", {{WM_USERPOPUP}}, "popup request"},
    };
    SetUpPrinter(std::string("Status = ") + kReadyReply + "\n");
    CreateTarget();
    HWND window = OpenLogged();
    ASSERT_NE(nullptr, window);
    CMessageLog& log = *m_log;
    ASSERT_TRUE(ShowsStatus(window, kReady));

    for (const auto& c : cases) {
        // Each case is compared with its own messages, without those of the case before.
        log.Clear();
        EXPECT_EQ(0, RunHelper(HelperViewArguments(c.request) + c.extra))
            << c.label << ": 0 from PrStartView, and 100 more had its window been shown";
        // All five hand-over messages are asked for in each case, so one that belongs to another
        // kind of request stays in the sequence to be compared.
        std::vector<LOGGED_MESSAGE> got =
            log.Sequence({WM_COMMAND, WM_USERDETAIL, WM_COPYDATA, WM_USERADDJOB, WM_USERPOPUP}, window);
        // The window's own controls notify it with WM_COMMAND too; a hand-over comes from no control.
        got.erase(std::remove_if(got.begin(), got.end(),
                                 [](const LOGGED_MESSAGE& m) { return m.message == WM_COMMAND && m.lParam != 0; }),
                  got.end());
        EXPECT_TRUE(MatchesSequence(got, c.expected)) << c.label;
        // The running window keeps its slot and stays open.
        CKernelHandle table;
        HWND existing = nullptr;
        // Offers the desktop window for the same printer as a probe: the table has to answer that
        // the slot is taken and name the window that holds it.
        EXPECT_EQ(WINDOW_TABLE_EXISTS, RegisterWindow(kPrinter, kPrinter, 1, GetDesktopWindow(), &existing, table))
            << c.label;
        EXPECT_EQ(window, existing) << c.label;
        EXPECT_FALSE(m_thread->IsDone()) << c.label;
    }
    Close(window);
}

TEST_F(ViewExportTest, MalformedBlocksFromAnotherProcessAreIgnored) {
    SetUpPrinter(std::string("Status = ") + kReadyReply + "\n");
    CreateTarget();
    HWND window = OpenLogged();
    ASSERT_NE(nullptr, window);
    CMessageLog& log = *m_log;

    // The helper's exit code counts the sends that did not come back, and is 90 for bad arguments,
    // so 0 rules out both.
    EXPECT_EQ(0, RunHelper("send " + Hex(window) + " malformed")) << "every send came back";
    // Without this count, the silence checked next could also mean that nothing had been
    // delivered.
    EXPECT_EQ(MalformedBlocks().size(), log.Messages(WM_COPYDATA).size()) << "all blocks arrived";
    EXPECT_TRUE(log.Sequence({WM_USERADDJOB, WM_USERDETAIL}).empty()) << "a malformed block asked for something";
    DWORD_PTR answer = 0;
    // WM_NULL asks for nothing; a nonzero result shows that the window's thread still answers
    // messages.
    EXPECT_NE(0, SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 2000, &answer));
    EXPECT_FALSE(m_thread->IsDone());
    EXPECT_TRUE(IsWindowVisible(window));

    // A sound block from the same sender is still taken.
    EXPECT_EQ(0, RunHelper("send " + Hex(window) + " valid"));
    auto jobs = log.Messages(WM_USERADDJOB);
    // The log was not cleared after the malformed blocks, so the single message expected here
    // covers them too.
    ASSERT_EQ(1u, jobs.size());
    EXPECT_EQ(2u, jobs[0].wParam);
    EXPECT_EQ(1234, jobs[0].lParam);
    Close(window);
}

// The last argument of PrStartView says how many of the arguments before it count; 3 and 4 are the
// two sides of the limit for reading the block.
TEST_F(ViewExportTest, ProgressRequestBlockCountsFromFourArguments) {
    SetUpPrinter(std::string("Status = ") + kReadyReply + "\n");
    CreateTarget();
    // Stands outside the loop because the threads get a bare pointer into it; it has to outlive
    // each of them.
    std::vector<unsigned char> block = JobBlock("1234", "2");
    const struct {
        DWORD count;
        size_t jobs;
        const char* label;
    } cases[] = {
        {3, 0, "three valid arguments: the block is not read"},
        {4, 1, "four: the block is read"},
    };
    for (const auto& c : cases) {
        // A local copy, so that the lambda captures the pointer itself and the thread does not
        // read the fixture's member.
        PFN_PrStartView startView = PrStartView;
        std::string setup = SetupFile();
        unsigned char* data = block.data();
        const DWORD count = c.count;
        CWindowThread thread(
            [=] {
                return startView(REQUEST_PROGRESS, kPrinter, kDriver, kPrinter, kProfile, setup.c_str(), "PWRES.DLL",
                                 data, count);
            },
            false);
        CMessageLog log(thread.ThreadId());
        ASSERT_TRUE(log.IsInstalled());
        thread.Go();
        // A hidden progress window with no job listed closes by itself.
        ASSERT_TRUE(thread.Join(5000)) << c.label;
        EXPECT_EQ(0, thread.Result()) << c.label;
        auto jobs = log.Messages(WM_USERADDJOB);
        ASSERT_EQ(c.jobs, jobs.size()) << c.label;
        // In the case of three arguments the list is rightly empty, and there is no first entry to
        // look at.
        if (!jobs.empty()) {
            EXPECT_EQ(1234, jobs[0].lParam) << c.label;
        }
    }
}

TEST_F(ViewExportTest, StringsThatCannotBeUsedWholeEndWithoutAWindow) {
    const std::string longName(521, 'n');
    const std::string veryLongName(5000, 'n');
    const std::string folder = "C:\\Printwatch\\";
    // The folder has 14 characters, so 242 letters and the 4 of ".ini" make 260. MAX_PATH is 260
    // with the terminating null, which leaves room for 259 characters.
    const std::string longPath = folder + std::string(260 - folder.size() - 4, 'p') + ".ini";
    // 596 letters and ".ini": a name far over the limit with no folder in front of it.
    const std::string bareName = std::string(600 - 4, 'b') + ".ini";
    const std::string longLibrary = std::string(260 - 4, 'r') + ".DLL";
    const std::string setup = SetupFile();
    const struct {
        std::string local, setup, resources;
        const char* label;
    } cases[] = {
        {longName, setup, "PWRES.DLL", "local name of 521 characters, beyond the window table"},
        {veryLongName, setup, "PWRES.DLL", "local name of 5000 characters"},
        {kPrinter, longPath, "PWRES.DLL", "setup file path of 260 characters"},
        {kPrinter, bareName, "PWRES.DLL", "bare setup file name of 600 characters"},
        {kPrinter, setup, longLibrary, "resource library name of 260 characters"},
    };
    ASSERT_EQ(260u, longPath.size());
    SetUpPrinter(std::string("Status = ") + kReadyReply + "\n");
    CreateTarget();
    for (const auto& c : cases) {
        PFN_PrStartView startView = PrStartView;
        // The lambda copies these strings, so the pointers it passes stay valid for as long as the
        // thread runs.
        const std::string local = c.local, setupFile = c.setup, resources = c.resources;
        CWindowThread thread([=] {
            return startView(REQUEST_DETAIL, local.c_str(), kDriver, kPrinter, kProfile, setupFile.c_str(),
                             resources.c_str(), nullptr, 9);
        });
        // A view that did open a window would wait for its user and not end by itself, so a
        // timeout here means that one ran.
        ASSERT_TRUE(thread.Join(5000)) << c.label << ": a window ran";
        EXPECT_EQ(1, thread.Result()) << c.label;
    }
    // Three of the cases used the printer's real name; a record left behind by one of them could
    // keep this window from opening.
    HWND window = Open();
    ASSERT_NE(nullptr, window) << "the printer's window still opens";
    Close(window);
}

TEST_F(ViewExportTest, RegisteredWindowThatIsNoRunningStatusWindowCountsAsAbsent) {
    const struct {
        bool hung;  // else the desktop window is registered
        const char* label;
    } cases[] = {
        {true, "a status window of another process that does not answer"},
        {false, "the desktop window, which is no status window"},
    };
    SetUpPrinter(std::string("Status = ") + kReadyReply + "\n");
    CreateTarget();
    for (const auto& c : cases) {
        // Both holders live inside the loop, so the hung process and the desktop record are let go
        // at the end of their case, before the next one registers.
        std::unique_ptr<CHungWindowProcess> hung;
        CKernelHandle desktopRecord;
        HWND registered = nullptr;
        if (c.hung) {
            hung.reset(new CHungWindowProcess(kPrinter));
            ASSERT_TRUE(hung->IsReady()) << "pwhungwindow did not register its window";
            CKernelHandle probe;
            // The probe fetches the hung window's handle from the table and shows that the other
            // process really holds the slot.
            ASSERT_EQ(WINDOW_TABLE_EXISTS,
                      RegisterWindow(kPrinter, kPrinter, 1, GetDesktopWindow(), &registered, probe));
        } else {
            registered = GetDesktopWindow();
            HWND existing = nullptr;
            // The desktop window must be the first to register, so the slot has to be free again
            // after the case before. The handle is kept outside this branch, to be held while the
            // second view starts.
            ASSERT_EQ(WINDOW_TABLE_REGISTERED,
                      RegisterWindow(kPrinter, kPrinter, 1, registered, &existing, desktopRecord));
        }

        // The second view gives up on the registered window within the hand-over's
        // bounded wait and shows its own.
        m_thread = StartView(REQUEST_DETAIL);
        // Has to be longer than the hand-over's own wait, which may pass in full before the view
        // starts on its window; three times that leaves room for opening it.
        HWND window = m_thread->WaitForVisibleWindow(kHandOverTimeoutMs * 3);
        ASSERT_NE(nullptr, window) << c.label << ": no window of its own showed";
        EXPECT_NE(registered, window);
        EXPECT_TRUE(ShowsStatus(window, kReady)) << c.label;
        CKernelHandle probe;
        HWND existing = nullptr;
        EXPECT_EQ(WINDOW_TABLE_EXISTS, RegisterWindow(kPrinter, kPrinter, 1, GetDesktopWindow(), &existing, probe))
            << c.label;
        EXPECT_EQ(window, existing) << c.label << ": the window took over the printer's slot";
        // Ends the view so that its slot is free for the next case.
        Close(window);
    }
}
