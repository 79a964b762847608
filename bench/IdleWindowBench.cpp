// What an idle status window costs its host: CPU time over polling intervals
// with the window open and nothing changing, beside the same for a plain dialog
// of the same size that this program opens the same way (its own thread, its
// own message loop), and the private memory that the open window adds to the
// host with the library loaded but no window, beside what the plain dialog adds
// to a host of its own (a second run of this program, so that Wine's first
// window of the process is paid there too).
//
// The window is opened twice, each time beside the same plain dialog: first
// with a simulated library that answers every status call, then with one that
// tells a window registered for notifications only news ([World]
// StatusOnChange = 1, docs/simulation.md), so that the window stops polling
// and waits for WM_ZBAPI_STATUS. The memory figures are the first window's.
// The plain dialog is measured once more while it ticks as the window must,
// whatever the printer says: a floor that no status window gets below.
//
// CPU time: under Wine a file opened through the Z: drive is opened by the
// wineserver, so /proc/self is the server's. Its time is shown as the part of
// the cost that lies in the server (which also serves the prefix's other,
// idle, processes). The process's own time comes from its threads' schedstat
// files (nanoseconds), its /proc entry found by name; without them, from
// GetProcessTimes (10 ms steps).
//
// Private memory: Wine leaves PrivateUsage at 0 and reports the process's
// resident anonymous memory (Linux RssAnon and swap) as PagefileUsage, which is
// what the process holds of its own, the host system's side included (X11, GDI
// objects). The committed private regions of the address space (a VirtualQuery
// walk) are shown beside it; under Wine they overstate threads (each stack is
// committed whole, with a 1 MB kernel stack beside it) and miss the host
// system's side.
#include <windows.h>

#include <psapi.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/ViewThread.h"
#include "sim/SimWorld.h"

namespace {

const char kPrinter[] = "Idle Printer";
const char kDriver[] = "VESKA PX-I";
const char kProfile[] = "PX-I";
const char kScenarioPath[] = "C:\\Printwatch\\Idle\\idle.scn";
const char kSetupFile[] = "C:\\Printwatch\\Idle\\PX-I.ini";
const char kPlainResult[] = "C:\\Printwatch\\Idle\\plain.txt";
const char kPlainSwitch[] = "--plain-memory";
// One polling interval of the window (its target's "Timer", 10 s when made);
// the CPU time is taken over a few of them, for steps of 10 ms to tell more.
const DWORD kIdleMs = 10000;
const int kIntervals = 3;
// From the open to the first figures: past the first status tick and the
// device ID read.
const DWORD kSettleMs = 2000;
// How long the window and the plain dialog may take to come up.
const DWORD kOpenMs = 10000;

const char kWorld[] =
    "[World]\n"
    "SetupDir = C:\\Printwatch\\Idle\\\n";
// The second window's library: a status only when it is news to the window.
const char kNewsOnly[] = "StatusOnChange = 1\n";
const char kPrinterSection[] =
    "[Printer]\n"
    "Name = Idle Printer\n"
    "Driver = VESKA PX-I\n"
    "Profile = PX-I\n"
    "DeviceID = MFG:VESKA;MDL:PX-I;\n"
    "Channel = 0x00000004, 0x0007\n"
    "Channel = 0x10000005, 0x0003\n"
    "Status = @BDC ST\\r\\nST:04;IQ:4B3C50645A4664;\\f\n";

// A file of the host system through the Z: drive, at most 64 KB; "" when it
// cannot be read.
std::string ReadHostFile(const std::string& path) {
    HANDLE file =
        CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    std::string text;
    if (file == INVALID_HANDLE_VALUE) return text;
    char buffer[4096];
    DWORD got = 0;
    while (text.size() < 65536 && ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got) text.append(buffer, got);
    CloseHandle(file);
    return text;
}

// This program's own process on the host system, 0 when it is not found. Under
// Wine /proc/self is the server's, so the entry is looked for: the one process
// whose command line names this program and whose environment has this Wine
// prefix.
unsigned long FindHostProcess() {
    char path[MAX_PATH] = "";
    char prefix[MAX_PATH] = "";
    if (!GetModuleFileNameA(nullptr, path, sizeof path) ||
        !GetEnvironmentVariableA("WINEPREFIX", prefix, sizeof prefix))
        return 0;
    const char* slash = strrchr(path, '\\');
    const std::string program = slash ? slash + 1 : path;
    const std::string prefixEntry = std::string("WINEPREFIX=") + prefix + '\0';
    WIN32_FIND_DATAA entry;
    HANDLE find = FindFirstFileA("Z:\\proc\\*", &entry);
    if (find == INVALID_HANDLE_VALUE) return 0;
    unsigned long found = 0;
    int matches = 0;
    do {
        char* end = nullptr;
        const unsigned long pid = strtoul(entry.cFileName, &end, 10);
        if (!pid || *end) continue;
        const std::string dir = std::string("Z:\\proc\\") + entry.cFileName + "\\";
        if (ReadHostFile(dir + "cmdline").find(program) == std::string::npos) continue;
        if (ReadHostFile(dir + "environ").find(prefixEntry) == std::string::npos) continue;
        found = pid;
        ++matches;
    } while (FindNextFileA(find, &entry));
    FindClose(find);
    return matches == 1 ? found : 0;
}

// Time on a CPU in ms from a schedstat file (nanoseconds first); -1 without one.
double ScheduledMs(const std::string& path) {
    const std::string text = ReadHostFile(path);
    if (text.empty()) return -1;
    return static_cast<double>(strtoull(text.c_str(), nullptr, 10)) / 1e6;
}

// The process's CPU time in ms, all threads, user and system. From the host
// system's scheduler in nanoseconds when the process is found there (the
// threads alive at the time: none ends while a figure is taken here), else
// from GetProcessTimes in steps of 10 ms.
double ProcessCpuMs(unsigned long hostPid) {
    if (hostPid) {
        const std::string tasks = "Z:\\proc\\" + std::to_string(hostPid) + "\\task\\";
        WIN32_FIND_DATAA entry;
        HANDLE find = FindFirstFileA((tasks + "*").c_str(), &entry);
        if (find != INVALID_HANDLE_VALUE) {
            double total = 0;
            do {
                if (entry.cFileName[0] < '0' || entry.cFileName[0] > '9') continue;
                const double ms = ScheduledMs(tasks + entry.cFileName + "\\schedstat");
                if (ms > 0) total += ms;
            } while (FindNextFileA(find, &entry));
            FindClose(find);
            return total;
        }
    }
    FILETIME created, ended, kernel, user;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user)) return -1;
    auto ms = [](const FILETIME& t) {
        return static_cast<double>((static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 10000.0;
    };
    return ms(kernel) + ms(user);
}

// The wineserver's CPU time in ms (its main thread's schedstat: /proc/self as
// the server opens it), or -1 outside Wine.
double ServerCpuMs() { return ScheduledMs("Z:\\proc\\self\\schedstat"); }

struct MEMORY_FIGURES {
    SIZE_T cbResident;   // private memory in use (see the top of the file)
    SIZE_T cbCommitted;  // committed private regions of the address space
};

MEMORY_FIGURES PrivateMemory() {
    MEMORY_FIGURES figures = {0, 0};
    PROCESS_MEMORY_COUNTERS_EX counters = {};
    counters.cb = sizeof counters;
    if (GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                             sizeof counters))
        figures.cbResident = counters.PrivateUsage ? counters.PrivateUsage : counters.PagefileUsage;
    MEMORY_BASIC_INFORMATION region;
    const char* address = nullptr;
    while (VirtualQuery(address, &region, sizeof region) == sizeof region) {
        if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) figures.cbCommitted += region.RegionSize;
        const char* next = static_cast<const char*>(region.BaseAddress) + region.RegionSize;
        if (next <= address) break;
        address = next;
    }
    return figures;
}

long GrowthKb(SIZE_T before, SIZE_T after) {
    return after >= before ? static_cast<long>((after - before) / 1024) : -static_cast<long>((before - after) / 1024);
}

// Wine frees the stack of a thread that has ended only when the next thread of
// the process ends, so the first thread to end leaves about 1 MB resident (3 MB
// committed) behind for as long as no other ends: in the window's run that
// would be its device ID reader's. A host that has had a thread end, as any
// driver's process has, holds one such stack already; both hosts here do.
DWORD WINAPI EndingThread(void*) { return 0; }

void EndOneThread() {
    HANDLE thread = CreateThread(nullptr, 0, EndingThread, nullptr, 0, nullptr);
    if (!thread) return;
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
}

// The plain dialog: an empty in-memory template, sized in WM_INITDIALOG. A
// ticking one also does, at each polling interval, what every poll of the
// status window does whatever the printer says: its timer is killed and
// started again (a timer runs once per start) and the printing marker is
// looked for; the marker of the idle printer does not exist.
struct PLAIN_DIALOG {
    SIZE size;
    DWORD dwThreadId;
    bool bTicking;
};

const UINT_PTR kTickTimer = 8;
const char kMarker[] = "V_PTMS_Idle Printer";

INT_PTR CALLBACK PlainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_INITDIALOG) {
        const PLAIN_DIALOG* plain = reinterpret_cast<const PLAIN_DIALOG*>(lParam);
        SetWindowPos(hwnd, nullptr, 0, 0, plain->size.cx, plain->size.cy, SWP_NOMOVE | SWP_NOZORDER);
        if (plain->bTicking) SetTimer(hwnd, kTickTimer, kIdleMs, nullptr);
        return TRUE;
    }
    if (msg == WM_TIMER && wParam == kTickTimer) {
        KillTimer(hwnd, kTickTimer);
        if (HANDLE marker = OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, kMarker)) CloseHandle(marker);
        SetTimer(hwnd, kTickTimer, kIdleMs, nullptr);
        return TRUE;
    }
    if (msg == WM_CLOSE) {
        EndDialog(hwnd, 2);
        return TRUE;
    }
    return FALSE;
}

DWORD WINAPI PlainThread(void* param) {
    // DLGTEMPLATE, then empty menu, class and title arrays (WORD each).
    struct {
        DLGTEMPLATE dlg;
        WORD menu, windowClass, title;
    } templ = {};
    templ.dlg.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE;
    templ.dlg.cx = 200;
    templ.dlg.cy = 100;
    return static_cast<DWORD>(DialogBoxIndirectParamA(GetModuleHandleA(nullptr), &templ.dlg, nullptr, PlainProc,
                                                      reinterpret_cast<LPARAM>(param)));
}

// CPU time of the process and of the server over kIntervals polling intervals.
struct CPU_FIGURES {
    double dProcessMs;
    double dServerMs;
};

CPU_FIGURES IdleCpu(unsigned long hostPid) {
    const double process = ProcessCpuMs(hostPid);
    const double server = ServerCpuMs();
    Sleep(kIdleMs * kIntervals);
    return CPU_FIGURES{ProcessCpuMs(hostPid) - process, server >= 0 ? ServerCpuMs() - server : -1};
}

// The library as the window's host holds it, without a window.
HMODULE LoadHostLibrary() {
    HMODULE library = LoadLibraryA("V_PMON02.DLL");
    EndOneThread();
    Sleep(300);
    return library;
}

// The plain dialog, ticking or not, opened on a thread of its own and given
// time to settle; `measure` is called while it is open, then it is closed.
// False when it did not open.
template <class Measure>
bool WithPlainDialog(SIZE size, bool ticking, Measure measure) {
    PLAIN_DIALOG plain = {size, 0, ticking};
    HANDLE thread = CreateThread(nullptr, 0, PlainThread, &plain, 0, &plain.dwThreadId);
    if (!thread) return false;
    HWND dialog = WaitForThreadDialog(plain.dwThreadId, 0, kOpenMs);
    if (dialog) {
        Sleep(kSettleMs);
        measure();
        PostMessageA(dialog, WM_CLOSE, 0, 0);
    }
    WaitForSingleObject(thread, 10000);
    CloseHandle(thread);
    return dialog != nullptr;
}

// The plain dialog's run in a host of its own: the library loaded, the
// dialog opened, its growth written to kPlainResult as "<resident KB>
// <committed KB>". -> the exit code.
int RunPlainMemory(int width, int height) {
    HMODULE library = LoadHostLibrary();
    if (!library) return 1;
    const MEMORY_FIGURES host = PrivateMemory();
    MEMORY_FIGURES open = host;
    if (!WithPlainDialog(SIZE{width, height}, false, [&] { open = PrivateMemory(); })) return 1;
    FreeLibrary(library);
    FILE* file = fopen(kPlainResult, "w");
    if (!file) return 1;
    fprintf(file, "%ld %ld\n", GrowthKb(host.cbResident, open.cbResident),
            GrowthKb(host.cbCommitted, open.cbCommitted));
    fclose(file);
    return 0;
}

// Runs this program again for the plain dialog's memory. False when that run
// failed.
bool PlainMemory(int width, int height, long* residentKb, long* committedKb) {
    DeleteFileA(kPlainResult);
    char path[MAX_PATH] = "";
    if (!GetModuleFileNameA(nullptr, path, sizeof path)) return false;
    char command[MAX_PATH + 64];
    snprintf(command, sizeof command, "\"%s\" %s %d %d", path, kPlainSwitch, width, height);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(nullptr, command, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return false;
    DWORD code = 1;
    if (WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0) GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    FILE* file = code == 0 ? fopen(kPlainResult, "r") : nullptr;
    if (!file) return false;
    const bool read = fscanf(file, "%ld %ld", residentKb, committedKb) == 2;
    fclose(file);
    return read;
}

// The status window opened, left idle and closed: its size and the host's
// memory with it open (each when asked for) and the CPU time. False (with the
// reason printed) when it did not open.
bool IdleWindow(PFN_PrStartView startView, unsigned long hostPid, RECT* rect, MEMORY_FIGURES* memory,
                CPU_FIGURES* cpu) {
    VIEW_THREAD view = {startView, kPrinter, kDriver, kProfile, kSetupFile, 0};
    HANDLE viewThread = StartViewThread(&view);
    HWND window = viewThread ? WaitForThreadDialog(view.dwThreadId, 0, kOpenMs) : nullptr;
    if (!window) {
        printf("the status window did not open\n");
        return false;
    }
    Sleep(kSettleMs);
    if (rect) GetWindowRect(window, rect);
    if (memory) *memory = PrivateMemory();
    *cpu = IdleCpu(hostPid);
    PostMessageA(window, WM_CLOSE, 0, 0);
    WaitForSingleObject(viewThread, 10000);
    CloseHandle(viewThread);
    return true;
}

// The plain dialog, ticking or not, opened, left idle and closed: its CPU
// time. False (with the reason printed) when it did not open.
bool IdlePlainDialog(SIZE size, bool ticking, unsigned long hostPid, CPU_FIGURES* cpu) {
    if (WithPlainDialog(size, ticking, [&] { *cpu = IdleCpu(hostPid); })) return true;
    printf("the plain dialog did not open\n");
    return false;
}

void PrintCpu(const char* name, const char* what, double value, double baseline) {
    if (value < 0) return;
    printf("  %-12s %-14s %8.2f   plain dialog %8.2f", name, what, value / kIntervals, baseline / kIntervals);
    if (baseline > 0) printf("   ratio %5.2f", value / baseline);
    printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && strcmp(argv[1], kPlainSwitch) == 0) return RunPlainMemory(atoi(argv[2]), atoi(argv[3]));
    CreateDirectoryA("C:\\Printwatch", nullptr);
    CreateDirectoryA("C:\\Printwatch\\Idle", nullptr);
    const std::string everyCall = std::string(kWorld) + kPrinterSection;
    const std::string newsOnly = std::string(kWorld) + kNewsOnly + kPrinterSection;
    if (SimWriteScenario(kScenarioPath, everyCall.c_str()) != 0 || SimApplyWorld(kScenarioPath) != 0) {
        printf("cannot set up the simulated printer: %s\n", SimLastError());
        return 1;
    }
    HMODULE library = LoadHostLibrary();
    PFN_PrStartView startView = StartViewOf(library);
    if (!startView) {
        printf("the library did not load\n");
        return 1;
    }
    const MEMORY_FIGURES host = PrivateMemory();
    const unsigned long hostPid = FindHostProcess();

    RECT rect;
    MEMORY_FIGURES withWindow;
    CPU_FIGURES windowCpu, newsCpu;
    if (!IdleWindow(startView, hostPid, &rect, &withWindow, &windowCpu)) return 1;
    // The same printer; the library reads the rewritten file at its next call.
    if (SimWriteScenario(kScenarioPath, newsOnly.c_str()) != 0) {
        printf("cannot rewrite the scenario: %s\n", SimLastError());
        return 1;
    }
    if (!IdleWindow(startView, hostPid, nullptr, nullptr, &newsCpu)) return 1;

    const SIZE size = {rect.right - rect.left, rect.bottom - rect.top};
    CPU_FIGURES plainCpu, tickingCpu;
    if (!IdlePlainDialog(size, false, hostPid, &plainCpu) || !IdlePlainDialog(size, true, hostPid, &tickingCpu))
        return 1;
    SimClearWorld();

    long plainResident = -1, plainCommitted = -1;
    const bool plainMeasured = PlainMemory(size.cx, size.cy, &plainResident, &plainCommitted);

    printf("idle window %ldx%ld; CPU time per polling interval of %lu ms, mean of %d (ms, %s):\n", size.cx, size.cy,
           kIdleMs, kIntervals, hostPid ? "scheduler clock" : "GetProcessTimes, 10 ms steps");
    printf(" a library that answers every status call:\n");
    PrintCpu("process", "status window", windowCpu.dProcessMs, plainCpu.dProcessMs);
    PrintCpu("wineserver", "status window", windowCpu.dServerMs, plainCpu.dServerMs);
    printf(" a library that tells a notified window only news (StatusOnChange = 1):\n");
    PrintCpu("process", "status window", newsCpu.dProcessMs, plainCpu.dProcessMs);
    PrintCpu("wineserver", "status window", newsCpu.dServerMs, plainCpu.dServerMs);
    printf(" the plain dialog doing only what every poll does (timer killed and started, marker looked for):\n");
    PrintCpu("process", "ticking dialog", tickingCpu.dProcessMs, plainCpu.dProcessMs);
    PrintCpu("wineserver", "ticking dialog", tickingCpu.dServerMs, plainCpu.dServerMs);
    printf("private memory over the host without a window (KB), resident / committed, the first window:\n");
    printf("  status window %8ld / %8ld\n", GrowthKb(host.cbResident, withWindow.cbResident),
           GrowthKb(host.cbCommitted, withWindow.cbCommitted));
    if (plainMeasured)
        printf("  plain dialog  %8ld / %8ld   (a host of its own)\n", plainResident, plainCommitted);
    else
        printf("  plain dialog: its run failed\n");
    FreeLibrary(library);
    return 0;
}
