// A 64-bit host that loads the 64-bit library for each print job, makes a call
// and frees it again: nothing of the library or of its helper stays behind.
#include "tests/bridge/BridgeFixture.h"
#include "tests/footprint/Footprint.h"

namespace {

const int kLoads = 1500;
// Every this many loads the call is one that starts a helper (about 0.1 s each
// under Wine: all 1500 would take minutes); the others call PrReleasePrinterData,
// which a library without a helper answers itself.
const int kHelperEvery = 10;

}  // namespace

TEST_F(BridgeTest, LoadCallAndUnloadLeaveNoHelperHandleOrMemory) {
    ApplyScenario(PrinterScenario("Status = @BDC ST\\r\\nST:04;\\f\n"));
    EXPECT_TRUE(LeavesNothingBehind(kLoads, [](int i) -> ::testing::AssertionResult {
        HMODULE library = LoadLibraryA("V_PMON02.DLL");
        if (!library) return ::testing::AssertionFailure() << "load " << i << ": error " << GetLastError();
        int result = -2;
        size_t helpers = 0;
        if (i % kHelperEvery == 0) {
            PFN_PrReleaseRegistry release = nullptr;
            if (ResolveExport(library, "PrReleaseRegistry", &release))
                result = release(kPrinter, kDriver, kPrinter, kProfile);
            helpers = HelperProcesses().size();
        } else {
            PFN_PrReleasePrinterData releaseData = nullptr;
            void* data = &result;
            if (ResolveExport(library, "PrReleasePrinterData", &releaseData)) result = releaseData(&data);
            if (data != &result) result = -3;
        }
        FreeLibrary(library);
        if (result != 0) return ::testing::AssertionFailure() << "load " << i << ": the call gave " << result;
        if (i % kHelperEvery == 0 && helpers != 1)
            return ::testing::AssertionFailure() << "load " << i << ": " << helpers << " helpers while loaded";
        return ::testing::AssertionSuccess();
    }));
    EXPECT_TRUE(HelperProcesses().empty()) << "a helper outlived its library";
}
