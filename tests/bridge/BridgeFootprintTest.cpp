// A 64-bit host that loads the 64-bit library for each print job, makes a call
// (which starts a helper) and frees it again: nothing of the pair stays behind.
#include "tests/bridge/BridgeFixture.h"
#include "tests/footprint/Footprint.h"

namespace {

const int kLoads = 1500;

}  // namespace

TEST_F(BridgeTest, LoadCallAndUnloadLeaveNoHelperHandleOrMemory) {
    ApplyScenario(PrinterScenario("Status = @BDC ST\\r\\nST:04;\\f\nLocalMonitoringTimer = 7\n"));
    EXPECT_TRUE(LeavesNothingBehind(kLoads, [](int i) -> ::testing::AssertionResult {
        HMODULE library = LoadLibraryA("V_PMON02.DLL");
        if (!library) return ::testing::AssertionFailure() << "load " << i << ": error " << GetLastError();
        PFN_PrGetTimerValue getTimer = nullptr;
        ResolveExport(library, "PrGetTimerValue", &getTimer);
        int network = 9;
        const int interval = getTimer ? getTimer(0x00000004, &network) : -2;
        const bool helped = HelperProcesses().size() == 1;
        FreeLibrary(library);
        if (interval != 7) return ::testing::AssertionFailure() << "load " << i << ": interval " << interval;
        if (!helped) return ::testing::AssertionFailure() << "load " << i << ": no helper while loaded";
        return ::testing::AssertionSuccess();
    }));
    EXPECT_TRUE(HelperProcesses().empty()) << "a helper outlived its library";
}
