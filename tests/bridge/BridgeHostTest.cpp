// A 64-bit host through every export of the 64-bit V_PMON02.DLL, against the
// simulated printer: what a 32-bit host gets from the 32-bit library, it gets
// here through the helper; windows run in the helper and hand jobs over to and
// from windows of 32-bit hosts.
#include <cstring>

#include "tests/bridge/BridgeFixture.h"
#include "tests/progress/RequestBlockBuilder.h"
#include "tools/host/JobAnnouncement.h"

namespace {

const UINT kZbapiStatus = WM_USER + 2;  // what the library posts to the notify window

std::string StatusLine(const char* fields) { return std::string("Status = @BDC ST\\r\\n") + fields + "\\f\n"; }

std::string ViewHelperArguments(const char* verb, int request) {
    return std::string("pwviewhelper.exe ") + verb + " " + std::to_string(request) + " \"" + kPrinter + "\" \"" +
           kDriver + "\" \"" + kProfile + "\" \"" + kSetupFile + "\"";
}

}  // namespace

TEST_F(BridgeTest, SessionThroughEveryExport) {
    ApplyScenario(PrinterScenario(StatusLine("ST:04;WR:20;")));
    LoadMonitor();
    EXPECT_TRUE(HelperProcesses().empty()) << "loading starts no helper";

    DWORD mainId = 7, subId = 7;
    EXPECT_EQ(1, PrGetChannel(&mainId, &subId)) << "no session yet";
    EXPECT_EQ(0u, mainId);
    EXPECT_EQ(0u, subId);
    void* untouched = &mainId;
    EXPECT_EQ(0, PrReleasePrinterData(&untouched));
    EXPECT_EQ(&mainId, untouched) << "without a session the argument is not touched";
    EXPECT_EQ(1u, HelperProcesses().size()) << "one helper for the process";

    ASSERT_EQ(0, PrMonitoringStart(0, kPrinter, kDriver, kPrinter, kProfile, nullptr, "PWRES.DLL", nullptr));
    ASSERT_EQ(0, PrGetChannel(&mainId, &subId));
    EXPECT_EQ(0x00000004u, mainId);
    EXPECT_EQ(0x10010003u, subId);

    int size = 0;
    EXPECT_EQ(1, PrGetDeviceID(nullptr, &size)) << "a size query";
    ASSERT_GE(size, static_cast<int>(std::strlen(kDeviceId)));
    char small[8] = "xxxxxxx";
    int smallSize = sizeof(small);
    EXPECT_EQ(1, PrGetDeviceID(small, &smallSize));
    EXPECT_EQ(size, smallSize) << "the size is corrected";
    EXPECT_EQ('\0', small[0]);
    std::vector<char> id(size + 1, 'x');
    int idSize = size + 1;
    EXPECT_EQ(0, PrGetDeviceID(id.data(), &idSize));
    EXPECT_STREQ(kDeviceId, id.data());
    EXPECT_EQ(size, idSize);

    WriteTargetDword(nullptr, "SoundNotifyEnable", 1);
    WriteTargetDword("Notify", "501", 1);
    int notify = -7, sound = -7, printState = -7, statusNo = -7, notifyClass = -7;
    EXPECT_EQ(1, PrGetStatus(0, &notify, &sound, &printState, &statusNo, &notifyClass)) << "a status delivered";
    EXPECT_EQ(32, statusNo);
    EXPECT_EQ(13, notifyClass);
    EXPECT_EQ(1, notify);
    EXPECT_EQ(1, sound);
    EXPECT_EQ(1, printState);
    EXPECT_EQ(1, PrGetStatus(0, &notify, &sound, &printState, &statusNo, &notifyClass));
    EXPECT_EQ(32, statusNo);
    EXPECT_EQ(0, notify) << "the same once-only class again";
    EXPECT_EQ(0, sound);

    struct {
        PFN_PrGetPrinterData exchange;
        const char* label;
    } exchanges[] = {{PrSendPrinterData, "PrSendPrinterData"}, {PrGetPrinterData, "PrGetPrinterData"}};
    for (const auto& c : exchanges) {
        int bytes = 17;
        void* data = &bytes;
        EXPECT_EQ(0, c.exchange(3, &bytes, &data)) << c.label;
        EXPECT_EQ(17, bytes) << c.label << ": the size stays";
        EXPECT_EQ(nullptr, data) << c.label << ": the session has no data";
        EXPECT_EQ(0, c.exchange(3, nullptr, nullptr)) << c.label << " without outputs";
    }
    void* data = &size;
    EXPECT_EQ(0, PrReleasePrinterData(&data));
    EXPECT_EQ(nullptr, data) << "the session clears the caller's pointer";

    EXPECT_EQ(0, PrMonitoringEnd());
    EXPECT_EQ(1, PrGetChannel(&mainId, &subId)) << "the session is over";
    EXPECT_EQ(1, PrGetStatus(0, &notify, &sound, &printState, &statusNo, &notifyClass));
    EXPECT_EQ(1, PrMonitoringStart(0, kPrinter, kDriver, kPrinter, "", nullptr, "PWRES.DLL", nullptr))
        << "an empty profile name";
}

TEST_F(BridgeTest, RegistryExportsReadTheInstallationsThirtyTwoBitView) {
    ApplyScenario(PrinterScenario(StatusLine("ST:04;") + "LocalMonitoringTimer = 7\n"));
    // simworld.exe is a 32-bit installer: its keys are in the 32-bit view only.
    const std::string driverKey = std::string("software\\VESKA\\PRW3\\Driver\\") + kDriver;
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_LOCAL_MACHINE, driverKey.c_str(), 0, KEY_READ | KEY_WOW64_32KEY, &key));
    RegCloseKey(key);
    EXPECT_NE(ERROR_SUCCESS, RegOpenKeyExA(HKEY_LOCAL_MACHINE, driverKey.c_str(), 0, KEY_READ | KEY_WOW64_64KEY, &key))
        << "the 64-bit view has no driver key";

    LoadMonitor();
    EXPECT_EQ(0, PrSetRegDefaultValue(kPrinter, kDriver, kPrinter, kProfile, DefaultsFile()));
    DWORD sound = 0;
    EXPECT_TRUE(ReadTargetDword("SoundNotifyEnable", &sound))
        << "the monitoring target, under the shared HKEY_CURRENT_USER";
    EXPECT_EQ(1u, sound) << "from the given setup file";
    EXPECT_EQ(4, PrSetRegDefaultValue(kPrinter, kDriver, kPrinter, kProfile, nullptr)) << "without a setup file";
    EXPECT_EQ(0, PrReleaseRegistry(kPrinter, kDriver, kPrinter, kProfile));
    int network = 9;
    EXPECT_EQ(7, PrGetTimerValue(0x00000004, &network)) << "the driver key's timer";
    EXPECT_EQ(0, network);
    EXPECT_EQ(7, PrGetTimerValue(0x00000004, nullptr)) << "without the flag";
    EXPECT_EQ(1, PrReleaseRegistry(kPrinter, "", kPrinter, kProfile)) << "an empty driver name";
    network = 9;
    EXPECT_EQ(-1, PrGetTimerValue(0x00000004, &network)) << "the profile is not valid now";
}

namespace {

LRESULT CALLBACK CountStatusMessages(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kZbapiStatus) {
        SetWindowLongPtrA(window, GWLP_USERDATA, GetWindowLongPtrA(window, GWLP_USERDATA) + 1);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

TEST_F(BridgeTest, NotifyWindowOfTheHostGetsTheLibrarysMessages) {
    ApplyScenario(
        PrinterScenario("Step = 1500, status, @BDC ST\\r\\nST:04;\\f\nStep = 0, status, @BDC ST\\r\\nST:03;\\f\n"));
    WNDCLASSA wc = {};
    wc.lpfnWndProc = CountStatusMessages;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "PwBridgeNotifyTest";
    RegisterClassA(&wc);
    HWND window =
        CreateWindowA(wc.lpszClassName, "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(nullptr, window);
    LoadMonitor();
    // Window handles are 32-bit values in every process, whatever its bitness.
    const DWORD value = static_cast<DWORD>(reinterpret_cast<UINT_PTR>(window));
    ASSERT_EQ(0, PrMonitoringStart(value, kPrinter, kDriver, kPrinter, kProfile, nullptr, "PWRES.DLL", nullptr));
    DWORD mainId = 0, subId = 0;
    ASSERT_EQ(0, PrGetChannel(&mainId, &subId));
    const DWORD start = GetTickCount();
    while (GetWindowLongPtrA(window, GWLP_USERDATA) == 0 && GetTickCount() - start < 6000) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    }
    EXPECT_GT(GetWindowLongPtrA(window, GWLP_USERDATA), 0) << "WM_ZBAPI_STATUS from the helper's library";
    EXPECT_EQ(0, PrMonitoringEnd());
    DestroyWindow(window);
}

TEST_F(BridgeTest, StatusWindowRunsInTheHelperUntilItCloses) {
    ApplyScenario(PrinterScenario(StatusLine("ST:04;")));
    LoadMonitor();
    CCallThread view(StatusWindowCall());
    HWND window = WaitForHelperDialog();
    ASSERT_NE(nullptr, window) << "the status window, a window of the helper";
    EXPECT_EQ(kWindowTitle, WindowText(window));
    EXPECT_FALSE(view.Join(200)) << "PrStartView lasts as long as its window";
    PostMessageA(window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(view.Join(10000));
    EXPECT_EQ(0, view.Result());
}

TEST_F(BridgeTest, PreferencesDialogRunsInTheHelper) {
    ApplyScenario(PrinterScenario(StatusLine("ST:04;")));
    LoadMonitor();
    ASSERT_EQ(0, PrSetRegDefaultValue(kPrinter, kDriver, kPrinter, kProfile, DefaultsFile()));
    PFN_PrStartPreference start = PrStartPreference;
    CCallThread dialog([=] { return start(kPrinter, kDriver, kPrinter, kProfile, nullptr, "PWRES.DLL"); });
    HWND window = WaitForHelperDialog();
    ASSERT_NE(nullptr, window) << "the preferences dialog";
    EXPECT_FALSE(dialog.Join(200));
    PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(dialog.Join(10000));
    EXPECT_EQ(1, dialog.Result()) << "Cancel";
    EXPECT_EQ(1, PrStartPreference(kPrinter, kDriver, kPrinter, "", nullptr, "PWRES.DLL")) << "a profile failure";
}

TEST_F(BridgeTest, JobBlockGoesToTheWindowOfAThirtyTwoBitHost) {
    ApplyScenario(PrinterScenario(StatusLine("ST:04;")));
    HANDLE host = StartWin32Program(ViewHelperArguments("viewcopies", 2));
    ASSERT_NE(nullptr, host);
    HWND window = WaitForDialog(GetProcessId(host), 10000);
    EXPECT_NE(nullptr, window) << "the 32-bit host's status window";

    LoadMonitor();
    std::vector<unsigned char> block = BuildJobBlock(1234, 2);
    const DWORD start = GetTickCount();
    EXPECT_EQ(0, PrStartView(3, kPrinter, kDriver, kPrinter, kProfile, kSetupFile, "PWRES.DLL", block.data(), 9));
    EXPECT_LT(GetTickCount() - start, 10000u) << "handed over, the call ends";
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(host, 0)) << "the 32-bit host's window stays open";

    if (window) PostMessageA(window, WM_CLOSE, 0, 0);
    DWORD code = 0;
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(host, 10000));
    GetExitCodeProcess(host, &code);
    CloseHandle(host);
    EXPECT_EQ(1100u, code) << "0 from PrStartView, 100: its window showed, 1000: it received the block";
}

TEST_F(BridgeTest, ThirtyTwoBitHostHandsItsJobToTheWindowOfThisHost) {
    ApplyScenario(PrinterScenario(StatusLine("ST:04;")));
    LoadMonitor();
    CCallThread view(StatusWindowCall());
    HWND window = WaitForHelperDialog();
    ASSERT_NE(nullptr, window);

    EXPECT_EQ(0, RunWin32Program(ViewHelperArguments("view", 3) + " 1234 2", 20000))
        << "0 from PrStartView, and 100 more had the 32-bit host's own window been shown";
    EXPECT_FALSE(view.Join(0)) << "this host's window stays open";
    PostMessageA(window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(view.Join(10000));
    EXPECT_EQ(0, view.Result());
}

TEST_F(BridgeTest, JobBlockOfPrintToFileCrossesByValue) {
    // A printer the job provider knows and the spooler does not list: its job is
    // followed until the provider reports it finished.
    ApplyScenario(PrinterScenario(StatusLine("ST:04;")) +
                  "\n[Job]\nPrinter = FilePrinter\nJobId = 41\nDuration = 2500\n");
    LoadMonitor();
    std::vector<unsigned char> toFile =
        BuildRequestBlock({{10, "41", false}, {11, "0", false}}, std::string("\x02\x07", 2));
    const DWORD start = GetTickCount();
    EXPECT_EQ(
        1, PrMonitoringStart(0, "FilePrinter", kDriver, "FilePrinter", kProfile, nullptr, "PWRES.DLL", toFile.data()));
    const DWORD waited = GetTickCount() - start;
    EXPECT_GE(waited, 2000u) << "returned before the job was through: the block did not arrive whole";
    EXPECT_LT(waited, 10000u);
    DWORD mainId = 7, subId = 7;
    EXPECT_EQ(1, PrGetChannel(&mainId, &subId)) << "no session was started";

    // Blocks that are no print-to-file job start a session, as in a 32-bit host.
    std::vector<unsigned char> big = BuildRequestBlock({{10, "41", false}}, std::string("\x07", 1));
    big[3] = 0x7F;  // a total size far past the block and the bound: no block
    const struct {
        std::vector<unsigned char> block;
        const char* label;
    } cases[] = {
        {BuildRequestBlock({{10, "41", false}, {11, "0", false}}, std::string("\x02", 1)), "no byte 7"},
        {std::vector<unsigned char>(24, 0), "total size 0"},
        {big, "total size over the bound"},
    };
    for (const auto& c : cases) {
        std::vector<unsigned char> block = c.block;
        EXPECT_EQ(0, PrMonitoringStart(0, kPrinter, kDriver, kPrinter, kProfile, nullptr, "PWRES.DLL", block.data()))
            << c.label;
        EXPECT_EQ(0, PrMonitoringEnd()) << c.label;
    }
}
