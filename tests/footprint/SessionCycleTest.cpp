// A host that keeps the library loaded and runs one monitoring session after
// another: each session loads the bidirectional library, starts its watcher
// thread for the notification window, and unloads it at its end.
#include <string>

#include "tests/exports/ExportsFixture.h"
#include "tests/footprint/Footprint.h"

using ::testing::AssertionFailure;
using ::testing::AssertionResult;
using ::testing::AssertionSuccess;

namespace {

const char kReadyStatus[] = "@BDC ST\\r\\nST:04;IQ:4B3C50645A4664;\\f";

// The simulated printer of the export tests, with what a host that prints keeps
// for the whole process: the spooler's library (see LibraryLoadTest) and a
// window of its own for the library's notifications.
class SessionCycleTest : public ExportsTest {
protected:
    void SetUp() override {
        ExportsTest::SetUp();
        m_hSpooler = LoadLibraryA("winspool.drv");
        ASSERT_NE(nullptr, m_hSpooler);
        m_hwndNotify = CreateWindowExA(0, "STATIC", "sessions", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
        ASSERT_NE(nullptr, m_hwndNotify);
    }
    void TearDown() override {
        if (m_hwndNotify) DestroyWindow(m_hwndNotify);
        ExportsTest::TearDown();
        if (m_hSpooler) FreeLibrary(m_hSpooler);
    }

    AssertionResult RunSession() {
        int started = Start(kProfile, static_cast<DWORD>(reinterpret_cast<UINT_PTR>(m_hwndNotify)));
        if (started != 0) return AssertionFailure() << "PrMonitoringStart answered " << started;
        DWORD mainId = 0, subId = 0;
        int channels = PrGetChannel(&mainId, &subId);
        STATUS_RESULT status = GetStatus();
        int ended = PrMonitoringEnd();
        // What the library posted to the window, so the queue does not fill.
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
        if (channels != 0 || status.result != 1 || status.statusNo != 1 || ended != 0)
            return AssertionFailure() << "PrGetChannel " << channels << ", PrGetStatus " << status.result << " (status "
                                      << status.statusNo << "), PrMonitoringEnd " << ended;
        if (GetModuleHandleA("ZBAPI.DLL")) return AssertionFailure() << "ZBAPI.DLL stayed loaded after the session";
        return AssertionSuccess();
    }

    HMODULE m_hSpooler = nullptr;
    HWND m_hwndNotify = nullptr;
};

}  // namespace

TEST_F(SessionCycleTest, SessionsPastTheSlotLimitInOneLoadLeaveNothing) {
    ApplyScenario(PrinterScenario(std::string("Status = ") + kReadyStatus + "\n"));
    LoadMonitor();
    EXPECT_TRUE(LeavesNothingBehind(1500, [this](int) { return RunSession(); }));
}

// A host that frees the library with a session still open: the library's loader
// releases the bidirectional library from inside the unload, where the watcher
// thread cannot end (the loader lock is held). The unload must not hang, and the
// thread and the library must be gone soon after it.
TEST_F(SessionCycleTest, LibraryFreedWithASessionOpenLeavesNothingSoonAfter) {
    ApplyScenario(PrinterScenario(std::string("Status = ") + kReadyStatus + "\n"));
    LoadMonitor();
    ASSERT_TRUE(RunSession()) << "a first session loads what the library needs";
    PROCESS_FOOTPRINT before = MeasureFootprint();
    ASSERT_EQ(0, Start(kProfile, static_cast<DWORD>(reinterpret_cast<UINT_PTR>(m_hwndNotify))));
    DWORD mainId = 0, subId = 0;
    ASSERT_EQ(0, PrGetChannel(&mainId, &subId));
    ASSERT_NE(nullptr, GetModuleHandleA("ZBAPI.DLL"));

    DWORD start = GetTickCount();
    FreeLibrary(m_hLibrary);
    m_hLibrary = nullptr;
    DWORD took = GetTickCount() - start;
    EXPECT_LT(took, 3000u) << "the unload waited for the watcher without a bound";
    bool gone = false;
    for (int i = 0; i < 100 && !gone; ++i) {
        Sleep(50);
        gone = !GetModuleHandleA("ZBAPI.DLL") && MeasureFootprint().dwThreads <= before.dwThreads;
    }
    EXPECT_TRUE(gone) << "ZBAPI.DLL or its watcher stayed: " << Describe(MeasureFootprint());
    PROCESS_FOOTPRINT after = MeasureFootprint();
    // Measured before with the library loaded, which holds a slot of its own.
    EXPECT_LE(after.dwHandles, before.dwHandles + kHandleSlack) << Describe(before) << " -> " << Describe(after);
    EXPECT_GE(after.nFreeSlots, before.nFreeSlots) << Describe(before) << " -> " << Describe(after);
}
