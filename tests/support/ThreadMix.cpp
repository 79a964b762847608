/*
 * Calls the host exports from several threads at once and reports how many rounds ran and which
 * results were unexpected. Session, poll and window threads loop over a shared MIX_STATE until
 * bStop is set, reporting through Check. Meanwhile the calling thread closes the dialogs of the
 * window threads, sets bStop when the time is up and goes on closing until those threads end or
 * their time runs out. It then joins the threads and copies the results.
 */
#include "tests/support/ThreadMix.h"

#include <cstring>
#include <initializer_list>
#include <memory>

#include "foundation/Handle.h"
#include "foundation/Thread.h"
#include "window/WindowIds.h"

namespace {

const DWORD kCloseAfterMs = 150;   // a dialog lives this long before the closer closes it
const DWORD kWorkerEndMs = 10000;  // session threads and pollers end within this after the stop
const DWORD kWindowEndMs = 20000;  // window threads, whose last window the closer still closes
const size_t kReportsPerKind = 3;  // unexpected results kept of each export

// What the threads share. On the heap, and let go only when every thread has
// ended: a thread that runs on past its bound must not write into freed memory.
struct MIX_STATE {
    HOST_EXPORTS pr;
    THREAD_MIX_PRINTER printer;
    volatile LONG bStop = 0;
    volatile LONG nSessionRounds = 0;
    volatile LONG nPolls = 0;
    volatile LONG nWindows = 0;
    CCriticalSection lock;  // guards unexpected
    std::vector<std::string> unexpected;

    bool Stopped() const { return bStop != 0; }

    // An expected result returns before the lock is taken, so it does not hold up the other
    // threads. The rest are counted by the name a line starts with, so the fourth for PrGetStatus
    // is dropped; a name that begins with another one would use up that one's share.
    void Check(const char* name, int result, bool expected) {
        if (expected) return;
        CLock hold(lock);
        size_t same = 0;
        for (const std::string& line : unexpected) same += line.compare(0, strlen(name), name) == 0;
        if (same < kReportsPerKind) unexpected.push_back(std::string(name) + " returned " + std::to_string(result));
    }
    void CheckIn(const char* name, int result, std::initializer_list<int> codes) {
        bool found = false;
        for (int code : codes) found = found || code == result;
        Check(name, result, found);
    }
};

void SessionLoop(MIX_STATE& s) {
    const THREAD_MIX_PRINTER& p = s.printer;
    while (!s.Stopped()) {
        // Session threads run against each other, so 0 and 1 are both accepted: another thread may
        // have ended or started the session in between. A round leaves its session for the next
        // MonitoringEnd.
        s.CheckIn("PrMonitoringEnd", s.pr.MonitoringEnd(), {0, 1});
        s.CheckIn("PrMonitoringStart",
                  s.pr.MonitoringStart(0, p.pszPrinter, p.pszDriver, p.pszPrinter, p.pszProfile, nullptr, "PWRES.DLL",
                                       nullptr),
                  {0, 1});
        DWORD mainId = 0, subId = 0;
        s.CheckIn("PrGetChannel", s.pr.GetChannel(&mainId, &subId), {0, 1});
        int network = -1;
        const int interval = s.pr.GetTimerValue(mainId ? mainId : 4, &network);
        s.Check("PrGetTimerValue", interval, interval == -1 || interval > 0);
        InterlockedIncrement(&s.nSessionRounds);
    }
}

void PollLoop(MIX_STATE& s) {
    while (!s.Stopped()) {
        int notify = 0, sound = 0, printState = 0, statusNo = 0, notifyClass = 0;
        s.CheckIn("PrGetStatus", s.pr.GetStatus(0, &notify, &sound, &printState, &statusNo, &notifyClass), {1, 0, -1});
        int size = 0;
        s.CheckIn("PrGetDeviceID", s.pr.GetDeviceID(nullptr, &size), {1});
        InterlockedIncrement(&s.nPolls);
    }
}

void WindowLoop(MIX_STATE& s) {
    const THREAD_MIX_PRINTER& p = s.printer;
    // The stop is looked at between calls, so a window open at that moment has to be closed before
    // this thread can end; RunThreadMix keeps closing dialogs for that reason.
    while (!s.Stopped()) {
        s.CheckIn("PrStartView",
                  s.pr.StartView(REQUEST_DETAIL, p.pszPrinter, p.pszDriver, p.pszPrinter, p.pszProfile, p.pszSetupFile,
                                 "PWRES.DLL", nullptr, 0),
                  {0, 1});
        InterlockedIncrement(&s.nWindows);
        // A window that handed over ends at once: give the others a turn.
        Sleep(10);
    }
}

struct SEEN_DIALOG {
    HWND hWnd;
    DWORD dwFirstSeen;
};

struct CLOSER_PASS {
    std::vector<SEEN_DIALOG>* pSeen;
    DWORD dwNow;
};

BOOL CALLBACK CloseDialog(HWND hwnd, LPARAM param) {
    CLOSER_PASS* pass = reinterpret_cast<CLOSER_PASS*>(param);
    char name[16] = "";
    GetClassNameA(hwnd, name, sizeof name);
    if (strcmp(name, "#32770") != 0) return TRUE;
    for (SEEN_DIALOG& seen : *pass->pSeen) {
        if (seen.hWnd != hwnd) continue;
        // Posted, so that a busy dialog cannot block the closer. The unsigned difference holds
        // across the wrap of GetTickCount: first seen at 0xFFFFFFF0 and now at 0x90 gives 160,
        // past the 150 wait. A dialog still open at the next pass gets another WM_CLOSE.
        if (pass->dwNow - seen.dwFirstSeen >= kCloseAfterMs) PostMessageA(hwnd, WM_CLOSE, 0, 0);
        return TRUE;
    }
    pass->pSeen->push_back(SEEN_DIALOG{hwnd, pass->dwNow});
    return TRUE;
}

}  // namespace

THREAD_MIX_RESULT RunThreadMix(const HOST_EXPORTS& pr, const THREAD_MIX_PRINTER& printer, const THREAD_MIX& mix) {
    MIX_STATE* state = new MIX_STATE;
    state->pr = pr;
    state->printer = printer;
    MIX_STATE& s = *state;
    THREAD_MIX_RESULT result = {0, 0, 0, {}};

    std::vector<std::unique_ptr<CThread>> workers, windows;
    auto Launch = [&](std::vector<std::unique_ptr<CThread>>& into, void (*loop)(MIX_STATE&)) {
        std::unique_ptr<CThread> thread(new CThread);
        // The thread gets the pointer by value, so it stays usable if the thread outlives this
        // call. A failed start is reported and the mix runs on with the threads that did start.
        if (!thread->Start([state, loop] { loop(*state); }))
            s.Check("starting a thread", 0, false);
        else
            into.push_back(std::move(thread));
    };
    for (int i = 0; i < mix.nSessionThreads; ++i) Launch(workers, SessionLoop);
    for (int i = 0; i < mix.nPollers; ++i) Launch(workers, PollLoop);
    for (int i = 0; i < (pr.StartView ? mix.nWindowThreads : 0); ++i) Launch(windows, WindowLoop);

    // The closer runs on this thread until the window threads have ended.
    std::vector<SEEN_DIALOG> seen;
    const DWORD start = GetTickCount();
    bool stopped = false;
    for (;;) {
        const DWORD now = GetTickCount();
        if (!stopped && now - start >= mix.dwMs) {
            InterlockedExchange(&s.bStop, 1);
            stopped = true;
        }
        bool running = false;
        CLOSER_PASS pass = {&seen, now};
        for (const std::unique_ptr<CThread>& window : windows) {
            if (WaitForSingleObject(window->Handle(), 0) == WAIT_TIMEOUT) running = true;
            EnumThreadWindows(window->Id(), CloseDialog, reinterpret_cast<LPARAM>(&pass));
        }
        // Goes backwards because erase moves the later entries down. Dead handles must go: Windows
        // may reuse the value for a new dialog, which would then be closed by the old one's time.
        for (size_t i = seen.size(); i-- > 0;)
            if (!IsWindow(seen[i].hWnd)) seen.erase(seen.begin() + static_cast<long>(i));
        // With dwMs 2000 the stop comes at about 2000 ms and the window threads have until 22000
        // ms; with no window threads the loop ends on the pass that sets the stop.
        if (stopped && (!running || now - start >= mix.dwMs + kWindowEndMs)) break;
        Sleep(20);
    }

    bool allEnded = true;
    for (std::unique_ptr<CThread>& window : windows) {
        if (window->Join(0)) continue;
        allEnded = false;
        s.Check("window thread did not end, thread", static_cast<int>(window->Id()), false);
    }
    for (std::unique_ptr<CThread>& worker : workers) {
        if (worker->Join(kWorkerEndMs)) continue;
        allEnded = false;
        s.Check("session or poll thread did not end, thread", static_cast<int>(worker->Id()), false);
    }

    result.nSessionRounds = static_cast<unsigned long>(s.nSessionRounds);
    result.nPolls = static_cast<unsigned long>(s.nPolls);
    result.nWindows = static_cast<unsigned long>(s.nWindows);
    {
        // A thread that did not end may still be adding lines, so the copy needs the lock.
        CLock hold(s.lock);
        result.unexpected = s.unexpected;
    }
    if (allEnded) delete state;
    return result;
}
