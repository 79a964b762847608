// A simulated printer set up from a scenario (CSimPrinter), and V_PMON02.DLL
// loaded the way a printer driver loads it. Each test runs in a process of its own, so the
// library's process-wide state starts fresh.
#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include "exports/ExportTypes.h"
#include "tests/support/SessionExports.h"
#include "tests/support/SimPrinter.h"

#include <string>
#include <vector>

// The test printer's names.
extern const char kPrinter[];
extern const char kDriver[];
extern const char kProfile[];
extern const char kDeviceId[];

// Scenario text for one local printer with the given extra lines in its section.
std::string PrinterScenario(const std::string& printerLines, const std::string& worldLines = "");

struct STATUS_RESULT {
    int result;
    int notify;
    int sound;
    int printState;
    int statusNo;
    int notifyClass;
};

class ExportsTest : public ::testing::Test, public CSessionExports {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes and applies a scenario (the monitoring targets are removed first).
    void ApplyScenario(const std::string& text);
    // Rewrites the scenario in place (the library sees it on its next call).
    void RewriteScenario(const std::string& text);
    void LoadMonitor();

    int Start(const char* profile = kProfile, DWORD window = 0);
    STATUS_RESULT GetStatus(int mode = 0);

    // The printer's monitoring target key, empty when there is none.
    std::string TargetKey() const;
    bool ReadTargetDword(const char* name, DWORD* value) const;
    std::vector<BYTE> ReadTargetBinary(const char* name) const;
    void WriteTargetDword(const char* subkey, const char* name, DWORD value);

    CSimPrinter m_printer;
    HMODULE m_hLibrary = nullptr;
};
