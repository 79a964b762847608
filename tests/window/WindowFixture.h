// A simulated printer whose status window the tests open, either through
// V_PMON02.DLL's PrStartView or with a CDetail of the test's own.
#pragma once
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/exports/ExportsFixture.h"
#include "tests/window/WindowTestSupport.h"

// Status replies of the simulated printer, as scenario text.
extern const char kReadyReply[];     // status 1, "Ready"
extern const char kPrintingReply[];  // status 11, "Printing"
extern const char kPaperOutReply[];  // status 5, "Paper out"

class WindowTest : public ExportsTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The test printer with the given lines; it also offers the command channel
    // 0x10000005 that the status window opens besides its status channel.
    void SetUpPrinter(const std::string& printerLines, const std::string& worldLines = "");
    // Makes the printer's monitoring target (through a monitor session).
    void CreateTarget();
    void WriteTargetBinary(const char* name, const std::string& bytes);
    std::string SetupFile() const;
    // Frees V_PMON02.DLL, for the tests that run a CDetail of their own.
    void UnloadLibrary();

    // PrStartView on a window thread; the thread waits for Go() when startNow is false.
    std::unique_ptr<CWindowThread> StartView(int request, const std::vector<unsigned char>* block = nullptr,
                                             bool startNow = true);
    // Runs the helper program; its exit code, or -1.
    int RunHelper(const std::string& arguments, DWORD ms = 20000);
    std::string HelperViewArguments(int request) const;
    // Waits until the window shows the status text; on failure, what it shows instead.
    ::testing::AssertionResult ShowsStatus(HWND window, UINT textId, DWORD ms = 5000);

    PFN_PrStartView PrStartView = nullptr;
};

// Status text of a status number's record, from the resource library.
std::string StatusTextOf(UINT stringId);
