// PrMonitoringStart with the request block of a job that prints to a file: it
// waits for the job instead of starting a session.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/Thread.h"
#include "tests/exports/ExportsFixture.h"
#include "tests/progress/RequestBlockBuilder.h"

namespace {

// A printer the job-information provider knows but the spooler does not list,
// so that its job is followed until the provider reports it finished.
const char kFilePrinter[] = "FilePrinter";

std::vector<unsigned char> FileJobBlock(const char* job, const std::string& flags) {
    return BuildRequestBlock({{10, job, false}, {11, "0", false}}, flags);
}

}  // namespace

TEST_F(ExportsTest, PrintToFileJobIsWaitedForAndNoSessionStarts) {
    ApplyScenario(PrinterScenario("Status = @BDC ST\\r\\nST:04;\\f\n") +
                  "\n[Job]\nPrinter = FilePrinter\nJobId = 41\nDuration = 2500\n");
    LoadMonitor();
    std::vector<unsigned char> block = FileJobBlock("41", std::string("\x02\x07", 2));
    const DWORD start = GetTickCount();
    EXPECT_EQ(1,
              PrMonitoringStart(0, kFilePrinter, kDriver, kFilePrinter, kProfile, nullptr, "PWRES.DLL", block.data()));
    const DWORD waited = GetTickCount() - start;
    EXPECT_GE(waited, 2000u) << "returned before the job was through";
    EXPECT_LT(waited, 10000u);
    DWORD mainId = 7, subId = 7;
    EXPECT_EQ(1, PrGetChannel(&mainId, &subId)) << "no session was started";
}

TEST_F(ExportsTest, PrintToFileJobThatAsksForTheChipCheckIsStillWaitedThrough) {
    // The job stands still while a reason is pending: the wait clears the chip
    // check's reason itself, as nobody else will, and the job prints on.
    ApplyScenario(PrinterScenario("Status = @BDC ST\\r\\nST:04;\\f\n") +
                  "\n[Job]\nPrinter = FilePrinter\nJobId = 41\nDuration = 2500\nWait = 500, 0x00000001\n");
    LoadMonitor();
    std::vector<unsigned char> block = FileJobBlock("41", std::string("\x07", 1));
    int result = -1;
    CThread export_;
    ASSERT_TRUE(export_.Start([&] {
        result =
            PrMonitoringStart(0, kFilePrinter, kDriver, kFilePrinter, kProfile, nullptr, "PWRES.DLL", block.data());
    }));
    ASSERT_TRUE(export_.Join(15000)) << "the wait never ended: the reason was not cleared";
    EXPECT_EQ(1, result);
}

TEST_F(ExportsTest, PrintToFileJobTheSpoolerDoesNotKnowEndsTheWaitAtOnce) {
    ApplyScenario(PrinterScenario("Status = @BDC ST\\r\\nST:04;\\f\n"));
    LoadMonitor();
    // The printer is the spooler's; job 99 is not.
    std::vector<unsigned char> block = FileJobBlock("99", std::string("\x07", 1));
    const DWORD start = GetTickCount();
    EXPECT_EQ(1, PrMonitoringStart(0, kPrinter, kDriver, kPrinter, kProfile, nullptr, "PWRES.DLL", block.data()));
    EXPECT_LT(GetTickCount() - start, 3000u);
}

TEST_F(ExportsTest, BlockWithoutTheFileMarkStartsASession) {
    ApplyScenario(PrinterScenario("Status = @BDC ST\\r\\nST:04;\\f\n"));
    LoadMonitor();
    const struct {
        std::vector<unsigned char> block;
        const char* label;
    } cases[] = {
        {FileJobBlock("41", std::string("\x02", 1)), "no byte 7"},
        {BuildRequestBlock({{11, "0", false}}, std::string("\x07", 1)), "byte 7 but no job"},
        {std::vector<unsigned char>(24, 0), "total size 0"},
    };
    for (const auto& c : cases) {
        std::vector<unsigned char> block = c.block;
        EXPECT_EQ(0, PrMonitoringStart(0, kPrinter, kDriver, kPrinter, kProfile, nullptr, "PWRES.DLL", block.data()))
            << c.label;
        EXPECT_EQ(0, PrMonitoringEnd()) << c.label;
    }
}
