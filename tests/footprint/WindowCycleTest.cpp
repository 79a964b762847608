// A host that opens the status window and closes it again, over and over, in
// one process: each window loads the resource library and the bidirectional
// library, opens its channels, and frees them all at its end. It is closed the
// moment it shows, before its first status tick: even so a window costs Wine
// tens of milliseconds, and the 1500 cycles take a minute or more.
#include <gtest/gtest.h>

#include <string>

#include "foundation/Thread.h"
#include "resources/DetailIds.h"
#include "tests/footprint/Footprint.h"
#include "tests/window/WindowFixture.h"
#include "window/WindowIds.h"

using ::testing::AssertionFailure;
using ::testing::AssertionResult;
using ::testing::AssertionSuccess;

namespace {

// One PrStartView on a thread of its own; the test closes the status window
// (WM_CLOSE, as its close box does) as soon as it shows. It looks for it every
// 2 ms rather than through a hook on the window's thread: a hook on every
// message would double what a cycle costs Wine.
struct VIEW_CYCLE {
    PFN_PrStartView pfnStartView;
    int nRequest;
    const char* pszSetupFile;
    int nResult;
};

// The one cycle running. It outlives a thread that a failed cycle leaves behind.
VIEW_CYCLE g_cycle;

unsigned __stdcall RunCycle(void* param) {
    VIEW_CYCLE* cycle = static_cast<VIEW_CYCLE*>(param);
    cycle->nResult = cycle->pfnStartView(cycle->nRequest, kPrinter, kDriver, kPrinter, kProfile, cycle->pszSetupFile,
                                         "PWRES.DLL", nullptr, 9);
    return 0;
}

BOOL CALLBACK FindShownStatusWindow(HWND hwnd, LPARAM param) {
    if (!GetDlgItem(hwnd, IDC_STATUS_TEXT) || !IsWindowVisible(hwnd)) return TRUE;
    *reinterpret_cast<HWND*>(param) = hwnd;
    return FALSE;
}

class WindowCycleTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // As in LibraryLoadTest: Wine's spooler library leaks a handle at each load of its own.
        m_hSpooler = LoadLibraryA("winspool.drv");
    }
    void TearDown() override {
        WindowTest::TearDown();
        if (m_hSpooler) FreeLibrary(m_hSpooler);
    }

    AssertionResult OpenAndClose(int request) {
        g_cycle = VIEW_CYCLE{PrStartView, request, m_setupFile.c_str(), -100};
        CThread thread;
        if (!thread.Start(RunCycle, &g_cycle)) return AssertionFailure() << "no thread";
        HWND shown = nullptr;
        const DWORD start = GetTickCount();
        while (!shown && WaitForSingleObject(thread.Handle(), 2) == WAIT_TIMEOUT && GetTickCount() - start < 10000)
            EnumThreadWindows(thread.Id(), FindShownStatusWindow, reinterpret_cast<LPARAM>(&shown));
        if (shown) PostMessageA(shown, WM_CLOSE, 0, 0);
        if (!thread.Join(10000)) {
            PostThreadMessageA(thread.Id(), WM_QUIT, 99, 0);
            if (!thread.Join(5000)) thread.Detach();
            return AssertionFailure() << "the window did not end";
        }
        if (!shown) return AssertionFailure() << "no status window showed (PrStartView " << g_cycle.nResult << ")";
        if (g_cycle.nResult != 0) return AssertionFailure() << "PrStartView answered " << g_cycle.nResult;
        return AssertionSuccess();
    }

    HMODULE m_hSpooler = nullptr;
    std::string m_setupFile;
};

}  // namespace

TEST_F(WindowCycleTest, WindowsOpenedAndClosedPastTheSlotLimitLeaveNothing) {
    SetUpPrinter(std::string("Status = ") + kReadyReply + "\n");
    CreateTarget();
    m_setupFile = SetupFile();
    EXPECT_TRUE(
        LeavesNothingBehind(1500, [this](int i) { return OpenAndClose(i % 2 ? REQUEST_DETAIL : REQUEST_POPUP); }));
}
