// The 32-bit side of the 64-bit library's benchmark (bench/bridge/): PrGetStatus
// made directly by a 32-bit host, and a plain 32-bit process start.
//   bridge_direct_bench status CALLS OUT  times CALLS PrGetStatus calls over the
//     applied world's printer and writes each call's microseconds to OUT
//   bridge_direct_bench nothing          ends at once
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/BenchPrinter.h"
#include "exports/ExportTypes.h"

namespace {

int TimeStatus(int calls, const char* out) {
    HMODULE library = LoadLibraryA("V_PMON02.DLL");
    PFN_PrMonitoringStart start = nullptr;
    PFN_PrGetChannel channel = nullptr;
    PFN_PrGetStatus status = nullptr;
    PFN_PrMonitoringEnd end = nullptr;
    if (!library || !ResolveExport(library, "PrMonitoringStart", &start) ||
        !ResolveExport(library, "PrGetChannel", &channel) || !ResolveExport(library, "PrGetStatus", &status) ||
        !ResolveExport(library, "PrMonitoringEnd", &end))
        return 2;
    if (start(0, kBenchPrinter, kBenchDriver, kBenchPrinter, kBenchProfile, nullptr, "PWRES.DLL", nullptr) != 0)
        return 3;
    DWORD mainId = 0, subId = 0;
    if (channel(&mainId, &subId) != 0) return 3;
    FILE* file = std::fopen(out, "w");
    if (!file) return 4;
    LARGE_INTEGER frequency, from, to;
    QueryPerformanceFrequency(&frequency);
    for (int i = 0; i < calls; ++i) {
        int notify, sound, printState, statusNo, notifyClass;
        QueryPerformanceCounter(&from);
        const int result = status(0, &notify, &sound, &printState, &statusNo, &notifyClass);
        QueryPerformanceCounter(&to);
        if (result != 1) return 5;
        std::fprintf(file, "%.1f\n", 1e6 * static_cast<double>(to.QuadPart - from.QuadPart) / frequency.QuadPart);
    }
    std::fclose(file);
    end();
    FreeLibrary(library);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "status") return TimeStatus(std::atoi(argv[2]), argv[3]);
    if (argc == 2 && std::string(argv[1]) == "nothing") return 0;
    return 90;
}
