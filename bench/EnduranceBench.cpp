// A long session of a printer driver's host with the status window open, sped
// up: the host polls the simulated printer every 10 ms (PrGetDeviceID and
// PrGetStatus, as the demo host does), and the printer goes through a cycle
// again and again: ready, printing with a job that the host announces to the
// window by its request block (PrStartView 3), which stops for a wait notice
// that the host answers (close or cancel, by turns), ink low, paper out until
// the host presses the window's Resume button, ready. Each cycle rewrites the
// scenario with a new job, which restarts the printer's timeline.
//
// At the start, at the end and a few times between, always at the end of a
// cycle (printer ready, no job, no notice: the same state each time), it prints
// what the process holds: private memory, the busy blocks of its heaps
// (HeapWalk), its kernel handles (GetProcessHandleCount), its GDI and USER
// objects (GetGuiResources) and its threads. A figure the system does not give
// is reported as such, with what this program measures in its place where it
// can (handle values probed one by one, the process's windows counted). At the
// end each judged figure is compared with the warm-up point.
//
// PW_ENDURANCE_TICKS sets the number of polls (default 100000, about 17 min
// and more); the run goes on to the end of the cycle that reaches it.
#include <windows.h>

#include <psapi.h>
#include <tlhelp32.h>
#include <winspool.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/ViewThread.h"
#include "exports/ExportTypes.h"
#include "resources/DetailIds.h"
#include "resources/ProgressIds.h"
#include "sim/SimWorld.h"
#include "tools/host/JobAnnouncement.h"
#include "window/WindowIds.h"

namespace {

const char kPrinter[] = "Endurance PX";
const char kDriver[] = "VESKA PX-E";
const char kProfile[] = "PX-E";
const char kScenarioPath[] = "C:\\Printwatch\\Endurance\\endurance.scn";
const char kSetupFile[] = "C:\\Printwatch\\Endurance\\PX-E.ini";
const char kResources[] = "PWRES.DLL";

const DWORD kPollMs = 10;
const unsigned long kDefaultTicks = 100000;
const unsigned long kWarmUpTicks = 5000;
// The host looks at the window every this many polls (250 ms, as the demo).
const unsigned long kLookEvery = 25;
// A cycle ends this long after the Resume press (the recovery's reply comes
// after 1 s, the window's next status tick within another second).
const DWORD kSettleMs = 2500;
// A cycle that has not ended by then is reported and the next one begins.
const DWORD kCycleLimitMs = 60000;
const DWORD kFirstJobId = 100;

// What "flat" allows between the warm-up point and the end.
const long long kFlatPrivateBytes = 1024 * 1024;
const long long kFlatHeapBlocks = 64;
const long long kFlatHeapBytes = 256 * 1024;
const long long kFlatHandles = 4;
const long long kFlatGuiObjects = 4;
const long long kFlatWindows = 0;
const long long kFlatThreads = 1;

std::string CycleScenario(DWORD jobId) {
    char job[512];
    snprintf(job, sizeof job,
             "[Job]\n"
             "Printer = Endurance PX\n"
             "JobId = %lu\n"
             "Document = Endurance %lu.doc\n"
             "Settings = 1, 1, 9\n"
             "Pages = 3\n"
             "Progress = 100\n"
             "Start = 500\n"
             "Duration = 2000\n"
             "Wait = 500, 0x00000004\n",
             static_cast<unsigned long>(jobId), static_cast<unsigned long>(jobId));
    return std::string(
               "[World]\n"
               "SetupDir = C:\\Printwatch\\Endurance\\\n"
               "ReceiveWait = 300\n"
               "[Printer]\n"
               "Name = Endurance PX\n"
               "Type = 1\n"
               "Driver = VESKA PX-E\n"
               "Profile = PX-E\n"
               "LocalMonitoringTimer = 1\n"
               "DeviceID = MFG:VESKA;CMD:ESCPL2,BDC;MDL:PX-E;CLS:PRINTER;\n"
               "Channel = 0x00000004, 0x0007\n"
               "Channel = 0x10010003, 0x0003\n"
               "Channel = 0x10000005, 0x0003\n"
               "Default = SoundNotifyEnable=1\n"
               "Default = ITEMNUM=4\n"
               "Default = ITEM012=1\n"
               "Default = ITEM011=1\n"
               "Default = ITEM009=1\n"
               "Default = ITEM501=0\n"
               "Step = 500, status, @BDC ST\\r\\nST:04;IQ:4B3C50645A4664;\\f\n"
               "Step = 5000, printing, @BDC ST\\r\\nST:03;IQ:4B3C50645A4664;\\f\n"
               "Step = 500, status, @BDC ST\\r\\nST:04;WR:10;IQ:083C50645A4664;\\f\n"
               "Step = until pe|rs, status, @BDC ST\\r\\nST:00;ER:06;WR:10;IQ:083C50645A4664;\\f\n"
               "Reply = pe, 1000, pe:01:\n"
               "Reply = rs, 1000, rs:01:\n"
               "Step = 0, status, @BDC ST\\r\\nST:04;IQ:4B3C50645A4664;\\f\n") +
           job;
}

// ---- What the process holds ----

struct FIGURES {
    SIZE_T privateBytes = 0;
    bool privateFromCounters = false;  // PrivateUsage; else committed private regions (VirtualQuery)
    bool heapsWalked = false;
    DWORD heaps = 0;
    long long heapBlocks = 0;
    long long heapBytes = 0;
    bool handleCountGiven = false;  // GetProcessHandleCount succeeded with a count above 0
    BOOL handleCountResult = FALSE;
    DWORD handleCount = 0;
    DWORD handleCountError = 0;
    DWORD probedHandles = 0;  // handle values that GetHandleInformation takes
    bool gdiGiven = false, userGiven = false;
    DWORD gdi = 0, user = 0;
    DWORD gdiError = 0, userError = 0;
    DWORD windows = 0;       // the process's windows, top-level and child
    long long threads = -1;  // the process's threads (a Toolhelp snapshot); -1 when none is made
};

SIZE_T PrivateBytes(bool* fromCounters) {
    PROCESS_MEMORY_COUNTERS_EX counters = {};
    counters.cb = sizeof counters;
    if (GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                             sizeof counters) &&
        counters.PrivateUsage) {
        *fromCounters = true;
        return counters.PrivateUsage;
    }
    *fromCounters = false;
    SIZE_T total = 0;
    MEMORY_BASIC_INFORMATION region;
    const char* address = nullptr;
    while (VirtualQuery(address, &region, sizeof region) == sizeof region) {
        if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) total += region.RegionSize;
        const char* next = static_cast<const char*>(region.BaseAddress) + region.RegionSize;
        if (next <= address) break;
        address = next;
    }
    return total;
}

// Busy blocks of every heap of the process. Each heap is locked while it is
// walked, so that the other threads' allocations wait instead of changing it.
bool WalkHeaps(DWORD* heaps, long long* blocks, long long* bytes) {
    std::vector<HANDLE> list(64);
    DWORD count = GetProcessHeaps(static_cast<DWORD>(list.size()), list.data());
    if (count > list.size()) {
        list.resize(count + 16);
        count = GetProcessHeaps(static_cast<DWORD>(list.size()), list.data());
    }
    if (count == 0 || count > list.size()) return false;
    *heaps = count;
    *blocks = 0;
    *bytes = 0;
    bool complete = true;
    for (DWORD i = 0; i < count; ++i) {
        const bool locked = HeapLock(list[i]) != FALSE;
        PROCESS_HEAP_ENTRY entry = {};
        entry.lpData = nullptr;
        while (HeapWalk(list[i], &entry)) {
            if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) {
                ++*blocks;
                *bytes += entry.cbData;
            }
        }
        if (GetLastError() != ERROR_NO_MORE_ITEMS) complete = false;
        if (locked) HeapUnlock(list[i]);
    }
    return complete;
}

// Handle values are multiples of 4; a value is in use when GetHandleInformation
// takes it. The probe stops after a long run of free values.
DWORD ProbeHandles() {
    DWORD found = 0, freeRun = 0;
    for (ULONG_PTR value = 4; value < 0x100000 && freeRun < 4096; value += 4) {
        DWORD flags = 0;
        if (GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags)) {
            ++found;
            freeRun = 0;
        } else {
            ++freeRun;
        }
    }
    return found;
}

BOOL CALLBACK CountChild(HWND, LPARAM param) {
    ++*reinterpret_cast<DWORD*>(param);
    return TRUE;
}

BOOL CALLBACK CountTopLevel(HWND hwnd, LPARAM param) {
    DWORD process = 0;
    GetWindowThreadProcessId(hwnd, &process);
    if (process != GetCurrentProcessId()) return TRUE;
    ++*reinterpret_cast<DWORD*>(param);
    EnumChildWindows(hwnd, CountChild, param);
    return TRUE;
}

long long ThreadCount() {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return -1;
    long long count = 0;
    THREADENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
        if (entry.th32OwnerProcessID == GetCurrentProcessId()) ++count;
    CloseHandle(snapshot);
    return count;
}

FIGURES Measure() {
    FIGURES f;
    f.privateBytes = PrivateBytes(&f.privateFromCounters);
    f.heapsWalked = WalkHeaps(&f.heaps, &f.heapBlocks, &f.heapBytes);
    SetLastError(0);
    f.handleCountResult = GetProcessHandleCount(GetCurrentProcess(), &f.handleCount);
    f.handleCountError = GetLastError();
    f.handleCountGiven = f.handleCountResult && f.handleCount > 0;
    f.probedHandles = ProbeHandles();
    SetLastError(0);
    f.gdi = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    f.gdiError = GetLastError();
    f.gdiGiven = f.gdi > 0;
    SetLastError(0);
    f.user = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
    f.userError = GetLastError();
    f.userGiven = f.user > 0;
    EnumWindows(CountTopLevel, reinterpret_cast<LPARAM>(&f.windows));
    f.threads = ThreadCount();
    return f;
}

void PrintHeader() {
    printf("  %-9s %7s %6s %8s  %10s %9s %9s  %7s %6s  %5s %5s  %7s %7s\n", "point", "ticks", "cycles", "seconds",
           "private KB", "heap blks", "heap KB", "handles", "probed", "GDI", "USER", "windows", "threads");
}

std::string Given(bool given, unsigned long value) { return given ? std::to_string(value) : std::string("n/a"); }

void PrintFigures(const char* point, unsigned long ticks, unsigned long cycles, double seconds, const FIGURES& f) {
    printf("  %-9s %7lu %6lu %8.1f  %10lu %9s %9s  %7s %6lu  %5s %5s  %7lu %7s\n", point, ticks, cycles, seconds,
           static_cast<unsigned long>(f.privateBytes / 1024),
           f.heapsWalked ? std::to_string(f.heapBlocks).c_str() : "n/a",
           f.heapsWalked ? std::to_string(f.heapBytes / 1024).c_str() : "n/a",
           Given(f.handleCountGiven, f.handleCount).c_str(), static_cast<unsigned long>(f.probedHandles),
           Given(f.gdiGiven, f.gdi).c_str(), Given(f.userGiven, f.user).c_str(), static_cast<unsigned long>(f.windows),
           f.threads >= 0 ? std::to_string(f.threads).c_str() : "n/a");
    fflush(stdout);
}

// How the system gave each figure, said once.
void PrintSources(const FIGURES& f) {
    printf("sources of the figures in this run:\n");
    printf("  private KB: %s\n", f.privateFromCounters
                                     ? "GetProcessMemoryInfo PrivateUsage"
                                     : "GetProcessMemoryInfo gives no PrivateUsage (0) here: the committed private "
                                       "regions summed with VirtualQuery instead");
    printf("  heap blks, heap KB: %s\n",
           f.heapsWalked ? "busy entries of every heap of GetProcessHeaps, each walked with HeapWalk under HeapLock"
                         : "HeapWalk did not walk every heap to its end here: not measured");
    if (f.handleCountGiven)
        printf("  handles: GetProcessHandleCount\n");
    else if (f.handleCountResult)
        printf("  handles: GetProcessHandleCount succeeds with a count of 0 here: not supported, n/a\n");
    else
        printf("  handles: GetProcessHandleCount fails here (error %lu): n/a\n",
               static_cast<unsigned long>(f.handleCountError));
    printf("  probed: handle values 4, 8, ... that GetHandleInformation takes (this program's own count)\n");
    if (f.gdiGiven)
        printf("  GDI: GetGuiResources GR_GDIOBJECTS\n");
    else
        printf(
            "  GDI: GetGuiResources GR_GDIOBJECTS answers 0 here (error %lu): not supported, n/a; no other "
            "count is made\n",
            static_cast<unsigned long>(f.gdiError));
    if (f.userGiven)
        printf("  USER: GetGuiResources GR_USEROBJECTS\n");
    else
        printf(
            "  USER: GetGuiResources GR_USEROBJECTS answers 0 here (error %lu): not supported, n/a; the "
            "windows column counts the process's windows instead\n",
            static_cast<unsigned long>(f.userError));
    printf("  windows: EnumWindows and EnumChildWindows, the windows of this process\n");
    printf("  threads: %s\n",
           f.threads >= 0 ? "the process's threads in a CreateToolhelp32Snapshot" : "no Toolhelp snapshot here: n/a");
}

// ---- The host's side: the window, its buttons, the job ----

using EXPORTS = HOST_EXPORTS;

bool IsDialog(HWND hwnd) {
    char name[16] = "";
    GetClassNameA(hwnd, name, sizeof name);
    return strcmp(name, "#32770") == 0;
}

// The status window: the thread's dialog that is not the wait notice.
BOOL CALLBACK FindStatusWindow(HWND hwnd, LPARAM param) {
    if (!IsDialog(hwnd) || GetDlgItem(hwnd, IDC_WAIT_NOTICE)) return TRUE;
    *reinterpret_cast<HWND*>(param) = hwnd;
    return FALSE;
}

BOOL CALLBACK FindNotice(HWND hwnd, LPARAM param) {
    if (!IsDialog(hwnd) || !GetDlgItem(hwnd, IDC_WAIT_NOTICE) || !IsWindowVisible(hwnd)) return TRUE;
    *reinterpret_cast<HWND*>(param) = hwnd;
    return FALSE;
}

// The sub button of whichever view holds it, a visible one first.
BOOL CALLBACK FindSub(HWND hwnd, LPARAM param) {
    char name[16] = "";
    GetClassNameA(hwnd, name, sizeof name);
    if (GetDlgCtrlID(hwnd) != IDC_SUB_BTN || lstrcmpiA(name, "Button") != 0) return TRUE;
    HWND* found = reinterpret_cast<HWND*>(param);
    if (!*found || IsWindowVisible(hwnd)) *found = hwnd;
    return !IsWindowVisible(hwnd);
}

HWND StatusWindow(DWORD threadId) {
    HWND window = nullptr;
    EnumThreadWindows(threadId, FindStatusWindow, reinterpret_cast<LPARAM>(&window));
    return window;
}

HWND WaitNotice(DWORD threadId) {
    HWND notice = nullptr;
    EnumThreadWindows(threadId, FindNotice, reinterpret_cast<LPARAM>(&notice));
    return notice;
}

HWND SubButton(HWND window) {
    HWND button = nullptr;
    if (window) EnumChildWindows(window, FindSub, reinterpret_cast<LPARAM>(&button));
    return button;
}

// Whether the window's progress view shows a job.
bool ShowsJob(HWND window) {
    if (!window || !IsWindowVisible(window)) return false;
    HWND document = GetDlgItem(window, IDC_PROGRESS_DOCUMENT);
    char text[256] = "";
    if (document) GetWindowTextA(document, text, sizeof text);
    return document && IsWindowVisible(document) && text[0] != '\0';
}

bool IsJobSpooled(DWORD jobId) {
    HANDLE printer = nullptr;
    if (!OpenPrinterA(const_cast<char*>(kPrinter), &printer, nullptr)) return false;
    DWORD needed = 0;
    GetJobA(printer, jobId, 1, nullptr, 0, &needed);
    ClosePrinter(printer);
    return needed != 0;
}

// A click as a user gives it, bounded like the demo host's.
bool Click(HWND button) {
    DWORD_PTR answer = 0;
    return SendMessageTimeoutA(button, BM_CLICK, 0, 0, SMTO_ABORTIFHUNG, 10000, &answer) != 0;
}

// Starts `simworld play`, which holds the printing marker during the printing
// steps, in a process of its own, so that its work is not counted here.
bool StartMarkers(DWORD ms, PROCESS_INFORMATION* process) {
    char command[MAX_PATH + 64];
    snprintf(command, sizeof command, "simworld.exe play %s %lu", kScenarioPath, static_cast<unsigned long>(ms));
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    return CreateProcessA(nullptr, command, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, process) != FALSE;
}

// A figure judged at the end: how it is read from a point and whether the
// system gave it there.
struct JUDGED {
    const char* pszName;
    const char* pszUnit;
    long long nBound;
    long long (*pfnValue)(const FIGURES&);
    bool (*pfnGiven)(const FIGURES&);
};

bool Always(const FIGURES&) { return true; }

// clang-format off
const JUDGED kJudged[] = {
    {"private memory", "bytes", kFlatPrivateBytes,
     [](const FIGURES& f) { return static_cast<long long>(f.privateBytes); }, Always},
    {"heap blocks", "blocks", kFlatHeapBlocks,
     [](const FIGURES& f) { return f.heapBlocks; }, [](const FIGURES& f) { return f.heapsWalked; }},
    {"heap bytes", "bytes", kFlatHeapBytes,
     [](const FIGURES& f) { return f.heapBytes; }, [](const FIGURES& f) { return f.heapsWalked; }},
    {"kernel handles (GetProcessHandleCount)", "handles", kFlatHandles,
     [](const FIGURES& f) { return static_cast<long long>(f.handleCount); },
     [](const FIGURES& f) { return f.handleCountGiven; }},
    {"kernel handles (probed)", "handles", kFlatHandles,
     [](const FIGURES& f) { return static_cast<long long>(f.probedHandles); }, Always},
    {"GDI objects (GetGuiResources)", "objects", kFlatGuiObjects,
     [](const FIGURES& f) { return static_cast<long long>(f.gdi); }, [](const FIGURES& f) { return f.gdiGiven; }},
    {"USER objects (GetGuiResources)", "objects", kFlatGuiObjects,
     [](const FIGURES& f) { return static_cast<long long>(f.user); }, [](const FIGURES& f) { return f.userGiven; }},
    {"windows of the process", "windows", kFlatWindows,
     [](const FIGURES& f) { return static_cast<long long>(f.windows); }, Always},
    {"threads of the process", "threads", kFlatThreads,
     [](const FIGURES& f) { return f.threads; }, [](const FIGURES& f) { return f.threads >= 0; }},
};
// clang-format on

}  // namespace

int main() {
    setvbuf(stdout, nullptr, _IONBF, 0);
    unsigned long targetTicks = kDefaultTicks;
    char value[32] = "";
    if (GetEnvironmentVariableA("PW_ENDURANCE_TICKS", value, sizeof value) > 0)
        targetTicks = strtoul(value, nullptr, 10);
    if (targetTicks == 0) {
        printf("endurance: skipped (PW_ENDURANCE_TICKS=0)\n");
        return 0;
    }
    const unsigned long warmUpTicks = targetTicks / 4 < kWarmUpTicks ? targetTicks / 4 : kWarmUpTicks;

    CreateDirectoryA("C:\\Printwatch", nullptr);
    CreateDirectoryA("C:\\Printwatch\\Endurance", nullptr);
    DWORD jobId = kFirstJobId;
    if (SimWriteScenario(kScenarioPath, CycleScenario(jobId).c_str()) != 0 || SimApplyWorld(kScenarioPath) != 0) {
        printf("cannot set up the simulated printer: %s\n", SimLastError());
        return 1;
    }
    HMODULE library = LoadLibraryA("V_PMON02.DLL");
    EXPORTS pr = {};
    if (!library || ResolveHostExports(library, &pr) || !pr.StartView) {
        printf("the library or its exports did not load\n");
        return 1;
    }
    // The first job enters the queue half a second into the timeline.
    bool spooled = false;
    for (int i = 0; i < 50 && !spooled; ++i) {
        spooled = IsJobSpooled(jobId);
        if (!spooled) Sleep(100);
    }
    if (!spooled) {
        printf("the spooler does not list the scenario's job: run with our own winspool.drv (PW_WINE_SPOOLER=1)\n");
        return 1;
    }

    const FIGURES before = Measure();
    const DWORD markersMs = static_cast<DWORD>(targetTicks) * 30u + 600000u;
    PROCESS_INFORMATION markers = {};
    const bool markersRunning = StartMarkers(markersMs, &markers);

    VIEW_THREAD view = {pr.StartView, kPrinter, kDriver, kProfile, kSetupFile, 0};
    HANDLE viewThread = StartViewThread(&view);
    HWND window = nullptr;
    for (int i = 0; viewThread && i < 1000 && !window; ++i) {
        window = StatusWindow(view.dwThreadId);
        if (!window) Sleep(10);
    }
    if (!window) {
        printf("the status window did not open\n");
        return 1;
    }
    pr.SetRegDefaultValue(kPrinter, kDriver, kPrinter, kProfile, kSetupFile);
    if (pr.MonitoringStart(0, kPrinter, kDriver, kPrinter, kProfile, kSetupFile, kResources, nullptr) != 0) {
        printf("PrMonitoringStart failed\n");
        return 1;
    }
    DWORD mainId = 0, subId = 0;
    pr.GetChannel(&mainId, &subId);

    printf("endurance: status window (request %d) over the simulated printer, the host polling every %lu ms,\n",
           REQUEST_DETAIL, static_cast<unsigned long>(kPollMs));
    printf("  %lu ticks, warm-up point at the first cycle end after %lu ticks; each cycle: a job announced by its\n",
           targetTicks, warmUpTicks);
    printf("  request block with a wait notice (closed and cancelled by turns), paper out and the Resume button\n");
    printf("  printing marker: %s\n",
           markersRunning ? "held by simworld play (own process)" : "not held (no simworld)");

    const DWORD start = GetTickCount();
    FIGURES first = Measure();
    PrintSources(first);
    PrintHeader();
    PrintFigures("before", 0, 0, 0.0, before);
    PrintFigures("start", 0, 0, 0.0, first);

    FIGURES warm;
    std::vector<FIGURES> judgedPoints;  // from the warm-up point to the end
    bool haveWarm = false;
    unsigned long warmTicks = 0;
    unsigned long ticks = 0, cycles = 0, stuckCycles = 0, announced = 0, notices = 0, cancels = 0, presses = 0;
    unsigned long nextReport = targetTicks / 5;
    // The cycle's state.
    DWORD cycleStart = GetTickCount();
    bool jobAnnounced = false, jobSeen = false, pressed = false;
    DWORD pressedAt = 0;
    for (;;) {
        char deviceId[512] = "";
        int size = 0;
        pr.GetDeviceID(nullptr, &size);
        if (size > 0 && size < static_cast<int>(sizeof deviceId)) {
            size = sizeof deviceId;
            pr.GetDeviceID(deviceId, &size);
        }
        int notify = 0, sound = 0, printState = 0, statusNo = 0, notifyClass = 0;
        pr.GetStatus(0, &notify, &sound, &printState, &statusNo, &notifyClass);
        ++ticks;
        Sleep(kPollMs);
        if (ticks % kLookEvery != 0) continue;

        window = StatusWindow(view.dwThreadId);
        if (!window) {
            printf("the status window ended after %lu ticks\n", ticks);
            break;
        }
        if (!jobAnnounced && IsJobSpooled(jobId)) {
            std::vector<unsigned char> block = BuildJobBlock(jobId, 2);
            pr.StartView(3, kPrinter, kDriver, kPrinter, kProfile, kSetupFile, kResources, block.data(),
                         static_cast<DWORD>(block.size()));
            jobAnnounced = true;
            ++announced;
        }
        if (ShowsJob(window)) jobSeen = true;
        if (HWND notice = WaitNotice(view.dwThreadId)) {
            const int id = cycles % 2 ? IDC_WAIT_CANCEL_BTN : IDC_WAIT_CLOSE_BTN;
            HWND button = GetDlgItem(notice, id);
            if (button && IsWindowEnabled(button) && Click(button)) {
                if (id == IDC_WAIT_CANCEL_BTN)
                    ++cancels;
                else
                    ++notices;
            }
        }
        HWND sub = SubButton(window);
        if (!pressed && sub && IsWindowVisible(sub) && IsWindowEnabled(sub) && Click(sub)) {
            pressed = true;
            pressedAt = GetTickCount();
            ++presses;
        }
        const DWORD now = GetTickCount();
        const bool settled = pressed && now - pressedAt >= kSettleMs && jobAnnounced && !ShowsJob(window) &&
                             !WaitNotice(view.dwThreadId);
        const bool stuck = now - cycleStart >= kCycleLimitMs;
        if (!settled && !stuck) continue;
        if (stuck) {
            ++stuckCycles;
            printf("  cycle %lu did not end in %lu s (job announced %d, shown %d, Resume pressed %d)\n", cycles + 1,
                   static_cast<unsigned long>(kCycleLimitMs / 1000), jobAnnounced, jobSeen, pressed);
        }
        ++cycles;
        const double seconds = (now - start) / 1000.0;
        if (!haveWarm && ticks >= warmUpTicks) {
            warm = Measure();
            judgedPoints.push_back(warm);
            haveWarm = true;
            warmTicks = ticks;
            PrintFigures("warm-up", ticks, cycles, seconds, warm);
        } else if (ticks >= targetTicks) {
            break;
        } else if (ticks >= nextReport) {
            judgedPoints.push_back(Measure());
            PrintFigures("", ticks, cycles, seconds, judgedPoints.back());
            while (nextReport <= ticks) nextReport += targetTicks / 5;
        }
        // The next cycle: a new job, the printer's timeline from its start. The
        // rewrite makes the simulated printer forget the commands sent so far;
        // their record goes too, or the simulated library in this process would
        // keep a copy that grows by every cycle's commands.
        ++jobId;
        DeleteFileA(SimCommandLogPath(kScenarioPath).c_str());
        if (SimWriteScenario(kScenarioPath, CycleScenario(jobId).c_str()) != 0)
            printf("  cannot rewrite the scenario: %s\n", SimLastError());
        cycleStart = GetTickCount();
        jobAnnounced = jobSeen = pressed = false;
    }
    const double seconds = (GetTickCount() - start) / 1000.0;
    const FIGURES last = Measure();
    judgedPoints.push_back(last);
    PrintFigures("end", ticks, cycles, seconds, last);

    // The window, the session and the marker player end.
    if (window) PostMessageA(window, WM_CLOSE, 0, 0);
    if (viewThread && WaitForSingleObject(viewThread, 10000) != WAIT_OBJECT_0)
        PostThreadMessageA(view.dwThreadId, WM_QUIT, 2, 0);
    if (viewThread) {
        WaitForSingleObject(viewThread, 10000);
        CloseHandle(viewThread);
    }
    pr.MonitoringEnd();
    if (markersRunning) {
        TerminateProcess(markers.hProcess, 0);
        WaitForSingleObject(markers.hProcess, 10000);
        CloseHandle(markers.hProcess);
        CloseHandle(markers.hThread);
    }
    const FIGURES closed = Measure();
    PrintFigures("closed", ticks, cycles, (GetTickCount() - start) / 1000.0, closed);
    printf(
        "  (before: the library loaded, no window, no session; start: the window open and the session\n"
        "   started; closed: after the window's end and PrMonitoringEnd, the library still loaded)\n");
    printf("%lu ticks in %.1f s (%.2f ms a tick), %lu cycles (%lu not ended in time), %lu jobs announced,\n", ticks,
           seconds, ticks ? seconds * 1000.0 / ticks : 0.0, cycles, stuckCycles, announced);
    printf("  %lu notices closed, %lu cancelled, %lu Resume presses\n", notices, cancels, presses);

    if (!haveWarm) {
        printf("no warm-up point was reached: nothing judged\n");
        SimClearWorld();
        return 1;
    }
    printf(
        "flat: the end point differs from the warm-up point (tick %lu) by no more than the bound, either\n"
        "way; both are taken at a cycle's end. The range is that of every point from the warm-up on.\n",
        warmTicks);
    std::string grew, fell;
    for (const JUDGED& j : kJudged) {
        bool given = true;
        long long low = 0, high = 0;
        for (size_t i = 0; i < judgedPoints.size(); ++i) {
            given = given && j.pfnGiven(judgedPoints[i]);
            const long long v = j.pfnValue(judgedPoints[i]);
            if (i == 0 || v < low) low = v;
            if (i == 0 || v > high) high = v;
        }
        if (!given) {
            printf("  %-40s not measured here (see the sources above)\n", j.pszName);
            continue;
        }
        const long long change = j.pfnValue(last) - j.pfnValue(warm);
        const char* verdict = change > j.nBound ? "GREW" : change < -j.nBound ? "fell" : "flat";
        if (change > j.nBound) grew += std::string(grew.empty() ? "" : ", ") + j.pszName;
        if (change < -j.nBound) fell += std::string(fell.empty() ? "" : ", ") + j.pszName;
        printf("  %-40s %+lld %s (bound %lld; range %lld to %lld): %s\n", j.pszName, change, j.pszUnit, j.nBound, low,
               high, verdict);
    }
    if (grew.empty() && fell.empty())
        printf("endurance: every measured figure flat\n");
    else
        printf("endurance: grew past the bound: %s; fell past it: %s\n", grew.empty() ? "none" : grew.c_str(),
               fell.empty() ? "none" : fell.c_str());
    FreeLibrary(library);
    PrintHeader();
    PrintFigures("unloaded", ticks, cycles, (GetTickCount() - start) / 1000.0, Measure());
    printf("  (unloaded: after FreeLibrary of V_PMON02.DLL; what Wine loaded for the window stays)\n");
    SimClearWorld();
    return 0;
}
