// The 64-bit library when its helper fails: killed in the middle of a call,
// missing, ended with its host or its library; another process that tries the
// pair's channel; two host threads at once.
#include "tests/bridge/BridgeFixture.h"

#include <tlhelp32.h>

#include "tests/support/ChildProcess.h"

namespace {

const char kReady[] = "Status = @BDC ST\\r\\nST:04;\\f\n";

DWORD OnlyHelper() {
    std::vector<DWORD> helpers = HelperProcesses();
    return helpers.size() == 1 ? helpers.front() : 0;
}

bool EndProcess(DWORD id) {
    HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id);
    if (!process) return false;
    const bool ended = TerminateProcess(process, 9) && WaitForSingleObject(process, 5000) == WAIT_OBJECT_0;
    CloseHandle(process);
    return ended;
}

// true when the process is gone within timeoutMs.
bool Ends(DWORD id, DWORD timeoutMs) {
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, id);
    if (!process) return true;
    const bool ended = WaitForSingleObject(process, timeoutMs) == WAIT_OBJECT_0;
    CloseHandle(process);
    return ended;
}

// bridge_peer.exe in this program's folder: its exit code, -1 when it did not end.
int RunPeer(const std::string& arguments, HANDLE* started = nullptr) {
    const std::string command = "bridge_peer.exe " + arguments;
    if (started) {
        *started = StartChildProcess(command);
        return *started ? 0 : -1;
    }
    return WaitForChildProcess(StartChildProcess(command), 20000);
}

}  // namespace

TEST_F(BridgeTest, HelperKilledInTheMiddleOfGetStatus) {
    ApplyScenario(PrinterScenario(kReady, "StatusDelay = 4000\n"));
    LoadMonitor();
    ASSERT_EQ(0, PrMonitoringStart(0, kPrinter, kDriver, kPrinter, kProfile, nullptr, "PWRES.DLL", nullptr));
    DWORD mainId = 0, subId = 0;
    ASSERT_EQ(0, PrGetChannel(&mainId, &subId));
    const DWORD helper = OnlyHelper();
    ASSERT_NE(0u, helper);

    PFN_PrGetStatus getStatus = PrGetStatus;
    int statusNo = -7;
    CCallThread call([&] {
        int notify = 0, sound = 0, printState = 0, notifyClass = 0;
        return getStatus(0, &notify, &sound, &printState, &statusNo, &notifyClass);
    });
    EXPECT_FALSE(call.Join(500)) << "the printer takes its time";
    const DWORD killed = GetTickCount();
    ASSERT_TRUE(EndProcess(helper));
    ASSERT_TRUE(call.Join(3000)) << "the call ends with its helper";
    EXPECT_LT(GetTickCount() - killed, 3000u);
    EXPECT_EQ(1, call.Result()) << "PrGetStatus's failure code";
    EXPECT_EQ(-7, statusNo) << "no out-value is written";

    // The next call starts a new helper, which knows no session.
    EXPECT_EQ(1, PrGetChannel(&mainId, &subId));
    const DWORD next = OnlyHelper();
    EXPECT_NE(0u, next);
    EXPECT_NE(helper, next);
    EXPECT_EQ(0, PrMonitoringStart(0, kPrinter, kDriver, kPrinter, kProfile, nullptr, "PWRES.DLL", nullptr));
    EXPECT_EQ(0, PrMonitoringEnd());
}

// Suspends every thread of a process: it stops answering, as a hung one does.
static bool Freeze(DWORD id) {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return false;
    THREADENTRY32 entry = {};
    entry.dwSize = sizeof(entry);
    int frozen = 0;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
        if (entry.th32OwnerProcessID != id) continue;
        HANDLE thread = OpenThread(THREAD_SUSPEND_RESUME, FALSE, entry.th32ThreadID);
        if (thread && SuspendThread(thread) != static_cast<DWORD>(-1)) ++frozen;
        if (thread) CloseHandle(thread);
    }
    CloseHandle(snapshot);
    return frozen > 0;
}

TEST_F(BridgeTest, HelperThatStopsAnsweringIsEndedAfterTheBound) {
    ApplyScenario(PrinterScenario(kReady));
    LoadMonitor();
    ASSERT_EQ(0, PrMonitoringStart(0, kPrinter, kDriver, kPrinter, kProfile, nullptr, "PWRES.DLL", nullptr));
    const DWORD helper = OnlyHelper();
    ASSERT_NE(0u, helper);
    ASSERT_TRUE(Freeze(helper));
    const DWORD start = GetTickCount();
    int network = 9;
    EXPECT_EQ(-1, PrGetTimerValue(0x00000004, &network)) << "PrGetTimerValue's failure code";
    const DWORD waited = GetTickCount() - start;
    EXPECT_GE(waited, 14000u) << "the bound is 15 s";
    EXPECT_LT(waited, 20000u) << "the bound is 15 s";
    EXPECT_EQ(9, network);
    EXPECT_TRUE(Ends(helper, 2000)) << "the hung helper is ended";
    EXPECT_EQ(0, PrMonitoringStart(0, kPrinter, kDriver, kPrinter, kProfile, nullptr, "PWRES.DLL", nullptr))
        << "a new helper";
    EXPECT_EQ(0, PrMonitoringEnd());
}

TEST_F(BridgeTest, HelperKilledWhileItsStatusWindowRuns) {
    ApplyScenario(PrinterScenario(kReady));
    LoadMonitor();
    CCallThread view(StatusWindowCall());
    DWORD helper = 0;
    for (int i = 0; i < 200 && !helper; ++i, Sleep(50)) helper = OnlyHelper();
    ASSERT_NE(0u, helper);
    ASSERT_NE(nullptr, WaitForDialog(helper, 10000));
    ASSERT_TRUE(EndProcess(helper));
    ASSERT_TRUE(view.Join(3000)) << "the window call ends with its helper";
    EXPECT_EQ(1, view.Result());
}

TEST_F(BridgeTest, HelperThatCannotStartFailsEveryExport) {
    ApplyScenario(PrinterScenario(kReady));
    InstallHelper("C:\\Printwatch\\Missing\\V_PMON32.exe");
    LoadMonitor();
    DWORD id = 0;
    int size = 0;
    int flag = 0;
    void* data = nullptr;
    char buffer[64];
    const struct {
        std::function<int()> call;
        int failure;
        const char* label;
    } cases[] = {
        {[&] { return PrMonitoringStart(0, kPrinter, kDriver, kPrinter, kProfile, nullptr, "PWRES.DLL", nullptr); }, 1,
         "PrMonitoringStart"},
        {[&] { return PrMonitoringEnd(); }, 1, "PrMonitoringEnd"},
        {[&] { return PrGetChannel(&id, &id); }, 1, "PrGetChannel"},
        {[&] { return PrGetDeviceID(buffer, &size); }, 1, "PrGetDeviceID"},
        {[&] { return PrGetStatus(0, &size, &size, &size, &size, &size); }, 1, "PrGetStatus"},
        {[&] { return PrSendPrinterData(1, &size, &data); }, 1, "PrSendPrinterData"},
        {[&] { return PrGetPrinterData(1, &size, &data); }, 1, "PrGetPrinterData"},
        {[&] { return PrReleasePrinterData(&data); }, 0, "PrReleasePrinterData"},
        {[&] { return PrSetRegDefaultValue(kPrinter, kDriver, kPrinter, kProfile, kSetupFile); }, 1,
         "PrSetRegDefaultValue"},
        {[&] { return PrReleaseRegistry(kPrinter, kDriver, kPrinter, kProfile); }, 1, "PrReleaseRegistry"},
        {[&] { return PrGetTimerValue(4, &flag); }, -1, "PrGetTimerValue"},
        {[&] { return PrStartView(2, kPrinter, kDriver, kPrinter, kProfile, kSetupFile, "PWRES.DLL", nullptr, 9); }, 1,
         "PrStartView"},
        {[&] { return PrStartPreference(kPrinter, kDriver, kPrinter, kProfile, nullptr, "PWRES.DLL"); }, 1,
         "PrStartPreference"},
    };
    for (const auto& c : cases) {
        const DWORD start = GetTickCount();
        EXPECT_EQ(c.failure, c.call()) << c.label;
        EXPECT_LT(GetTickCount() - start, 2000u) << c.label << " waited";
    }
    EXPECT_TRUE(HelperProcesses().empty());
    // Installed now, the next call starts it.
    InstallHelper();
    EXPECT_EQ(0, PrMonitoringStart(0, kPrinter, kDriver, kPrinter, kProfile, nullptr, "PWRES.DLL", nullptr));
    EXPECT_EQ(0, PrMonitoringEnd());
}

TEST_F(BridgeTest, AnotherProcessCannotUseThePairsChannel) {
    ApplyScenario(PrinterScenario(kReady));
    LoadMonitor();
    ASSERT_EQ(0, PrMonitoringStart(0, kPrinter, kDriver, kPrinter, kProfile, nullptr, "PWRES.DLL", nullptr));
    ASSERT_NE(0u, OnlyHelper());
    // The peer tries this process's pipe, and starts a helper of its own that
    // it claims this process started.
    EXPECT_EQ(0, RunPeer("intrude " + std::to_string(GetCurrentProcessId()) + " \"" + Win32Bin() + "V_PMON32.exe\""))
        << "1: the pipe let it in; 2: the helper served it";
    DWORD mainId = 0, subId = 0;
    EXPECT_EQ(0, PrGetChannel(&mainId, &subId)) << "the pair works on";
    EXPECT_EQ(0, PrMonitoringEnd());
}

TEST_F(BridgeTest, HelperEndsWithItsLibraryAndWithItsHost) {
    ApplyScenario(PrinterScenario(kReady));
    LoadMonitor();
    EXPECT_EQ(0, PrReleaseRegistry(kPrinter, kDriver, kPrinter, kProfile));
    const DWORD helper = OnlyHelper();
    ASSERT_NE(0u, helper);
    UnloadMonitor();
    EXPECT_TRUE(Ends(helper, 2000)) << "unloaded, the library ends its helper";

    // A host killed with its helper running: the helper goes with it.
    HANDLE host = nullptr;
    ASSERT_EQ(0, RunPeer("host", &host));
    DWORD orphan = 0;
    for (int i = 0; i < 200 && !orphan; ++i, Sleep(50)) {
        HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
        PROCESSENTRY32 entry = {};
        entry.dwSize = sizeof(entry);
        for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry))
            if (entry.th32ParentProcessID == GetProcessId(host) && _stricmp(entry.szExeFile, "V_PMON32.exe") == 0)
                orphan = entry.th32ProcessID;
        CloseHandle(snapshot);
    }
    ASSERT_NE(0u, orphan) << "the peer host's helper";
    TerminateProcess(host, 9);
    WaitForSingleObject(host, 5000);
    CloseHandle(host);
    EXPECT_TRUE(Ends(orphan, 3000)) << "the helper outlived its host";
}

TEST_F(BridgeTest, SecondThreadWaitsForTheCallInFlight) {
    ApplyScenario(PrinterScenario(kReady + std::string("LocalMonitoringTimer = 7\n"), "StatusDelay = 1000\n"));
    LoadMonitor();
    ASSERT_EQ(0, PrMonitoringStart(0, kPrinter, kDriver, kPrinter, kProfile, nullptr, "PWRES.DLL", nullptr));
    DWORD mainId = 0, subId = 0;
    ASSERT_EQ(0, PrGetChannel(&mainId, &subId));
    PFN_PrGetStatus getStatus = PrGetStatus;
    PFN_PrGetTimerValue getTimer = PrGetTimerValue;
    DWORD statusEnd = 0, timerEnd = 0;
    int statusNo = -7;
    CCallThread status([&] {
        int notify = 0, sound = 0, printState = 0, notifyClass = 0;
        const int result = getStatus(0, &notify, &sound, &printState, &statusNo, &notifyClass);
        statusEnd = GetTickCount();
        return result;
    });
    Sleep(300);
    CCallThread timer([&] {
        int network = 0;
        const int result = getTimer(0x00000004, &network);
        timerEnd = GetTickCount();
        return result;
    });
    ASSERT_TRUE(status.Join(10000));
    ASSERT_TRUE(timer.Join(10000));
    EXPECT_EQ(1, status.Result()) << "a status delivered";
    EXPECT_EQ(7, timer.Result());
    EXPECT_GE(timerEnd, statusEnd) << "the second call was answered before the first";
    EXPECT_EQ(0, PrMonitoringEnd());
}
