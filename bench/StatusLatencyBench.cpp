// How soon a printer's status change reaches a real status window's status
// text: from the moment the scenario file is rewritten (the printer changes)
// to the moment the window's text shows the new status, through the simulated
// library's WM_ZBAPI_STATUS and the window's status read. The window runs as a
// host runs it (PrStartView on a thread of its own), its polling interval far
// longer than the changes, so that only the notification brings them. Run
// twice in one run: with the library's watcher waiting for file change
// notifications, and with it looking every 50 ms as it once did (the baseline).
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/Clock.h"
#include "bench/ViewThread.h"
#include "link/BidiApi.h"
#include "resources/DetailIds.h"
#include "sim/SimBidi.h"
#include "sim/SimWorld.h"

namespace {

const char kPrinter[] = "Latency Printer";
const char kDriver[] = "VESKA PX-L";
const char kProfile[] = "PX-L";
const char kScenarioPath[] = "C:\\Printwatch\\Latency\\latency.scn";
const char kSetupFile[] = "C:\\Printwatch\\Latency\\PX-L.ini";
const int kChanges = 30;

// Status 1 (text 3004) and status 5 (text 3012).
const char kReady[] = "@BDC ST\\r\\nST:04;\\f";
const char kPaperOut[] = "@BDC ST\\r\\nST:00;ER:06;\\f";
const UINT kReadyText = 3004;
const UINT kPaperOutText = 3012;

std::string Scenario(const char* reply) {
    return std::string(
               "[World]\n"
               "SetupDir = C:\\Printwatch\\Latency\\\n"
               "[Printer]\n"
               "Name = Latency Printer\n"
               "Driver = VESKA PX-L\n"
               "Profile = PX-L\n"
               "DeviceID = MFG:VESKA;MDL:PX-L;\n"
               "Channel = 0x00000004, 0x0007\n"
               "Channel = 0x10000005, 0x0003\n"
               "Status = ") +
           reply + "\n";
}

std::string StatusText(HWND window) {
    char text[256] = "";
    DWORD_PTR got = 0;
    SendMessageTimeoutA(GetDlgItem(window, IDC_STATUS_TEXT), WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text),
                        SMTO_BLOCK, 1000, &got);
    return text;
}

// Waits until the window shows `wanted`; the ms it took, or -1 after 5 s.
double WaitForText(HWND window, const std::string& wanted, double from) {
    while (ClockMilliseconds() - from < 5000) {
        if (StatusText(window) == wanted) return ClockMilliseconds() - from;
        Sleep(0);
    }
    return -1;
}

struct FIGURES {
    double median;
    double max;
    int missed;
};

// One window over the printer, kChanges changes timed; a failure gives missed > 0.
FIGURES Measure(PFN_PrStartView startView, HMODULE resources, bool poll) {
    FIGURES figures = {0, 0, kChanges};
    SetEnvironmentVariableA(SIM_WATCH_POLL_ENV, poll ? "1" : nullptr);
    char readyText[256], paperOutText[256];
    LoadStringA(resources, kReadyText, readyText, sizeof readyText);
    LoadStringA(resources, kPaperOutText, paperOutText, sizeof paperOutText);
    SimWriteScenario(kScenarioPath, Scenario(kReady).c_str());

    VIEW_THREAD view = {startView, kPrinter, kDriver, kProfile, kSetupFile, 0};
    HANDLE thread = StartViewThread(&view);
    if (!thread) return figures;
    HWND window = WaitForThreadDialog(view.dwThreadId, IDC_STATUS_TEXT, 5000);
    std::vector<double> latencies;
    if (window && WaitForText(window, readyText, ClockMilliseconds()) >= 0) {
        figures.missed = 0;
        for (int i = 0; i < kChanges; ++i) {
            // Away from any phase of a polling watcher.
            Sleep(20 + (i * 37) % 50);
            const bool toPaperOut = i % 2 == 0;
            const double start = ClockMilliseconds();
            SimWriteScenario(kScenarioPath, Scenario(toPaperOut ? kPaperOut : kReady).c_str());
            const double took = WaitForText(window, toPaperOut ? paperOutText : readyText, start);
            if (took < 0)
                ++figures.missed;
            else
                latencies.push_back(took);
        }
    }
    if (window) PostMessageA(window, WM_CLOSE, 0, 0);
    WaitForSingleObject(thread, 10000);
    CloseHandle(thread);
    if (latencies.empty()) return figures;
    if (GetEnvironmentVariableA("PW_BENCH_VERBOSE", nullptr, 0)) {
        for (double l : latencies) printf(" %.1f", l);
        printf("\n");
    }
    std::sort(latencies.begin(), latencies.end());
    figures.median = latencies[latencies.size() / 2];
    figures.max = latencies.back();
    return figures;
}

// The library's own part: from the rewrite to its WM_ZBAPI_STATUS at a window
// of this thread.
FIGURES MeasureNotice(bool poll) {
    FIGURES figures = {0, 0, kChanges};
    SetEnvironmentVariableA(SIM_WATCH_POLL_ENV, poll ? "1" : nullptr);
    SimWriteScenario(kScenarioPath, Scenario(kReady).c_str());
    HMODULE zbapi = LoadLibraryA("ZBAPI.DLL");
    auto proc = [&](const char* name) { return reinterpret_cast<void*>(GetProcAddress(zbapi, name)); };
    auto init = reinterpret_cast<PFN_ZBInitialize>(proc("ZBInitialize"));
    auto release = reinterpret_cast<PFN_ZBRelease>(proc("ZBRelease"));
    auto open = reinterpret_cast<PFN_ZBOpenChannel>(proc("ZBOpenChannel"));
    auto close = reinterpret_cast<PFN_ZBCloseChannel>(proc("ZBCloseChannel"));
    auto setOption = reinterpret_cast<PFN_ZBSetOption>(proc("ZBSetOption"));
    HWND window = CreateWindowExA(0, "STATIC", "notice", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    if (!zbapi || !init || !release || !open || !close || !setOption || !window || init() != 0) return figures;
    const int handle = open(1, kPrinter, 0x00000004);
    DWORD value = static_cast<DWORD>(reinterpret_cast<UINT_PTR>(window));
    std::vector<double> latencies;
    if (handle > 0 && setOption(handle, ZB_OPTION_STATUS_WINDOW, &value) == 0) {
        figures.missed = 0;
        for (int i = 0; i < kChanges; ++i) {
            Sleep(20 + (i * 37) % 50);
            MSG msg;
            while (PeekMessageA(&msg, window, 0, 0, PM_REMOVE)) {}
            const double start = ClockMilliseconds();
            SimWriteScenario(kScenarioPath, Scenario(i % 2 == 0 ? kPaperOut : kReady).c_str());
            double took = -1;
            while (ClockMilliseconds() - start < 5000 && took < 0) {
                if (PeekMessageA(&msg, window, 0x402, 0x402, PM_REMOVE))
                    took = ClockMilliseconds() - start;
                else
                    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_POSTMESSAGE);
            }
            if (took < 0)
                ++figures.missed;
            else
                latencies.push_back(took);
        }
        close(handle);
    }
    release();
    DestroyWindow(window);
    FreeLibrary(zbapi);
    if (latencies.empty()) return figures;
    std::sort(latencies.begin(), latencies.end());
    figures.median = latencies[latencies.size() / 2];
    figures.max = latencies.back();
    return figures;
}

}  // namespace

int main() {
    CreateDirectoryA("C:\\Printwatch", nullptr);
    CreateDirectoryA("C:\\Printwatch\\Latency", nullptr);
    if (SimWriteScenario(kScenarioPath, Scenario(kReady).c_str()) != 0 || SimApplyWorld(kScenarioPath) != 0) {
        printf("cannot set up the simulated printer: %s\n", SimLastError());
        return 1;
    }
    HMODULE library = LoadLibraryA("V_PMON02.DLL");
    HMODULE resources = LoadLibraryA("PWRES.DLL");
    PFN_PrStartView startView = StartViewOf(library);
    if (!startView || !resources) {
        printf("the library did not load\n");
        return 1;
    }
    const FIGURES notified = Measure(startView, resources, false);
    const FIGURES polled = Measure(startView, resources, true);
    const FIGURES noticed = MeasureNotice(false);
    const FIGURES noticedPolling = MeasureNotice(true);
    SimClearWorld();
    if (notified.missed || polled.missed || noticed.missed || noticedPolling.missed) {
        printf("status changes not shown: %d notified, %d polled; not posted: %d notified, %d polled\n",
               notified.missed, polled.missed, noticed.missed, noticedPolling.missed);
        return 1;
    }
    printf("status change to status text, %d changes (ms):\n", kChanges);
    printf("  file change notification:  median %6.1f  max %6.1f\n", notified.median, notified.max);
    printf("  baseline, 50 ms polling:   median %6.1f  max %6.1f\n", polled.median, polled.max);
    printf("  ratio notified / polled:   median %6.2f  max %6.2f\n", notified.median / polled.median,
           notified.max / polled.max);
    printf("the library's own notice, rewrite to WM_ZBAPI_STATUS (ms):\n");
    printf("  file change notification:  median %6.1f  max %6.1f\n", noticed.median, noticed.max);
    printf("  baseline, 50 ms polling:   median %6.1f  max %6.1f\n", noticedPolling.median, noticedPolling.max);
    FreeLibrary(resources);
    FreeLibrary(library);
    return 0;
}
