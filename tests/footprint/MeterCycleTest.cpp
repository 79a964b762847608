// A host whose status windows follow job after job: each run of the progress
// meter starts a worker that takes its own reference on the module of its code
// and ends with FreeLibraryAndExitThread instead of returning through the
// runtime's thread start. Those runs, past the thread-local storage slots,
// must leave nothing behind.
#include "progress/ProgressMeter.h"
#include "tests/footprint/Footprint.h"

using ::testing::AssertionFailure;
using ::testing::AssertionResult;
using ::testing::AssertionSuccess;

TEST(MeterCycleTest, WorkerRunsPastTheSlotLimitLeaveNothing) {
    auto run = [](int) -> AssertionResult {
        CProgressMeter meter;
        meter.SetPrinter("PX-700", "PX-700");
        // No such provider: the worker starts, fails its load and ends.
        meter.SetProviderName("nosuchjobi.dll");
        if (meter.AddJob(41, 1) != 1) return AssertionFailure() << "AddJob refused the job";
        if (!meter.GetWorkerThreadId()) return AssertionFailure() << "no worker started";
        meter.WaitForWorker();
        if (meter.IsWorking()) return AssertionFailure() << "the worker runs on";
        return AssertionSuccess();
    };
    EXPECT_TRUE(LeavesNothingBehind(1500, run));
}
