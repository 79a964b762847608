/*
 * Drives the simulated printers through one scenario file. The constructor makes its folders,
 * Apply writes the file and applies it to the machine, and Rewrite later replaces only the file.
 * The destructor clears the simulated world and the monitoring targets. The Sim calls checked here
 * report success as 0.
 */
#include "tests/support/SimPrinter.h"

#include <utility>

#include <windows.h>

#include "sim/SimWorld.h"
#include "tests/support/Registry.h"

namespace {

// Both roots of the monitoring targets live under this key.
const char kTargetData[] = "software\\VESKA\\PRW3\\PRWData";

// Starting at 3 skips the root "C:\": for "C:\A\B\f.scn" it creates "C:\A", then "C:\A\B". Results
// are ignored, since a folder may exist already.
void CreateFolders(const std::string& file) {
    for (size_t slash = file.find('\\', 3); slash != std::string::npos; slash = file.find('\\', slash + 1))
        CreateDirectoryA(file.substr(0, slash).c_str(), nullptr);
}

}  // namespace

CSimPrinter::CSimPrinter(std::string scenarioPath) : m_path(std::move(scenarioPath)) { CreateFolders(m_path); }

CSimPrinter::~CSimPrinter() {
    SimClearWorld();
    DeleteRegistryTree(HKEY_CURRENT_USER, kTargetData);
}

::testing::AssertionResult CSimPrinter::Apply(const std::string& scenario) {
    DeleteRegistryTree(HKEY_CURRENT_USER, kTargetData);
    if (SimWriteScenario(m_path.c_str(), scenario.c_str()) != 0)
        return ::testing::AssertionFailure() << "writing " << m_path << ": " << SimLastError();
    if (SimApplyWorld(m_path.c_str()) != 0)
        return ::testing::AssertionFailure() << "applying " << m_path << ": " << SimLastError();
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult CSimPrinter::Rewrite(const std::string& scenario) {
    // The library notices a change by the file's write time and size.
    Sleep(20);
    if (SimWriteScenario(m_path.c_str(), scenario.c_str()) != 0)
        return ::testing::AssertionFailure() << "rewriting " << m_path << ": " << SimLastError();
    return ::testing::AssertionSuccess();
}

std::vector<SIM_SENT_COMMAND> CSimPrinter::SentCommands() const {
    std::vector<SIM_SENT_COMMAND> sent;
    // ASSERT macros need a void function, so a failed read is recorded with ADD_FAILURE and the
    // vector is still returned.
    if (SimReadSentCommands(m_path.c_str(), &sent) != 0)
        ADD_FAILURE() << "reading the sent commands: " << SimLastError();
    return sent;
}
