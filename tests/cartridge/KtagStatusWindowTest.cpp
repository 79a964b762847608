// The status window runs the chip check when the job it follows asks for it
// (wait reason 1), and pauses the job when the user declines the cartridges.
// The world's jobs must be seen by the spooler, so this program runs with our
// own winspool.drv; the window is a CDetail of the test's own, so that its
// trace can be read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/RegistryPaths.h"
#include "foundation/Trace.h"
#include "progress/ProgressMessages.h"
#include "resources/CartridgeIds.h"
#include "resources/DetailIds.h"
#include "sim/SimJobDefs.h"
#include "status/DialogCondition.h"
#include "tests/progress/RequestBlockBuilder.h"
#include "tests/support/Registry.h"
#include "tests/support/TempFolder.h"
#include "tests/support/Wait.h"
#include "tests/window/DetailWindowTest.h"
#include "window/Detail.h"

namespace {

const char kCartridgeLines[] =
    "Cartridge = IC1:10, IC2:99, IK2:5, LOG:VESKA black ink\n"  // IC2 is not the LangID: black fails
    "Cartridge = IC1:20, IC2:3, IK2:6, LOG:VESKA color ink\n"
    "CartridgeDelay = 400\n";

typedef DWORD(WINAPI* PFN_OPEN)(const char*, const char*, DWORD, const void*);
typedef DWORD(WINAPI* PFN_QUEUE)(DWORD);
typedef DWORD(WINAPI* PFN_GET)(DWORD, DWORD, DWORD, void*, DWORD, DWORD*);

// The job as the provider in this process has it (the window's meter shares it).
class CProviderView {
public:
    CProviderView() : m_module(LoadLibraryA("vkjobi10.dll")) {
        if (!m_module) return;
        m_open = reinterpret_cast<PFN_OPEN>(GetProcAddress(m_module, MAKEINTRESOURCEA(SIMJOB_ORD_OPEN_QUEUE)));
        m_close = reinterpret_cast<PFN_QUEUE>(GetProcAddress(m_module, MAKEINTRESOURCEA(SIMJOB_ORD_CLOSE_QUEUE)));
        m_current = reinterpret_cast<PFN_QUEUE>(GetProcAddress(m_module, MAKEINTRESOURCEA(SIMJOB_ORD_GET_CURRENT_JOB)));
        m_get = reinterpret_cast<PFN_GET>(GetProcAddress(m_module, MAKEINTRESOURCEA(SIMJOB_ORD_GET_JOB_DATA)));
    }
    ~CProviderView() {
        if (m_module) FreeLibrary(m_module);
    }
    CProviderView(const CProviderView&) = delete;
    CProviderView& operator=(const CProviderView&) = delete;

    // The current job's item of 4 bytes; -1 when it cannot be read.
    long Item(const char* printer, DWORD type) const {
        if (!m_open || !m_close || !m_current || !m_get) return -1;
        const DWORD queue = m_open(printer, "", 1, nullptr);
        if (!queue) return -1;
        long value = -1;
        DWORD needed = 0;
        const DWORD job = m_current(queue);
        if (!job || !m_get(queue, job, type, &value, sizeof value, &needed)) value = -1;
        m_close(queue);
        return value;
    }

private:
    HMODULE m_module;
    PFN_OPEN m_open = nullptr;
    PFN_QUEUE m_close = nullptr;
    PFN_QUEUE m_current = nullptr;
    PFN_GET m_get = nullptr;
};

BOOL CALLBACK FindResultProc(HWND hwnd, LPARAM param) {
    HWND next = GetDlgItem(hwnd, IDC_KTAG_NEXT_BTN);
    HWND decline = GetDlgItem(hwnd, IDC_KTAG_DECLINE_BTN);
    if (IsWindowVisible(hwnd) && ((next && IsWindowVisible(next)) || (decline && IsWindowVisible(decline)))) {
        *reinterpret_cast<HWND*>(param) = hwnd;
        return FALSE;
    }
    return TRUE;
}

HWND FindResultDialog(DWORD threadId) {
    HWND found = nullptr;
    EnumThreadWindows(threadId, FindResultProc, reinterpret_cast<LPARAM>(&found));
    return found;
}

void Click(HWND dialog, int id) {
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

bool Visible(HWND dialog, int id) {
    HWND control = GetDlgItem(dialog, id);
    return control && IsWindowVisible(control);
}

}  // namespace

class KtagStatusWindowTest : public DetailWindowTest {
protected:
    void SetUp() override {
        DetailWindowTest::SetUp();
        m_trace = m_dir.Path("trace.log");
        m_oldTrace = GetTraceFilePath();
        SetTraceFilePath(m_trace.c_str());
        SetTraceSwitch(1);
    }
    void TearDown() override {
        DetailWindowTest::TearDown();
        SetTraceSwitch(0);
        SetTraceFilePath(m_oldTrace.c_str());
    }

    // The printing printer with its cartridges and job 41, which asks for the
    // chip check after 1 s of printing; the window follows the job. The setup
    // file's lists accept black IC1 10, IK2 5 and color IC1 20, IK2 6, each with
    // IC2 3.
    void PrepareJob(const char* cartridgeLines = kCartridgeLines) {
        const std::string printer = std::string("Status = ") + kPrintingReply + "\n" + cartridgeLines;
        Prepare(printer);
        WriteKtagSection(SetupFile(), "3");
        RewriteScenario(PrinterScenario("Channel = 0x10000005, 0x0003\n" + printer) + "\n[Job]\nPrinter = " + kPrinter +
                        "\nJobId = 41\nDocument = Chip check.doc\nDuration = 4000\nWait = 1000, 0x1\n");
        m_block = JobBlock("41", "2");
    }
    CWindowThread& StartJobWindow() {
        PrepareJob();
        return Run(REQUEST_PROGRESS, m_block.data());
    }
    static void WriteKtagSection(const std::string& file, const char* langId) {
        EXPECT_TRUE(WritePrivateProfileStringA("KTAG", "LangID", langId, file.c_str()));
        EXPECT_TRUE(WritePrivateProfileStringA("KTAG", "BLACK00", "10,99,5", file.c_str()));
        EXPECT_TRUE(WritePrivateProfileStringA("KTAG", "COLOR00", "20,99,6", file.c_str()));
    }

    std::vector<std::string> Sent() const {
        std::vector<std::string> commands;
        for (const SIM_SENT_COMMAND& c : m_printer.SentCommands()) commands.push_back(c.strBytes.substr(0, 2));
        return commands;
    }
    bool WasSent(const char* command) const {
        const std::vector<std::string> sent = Sent();
        return std::find(sent.begin(), sent.end(), command) != sent.end();
    }

    // The trace without its carriage returns.
    std::string Trace() const {
        std::string log = ReadWholeFile(m_trace);
        log.erase(std::remove(log.begin(), log.end(), '\r'), log.end());
        return log;
    }

    CTempDir m_dir;
    std::string m_trace;
    std::string m_oldTrace;
    std::vector<unsigned char> m_block;
    CProviderView m_provider;
};

TEST_F(KtagStatusWindowTest, DeclinedCartridgesPauseTheJob) {
    CWindowThread& thread = StartJobWindow();
    ASSERT_NE(nullptr, thread.WaitForWindow(10000));
    HWND result = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (result = FindResultDialog(thread.ThreadId())) != nullptr; }, 10000))
        << "the check's result comes up on the window's thread";
    EXPECT_TRUE(WasSent("ii"));
    Click(result, IDC_KTAG_NEXT_BTN);
    ASSERT_TRUE(WaitUntil([&] { return Visible(result, IDC_KTAG_DECLINE_BTN); }, 5000));
    Click(result, IDC_KTAG_DECLINE_BTN);

    EXPECT_TRUE(WaitUntil([&] { return m_provider.Item(kPrinter, SIMJOB_LAST_COMMAND) == 1; }, 10000))
        << "the provider takes a pause; last command " << m_provider.Item(kPrinter, SIMJOB_LAST_COMMAND);
    EXPECT_TRUE(WaitUntil([&] { return (m_provider.Item(kPrinter, SIMJOB_STATUS) & 0x10) != 0; }, 5000))
        << "the job is paused";
    EXPECT_FALSE(WasSent("ex")) << "declined cartridges are not confirmed to the printer";

    const std::string log = Trace();
    const char* const kLines[] = {"*** KTAG check start ***\n", "*** KTAG check end ***\niResult : 2\n",
                                  "*** Pause job ***\n", "IDC_PRNPAUSE_BTN"};
    size_t at = 0;
    for (const char* line : kLines) {
        const size_t found = log.find(line, at);
        ASSERT_NE(std::string::npos, found) << "missing after offset " << at << ": " << line;
        at = found + std::strlen(line);
    }
    // The user cancels the paused job; the window goes with it.
    HWND window = thread.Window();
    PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDC_PRNCANCEL_BTN, BN_CLICKED), 0);
    EXPECT_TRUE(thread.Join(20000));
}

TEST_F(KtagStatusWindowTest, AcceptedCartridgesLetTheJobPrintToItsEnd) {
    CWindowThread& thread = StartJobWindow();
    ASSERT_NE(nullptr, thread.WaitForWindow(10000));
    HWND result = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (result = FindResultDialog(thread.ThreadId())) != nullptr; }, 10000));
    Click(result, IDC_KTAG_ACCEPT_BTN);
    EXPECT_TRUE(WaitUntil([&] { return WasSent("ex"); }, 5000)) << "the accepted cartridges are confirmed";
    EXPECT_EQ(0, m_provider.Item(kPrinter, SIMJOB_LAST_COMMAND)) << "no pause";
    EXPECT_TRUE(thread.Join(20000)) << "the job prints to its end and the window goes with it";
    const std::string log = Trace();
    EXPECT_NE(std::string::npos, log.find("*** KTAG check end ***\niResult : 1\n"));
    EXPECT_EQ(std::string::npos, log.find("*** Pause job ***"));
}

// The accepted cartridges come from the setup file registered for the printer's
// profile, which need not be the one the window was started with: here the
// window's own file rejects both chips (their IC2 is 99, its LangID 3) and the
// registered one accepts them, so the check passes without asking the user.
TEST_F(KtagStatusWindowTest, CheckReadsTheSetupFileRegisteredForTheProfile) {
    PrepareJob(
        "Cartridge = IC1:10, IC2:99, IK2:5, LOG:VESKA black ink\n"
        "Cartridge = IC1:20, IC2:99, IK2:6, LOG:VESKA color ink\n"
        "CartridgeDelay = 400\n");
    const std::string registered = m_dir.Path("registered.ini");
    ASSERT_TRUE(CopyFileA(SetupFile().c_str(), registered.c_str(), FALSE));
    WriteKtagSection(registered, "99");
    ASSERT_TRUE(WriteRegistryString(HKEY_LOCAL_MACHINE, kProfileKey, kProfile, registered));

    CWindowThread& thread = Run(REQUEST_PROGRESS, m_block.data());
    ASSERT_NE(nullptr, thread.WaitForWindow(10000));
    HWND result = nullptr;
    EXPECT_TRUE(WaitUntil(
        [&] {
            result = FindResultDialog(thread.ThreadId());
            return result != nullptr || WasSent("ex");
        },
        10000));
    if (result) Click(result, IDC_KTAG_ACCEPT_BTN);  // let the job go on either way
    EXPECT_EQ(nullptr, result) << "the check read the window's own setup file";
    EXPECT_TRUE(WaitUntil([&] { return WasSent("ex"); }, 5000));
    EXPECT_TRUE(thread.Join(20000));
    EXPECT_NE(std::string::npos, Trace().find("*** KTAG check end ***\niResult : 1\n"));
}

// The check runs a message loop of its own on the window's thread. A wait that
// reaches the window meanwhile (the layout check or the deferral timer posts
// one) opens no second check over the first: it is handled after the first has
// ended, and then finds the chip check done.
TEST_F(KtagStatusWindowTest, AWaitArrivingDuringTheCheckOpensNoSecondCheck) {
    CWindowThread& thread = StartJobWindow();
    HWND window = thread.WaitForWindow(10000);
    ASSERT_NE(nullptr, window);
    HWND result = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (result = FindResultDialog(thread.ThreadId())) != nullptr; }, 10000));
    PostMessageA(window, WM_PROGRESSIF_WAIT, 0, 41);
    // A second check would have asked the printer again and had its reply
    // (400 ms) by now.
    Sleep(1500);
    const std::vector<std::string> sent = Sent();
    EXPECT_EQ(1, std::count(sent.begin(), sent.end(), "ii")) << "the chips are read once";

    Click(result, IDC_KTAG_ACCEPT_BTN);
    EXPECT_TRUE(WaitUntil([&] { return WasSent("ex"); }, 5000));
    EXPECT_TRUE(thread.Join(20000)) << "the job prints to its end and the window goes with it";
    const std::string log = Trace();
    size_t checks = 0;
    for (size_t at = log.find("*** KTAG check start ***"); at != std::string::npos;
         at = log.find("*** KTAG check start ***", at + 1))
        ++checks;
    EXPECT_EQ(1u, checks) << "one check for the job's one request";
    const std::vector<std::string> after = Sent();
    EXPECT_EQ(1, std::count(after.begin(), after.end(), "ii"));
    EXPECT_EQ(1, std::count(after.begin(), after.end(), "ex")) << "the cartridges are confirmed once";
}
