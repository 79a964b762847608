// What the 64-bit library's helper costs a 64-bit host: PrGetStatus through the
// 64-bit library beside the same call made directly by a 32-bit host, in blocks
// taking turns (aim: at most 1.5 times), and the first call of a new library
// (which starts the helper) beside a plain 32-bit process start. The world is
// the 32-bit build's simulated printer, set up by its simworld.exe.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/BenchPrinter.h"
#include "bench/Clock.h"
#include "exports/ExportTypes.h"

namespace {

const char kScenarioPath[] = "C:\\Printwatch\\Bench\\bridge.scn";
const int kBlocks = 20;
// 20 blocks of 20 calls make 400 samples for the bridged side.
const int kBlockCalls = 20;
const int kStarts = 20;

std::string Bin() { return std::string(PW_WIN32_BIN) + "\\"; }

// Runs a program of the 32-bit build to its end; its exit code, -1 when it did not start.
int Run(const std::string& arguments) {
    // CreateProcessA takes a writable command line, hence the copy. The text up to the first space
    // names the program: "simworld.exe apply ..." starts simworld.exe from Bin(), which is also
    // its working directory. Without a space, find returns npos and the whole string is the name.
    std::string command = arguments;
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    const std::string program = Bin() + command.substr(0, command.find(' '));
    if (!CreateProcessA(program.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr, Bin().c_str(), &startup,
                        &process))
        return -1;
    // There is no time limit here: a program that hangs holds up the benchmark.
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<int>(code);
}

bool SetUpWorld() {
    // A directory that already exists makes this call fail harmlessly; one that could not be made
    // shows up when the scenario file is opened.
    CreateDirectoryA("C:\\Printwatch", nullptr);
    CreateDirectoryA("C:\\Printwatch\\Bench", nullptr);
    FILE* file = std::fopen(kScenarioPath, "wb");
    if (!file) return false;
    std::fputs(kBenchScenario, file);
    // The file is closed before simworld.exe runs, so that the buffered text is on disk when it is
    // read.
    std::fclose(file);
    if (Run(std::string("simworld.exe apply ") + kScenarioPath) != 0) return false;
    const std::string helper = Bin() + "V_PMON32.exe";
    HKEY key = nullptr;
    // The 64-bit library looks for its helper's path in the 32-bit registry view, so this 64-bit
    // program must ask for that view too. Without the value the library would fall back to the
    // helper in the system's 32-bit folder and not measure this build's.
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, "software\\VESKA\\PRW3", 0, nullptr, 0, KEY_SET_VALUE | KEY_WOW64_32KEY,
                        nullptr, &key, nullptr) != ERROR_SUCCESS)
        return false;
    RegSetValueExA(key, "Helper32", 0, REG_SZ, reinterpret_cast<const BYTE*>(helper.c_str()),
                   static_cast<DWORD>(helper.size() + 1));
    RegCloseKey(key);
    return true;
}

struct SUMMARY {
    double median;
    double mean;
};

// Sorts its own copy, so the caller's samples keep their order. The list must not be empty. With
// an even count the upper of the two middle values is the median: of 400 samples, index 200.
SUMMARY Summarise(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    double sum = 0;
    for (double v : values) sum += v;
    return {values[values.size() / 2], sum / static_cast<double>(values.size())};
}

void Print(const char* what, const std::vector<double>& values) {
    const SUMMARY s = Summarise(values);
    std::printf("  %-40s median %9.1f us, mean %9.1f us (%zu)\n", what, s.median, s.mean, values.size());
}

}  // namespace

int main() {
    if (!SetUpWorld()) {
        std::fprintf(stderr, "bridge_bench: the simulated world could not be set up\n");
        return 1;
    }
    std::printf("64-bit host, 64-bit V_PMON02.DLL over its 32-bit helper\n");

    HMODULE library = LoadLibraryA("V_PMON02.DLL");
    PFN_PrMonitoringStart start = nullptr;
    PFN_PrGetChannel channel = nullptr;
    PFN_PrGetStatus status = nullptr;
    PFN_PrMonitoringEnd end = nullptr;
    PFN_PrReleaseRegistry release = nullptr;
    // Each stage that fails ends the program with its own exit code, 2 to 7 from here on.
    if (!library || !ResolveExport(library, "PrMonitoringStart", &start) ||
        !ResolveExport(library, "PrGetChannel", &channel) || !ResolveExport(library, "PrGetStatus", &status) ||
        !ResolveExport(library, "PrMonitoringEnd", &end) || !ResolveExport(library, "PrReleaseRegistry", &release))
        return 2;
    DWORD mainId = 0, subId = 0;
    // The session has to be open before PrGetStatus is timed; this also starts the helper, so its
    // start is not in the bridged samples.
    if (start(0, kBenchPrinter, kBenchDriver, kBenchPrinter, kBenchProfile, nullptr, "PWRES.DLL", nullptr) != 0 ||
        channel(&mainId, &subId) != 0)
        return 3;

    // Blocks taking turns, so that a change of the machine's load meets both.
    std::vector<double> bridged, direct;
    const std::string out = "C:\\Printwatch\\Bench\\direct.txt";
    for (int block = 0; block < kBlocks; ++block) {
        for (int i = 0; i < kBlockCalls; ++i) {
            int notify, sound, printState, statusNo, notifyClass;
            const double from = ClockMicroseconds();
            const int result = status(0, &notify, &sound, &printState, &statusNo, &notifyClass);
            // The clock is read before the result is checked, and any result but 1 ends the run,
            // so failed calls never reach the summary.
            bridged.push_back(ClockMicroseconds() - from);
            if (result != 1) return 4;
        }
        // The direct calls are timed in the 32-bit process, and only the numbers it leaves in the
        // file are used; the cost of starting that process is not added here.
        if (Run("bridge_direct_bench.exe status " + std::to_string(kBlockCalls) + " " + out) != 0) return 5;
        FILE* file = std::fopen(out.c_str(), "r");
        if (!file) return 5;
        double us = 0;
        while (std::fscanf(file, "%lf", &us) == 1) direct.push_back(us);
        std::fclose(file);
    }
    // The session ends while the library is still loaded. Unloading it then ends the helper, which
    // the start measurements below depend on: a library still loaded would answer the next
    // LoadLibraryA with the same module and a running helper.
    end();
    FreeLibrary(library);
    std::printf("PrGetStatus, %d blocks of %d calls each way:\n", kBlocks, kBlockCalls);
    Print("through the 64-bit library", bridged);
    Print("directly in a 32-bit host", direct);
    // Medians keep a few stalled calls from deciding the ratio; 150 us against 100 us gives 1.50.
    const double ratio = Summarise(bridged).median / Summarise(direct).median;
    std::printf("  ratio of the medians %.2f (aim: at most 1.5)\n", ratio);

    // The first call of a freshly loaded library starts the helper.
    std::vector<double> first, second, plain;
    for (int i = 0; i < kStarts; ++i) {
        HMODULE fresh = LoadLibraryA("V_PMON02.DLL");
        PFN_PrReleaseRegistry call = nullptr;
        if (!fresh || !ResolveExport(fresh, "PrReleaseRegistry", &call)) return 6;
        double from = ClockMicroseconds();
        // This call is made without a session, and being the first one of this load it pays for
        // the helper's start and greeting.
        if (call(kBenchPrinter, kBenchDriver, kBenchPrinter, kBenchProfile) != 0) return 6;
        first.push_back(ClockMicroseconds() - from);
        from = ClockMicroseconds();
        // The same call with the same arguments, so the difference from the first is the cost of
        // the start.
        call(kBenchPrinter, kBenchDriver, kBenchPrinter, kBenchProfile);
        second.push_back(ClockMicroseconds() - from);
        // Unloading may wait for the helper to end, so it stays outside both timed spans; it also
        // makes the next round start a new helper.
        FreeLibrary(fresh);
        from = ClockMicroseconds();
        // This span includes the process's exit, while the first call's span ends with the answer,
        // the helper still running.
        if (Run("bridge_direct_bench.exe nothing") != 0) return 7;
        plain.push_back(ClockMicroseconds() - from);
    }
    std::printf("The helper's start, %d times:\n", kStarts);
    Print("first call (the helper starts)", first);
    Print("second call (the helper runs)", second);
    Print("a plain 32-bit process, start to end", plain);
    return 0;
}
