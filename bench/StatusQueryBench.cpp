// The cost of one PrGetStatus against the simulated printer, beside the cost of
// the I/O it cannot avoid: the two ZBGetStatus calls and the registry writes of
// the reply and the communication state, done here directly. Tracing is off.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/BenchPrinter.h"
#include "exports/ExportTypes.h"
#include "link/BidiApi.h"
#include "foundation/RegistryKey.h"
#include "foundation/RegistryPaths.h"
#include "foundation/SetupFile.h"
#include "prefs/MonitoringTarget.h"
#include "prefs/Notification.h"
#include "prefs/TargetStatus.h"
#include "sim/SimWorld.h"
#include "status/StatusInfo.h"

namespace {

const char* const kPrinter = kBenchPrinter;
const char* const kDriver = kBenchDriver;
const char* const kProfile = kBenchProfile;
const int kRounds = 400;     // per piece
const int kBlocks = 20;      // PrGetStatus and its I/O, taking turns
const int kBlockCalls = 20;  // calls per block

// The cast leaves the compiler nothing to check, so PFN has to match the real signature of the
// export. Going through void* avoids the warning some compilers give on casts between function
// types.
template <class PFN>
PFN Proc(HMODULE module, const char* name) {
    return reinterpret_cast<PFN>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

double Microseconds(LARGE_INTEGER from, LARGE_INTEGER to, LARGE_INTEGER frequency) {
    return 1e6 * static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// The key the library writes to, found as the library finds it.
std::string TargetKey() {
    char path[MAX_PATH] = {0};
    // FindTarget answers 0 on success; otherwise the string is empty, which main takes as a failed
    // library run.
    return FindTarget(kPrinter, 0, path) == 0 ? std::string(path) : std::string();
}

// One PrGetStatus through the library's session.
struct LIBRARY_CALLS {
    HMODULE hModule = nullptr;
    PFN_PrMonitoringEnd pfnEnd = nullptr;
    PFN_PrGetStatus pfnStatus = nullptr;

    bool Start() {
        hModule = LoadLibraryA("V_PMON02.DLL");
        if (!hModule) return false;
        auto start = Proc<PFN_PrMonitoringStart>(hModule, "PrMonitoringStart");
        auto channel = Proc<PFN_PrGetChannel>(hModule, "PrGetChannel");
        pfnEnd = Proc<PFN_PrMonitoringEnd>(hModule, "PrMonitoringEnd");
        pfnStatus = Proc<PFN_PrGetStatus>(hModule, "PrGetStatus");
        DWORD mainId = 0, subId = 0;
        return start && channel && pfnEnd && pfnStatus &&
               start(0, kPrinter, kDriver, kPrinter, kProfile, nullptr, "PWRES.DLL", nullptr) == 0 &&
               channel(&mainId, &subId) == 0;
    }
    void Call() {
        int notify, sound, print, number, cls;
        pfnStatus(0, &notify, &sound, &print, &number, &cls);
    }
    void Stop() {
        if (pfnEnd) pfnEnd();
        if (hModule) FreeLibrary(hModule);
    }
};

// The same I/O done directly: the two ZBGetStatus calls, then the reply, its
// channel and the communication state written under the target key.
struct DIRECT_CALLS {
    HMODULE hModule = nullptr;
    PFN_ZBRelease pfnRelease = nullptr;
    PFN_ZBCloseChannel pfnClose = nullptr;
    PFN_ZBGetStatus pfnGetStatus = nullptr;
    int nHandle = 0;
    std::string strKey;

    bool Start(const std::string& targetKey) {
        strKey = targetKey;
        hModule = LoadLibraryA("ZBAPI.DLL");
        if (!hModule) return false;
        auto init = Proc<PFN_ZBInitialize>(hModule, "ZBInitialize");
        auto open = Proc<PFN_ZBOpenChannel>(hModule, "ZBOpenChannel");
        pfnRelease = Proc<PFN_ZBRelease>(hModule, "ZBRelease");
        pfnClose = Proc<PFN_ZBCloseChannel>(hModule, "ZBCloseChannel");
        pfnGetStatus = Proc<PFN_ZBGetStatus>(hModule, "ZBGetStatus");
        if (!init || !open || !pfnRelease || !pfnClose || !pfnGetStatus || init() != 0) return false;
        nHandle = open(1, kPrinter, 0x00000004);
        return nHandle > 0;
    }
    void Call() {
        int size = 0;
        pfnGetStatus(nHandle, nullptr, &size);
        std::vector<char> buffer(static_cast<size_t>(size) + 1);
        pfnGetStatus(nHandle, buffer.data(), &size);
        HKEY key = nullptr;
        if (RegCreateKeyExA(HKEY_CURRENT_USER, strKey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) ==
            ERROR_SUCCESS) {
            DWORD channel = 4, com = 1;
            RegSetValueExA(key, "Status", 0, REG_BINARY, reinterpret_cast<BYTE*>(buffer.data()),
                           static_cast<DWORD>(size));
            RegSetValueExA(key, "Channel", 0, REG_DWORD, reinterpret_cast<BYTE*>(&channel), 4);
            RegSetValueExA(key, "ComStatus", 0, REG_DWORD, reinterpret_cast<BYTE*>(&com), 4);
            RegCloseKey(key);
        }
    }
    void Stop() {
        if (nHandle > 0) pfnClose(nHandle);
        if (pfnRelease) pfnRelease();
        if (hModule) FreeLibrary(hModule);
    }
};

template <class F>
double TimeBlock(LARGE_INTEGER frequency, int calls, F call) {
    LARGE_INTEGER t0, t1;
    QueryPerformanceCounter(&t0);
    for (int i = 0; i < calls; ++i) call();
    QueryPerformanceCounter(&t1);
    return Microseconds(t0, t1, frequency);
}

// Times one piece of the call's work, run the same number of times.
template <class F>
double TimePiece(LARGE_INTEGER frequency, F piece) {
    piece();
    LARGE_INTEGER t0, t1;
    QueryPerformanceCounter(&t0);
    for (int i = 0; i < kRounds; ++i) piece();
    QueryPerformanceCounter(&t1);
    return Microseconds(t0, t1, frequency) / kRounds;
}

// What the pieces of a call cost on their own, as this program's copies of the
// library's code run them: the uncached target lookup and notification decision
// (as the status window makes them), the uncached language section lookup, the
// status record with its support lookup (cached), and the primitives that the
// caches' checks are made of.
void PrintPieces(LARGE_INTEGER frequency) {
    CRegistryKey profiles(HKEY_LOCAL_MACHINE, kProfileKey);
    const CRefString setupFile = profiles.ReadString(kProfile, "", MAX_PATH);
    const std::string reply = "@BDC ST\r\nST:04;ER:00;IQ:4B3C50645A4664;WR:10,11;RV:3;TC:0102;RC:00;\f";
    printf("  target lookup, uncached:       %8.1f us\n", TimePiece(frequency, [] {
               char path[MAX_PATH];
               FindPrinterTarget(kPrinter, kPrinter, path);
           }));
    printf("  notification, uncached:        %8.1f us\n", TimePiece(frequency, [] {
               int sound, notify;
               QueryNotification(kPrinter, kPrinter, 12, &sound, &notify);
           }));
    printf("  language section, uncached:    %8.1f us\n", TimePiece(frequency, [&] {
               char section[MAX_PATH];
               int capacity = sizeof section;
               GetLanguageSection(section, &capacity, setupFile);
           }));
    printf("  one file attributes query:     %8.1f us\n", TimePiece(frequency, [&] {
               WIN32_FILE_ATTRIBUTE_DATA data;
               GetFileAttributesExA(setupFile, GetFileExInfoStandard, &data);
           }));
    HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    printf("  one event wait, no time-out:   %8.1f us\n", TimePiece(frequency, [&] { WaitForSingleObject(event, 0); }));
    CloseHandle(event);
    CRegistryKey held(HKEY_CURRENT_USER, "Software", FALSE, KEY_READ);
    printf("  one registry value query:      %8.1f us\n", TimePiece(frequency, [&] {
               DWORD size = 0;
               RegQueryValueExA(held.GetHandle(), "x", nullptr, nullptr, nullptr, &size);
           }));
    printf("  status record with support:    %8.1f us\n", TimePiece(frequency, [&] {
               CStatusInfo info;
               info.SetSetupFile(setupFile);
               info.SetPrinter(kPrinter, kPrinter);
               delete info.CreateStatusObject(4, reply.data(), static_cast<int>(reply.size()), 0, 0);
           }));
}

}  // namespace

int main() {
    CreateDirectoryA("C:\\Printwatch", nullptr);
    CreateDirectoryA("C:\\Printwatch\\Bench", nullptr);
    const char path[] = "C:\\Printwatch\\Bench\\bench.scn";
    if (SimWriteScenario(path, kBenchScenario) != 0 || SimApplyWorld(path) != 0) {
        printf("cannot set up the simulated printer: %s\n", SimLastError());
        return 1;
    }
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    LIBRARY_CALLS library;
    DIRECT_CALLS direct;
    // The library's session makes the target; the direct calls then use it too.
    const bool started = library.Start();
    const std::string key = TargetKey();
    if (!started || key.empty() || !direct.Start(key)) {
        printf("the library or the direct I/O did not start\n");
        library.Stop();
        direct.Stop();
        return 1;
    }
    library.Call();  // warm-up
    direct.Call();
    // Blocks of each, taking turns which goes first, so that a change in the
    // machine's load falls on both alike.
    double libraryTotal = 0, directTotal = 0;
    std::vector<double> ratios;
    for (int block = 0; block < kBlocks; ++block) {
        double a, b;
        if (block % 2 == 0) {
            a = TimeBlock(frequency, kBlockCalls, [&] { library.Call(); });
            b = TimeBlock(frequency, kBlockCalls, [&] { direct.Call(); });
        } else {
            b = TimeBlock(frequency, kBlockCalls, [&] { direct.Call(); });
            a = TimeBlock(frequency, kBlockCalls, [&] { library.Call(); });
        }
        libraryTotal += a;
        directTotal += b;
        ratios.push_back(a / b);
    }
    library.Stop();
    direct.Stop();
    std::sort(ratios.begin(), ratios.end());
    const int calls = kBlocks * kBlockCalls;
    printf("PrGetStatus, %d calls:            %8.1f us per call\n", calls, libraryTotal / calls);
    printf("its I/O alone (2 ZBGetStatus + 3 registry writes):    %8.1f us\n", directTotal / calls);
    printf("ratio library / I/O:               %8.2f   (median of %d blocks %.2f)\n", libraryTotal / directTotal,
           kBlocks, ratios[ratios.size() / 2]);
    PrintPieces(frequency);
    SimClearWorld();
    return 0;
}
