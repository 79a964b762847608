// A 64-bit host of the 64-bit V_PMON02.DLL over the simulated printer. The
// world is set up by the 32-bit build's simworld.exe, as a 32-bit installer
// would leave it (its HKEY_LOCAL_MACHINE keys land in the 32-bit view), and the
// helper's path is written where an installer writes it. Each test runs in a
// process of its own.
#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "exports/ExportTypes.h"
#include "tests/support/SessionExports.h"

extern const char kPrinter[];
extern const char kDriver[];
extern const char kProfile[];
extern const char kDeviceId[];
extern const char kWindowTitle[];
// The test printer's setup file, in the scenario's setup folder.
extern const char kSetupFile[];

// The 32-bit build's programs folder, with a trailing backslash.
std::string Win32Bin();
// Runs a program of the 32-bit build; its exit code, or -1 when it did not
// start or did not end within timeoutMs (it is ended then).
int RunWin32Program(const std::string& arguments, DWORD timeoutMs);
// Starts one; the process handle, or null.
HANDLE StartWin32Program(const std::string& arguments);

// Scenario text for the test printer with the given extra lines.
std::string PrinterScenario(const std::string& printerLines, const std::string& worldLines = "");

// The running helper processes started by this process.
std::vector<DWORD> HelperProcesses();
// Waits up to timeoutMs for the one helper of this process; its ID, or 0.
DWORD WaitForHelper(DWORD timeoutMs);
// Waits 10 s for the one helper, then 10 s for a visible dialog of it; null
// when either did not come (no helper fails the test).
HWND WaitForHelperDialog();
// Top-level visible dialogs of a process.
std::vector<HWND> VisibleDialogs(DWORD processId);
// Waits up to timeoutMs for a visible dialog of the process; null when none came.
HWND WaitForDialog(DWORD processId, DWORD timeoutMs);
std::string WindowText(HWND window);

// A call made on a thread of its own, for the exports that block.
class CCallThread {
public:
    explicit CCallThread(std::function<int()> call);
    ~CCallThread();
    CCallThread(const CCallThread&) = delete;
    CCallThread& operator=(const CCallThread&) = delete;
    bool Join(DWORD timeoutMs);
    int Result() const { return m_result; }

private:
    static DWORD WINAPI Run(void* self);
    std::function<int()> m_call;
    HANDLE m_thread = nullptr;
    int m_result = -99;
};

class BridgeTest : public ::testing::Test, public CSessionExports {
protected:
    void TearDown() override;

    void ApplyScenario(const std::string& text);
    void RewriteScenario(const std::string& text);
    // Writes the helper's path as an installer does; a path of the test's
    // choice (a missing file) when given.
    void InstallHelper(const std::string& path = "");
    void LoadMonitor();
    void UnloadMonitor();
    // PrStartView of the test printer's status window (request 2), as a host
    // calls it: the call for a CCallThread.
    std::function<int()> StatusWindowCall() const;

    // The printer's monitoring target key under HKEY_CURRENT_USER, empty when none.
    std::string TargetKey() const;
    void WriteTargetDword(const char* subkey, const char* name, DWORD value);
    bool ReadTargetDword(const char* name, DWORD* value) const;
    // A setup file of the test's own with the printer's defaults, for PrSetRegDefaultValue.
    static const char* DefaultsFile();

    HMODULE m_hLibrary = nullptr;
    PFN_PrStartView PrStartView = nullptr;
    PFN_PrStartPreference PrStartPreference = nullptr;
    bool m_bWorld = false;
};
