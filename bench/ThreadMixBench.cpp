// The exports called from many threads at once, for as long as asked: the
// three mixes of the threading tests (tests/window/ThreadMixTest.cpp) run
// longer. Two session threads (PrMonitoringEnd, PrMonitoringStart,
// PrGetChannel, PrGetTimerValue in a loop); the same with four PrGetStatus
// pollers; and the same with eight threads opening and closing status windows.
// For each: the calls made, and every result that is not one of its export's
// codes. The host living to the end is the first result.
//
//   thread_mix_bench [--seconds N] [--mix 1|2|3]   (default: 30 s each, all three)
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "exports/ExportTypes.h"
#include "sim/SimWorld.h"
#include "tests/support/ThreadMix.h"

namespace {

const char kPrinter[] = "Thread Mix Printer";
const char kDriver[] = "VESKA PX-M";
const char kProfile[] = "PX-M";
const char kScenarioPath[] = "C:\\Printwatch\\ThreadMix\\mix.scn";
const char kSetupFile[] = "C:\\Printwatch\\ThreadMix\\PX-M.ini";
const char kScenario[] =
    "[World]\n"
    "SetupDir = C:\\Printwatch\\ThreadMix\\\n"
    "ReceiveWait = 200\n"
    "[Printer]\n"
    "Name = Thread Mix Printer\n"
    "Driver = VESKA PX-M\n"
    "Profile = PX-M\n"
    "DeviceID = MFG:VESKA;MDL:PX-M;\n"
    "Channel = 0x00000004, 0x0007\n"
    "Channel = 0x10000005, 0x0003\n"
    "Status = @BDC ST\\r\\nST:04;\\f\n";

struct MIX_ROW {
    const char* label;
    int sessionThreads, pollers, windowThreads;
};
const MIX_ROW kMixes[] = {
    {"two session threads", 2, 0, 0},
    {"two session threads, four pollers", 2, 4, 0},
    {"two session threads, four pollers, eight window threads", 2, 4, 8},
};

}  // namespace

int main(int argc, char** argv) {
    DWORD seconds = 30;
    int only = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (strcmp(argv[i], "--seconds") == 0) seconds = static_cast<DWORD>(strtoul(argv[i + 1], nullptr, 10));
        if (strcmp(argv[i], "--mix") == 0) only = atoi(argv[i + 1]);
    }
    if (seconds == 0 || seconds > 24 * 3600 || only < 0 || only > 3) {
        printf("usage: thread_mix_bench [--seconds N] [--mix 1|2|3]\n");
        return 2;
    }
    CreateDirectoryA("C:\\Printwatch", nullptr);
    CreateDirectoryA("C:\\Printwatch\\ThreadMix", nullptr);
    if (SimWriteScenario(kScenarioPath, kScenario) != 0 || SimApplyWorld(kScenarioPath) != 0) {
        printf("cannot set up the simulated printer: %s\n", SimLastError());
        return 1;
    }
    // A printing host holds Wine's spooler library, as the tests do.
    HMODULE spooler = LoadLibraryA("winspool.drv");
    HMODULE library = LoadLibraryA("V_PMON02.DLL");
    HOST_EXPORTS pr;
    const char* missing = library ? ResolveHostExports(library, &pr) : "V_PMON02.DLL";
    if (missing || !pr.StartView) {
        printf("the library lacks %s\n", missing ? missing : "PrStartView");
        return 1;
    }
    const THREAD_MIX_PRINTER printer = {kPrinter, kDriver, kProfile, kSetupFile};
    int failed = 0;
    for (int m = 0; m < 3; ++m) {
        if (only && only != m + 1) continue;
        const MIX_ROW& row = kMixes[m];
        const THREAD_MIX mix = {row.sessionThreads, row.pollers, row.windowThreads, seconds * 1000};
        const THREAD_MIX_RESULT r = RunThreadMix(pr, printer, mix);
        printf("%s, %lu s: %lu session rounds, %lu polls, %lu windows ended, %u unexpected\n", row.label,
               static_cast<unsigned long>(seconds), r.nSessionRounds, r.nPolls, r.nWindows,
               static_cast<unsigned>(r.unexpected.size()));
        for (const std::string& line : r.unexpected) printf("  %s\n", line.c_str());
        if (!r.unexpected.empty()) failed = 1;
        fflush(stdout);
    }
    for (int i = 0; i < 500 && GetModuleHandleA("ZBAPI.DLL"); ++i) pr.MonitoringEnd();
    FreeLibrary(library);
    if (spooler) FreeLibrary(spooler);
    SimClearWorld();
    return failed;
}
