// The examples of docs/api.md (examples/), run as a user runs them: each in a
// process of its own against the simulated printers below, its whole output
// compared with what the reference says it prints. A printer driver's
// installation writes the printer's defaults with PrSetRegDefaultValue; the
// fixture does the same, so that the paper-out printer notifies with a sound.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "exports/ExportTypes.h"
#include "sim/ScenarioParser.h"
#include "sim/SimWorld.h"
#include "tests/support/SimPrinter.h"

namespace {

const char kDriver[] = "VESKA PX-E";
const char kProfile[] = "PX-E";
const char kReady[] = "PW Example Ready";
const char kPaperOut[] = "PW Example Paper Out";
const char kLost[] = "PW Example Lost";

std::string PrinterSection(const char* name, const char* status) {
    return std::string("\n[Printer]\nName = ") + name + "\nDriver = " + kDriver + "\nProfile = " + kProfile +
           "\nDeviceID = MFG:VESKA;CMD:ESCPL2,BDC;MDL:PX-E;CLS:PRINTER;\n"
           "Channel = 0x00000004, 0x0007\nChannel = 0x10010003, 0x0003\nLocalMonitoringTimer = 5\n"
           "Default = SoundNotifyEnable=1\nDefault = ITEMNUM=4\nDefault = ITEM012=1\nDefault = ITEM011=1\n" +
           status + "\n";
}

const std::string kScenario = std::string("[World]\nSetupDir = C:\\Printwatch\\Examples\\\n") +
                              PrinterSection(kReady, "Status = @BDC ST\\r\\nST:04;IQ:4B3C50645A4664;\\f") +
                              PrinterSection(kPaperOut, "Status = @BDC ST\\r\\nST:00;ER:06;IQ:4B3C50645A4664;\\f") +
                              PrinterSection(kLost, "Step = 0, lost");

struct RUN {
    DWORD exitCode;
    std::string output;
};

// Runs a program of the bin folder with its standard output on a pipe and
// collects it; a program still running after 30 s is ended (exit code 259).
RUN RunProgram(const std::string& commandLine) {
    RUN run = {STILL_ACTIVE, ""};
    SECURITY_ATTRIBUTES inherit = {sizeof(inherit), nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return run;
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION process = {};
    std::string line = commandLine;
    const BOOL started =
        CreateProcessA(nullptr, &line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process);
    CloseHandle(writeEnd);
    if (!started) {
        CloseHandle(readEnd);
        run.output = "cannot start " + commandLine;
        return run;
    }
    const DWORD deadline = GetTickCount() + 30000;
    char chunk[512];
    for (;;) {
        DWORD available = 0;
        if (!PeekNamedPipe(readEnd, nullptr, 0, nullptr, &available, nullptr)) break;  // the program has ended
        if (available > 0) {
            DWORD got = 0;
            if (!ReadFile(readEnd, chunk, sizeof(chunk), &got, nullptr) || got == 0) break;
            run.output.append(chunk, got);
            continue;
        }
        if (static_cast<LONG>(GetTickCount() - deadline) > 0) {
            TerminateProcess(process.hProcess, STILL_ACTIVE);
            break;
        }
        Sleep(20);
    }
    WaitForSingleObject(process.hProcess, 5000);
    GetExitCodeProcess(process.hProcess, &run.exitCode);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    CloseHandle(readEnd);
    // The C runtime writes "\n" as "\r\n" on a pipe.
    std::string text;
    for (char c : run.output)
        if (c != '\r') text += c;
    run.output = text;
    return run;
}

std::string Arguments(const char* printer) {
    return std::string(" \"") + printer + "\" \"" + kDriver + "\" \"" + printer + "\" \"" + kProfile + "\"";
}

class ExamplesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_printer.Apply(kScenario));
        SIM_SCENARIO scenario;
        std::string error;
        ASSERT_TRUE(ParseScenario(kScenario.data(), kScenario.size(), &scenario, &error)) << error;
        // What an installation does once per printer: its defaults, from its setup file.
        HMODULE monitor = LoadLibraryA("V_PMON02.DLL");
        ASSERT_NE(nullptr, monitor);
        PFN_PrSetRegDefaultValue setDefaults = nullptr;
        ASSERT_TRUE(ResolveExport(monitor, "PrSetRegDefaultValue", &setDefaults));
        for (const SIM_PRINTER& printer : scenario.printers) {
            const std::string setup = SimSetupFilePath(scenario, printer);
            EXPECT_EQ(0,
                      setDefaults(printer.strName.c_str(), kDriver, printer.strName.c_str(), kProfile, setup.c_str()))
                << printer.strName;
        }
        FreeLibrary(monitor);
    }

    CSimPrinter m_printer{"C:\\Printwatch\\Test\\examples.scn"};
};

struct EXAMPLE_CASE {
    const char* label;
    const char* program;
    const char* printer;
    const char* expected;
};

// The outputs docs/api.md shows. A ready printer is not notified (its class has
// no switch); paper out is (item 12 on, sounds on); a printer that does not
// answer gets the substitute: status 0, class 11 (item 11 on). The status
// window of the paper-out printer takes no WM_CLOSE (its close command is off
// while the printer waits for paper), so the window is opened on the others.
const EXAMPLE_CASE kCases[] = {
    {"minimal host, ready", "minimal_host.exe", kReady,
     "PrMonitoringStart: 0\n"
     "PrGetChannel: 0, main channel 0x00000004, sub channel 0x10010003\n"
     "PrGetStatus 1: 1, notify 0, sound 0, print state 1, status 1, notify class 1\n"
     "PrGetStatus 2: 1, notify 0, sound 0, print state 1, status 1, notify class 1\n"
     "PrGetStatus 3: 1, notify 0, sound 0, print state 1, status 1, notify class 1\n"
     "PrStartView: 0\n"
     "PrMonitoringEnd: 0\n"},
    {"minimal host, no answer", "minimal_host.exe", kLost,
     "PrMonitoringStart: 0\n"
     "PrGetChannel: 0, main channel 0x00000004, sub channel 0x10010003\n"
     "PrGetStatus 1: 1, notify 1, sound 1, print state 0, status 0, notify class 11\n"
     "PrGetStatus 2: 1, notify 1, sound 1, print state 0, status 0, notify class 11\n"
     "PrGetStatus 3: 1, notify 1, sound 1, print state 0, status 0, notify class 11\n"
     "PrStartView: 0\n"
     "PrMonitoringEnd: 0\n"},
    {"linked host, ready", "linked_host.exe", kReady,
     "PrMonitoringStart: 0\n"
     "PrGetChannel: 0, main channel 0x00000004, sub channel 0x10010003\n"
     "PrGetDeviceID(size): 1, size 46\n"
     "PrGetDeviceID: 0, \"MFG:VESKA;CMD:ESCPL2,BDC;MDL:PX-E;CLS:PRINTER;\"\n"
     "PrGetTimerValue: 5 s, network 0\n"
     "PrGetStatus: 1, notify 0, sound 0, print state 1, status 1, notify class 1\n"
     "PrMonitoringEnd: 0\n"},
    {"linked host, paper out", "linked_host.exe", kPaperOut,
     "PrMonitoringStart: 0\n"
     "PrGetChannel: 0, main channel 0x00000004, sub channel 0x10010003\n"
     "PrGetDeviceID(size): 1, size 46\n"
     "PrGetDeviceID: 0, \"MFG:VESKA;CMD:ESCPL2,BDC;MDL:PX-E;CLS:PRINTER;\"\n"
     "PrGetTimerValue: 5 s, network 0\n"
     "PrGetStatus: 1, notify 1, sound 1, print state 1, status 5, notify class 3\n"
     "PrMonitoringEnd: 0\n"},
};

TEST_F(ExamplesTest, EachExamplePrintsWhatTheReferenceShows) {
    for (const EXAMPLE_CASE& c : kCases) {
        const RUN run = RunProgram(std::string(c.program) + Arguments(c.printer));
        EXPECT_EQ(0u, run.exitCode) << c.label << "\n" << run.output;
        EXPECT_EQ(c.expected, run.output) << c.label;
    }
}

}  // namespace
