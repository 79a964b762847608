// CProgressMeter against our job-information provider (vkjobi10.DLL beside the
// test), fed by a scenario of the test's own: the worker follows a job, posts its
// messages, holds the job on wait reasons until they are cleared, carries the
// window's requests to the provider and lets a job go that vanishes. The
// program runs with our own winspool.drv, which lists the jobs of a printer
// connection of the scenario; PX-700 is in no spooler, so its jobs are never
// dropped for the spooler's sake.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/JobData.h"
#include "link/JobReader.h"
#include "progress/ProgressMeter.h"
#include "progress/SpoolerJobs.h"
#include "tests/progress/MeterTarget.h"
#include "tests/sim/SimTestSupport.h"
#include "tests/support/Wait.h"

namespace {

const DWORD kJob = 41;
const char kPrinter[] = "PX-700";  // in the scenario only: the spooler does not list it
// A print server's printer that the spooler lists; its RAW jobs are read
// through the provider library in this process all the same.
const char kConnection[] = "\\\\printsrv\\queue";
// An 80-character document name.
const char kLongDocument[] = "Annual report of the printing department, with every appendix and table 2024.doc";

std::string Scenario(const std::string& jobLines) {
    return std::string("[Printer]\nName = PX-700\n[Job]\nPrinter = PX-700\nJobId = 41\n") + jobLines;
}

// The provider's own view of the job, through a reader of the test's own (the
// provider keeps its state in this process).
class CProviderView {
public:
    CProviderView() {
        m_reader.LoadLocal("vkjobi10.dll");
        m_queue = m_reader.OpenJobQueue(kPrinter, kPrinter, 1);
    }
    ~CProviderView() {
        if (m_queue) m_reader.CloseJobQueue(m_queue);
        m_reader.Release();
    }
    // Item of the scenario's job (type 100: the last command taken; 200: the
    // cancel value; 203: the pending reasons; 101: the status flags).
    DWORD Item(DWORD type) {
        DWORD job = FindJob();
        DWORD value = 0xDEADBEEF;
        if (!job || !m_reader.GetJobData(m_queue, job, type, &value, sizeof(value), nullptr)) return 0xDEADBEEF;
        return value;
    }

private:
    // The job's reference, kept once found: an ended job can still be read, but
    // it is no longer the queue's current one.
    DWORD FindJob() {
        if (!m_job && m_queue && m_reader.IsJobPending(m_queue)) m_job = m_reader.GetCurrentJob(m_queue);
        return m_job;
    }
    CJobReader m_reader;
    DWORD m_queue = 0;
    DWORD m_job = 0;
};

class ProgressMeterTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_meter.reset(new CProgressMeter);
        m_meter->SetPrinter(kPrinter, kPrinter);
        m_meter->SetOption(METER_OPT_WINDOW, static_cast<DWORD>(reinterpret_cast<UINT_PTR>(m_target.Get())));
        m_meter->SetOption(METER_OPT_AUTOCLEAR, kWindowAutoClear);
    }
    void TearDown() override {
        m_target.pMeter = nullptr;
        m_meter.reset();
    }

    // A new meter, as the status window's, for the printer connection.
    void FollowTheConnection() {
        m_meter.reset(new CProgressMeter);
        m_meter->SetPrinter(kConnection, kConnection);
        m_meter->SetOption(METER_OPT_WINDOW, m_target.Value());
        m_meter->SetOption(METER_OPT_AUTOCLEAR, kWindowAutoClear);
        m_target.pMeter = m_meter.get();
    }

    bool PumpUntil(const std::function<bool()>& condition, DWORD ms) { return PumpMessagesUntil(condition, ms); }

    CTestScenario m_scenario;
    CMeterTarget m_target;
    std::unique_ptr<CProgressMeter> m_meter;
};

}  // namespace

TEST_F(ProgressMeterTest, FollowsAJobFromStartToEnd) {
    ASSERT_TRUE(m_scenario.Write(Scenario(std::string("Document = ") + kLongDocument +
                                          "\nSettings = 1, 0x0203, 9\nPages = 4\nProgress = 1000\nDuration = 3000\n")));
    PROGRESS_INFO info;
    EXPECT_EQ(0, m_meter->GetJobStatus(&info)) << "nothing read yet";
    EXPECT_EQ(1, m_meter->AddJob(kJob, 2));
    EXPECT_EQ(0, m_meter->AddJob(kJob, 2)) << "listed already";
    EXPECT_EQ(1, m_meter->GetJobCount());

    ASSERT_TRUE(PumpUntil([&] { return m_meter->GetJobStatus(&info) == 1 && info.dwProgress > 0; }, 5000));
    EXPECT_EQ(kJob, info.dwJobId);
    EXPECT_EQ(2u, info.dwParam);
    EXPECT_EQ(std::string(kLongDocument).substr(0, 63), info.szDocument) << "63 characters and a zero";
    EXPECT_EQ(1, info.wPrintSettings[0]);
    EXPECT_EQ(0x0203, info.wPrintSettings[1]);
    EXPECT_EQ(9, info.wPrintSettings[2]);
    EXPECT_EQ(4u, info.dwPageInfo[1]);
    EXPECT_EQ(1000u, info.dwProgressMax);
    EXPECT_EQ(1u, info.bTimeValid);
    EXPECT_GT(m_target.statusCount, 0);
    EXPECT_EQ(static_cast<LPARAM>(kJob), m_target.lastJob);

    // The job ends: a last status message, the record is no longer valid, the
    // list is empty and the worker goes.
    ASSERT_TRUE(PumpUntil([&] { return m_meter->GetJobCount() == 0; }, 8000));
    EXPECT_EQ(0, m_meter->GetJobStatus(&info));
    EXPECT_TRUE(PumpUntil([&] { return !m_meter->IsWorking(); }, 4000));
}

TEST_F(ProgressMeterTest, ASecondJobWhileTheWorkerRunsStartsNoThread) {
    ASSERT_TRUE(m_scenario.Write(Scenario("Duration = 4000\n")));
    EXPECT_EQ(1, m_meter->AddJob(kJob, 1));
    const DWORD worker = m_meter->GetWorkerThreadId();
    ASSERT_NE(0u, worker);
    EXPECT_EQ(1, m_meter->AddJob(77, 1));
    EXPECT_EQ(worker, m_meter->GetWorkerThreadId());
    EXPECT_EQ(2, m_meter->GetJobCount());
}

TEST_F(ProgressMeterTest, WaitReasonsReachTheWindowOneAtATimeAndClearingsReachTheProvider) {
    // 0x80000005 with the window's masks: 0x80000000 is acknowledged at once,
    // nothing is auto-cleared, the window is told, reasons 1 then 4.
    ASSERT_TRUE(m_scenario.Write(Scenario("Duration = 20000\nWait = 300, 0x80000005\n")));
    CProviderView provider;
    m_meter->AddJob(kJob, 1);
    ASSERT_TRUE(PumpUntil([&] { return m_target.waitCount > 0; }, 6000));
    DWORD reason = 0;
    ASSERT_EQ(1, m_meter->GetWaitReason(&reason));
    EXPECT_EQ(1u, reason);
    EXPECT_TRUE(WaitUntil([&] { return provider.Item(JOBDATA_WAIT_REASON) == 5u; }, 3000))
        << "0x80000000 written back: " << std::hex << provider.Item(JOBDATA_WAIT_REASON);

    m_meter->ClearWaitReason(1);
    ASSERT_EQ(1, m_meter->GetWaitReason(&reason));
    EXPECT_EQ(4u, reason);
    EXPECT_TRUE(WaitUntil([&] { return provider.Item(JOBDATA_WAIT_REASON) == 4u; }, 3000)) << "reason 1 cleared";
    m_meter->ClearWaitReason(4);
    EXPECT_TRUE(WaitUntil([&] { return provider.Item(JOBDATA_WAIT_REASON) == 0u; }, 3000)) << "reason 4 cleared";
    EXPECT_EQ(0, m_meter->GetWaitReason(&reason));
}

TEST_F(ProgressMeterTest, AutoClearedReasonsAreWrittenBackAndNotPosted) {
    ASSERT_TRUE(m_scenario.Write(Scenario("Duration = 20000\nProgress = 1000\nWait = 200, 0x0000000A\n")));
    CProviderView provider;
    m_meter->AddJob(kJob, 1);
    PROGRESS_INFO info;
    // The job goes on past the reasons' moment with nothing pending.
    ASSERT_TRUE(PumpUntil([&] { return m_meter->GetJobStatus(&info) == 1 && info.dwProgress > 100; }, 8000));
    PumpFor(1500);
    EXPECT_EQ(0, m_target.waitCount);
    DWORD reason = 0;
    EXPECT_EQ(0, m_meter->GetWaitReason(&reason));
    EXPECT_EQ(0u, provider.Item(JOBDATA_WAIT_REASON));
}

TEST_F(ProgressMeterTest, RequestsReachTheProviderForTheFollowedJobOnly) {
    ASSERT_TRUE(m_scenario.Write(Scenario("Duration = 60000\n")));
    CProviderView provider;
    m_meter->AddJob(kJob, 1);
    PROGRESS_INFO info;
    ASSERT_TRUE(PumpUntil([&] { return m_meter->GetJobStatus(&info) == 1; }, 5000));

    const DWORD kLastCommand = 100;  // the provider's item: the last command taken
    const DWORD kCancelValue = 200;
    m_meter->RequestPause(7);  // another job: dropped
    PumpFor(2500);
    EXPECT_EQ(0u, provider.Item(kLastCommand)) << "a request for another job";

    m_meter->RequestPause(kJob);
    EXPECT_TRUE(WaitUntil([&] { return provider.Item(kLastCommand) == JOBCMD_PAUSE; }, 3000));
    EXPECT_TRUE(PumpUntil([&] { return m_meter->GetJobStatus(&info) == 1 && (info.dwJobStatus & 0x10); }, 3000));
    m_meter->RequestResume(kJob);
    EXPECT_TRUE(WaitUntil([&] { return provider.Item(kLastCommand) == JOBCMD_RESUME; }, 3000));

    m_meter->RequestJobCommand(kJob, JOB_COMMAND_STOP);
    EXPECT_TRUE(WaitUntil([&] { return provider.Item(kLastCommand) == JOBCMD_CANCEL; }, 3000));
    EXPECT_EQ(JOB_COMMAND_STOP, provider.Item(kCancelValue));
    EXPECT_TRUE(PumpUntil([&] { return m_meter->GetJobCount() == 0; }, 5000)) << "the cancelled job ends";
}

TEST_F(ProgressMeterTest, GoingAwayWhileAJobIsFollowedDoesNotWaitForTheJob) {
    ASSERT_TRUE(m_scenario.Write(Scenario("Duration = 600000\n")));
    m_meter->AddJob(kJob, 1);
    PROGRESS_INFO info;
    ASSERT_TRUE(PumpUntil([&] { return m_meter->GetJobStatus(&info) == 1; }, 5000));
    const DWORD start = GetTickCount();
    m_meter.reset();
    EXPECT_LT(GetTickCount() - start, 3000u) << "the worker ends at its next wait";
}

// A provider that sleeps 6 s in each call: the meter's end does not wait for
// the call beyond its bound; the worker, let go, makes no further call and ends
// by itself when the call returns, the provider library with it.
TEST_F(ProgressMeterTest, GoingAwayDuringAProviderCallThatSleepsWaitsOnlyItsBound) {
    const DWORD kProviderDelay = 6000;
    CProviderCallLog calls;
    ASSERT_TRUE(m_scenario.Write("[World]\nJobCallDelay = " + std::to_string(kProviderDelay) + "\n" +
                                 calls.WorldLine() + Scenario("Duration = 600000\n")));
    m_meter->AddJob(kJob, 1);
    CThreadWatch worker(m_meter->GetWorkerThreadId());
    ASSERT_TRUE(worker.IsValid());
    ASSERT_TRUE(WaitUntil([&] { return calls.Count() > 0; }, 5000)) << "the worker's first provider call";
    ASSERT_NE(nullptr, GetModuleHandleA("vkjobi10.dll"));

    const DWORD start = GetTickCount();
    m_meter.reset();
    const DWORD took = GetTickCount() - start;
    const size_t startedBeforeTheEnd = calls.Count();
    EXPECT_GE(took, kWorkerStopWaitMs - 100) << "the meter waited its bound for the worker";
    EXPECT_LT(took, kWorkerStopWaitMs + 1000) << "and no longer";
    EXPECT_FALSE(worker.Ended(0)) << "the worker is still in the provider's call";

    EXPECT_TRUE(worker.Ended(kProviderDelay + 2000)) << "the worker ends once the call returns";
    EXPECT_EQ(startedBeforeTheEnd, calls.Count()) << "no provider call starts after the meter's end";
    EXPECT_EQ(nullptr, GetModuleHandleA("vkjobi10.dll")) << "the worker's provider library is freed";
}

TEST_F(ProgressMeterTest, WithoutTheProviderTheWorkerEndsAndTheJobStaysListed) {
    ASSERT_TRUE(m_scenario.Write(Scenario("Duration = 4000\n")));
    m_meter->SetProviderName("nosuchprovider.dll");
    EXPECT_EQ(1, m_meter->AddJob(kJob, 1));
    EXPECT_TRUE(PumpUntil([&] { return !m_meter->IsWorking(); }, 3000));
    EXPECT_EQ(1, m_meter->GetJobCount());
    PROGRESS_INFO info;
    EXPECT_EQ(0, m_meter->GetJobStatus(&info));
    EXPECT_EQ(0, m_target.statusCount);
}

TEST_F(ProgressMeterTest, TheCompletionWaitsMaskClearsEvenTheChipCheck) {
    ASSERT_TRUE(m_scenario.Write(Scenario("Duration = 20000\nProgress = 1000\nWait = 200, 0x00000001\n")));
    m_meter->SetOption(METER_OPT_AUTOCLEAR, kCompletionAutoClear);
    CProviderView provider;
    m_meter->AddJob(kJob, 0);
    PROGRESS_INFO info;
    ASSERT_TRUE(PumpUntil([&] { return m_meter->GetJobStatus(&info) == 1 && info.dwProgress > 100; }, 8000))
        << "the job goes on past the reason's moment";
    EXPECT_EQ(0, m_target.waitCount);
    EXPECT_EQ(0u, provider.Item(JOBDATA_WAIT_REASON)) << "written back as cleared";
}

TEST_F(ProgressMeterTest, AJobThatVanishesWhileFollowedIsDroppedAndTheWorkerEnds) {
    // Job 41 leaves the provider and the spooler 2.5 s into a 30 s print: while
    // it prints, and while the window holds it on a wait notice that it never
    // clears.
    const struct {
        const char* label;
        const char* lines;
        bool held;
    } cases[] = {
        {"while it prints", "", false},
        {"while a wait notice holds it", "Wait = 1000, 0x00000004\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        m_target.statusCount = 0;
        m_target.waitCount = 0;
        ASSERT_TRUE(m_scenario.Write(std::string("[Printer]\nName = ") + kConnection +
                                     "\nType = 0\n[Job]\nPrinter = queue\nJobId = 41\nProgress = 1000\n"
                                     "Duration = 30000\nVanish = 2500\n" +
                                     c.lines));
        const DWORD start = GetTickCount();
        FollowTheConnection();
        ASSERT_TRUE(CSpoolerJobs(kConnection).HasJob(kJob)) << "the spooler lists the job";
        ASSERT_EQ(1, m_meter->AddJob(kJob, 2));
        PROGRESS_INFO info;
        // The first read comes as the job starts, so its progress may be 0.
        ASSERT_TRUE(PumpUntil([&] { return m_meter->GetJobStatus(&info) == 1 && info.dwJobId == kJob; }, 2500))
            << "the meter follows the job";
        int before = 0;
        if (c.held) {
            ASSERT_TRUE(PumpUntil([&] { return m_target.waitCount > 0; }, 2500)) << "WM_PROGRESSIF_WAIT";
            DWORD reason = 0;
            ASSERT_EQ(1, m_meter->GetWaitReason(&reason));
            EXPECT_EQ(4u, reason);
            // Held on the reason, the worker posts no progress.
            before = m_target.statusCount;
        }

        ASSERT_TRUE(PumpUntil([&] { return m_meter->GetJobCount() == 0; }, 6000)) << "job 41 dropped";
        EXPECT_LT(GetTickCount() - start, 8000u) << "well before the job would have printed";
        EXPECT_FALSE(CSpoolerJobs(kConnection).HasJob(kJob)) << "gone from the spooler too";
        EXPECT_TRUE(PumpUntil([&] { return !m_meter->IsWorking(); }, 4000)) << "the worker ends";
        PumpFor(300);
        EXPECT_EQ(0, m_meter->GetJobStatus(&info)) << "no record of the vanished job";
        DWORD reason = 0;
        EXPECT_EQ(0, m_meter->GetWaitReason(&reason)) << "no reason left pending";
        EXPECT_EQ(static_cast<LPARAM>(kJob), m_target.lastJob);
        EXPECT_FALSE(m_target.lastStatusHadRecord) << "a last WM_PROGRESSIF_STATUS, for the ended job";
        if (c.held) {
            EXPECT_EQ(before + 1, m_target.statusCount) << "one message when the held job went";
        }

        // Announced again, the job is one the spooler no longer knows: the
        // worker's first pass drops it and ends.
        EXPECT_EQ(1, m_meter->AddJob(kJob, 2));
        const int after = m_target.statusCount;
        EXPECT_TRUE(PumpUntil([&] { return m_meter->GetJobCount() == 0 && !m_meter->IsWorking(); }, 3000));
        PumpFor(300);
        EXPECT_EQ(after, m_target.statusCount) << "a job never followed gets no message";
    }
}
