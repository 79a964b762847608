// A host whose threads call the exports at once, as a driver's interface thread
// and a background thread do: sessions started and ended on two threads, status
// polls on four more, status windows opened and closed on eight. For a few
// seconds each (bench/ThreadMixBench.cpp runs them longer): the host lives,
// every result is one of the codes its export may return, and the library
// still works as one thread expects afterwards. The calls are serialized by a
// lock that takes no turns, so how many calls of each kind come through in the
// time varies widely from run to run: the tests ask only that each kind ran.
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/support/ThreadMix.h"
#include "tests/window/WindowFixture.h"
#include "window/WindowIds.h"

namespace {

const DWORD kMixMs = 3000;

std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

class ThreadMixTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        SetUpPrinter(std::string("Status = ") + kReadyReply + "\n");
        CreateTarget();
        ASSERT_EQ(nullptr, ResolveHostExports(m_hLibrary, &m_pr));
        ASSERT_NE(nullptr, m_pr.StartView);
        m_setupFile = SetupFile();
    }

    THREAD_MIX_RESULT Run(int sessionThreads, int pollers, int windowThreads) {
        const THREAD_MIX_PRINTER printer = {kPrinter, kDriver, kProfile, m_setupFile.c_str()};
        const THREAD_MIX mix = {sessionThreads, pollers, windowThreads, kMixMs};
        const THREAD_MIX_RESULT r = RunThreadMix(m_pr, printer, mix);
        printf("%lu session rounds, %lu polls, %lu windows\n", r.nSessionRounds, r.nPolls, r.nWindows);
        return r;
    }

    // Runs the mix and checks what every mix must give: no unexpected result,
    // each kind of thread started came through at least once, and the library
    // works for one thread afterwards.
    void RunAndExpectEachKindRan(int sessionThreads, int pollers, int windowThreads) {
        const THREAD_MIX_RESULT r = Run(sessionThreads, pollers, windowThreads);
        EXPECT_TRUE(r.unexpected.empty()) << Lines(r.unexpected);
        if (sessionThreads > 0) {
            EXPECT_GT(r.nSessionRounds, 0u);
        }
        if (pollers > 0) {
            EXPECT_GT(r.nPolls, 0u);
        }
        if (windowThreads > 0) {
            EXPECT_GT(r.nWindows, 0u);
        }
        ExpectOneThreadWorks();
    }

    // After the mix, one thread at a time: the session's holds may stand at
    // any count, so the session is ended until the library is unloaded, then
    // started, read and ended again as a host does.
    void ExpectOneThreadWorks() {
        for (int i = 0; i < 200 && GetModuleHandleA("ZBAPI.DLL"); ++i) PrMonitoringEnd();
        EXPECT_EQ(nullptr, GetModuleHandleA("ZBAPI.DLL")) << "every hold given back";
        ASSERT_EQ(0, Start());
        DWORD mainId = 0, subId = 0;
        EXPECT_EQ(0, PrGetChannel(&mainId, &subId));
        STATUS_RESULT r = GetStatus();
        EXPECT_EQ(1, r.result);
        EXPECT_EQ(1, r.statusNo) << "Ready";
        EXPECT_EQ(0, PrMonitoringEnd());
    }

    HOST_EXPORTS m_pr;
    std::string m_setupFile;
};

}  // namespace

TEST_F(ThreadMixTest, TwoThreadsStartingAndEndingSessions) { RunAndExpectEachKindRan(2, 0, 0); }

TEST_F(ThreadMixTest, SessionThreadsWithFourPollers) { RunAndExpectEachKindRan(2, 4, 0); }

TEST_F(ThreadMixTest, SessionsPollsAndEightThreadsOpeningStatusWindows) {
    RunAndExpectEachKindRan(2, 4, 8);
    // No window of the mix is left registered: a new one shows itself.
    std::unique_ptr<CWindowThread> thread = StartView(REQUEST_DETAIL);
    HWND window = thread->WaitForVisibleWindow(5000);
    ASSERT_NE(nullptr, window);
    PostMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(thread->Join(5000));
    EXPECT_EQ(0, thread->Result());
}
