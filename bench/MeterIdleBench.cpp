// What the progress meter's worker costs while it has a job listed that the
// provider does not report yet: it must wait, not spin. Side by side in one run:
// the worker's processor time over a stretch of wall time, and a thread that
// spins for the same stretch (the most a thread can take).
#include <windows.h>

#include <cstdio>
#include <string>

#include "foundation/Thread.h"
#include "progress/ProgressMeter.h"
#include "sim/SimDefs.h"
#include "sim/SimWorld.h"

namespace {

const DWORD kStretchMs = 6000;

ULONGLONG ThreadCpu100ns(HANDLE thread) {
    FILETIME created, ended, kernel, user;
    if (!GetThreadTimes(thread, &created, &ended, &kernel, &user)) return 0;
    const ULONGLONG k = (static_cast<ULONGLONG>(kernel.dwHighDateTime) << 32) | kernel.dwLowDateTime;
    const ULONGLONG u = (static_cast<ULONGLONG>(user.dwHighDateTime) << 32) | user.dwLowDateTime;
    return k + u;
}

volatile LONG g_spin = 1;
unsigned __stdcall Spin(void*) {
    volatile unsigned long n = 0;
    while (g_spin) ++n;
    return 0;
}

}  // namespace

int main() {
    // A scenario whose queue stays empty: the listed job never comes.
    char dir[MAX_PATH];
    GetTempPathA(sizeof dir, dir);
    const std::string scenario = std::string(dir) + "meter_idle_bench.txt";
    SimWriteScenario(scenario.c_str(), "[Printer]\nName = BenchPrinter\n");
    SetEnvironmentVariableA(SIM_SCENARIO_ENV, scenario.c_str());

    double workerShare = 0;
    bool alive = false;
    {
        CProgressMeter meter;
        meter.SetPrinter("BenchPrinter", "BenchPrinter");
        meter.SetOption(METER_OPT_AUTOCLEAR, kWindowAutoClear);
        meter.AddJob(4242, 1);
        HANDLE worker = OpenThread(THREAD_QUERY_INFORMATION, FALSE, meter.GetWorkerThreadId());
        Sleep(500);
        const ULONGLONG before = worker ? ThreadCpu100ns(worker) : 0;
        Sleep(kStretchMs);
        const ULONGLONG after = worker ? ThreadCpu100ns(worker) : 0;
        alive = meter.IsWorking() && meter.GetJobCount() == 1;
        if (worker) CloseHandle(worker);
        workerShare = (after - before) / (kStretchMs * 10000.0);
    }

    CThread spinner;
    spinner.Start(&Spin, nullptr);
    Sleep(500);
    const ULONGLONG before = ThreadCpu100ns(spinner.Handle());
    Sleep(kStretchMs);
    const ULONGLONG after = ThreadCpu100ns(spinner.Handle());
    InterlockedExchange(&g_spin, 0);
    spinner.Join(INFINITE);
    const double spinShare = (after - before) / (kStretchMs * 10000.0);

    printf("meter worker with a job the provider does not report, over %lu ms:\n", kStretchMs);
    printf("  worker still following the job at the end: %s\n", alive ? "yes" : "NO (the figure means nothing)");
    printf("  worker processor time / wall time: %.5f\n", workerShare);
    printf("  spinning thread (baseline):        %.5f\n", spinShare);
    printf("  worker / spinning thread:          %.5f\n", spinShare > 0 ? workerShare / spinShare : 0.0);
    DeleteFileA(scenario.c_str());
    return 0;
}
