// The cost of one PrGetStatus against the simulated printer, beside the cost of
// the I/O it cannot avoid: the two ZBGetStatus calls and the registry writes of
// the reply and the communication state, done here directly. Tracing is off.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "exports/ExportTypes.h"
#include "link/BidiApi.h"
#include "prefs/MonitoringTarget.h"
#include "sim/SimWorld.h"

namespace {

// These three names repeat the Name, Driver and Profile lines of the scenario below and have to
// change together with them, or PrMonitoringStart is given a printer that the scenario does not
// describe.
const char kPrinter[] = "Bench Printer";
const char kDriver[] = "VESKA PX-B";
const char kProfile[] = "PX-B";
const int kRounds = 400;

// The doubled backslashes leave \r\n and \f as escape sequences in the written file, so the whole
// reply stays on one Status line.
const char kScenario[] =
    "[World]\n"
    "SetupDir = C:\\Printwatch\\Bench\\\n"
    "[Printer]\n"
    "Name = Bench Printer\n"
    "Driver = VESKA PX-B\n"
    "Profile = PX-B\n"
    "DeviceID = MFG:VESKA;MDL:PX-B;\n"
    "Channel = 0x00000004, 0x0007\n"
    "Channel = 0x10010003, 0x0003\n"
    "Status = @BDC ST\\r\\nST:04;ER:00;IQ:4B3C50645A4664;WR:10,11;RV:3;TC:0102;RC:00;\\f\n";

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

double TimeLibrary(LARGE_INTEGER frequency) {
    HMODULE library = LoadLibraryA("V_PMON02.DLL");
    if (!library) return -1;
    auto start = Proc<PFN_PrMonitoringStart>(library, "PrMonitoringStart");
    auto end = Proc<PFN_PrMonitoringEnd>(library, "PrMonitoringEnd");
    auto channel = Proc<PFN_PrGetChannel>(library, "PrGetChannel");
    auto status = Proc<PFN_PrGetStatus>(library, "PrGetStatus");
    DWORD mainId = 0, subId = 0;
    if (start(0, kPrinter, kDriver, kPrinter, kProfile, nullptr, "PWRES.DLL", nullptr) != 0 ||
        channel(&mainId, &subId) != 0)
        return -1;
    int notify, sound, print, number, cls;
    // One call outside the clock, so that first-call costs do not enter the average.
    status(0, &notify, &sound, &print, &number, &cls);  // warm-up
    LARGE_INTEGER t0, t1;
    QueryPerformanceCounter(&t0);
    for (int i = 0; i < kRounds; ++i) status(0, &notify, &sound, &print, &number, &cls);
    QueryPerformanceCounter(&t1);
    end();
    FreeLibrary(library);
    // The time per call: 80,000 us over 400 rounds gives 200 us. Ending and unloading come after
    // the second clock reading and are not counted.
    return Microseconds(t0, t1, frequency) / kRounds;
}

double TimeDirectIo(LARGE_INTEGER frequency, const std::string& targetKey) {
    HMODULE zbapi = LoadLibraryA("ZBAPI.DLL");
    if (!zbapi) return -1;
    auto init = Proc<PFN_ZBInitialize>(zbapi, "ZBInitialize");
    auto release = Proc<PFN_ZBRelease>(zbapi, "ZBRelease");
    auto open = Proc<PFN_ZBOpenChannel>(zbapi, "ZBOpenChannel");
    auto close = Proc<PFN_ZBCloseChannel>(zbapi, "ZBCloseChannel");
    auto getStatus = Proc<PFN_ZBGetStatus>(zbapi, "ZBGetStatus");
    if (init() != 0) return -1;
    int handle = open(1, kPrinter, 0x00000004);
    if (handle <= 0) return -1;
    LARGE_INTEGER t0, t1;
    QueryPerformanceCounter(&t0);
    for (int i = 0; i < kRounds; ++i) {
        int size = 0;
        // With no buffer the call is there for the size alone; the second call fetches the data.
        // The spare byte keeps the vector from being empty even at size 0.
        getStatus(handle, nullptr, &size);
        std::vector<char> buffer(static_cast<size_t>(size) + 1);
        getStatus(handle, buffer.data(), &size);
        HKEY key = nullptr;
        // The key is opened and closed in each round, so the baseline carries that cost besides
        // the three writes.
        if (RegCreateKeyExA(HKEY_CURRENT_USER, targetKey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                            nullptr) == ERROR_SUCCESS) {
            DWORD channel = 4, com = 1;
            RegSetValueExA(key, "Status", 0, REG_BINARY, reinterpret_cast<BYTE*>(buffer.data()),
                           static_cast<DWORD>(size));
            RegSetValueExA(key, "Channel", 0, REG_DWORD, reinterpret_cast<BYTE*>(&channel), 4);
            RegSetValueExA(key, "ComStatus", 0, REG_DWORD, reinterpret_cast<BYTE*>(&com), 4);
            RegCloseKey(key);
        }
    }
    QueryPerformanceCounter(&t1);
    close(handle);
    release();
    FreeLibrary(zbapi);
    return Microseconds(t0, t1, frequency) / kRounds;
}

}  // namespace

int main() {
    // CreateDirectoryA makes one level at a time, so the parent comes first. The results are
    // ignored because the call also fails when the directory already exists.
    CreateDirectoryA("C:\\Printwatch", nullptr);
    CreateDirectoryA("C:\\Printwatch\\Bench", nullptr);
    const char path[] = "C:\\Printwatch\\Bench\\bench.scn";
    if (SimWriteScenario(path, kScenario) != 0 || SimApplyWorld(path) != 0) {
        printf("cannot set up the simulated printer: %s\n", SimLastError());
        return 1;
    }
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    double library = TimeLibrary(frequency);
    // The direct run below writes to this same key, so both figures are taken on one target.
    std::string key = TargetKey();
    if (library < 0 || key.empty()) {
        printf("the library did not run\n");
        return 1;
    }
    double direct = TimeDirectIo(frequency, key);
    // Zero is refused too, since the ratio below divides by this figure.
    if (direct <= 0) {
        printf("the direct I/O did not run\n");
        return 1;
    }
    printf("PrGetStatus, %d calls:            %8.1f us per call\n", kRounds, library);
    printf("its I/O alone (2 ZBGetStatus + 3 registry writes): %8.1f us\n", direct);
    printf("ratio library / I/O:              %8.2f\n", library / direct);
    SimClearWorld();
    return 0;
}
