// What an idle status window costs its host: the process's CPU time over one
// polling interval with the window open and nothing changing, beside the same
// for a plain dialog of the same size that this program opens the same way
// (its own thread, its own message loop), and the private memory that the open
// window adds to the host with the library loaded but no window.
#include <windows.h>

#include <psapi.h>

#include <cstdio>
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
// One polling interval of the window (its target's "Timer", 10 s when made).
const DWORD kIdleMs = 10000;
// How long the window and the plain dialog may take to come up.
const DWORD kOpenMs = 10000;

const char kScenario[] =
    "[World]\n"
    "SetupDir = C:\\Printwatch\\Idle\\\n"
    "[Printer]\n"
    "Name = Idle Printer\n"
    "Driver = VESKA PX-I\n"
    "Profile = PX-I\n"
    "DeviceID = MFG:VESKA;MDL:PX-I;\n"
    "Channel = 0x00000004, 0x0007\n"
    "Channel = 0x10000005, 0x0003\n"
    "Status = @BDC ST\\r\\nST:04;IQ:4B3C50645A4664;\\f\n";

// The process's CPU time, all threads, user and system: Wine's
// GetProcessTimes may answer 0, so the host system's own count is read first
// (/proc/self/stat through the Z: drive, in clock ticks of 10 ms).
double ProcessCpuMs() {
    HANDLE file = CreateFileA("Z:\\proc\\self\\stat", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        char text[1024] = "";
        DWORD got = 0;
        ReadFile(file, text, sizeof text - 1, &got, nullptr);
        CloseHandle(file);
        text[got] = '\0';
        // After the command name in parentheses: fields 3 on; utime and stime
        // are fields 14 and 15.
        const char* p = strrchr(text, ')');
        unsigned long long utime = 0, stime = 0;
        if (p && sscanf(p + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &utime, &stime) == 2)
            return static_cast<double>(utime + stime) * 10.0;
    }
    FILETIME created, ended, kernel, user;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user)) return -1;
    auto ms = [](const FILETIME& t) {
        return static_cast<double>((static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 10000.0;
    };
    return ms(kernel) + ms(user);
}

// Committed private memory (Wine's PrivateUsage may read 0).
SIZE_T PrivateBytes() {
    PROCESS_MEMORY_COUNTERS_EX counters = {};
    counters.cb = sizeof counters;
    if (GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                             sizeof counters) &&
        counters.PrivateUsage)
        return counters.PrivateUsage;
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

// The plain dialog: an empty in-memory template, sized in WM_INITDIALOG.
struct PLAIN_DIALOG {
    SIZE size;
    DWORD dwThreadId;
};

INT_PTR CALLBACK PlainProc(HWND hwnd, UINT msg, WPARAM, LPARAM lParam) {
    if (msg == WM_INITDIALOG) {
        const PLAIN_DIALOG* plain = reinterpret_cast<const PLAIN_DIALOG*>(lParam);
        SetWindowPos(hwnd, nullptr, 0, 0, plain->size.cx, plain->size.cy, SWP_NOMOVE | SWP_NOZORDER);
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

}  // namespace

int main() {
    CreateDirectoryA("C:\\Printwatch", nullptr);
    CreateDirectoryA("C:\\Printwatch\\Idle", nullptr);
    if (SimWriteScenario(kScenarioPath, kScenario) != 0 || SimApplyWorld(kScenarioPath) != 0) {
        printf("cannot set up the simulated printer: %s\n", SimLastError());
        return 1;
    }
    HMODULE library = LoadLibraryA("V_PMON02.DLL");
    PFN_PrStartView startView = StartViewOf(library);
    if (!startView) {
        printf("the library did not load\n");
        return 1;
    }
    const SIZE_T hostBytes = PrivateBytes();

    VIEW_THREAD view = {startView, kPrinter, kDriver, kProfile, kSetupFile, 0};
    HANDLE viewThread = StartViewThread(&view);
    HWND window = viewThread ? WaitForThreadDialog(view.dwThreadId, 0, kOpenMs) : nullptr;
    if (!window) {
        printf("the status window did not open\n");
        return 1;
    }
    Sleep(2000);  // past the first status tick and the device ID read
    RECT rect;
    GetWindowRect(window, &rect);
    const SIZE_T windowBytes = PrivateBytes();
    double start = ProcessCpuMs();
    Sleep(kIdleMs);
    const double windowCpu = ProcessCpuMs() - start;
    PostMessageA(window, WM_CLOSE, 0, 0);
    WaitForSingleObject(viewThread, 10000);
    CloseHandle(viewThread);

    PLAIN_DIALOG plain = {{rect.right - rect.left, rect.bottom - rect.top}, 0};
    HANDLE plainThread = CreateThread(nullptr, 0, PlainThread, &plain, 0, &plain.dwThreadId);
    HWND dialog = plainThread ? WaitForThreadDialog(plain.dwThreadId, 0, kOpenMs) : nullptr;
    if (!dialog) {
        printf("the plain dialog did not open\n");
        return 1;
    }
    Sleep(2000);
    start = ProcessCpuMs();
    Sleep(kIdleMs);
    const double plainCpu = ProcessCpuMs() - start;
    PostMessageA(dialog, WM_CLOSE, 0, 0);
    WaitForSingleObject(plainThread, 10000);
    CloseHandle(plainThread);
    SimClearWorld();

    printf("idle for %lu ms, window %ldx%ld, process CPU time (ms, 10 ms steps):\n", kIdleMs, rect.right - rect.left,
           rect.bottom - rect.top);
    printf("  status window:             %8.1f\n", windowCpu);
    printf("  baseline, plain dialog:    %8.1f\n", plainCpu);
    if (plainCpu > 0) printf("  ratio window / dialog:     %8.2f\n", windowCpu / plainCpu);
    printf("private memory of the open window over the host without one: %lu KB\n",
           static_cast<unsigned long>((windowBytes > hostBytes ? windowBytes - hostBytes : 0) / 1024));
    FreeLibrary(library);
    return 0;
}
