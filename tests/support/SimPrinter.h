// The simulated printers a test works with: a scenario file of the test's own,
// applied to the machine as an installation would leave it (spooler printers,
// installation keys, setup files), changed while the test runs, and taken away
// again, with every monitoring target, when the object goes. Fixtures hold one
// as a member.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/SentCommand.h"

class CSimPrinter {
public:
    explicit CSimPrinter(std::string scenarioPath = "C:\\Printwatch\\Test\\exports.scn");
    ~CSimPrinter();
    CSimPrinter(const CSimPrinter&) = delete;
    CSimPrinter& operator=(const CSimPrinter&) = delete;

    // Writes and applies a scenario; the monitoring targets of earlier printers
    // are removed first, so every printer starts without one.
    ::testing::AssertionResult Apply(const std::string& scenario);
    // Rewrites the scenario in place: the simulated library sees the change on
    // its next call.
    ::testing::AssertionResult Rewrite(const std::string& scenario);
    const std::string& ScenarioPath() const { return m_path; }
    // The commands sent to the simulated printers since the last Apply, oldest
    // first, from every process: the channel ID, the length sent and the bytes
    // (at most SIM_SENT_KEEP of them), the printer's type and name.
    std::vector<SIM_SENT_COMMAND> SentCommands() const;

private:
    std::string m_path;
};
