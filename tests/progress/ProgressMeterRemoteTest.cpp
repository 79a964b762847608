// CProgressMeter following a job of a print server's printer: the printer is a
// connection (\\server\queue) and the spooler keeps the job as EMF, so the
// meter's worker reaches the provider through our job-progress service
// (pwjobsvc.exe, a process of the test's own) over the named pipe. This program
// runs with our own winspool.drv, which serves the scenario's connection and
// its jobs with their data types. The service's call log shows what the meter
// put on the wire.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "progress/ProgressMeter.h"
#include "tests/link/JobTestSupport.h"
#include "tests/progress/MeterTarget.h"
#include "tests/support/Wait.h"

namespace {

const char kEmf[] = "NT EMF 1.008";

// A 4-byte value as the call log writes it.
std::string LoggedDword(DWORD value) {
    char text[32];
    std::snprintf(text, sizeof text, "[4]=\"\\x%02X\\x%02X\\x%02X\\x%02X\"", static_cast<unsigned>(value & 0xFF),
                  static_cast<unsigned>((value >> 8) & 0xFF), static_cast<unsigned>((value >> 16) & 0xFF),
                  static_cast<unsigned>(value >> 24));
    return text;
}

// The positions in the call log of the writes of `value` to item `type`.
std::vector<size_t> Writes(const std::vector<std::string>& calls, DWORD type, DWORD value) {
    const std::string tail = " type=" + std::to_string(type) + " value" + LoggedDword(value);
    std::vector<size_t> found;
    for (size_t i = 0; i < calls.size(); ++i) {
        const std::string& c = calls[i];
        if (c.compare(0, 16, "11 JpSetJobData ") == 0 && c.size() >= tail.size() &&
            c.compare(c.size() - tail.size(), tail.size(), tail) == 0)
            found.push_back(i);
    }
    return found;
}

// The writes in the call log whose line holds `part`.
size_t CountOf(const std::vector<std::string>& calls, const std::string& part) {
    size_t n = 0;
    for (const std::string& c : calls)
        n += c.compare(0, 16, "11 JpSetJobData ") == 0 && c.find(part) != std::string::npos;
    return n;
}

class ProgressMeterRemoteTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_server = OtherCaseComputerName();
        if (m_server == ComputerName()) GTEST_SKIP() << "this computer's name has no letters to change";
        m_printer = ConnectionName(m_server);
    }
    void TearDown() override { m_meter.reset(); }

    // The print server's printer with job 42 of the given data type and lines.
    std::string Scenario(const char* datatype, const std::string& jobLines) const {
        return "[Printer]\nName = " + m_printer +
               "\nType = 0\n"
               "[Job]\nPrinter = queue\nJobId = 42\nDatatype = " +
               datatype + "\nDocument = " + kLongDocument + "\nSettings = 1, 0x0203, 9\nPages = 4\nProgress = 1000\n" +
               jobLines;
    }

    // The service, then the scenario (its timeline starts now), then a meter
    // that follows job 42 as the status window's does.
    void Start(const char* datatype, const std::string& jobLines, const std::string& serviceOptions = "") {
        ASSERT_TRUE(m_scenario.Write(Scenario(datatype, jobLines)));
        ASSERT_TRUE(m_service.Start("/noepm " + serviceOptions)) << "the service did not come up";
        ASSERT_TRUE(m_scenario.Write(Scenario(datatype, jobLines)));
        m_meter.reset(new CProgressMeter);
        m_meter->SetPrinter(m_printer.c_str(), m_printer.c_str());
        m_meter->SetOption(METER_OPT_WINDOW, m_target.Value());
        m_meter->SetOption(METER_OPT_AUTOCLEAR, kWindowAutoClear);
        ASSERT_EQ(1, m_meter->AddJob(kServerJobId, 2));
    }

    bool WaitForProgress(PROGRESS_INFO* info, DWORD ms) {
        return PumpMessagesUntil([&] { return m_meter->GetJobStatus(info) == 1 && info->dwProgress > 0; }, ms);
    }

    // Waits until the service has taken the write of `value` to item `type`.
    bool WaitForWrite(DWORD type, DWORD value, DWORD ms) {
        return PumpMessagesUntil([&] { return !Writes(m_service.Calls(), type, value).empty(); }, ms);
    }

    CTestScenario m_scenario;
    CJobServiceProcess m_service;
    CMeterTarget m_target;
    std::unique_ptr<CProgressMeter> m_meter;
    std::string m_server;
    std::string m_printer;
};

}  // namespace

TEST_F(ProgressMeterRemoteTest, TakesTheServiceForAnEmfJobAndTheLibraryForAnyOther) {
    // The connection's name decides nothing alone: the job's data type does.
    const struct {
        const char* datatype;
        bool remote;
    } kCases[] = {{kEmf, true}, {"RAW", false}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.datatype);
        Start(c.datatype, "Duration = 20000\n");
        if (HasFatalFailure()) return;
        PROGRESS_INFO info;
        ASSERT_TRUE(WaitForProgress(&info, 8000)) << "the meter follows the job";
        EXPECT_EQ(kServerJobId, info.dwJobId);
        EXPECT_EQ(2u, info.dwParam);
        EXPECT_EQ(std::string(kLongDocument, 63), info.szDocument) << "63 characters of 80 and a zero";
        EXPECT_EQ(0x0203, info.wPrintSettings[1]);
        EXPECT_EQ(4u, info.dwPageInfo[1]);
        EXPECT_EQ(kProgressMax, info.dwProgressMax);
        // The meter posts its status message right after it has stored what
        // GetJobStatus reads: let it arrive.
        PumpMessagesUntil([&] { return m_target.lastJob == static_cast<LPARAM>(kServerJobId); }, 3000);
        EXPECT_EQ(static_cast<LPARAM>(kServerJobId), m_target.lastJob);

        std::vector<std::string> calls = m_service.Calls();
        if (c.remote) {
            ASSERT_GE(calls.size(), 2u);
            EXPECT_EQ("0 JpOpenContext printer=\"\\\\\\\\" + m_server + "\\\\queue\" module=\"vkjobi10.dll\"", calls[0])
                << "the printer's name goes in full";
            EXPECT_EQ("4 JpOpenJobQueue local=\"queue\" network=\"\\\\\\\\" + m_server +
                          "\\\\queue\" flags=1 data[15]=\"VKMA_DUMMY_DATA\"",
                      calls[1])
                << "the queue without its server part";
        } else {
            EXPECT_TRUE(calls.empty()) << "a RAW job is read through the library: " << calls.front();
        }
        m_meter.reset();
        m_service.Stop();
        m_target.statusCount = 0;
    }
}

TEST_F(ProgressMeterRemoteTest, PauseResumeAndCancelReachTheProviderOverTheWire) {
    Start(kEmf, "Duration = 60000\n");
    if (HasFatalFailure()) return;
    PROGRESS_INFO info;
    ASSERT_TRUE(WaitForProgress(&info, 8000));

    m_meter->RequestPause(kServerJobId);
    ASSERT_TRUE(WaitForWrite(JOBDATA_COMMAND, JOBCMD_PAUSE, 4000)) << "the pause command";
    EXPECT_TRUE(PumpMessagesUntil(
        [&] { return m_meter->GetJobStatus(&info) == 1 && (info.dwJobStatus & JOBSTATUS_PAUSED) != 0; }, 4000))
        << "the paused job comes back paused";
    const DWORD paused = info.dwProgress;
    PumpFor(1500);
    ASSERT_EQ(1, m_meter->GetJobStatus(&info));
    EXPECT_EQ(paused, info.dwProgress) << "a paused job does not print";

    m_meter->RequestResume(kServerJobId);
    ASSERT_TRUE(WaitForWrite(JOBDATA_COMMAND, JOBCMD_RESUME, 4000)) << "the resume command";
    EXPECT_TRUE(PumpMessagesUntil([&] { return m_meter->GetJobStatus(&info) == 1 && info.dwProgress > paused; }, 4000))
        << "the job prints again";

    m_meter->RequestJobCommand(kServerJobId, JOB_COMMAND_WAIT_CANCEL);
    ASSERT_TRUE(WaitForWrite(JOBDATA_COMMAND, JOBCMD_CANCEL, 4000)) << "the cancel command";
    const std::vector<std::string> calls = m_service.Calls();
    const std::vector<size_t> value = Writes(calls, JOBDATA_COMMAND_VALUE, JOB_COMMAND_WAIT_CANCEL);
    const std::vector<size_t> cancel = Writes(calls, JOBDATA_COMMAND, JOBCMD_CANCEL);
    ASSERT_EQ(1u, value.size()) << "the cancel command's value, once";
    ASSERT_EQ(1u, cancel.size());
    EXPECT_EQ(value[0] + 1, cancel[0]) << "the value goes just before the command";
    EXPECT_EQ(1u, Writes(calls, JOBDATA_COMMAND, JOBCMD_PAUSE).size()) << "each request is carried once";
    EXPECT_EQ(1u, Writes(calls, JOBDATA_COMMAND, JOBCMD_RESUME).size());

    EXPECT_TRUE(PumpMessagesUntil([&] { return m_meter->GetJobCount() == 0; }, 5000)) << "the cancelled job ends";
    EXPECT_EQ(0, m_meter->GetJobStatus(&info));
    EXPECT_TRUE(PumpMessagesUntil([&] { return !m_meter->IsWorking(); }, 5000));
    EXPECT_TRUE(m_service.WaitForLine("1 JpCloseContext -> 1", 3000)) << "the worker closes its context";
}

TEST_F(ProgressMeterRemoteTest, ReasonsOfTheChipCheckAndTheNoticeWaitForTheWindow) {
    // 0x80000005 with the status window's masks: 0x80000000 is written back at
    // once, the window is told, reasons 1 then 4, and each clearing reaches the
    // provider as a write of the cleared bit.
    Start(kEmf, "Duration = 30000\nWait = 500, 0x80000005\n");
    if (HasFatalFailure()) return;
    ASSERT_TRUE(PumpMessagesUntil([&] { return m_target.waitCount > 0; }, 8000)) << "WM_PROGRESSIF_WAIT";
    EXPECT_EQ(static_cast<LPARAM>(kServerJobId), m_target.lastJob);
    EXPECT_TRUE(WaitForWrite(JOBDATA_WAIT_REASON, WAIT_REASON_ACKNOWLEDGE, 3000)) << "0x80000000 acknowledged";
    DWORD reason = 0;
    ASSERT_EQ(1, m_meter->GetWaitReason(&reason));
    EXPECT_EQ(WAIT_REASON_CHIP_CHECK, reason);
    PROGRESS_INFO info;
    ASSERT_EQ(1, m_meter->GetJobStatus(&info));
    const DWORD held = info.dwProgress;

    m_meter->ClearWaitReason(WAIT_REASON_CHIP_CHECK);
    EXPECT_TRUE(WaitForWrite(JOBDATA_WAIT_REASON, WAIT_REASON_CHIP_CHECK, 3000)) << "reason 1 cleared";
    ASSERT_EQ(1, m_meter->GetWaitReason(&reason));
    EXPECT_EQ(WAIT_REASON_NOTICE, reason);
    m_meter->ClearWaitReason(WAIT_REASON_NOTICE);
    EXPECT_TRUE(WaitForWrite(JOBDATA_WAIT_REASON, WAIT_REASON_NOTICE, 3000)) << "reason 4 cleared";
    EXPECT_EQ(0, m_meter->GetWaitReason(&reason));
    EXPECT_TRUE(PumpMessagesUntil([&] { return m_meter->GetJobStatus(&info) == 1 && info.dwProgress > held; }, 5000))
        << "the job goes on once nothing is pending";

    // Exactly three writes of the item, in this order: nothing was auto-cleared.
    const std::vector<std::string> calls = m_service.Calls();
    EXPECT_EQ(3u, CountOf(calls, " type=203 ")) << "writes of the wait reasons";
    const std::vector<size_t> ack = Writes(calls, JOBDATA_WAIT_REASON, WAIT_REASON_ACKNOWLEDGE);
    const std::vector<size_t> one = Writes(calls, JOBDATA_WAIT_REASON, WAIT_REASON_CHIP_CHECK);
    const std::vector<size_t> four = Writes(calls, JOBDATA_WAIT_REASON, WAIT_REASON_NOTICE);
    ASSERT_EQ(1u, ack.size());
    ASSERT_EQ(1u, one.size());
    ASSERT_EQ(1u, four.size());
    EXPECT_LT(ack[0], one[0]);
    EXPECT_LT(one[0], four[0]);
    EXPECT_EQ(1, m_target.waitCount) << "one message for the whole mask";
}

TEST_F(ProgressMeterRemoteTest, AutoClearedReasonsAreWrittenBackAndNeverPosted) {
    Start(kEmf, "Duration = 30000\nWait = 500, 0x0000000A\n");
    if (HasFatalFailure()) return;
    ASSERT_TRUE(WaitForWrite(JOBDATA_WAIT_REASON, 0x0000000A, 8000)) << "both bits written back as auto-cleared";
    PROGRESS_INFO info;
    ASSERT_TRUE(PumpMessagesUntil([&] { return m_meter->GetJobStatus(&info) == 1 && info.dwProgress > 100; }, 8000))
        << "the job goes on past the reasons' moment";
    EXPECT_EQ(0, m_target.waitCount);
    DWORD reason = 0;
    EXPECT_EQ(0, m_meter->GetWaitReason(&reason));
}

TEST_F(ProgressMeterRemoteTest, JobsTheSpoolerNoLongerKnowsAreDropped) {
    // Job 42 leaves the spooler (and the provider) after 2.5 s; jobs 77, 78
    // and 79 were never there. None keeps the worker.
    Start(kEmf, "Duration = 30000\nVanish = 2500\n");
    if (HasFatalFailure()) return;
    for (DWORD job : {77, 78, 79}) EXPECT_EQ(1, m_meter->AddJob(job, 2));
    PROGRESS_INFO info;
    ASSERT_TRUE(WaitForProgress(&info, 8000));
    // Passes are a second apart: the first drop seen is the whole of one pass.
    ASSERT_TRUE(PumpMessagesUntil([&] { return m_meter->GetJobCount() < 4; }, 4000)) << "unknown jobs dropped";
    EXPECT_EQ(1, m_meter->GetJobCount()) << "the three unknown jobs go in one pass";
    EXPECT_TRUE(PumpMessagesUntil([&] { return m_meter->GetJobCount() == 0; }, 8000)) << "job 42 dropped";
    EXPECT_TRUE(PumpMessagesUntil([&] { return !m_meter->IsWorking(); }, 5000)) << "the worker ends";
    EXPECT_EQ(0, m_meter->GetJobStatus(&info));
    EXPECT_TRUE(m_service.WaitForLine("1 JpCloseContext -> 1", 3000));
}

// Kept in a process of its own, as ctest runs every test: Wine's run time keeps
// the dead service's association for later calls of the process.
TEST_F(ProgressMeterRemoteTest, AServiceKilledWhileAJobIsFollowedLetsTheMeterGoOn) {
    Start(kEmf, "Duration = 60000\n");
    if (HasFatalFailure()) return;
    PROGRESS_INFO info;
    ASSERT_TRUE(WaitForProgress(&info, 8000));
    m_service.Kill();

    // Every call fails now: the job counts as ended, its record goes, and the
    // worker ends although the spooler still holds the job.
    const int before = m_target.statusCount;
    EXPECT_TRUE(PumpMessagesUntil([&] { return m_meter->GetJobStatus(&info) == 0; }, 5000));
    EXPECT_TRUE(PumpMessagesUntil([&] { return !m_meter->IsWorking(); }, 8000)) << "the worker ends";
    EXPECT_EQ(0, m_meter->GetJobCount());
    EXPECT_GT(m_target.statusCount, before) << "a last WM_PROGRESSIF_STATUS for the ended job";

    // The job announced again: the service cannot be reached, the worker ends
    // at once and the job stays listed; requests go nowhere and hurt nothing.
    EXPECT_EQ(1, m_meter->AddJob(kServerJobId, 2));
    m_meter->RequestPause(kServerJobId);
    EXPECT_TRUE(PumpMessagesUntil([&] { return !m_meter->IsWorking(); }, 8000));
    EXPECT_EQ(1, m_meter->GetJobCount());
    EXPECT_EQ(0, m_meter->GetJobStatus(&info));
    const DWORD start = GetTickCount();
    m_meter.reset();
    EXPECT_LT(GetTickCount() - start, 2000u) << "the meter goes at once";
}

namespace {

// A service that holds the worker's call: for 60 s, or for ever.
struct STUCK_SERVICE {
    const char* pszName;
    const char* pszOptions;  // of pwjobsvc
    const char* pszStarted;  // the log line that says the held call has begun
};

const STUCK_SERVICE kStuckServices[] = {
    {"EveryCallStalls60s", "/slow all 60000", "slow 0 60000"},
    {"NoCallIsAnswered", "/slow all never", "slow 0 never"},
    {"JobDataStalls60s", "/slow 13 60000", "slow 13 60000"},
    {"JobDataIsNeverAnswered", "/slow 13 never", "slow 13 never"},
};

// The log lines of calls that began or were answered (the run-down of a
// context whose connection went is neither).
size_t CallLines(const std::vector<std::string>& lines) {
    size_t n = 0;
    for (const std::string& line : lines)
        n += (!line.empty() && line[0] >= '0' && line[0] <= '9') || line.compare(0, 5, "slow ") == 0;
    return n;
}

class ProgressMeterStuckServiceTest : public ProgressMeterRemoteTest,
                                      public ::testing::WithParamInterface<STUCK_SERVICE> {};

}  // namespace

// The meter goes within its bound while the service holds the worker's call:
// the call is broken off, no call follows, and nothing of the worker is left.
// The service process is ended at the end, which also ends a call that never
// answers on its side.
TEST_P(ProgressMeterStuckServiceTest, TheMeterGoesWithinItsBoundAndNoCallFollows) {
    const STUCK_SERVICE& stuck = GetParam();
    Start(kEmf, "Duration = 60000\n", stuck.pszOptions);
    if (HasFatalFailure()) return;
    CThreadWatch worker(m_meter->GetWorkerThreadId());
    ASSERT_TRUE(worker.IsValid());
    ASSERT_TRUE(m_service.WaitForLine(stuck.pszStarted, 10000)) << "the held call begins";

    const DWORD start = GetTickCount();
    m_meter.reset();
    const DWORD took = GetTickCount() - start;
    const size_t callsBeforeTheEnd = CallLines(m_service.LogLines());
    EXPECT_LT(took, kWorkerStopWaitMs + 500) << "the meter's end waits its bound at most";
    EXPECT_TRUE(worker.Ended(1000)) << "the broken-off call lets the worker end at once";

    PumpFor(1500);
    EXPECT_EQ(callsBeforeTheEnd, CallLines(m_service.LogLines())) << "no call begins after the meter's end";
    EXPECT_TRUE(m_service.IsRunning());
    m_service.Kill();
    EXPECT_TRUE(worker.Ended(0));
}

INSTANTIATE_TEST_SUITE_P(Services, ProgressMeterStuckServiceTest, ::testing::ValuesIn(kStuckServices),
                         [](const ::testing::TestParamInfo<STUCK_SERVICE>& info) { return info.param.pszName; });
