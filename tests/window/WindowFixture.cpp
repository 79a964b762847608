/*
 * Sets up a simulated printer and runs status windows on it, either on a thread of the test or in
 * a helper process. A test calls SetUpPrinter, then CreateTarget, then StartView or RunHelper:
 * CreateTarget makes the registry key that WriteTargetBinary writes to and resolves the
 * PrStartView pointer that StartView copies. UnloadLibrary clears that pointer again.
 */
#include "tests/window/WindowFixture.h"

#include <cstdio>

#include "resources/DetailIds.h"
#include "sim/Scenario.h"
#include "sim/SimWorld.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Registry.h"

// The doubled backslashes keep \r, \n and \f as two-character escapes in the scenario text, so a
// reply stays on one line; callers add the real line end.
const char kReadyReply[] = "@BDC ST\\r\\nST:04;\\f";
const char kPrintingReply[] = "@BDC ST\\r\\nST:03;\\f";
const char kPaperOutReply[] = "@BDC ST\\r\\nST:00;ER:06;\\f";

void WindowTest::SetUp() { ExportsTest::SetUp(); }

void WindowTest::TearDown() { ExportsTest::TearDown(); }

void WindowTest::SetUpPrinter(const std::string& printerLines, const std::string& worldLines) {
    ApplyScenario(PrinterScenario("Channel = 0x10000005, 0x0003\n" + printerLines, worldLines));
}

void WindowTest::CreateTarget() {
    if (!m_hLibrary) LoadMonitor();
    ASSERT_EQ(0, Start());
    // The session is needed just to create the target; the next check shows that its key outlasts
    // it.
    PrMonitoringEnd();
    ASSERT_FALSE(TargetKey().empty());
    ASSERT_TRUE(ResolveExport(m_hLibrary, "PrStartView", &PrStartView));
}

void WindowTest::UnloadLibrary() {
    if (m_hLibrary) FreeLibrary(m_hLibrary);
    m_hLibrary = nullptr;
    // The pointer led into the freed library.
    PrStartView = nullptr;
}

void WindowTest::WriteTargetBinary(const char* name, const std::string& bytes) {
    std::string path = TargetKey();
    ASSERT_FALSE(path.empty());
    ASSERT_TRUE(WriteRegistryBinary(HKEY_CURRENT_USER, path, name, bytes)) << path << " " << name;
}

std::string WindowTest::SetupFile() const {
    SIM_SCENARIO scenario;
    scenario.strSetupDir = "C:\\Printwatch\\Test\\";
    SIM_PRINTER printer;
    printer.strProfile = kProfile;
    return SimSetupFilePath(scenario, printer);
}

std::unique_ptr<CWindowThread> WindowTest::StartView(int request, const std::vector<unsigned char>* block,
                                                     bool startNow) {
    PFN_PrStartView startView = PrStartView;
    std::string setup = SetupFile();
    // Only the pointer goes to the thread, so the caller's block must live until the view has read
    // it.
    void* data = block ? const_cast<unsigned char*>(block->data()) : nullptr;
    return std::unique_ptr<CWindowThread>(new CWindowThread(
        [=] { return startView(request, kPrinter, kDriver, kPrinter, kProfile, setup.c_str(), "PWRES.DLL", data, 9); },
        startNow));
}

std::string WindowTest::HelperViewArguments(int request) const {
    // Quoted because names such as "PW Test Printer" contain spaces. No space follows the last
    // argument, so additions start with their own.
    return "view " + std::to_string(request) + " \"" + kPrinter + "\" \"" + kDriver + "\" \"" + kProfile + "\" \"" +
           SetupFile() + "\"";
}

int WindowTest::RunHelper(const std::string& arguments, DWORD ms) {
    return WaitForChildProcess(StartChildProcess("pwviewhelper.exe " + arguments), ms);
}

std::string StatusTextOf(UINT stringId) { return ResourceString(stringId); }

::testing::AssertionResult WindowTest::ShowsStatus(HWND window, UINT textId, DWORD ms) {
    const std::string wanted = ResourceString(textId);
    if (WaitUntil([&] { return ControlText(window, IDC_STATUS_TEXT) == wanted; }, ms))
        return ::testing::AssertionSuccess();
    // Reads the text again, so it may be newer than the one last compared.
    return ::testing::AssertionFailure() << "expected \"" << wanted << "\", the window shows \""
                                         << ControlText(window, IDC_STATUS_TEXT) << "\"";
}
