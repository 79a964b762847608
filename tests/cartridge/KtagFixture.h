// What the chip check tests share: a simulated printer of the test's own (a
// scenario file named to this process), a setup file with a "KTAG" section,
// the resource library, and a driver that acts on the check's windows from
// inside the check's own message loops, as a user would.
#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sim/SimWorld.h"
#include "tests/support/TempFolder.h"

// The test printer: a local printer with the command channel.
extern const char kKtagPrinter[];
// Accepted cartridges: black IC1 10, IK2 5; color IC1 20, IK2 6; LangID 3. The
// entries' second numbers (99) take no part in the check.
extern const char kKtagSection[];
// Cartridge lines of a pair that passes, and of one whose black chip fails.
extern const char kPassingPair[];
extern const char kFailingBlack[];

// A fresh scenario file in the temporary directory, named to this process
// (and so to the simulated library it loads) through the environment.
class CKtagScenario {
public:
    CKtagScenario();
    ~CKtagScenario();
    CKtagScenario(const CKtagScenario&) = delete;
    CKtagScenario& operator=(const CKtagScenario&) = delete;
    // Writes the scenario and forgets the commands sent before.
    bool Write(const std::string& text);
    std::vector<SIM_SENT_COMMAND> Sent() const;

private:
    std::string m_path;
};

class KtagTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The scenario: the test printer with the given lines after its channel.
    void WritePrinter(const std::string& lines, const std::string& world = "[World]\nReceiveWait = 300\n");
    // The setup file's text (an INI file).
    void WriteSetupFile(const std::string& text);
    const std::string& SetupFile() const { return m_setupFile; }

    // The two-letter commands the printer was sent, oldest first.
    std::vector<std::string> SentCommands() const;
    std::string String(UINT id) const;

    HMODULE m_hResources = nullptr;
    CKtagScenario m_scenario;
    CTempDir m_dir;
    std::string m_setupFile;
};

// The check's windows on this thread, as the user sees them.
struct KTAG_WINDOWS {
    HWND hWait;    // the wait: only the wait text, no button
    HWND hResult;  // the result: a page with its buttons
};
KTAG_WINDOWS FindKtagWindows();
bool OwnVisible(HWND dialog, int id);
std::string ControlText(HWND dialog, int id);
// Clicks a button the way the dialog manager reports it.
void Click(HWND dialog, int id);

// Runs `tick` every 50 ms from whatever message loop this thread is in (the
// check's, the result dialog's) until it returns true; 10 s after it was made
// it posts a WM_QUIT of its own (kKtagWatchdogQuit): the check is stuck.
class CKtagDriver {
public:
    explicit CKtagDriver(std::function<bool()> tick);
    ~CKtagDriver();
    CKtagDriver(const CKtagDriver&) = delete;
    CKtagDriver& operator=(const CKtagDriver&) = delete;
    bool Done() const { return m_bDone; }
    bool TimedOut() const { return m_bTimedOut; }

private:
    static void CALLBACK OnTimer(HWND, UINT, UINT_PTR id, DWORD);
    std::function<bool()> m_tick;
    UINT_PTR m_nTimer;
    DWORD m_dwStart;
    bool m_bDone = false;
    bool m_bTimedOut = false;
};

const int kKtagWatchdogQuit = 99;
// -> true, with its code, when a WM_QUIT is left in this thread's queue.
bool TakeQuit(int* code);
