// The scenario's jobs over time: what the provider reports at each moment, and
// what commands and cleared wait reasons do.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "sim/JobModel.h"
#include "sim/ScenarioParser.h"
#include "sim/SimJobDefs.h"

namespace {

// Failures are recorded with EXPECT, because a function that returns a value cannot use the ASSERT
// macros. After a bad scenario the test therefore runs on with whatever s holds, so look at the
// parse error first.
SIM_SCENARIO Parse(const std::string& text) {
    SIM_SCENARIO s;
    std::string error;
    EXPECT_EQ(1, ParseScenario(text.data(), text.size(), &s, &error)) << error;
    return s;
}

// Reads one 32-bit value at byte offset at; offset 4 reaches the second value of the page and
// progress items. A refused item and one too short both give 0xDEADBEEF, so a test can compare
// readable and unreadable states in the same way.
uint32_t Long(const CSimJobModel& model, uint32_t job, uint32_t type, size_t at = 0) {
    std::string item;
    if (!model.GetItem(job, type, &item) || item.size() < at + 4) return 0xDEADBEEF;
    uint32_t v = 0;
    std::memcpy(&v, item.data() + at, 4);
    return v;
}

uint32_t Done(const CSimJobModel& model, uint32_t job) { return Long(model, job, SIMJOB_PROGRESS); }

// Both jobs share one queue although the names differ in case. Job 9 enters at 2000 but must wait
// until job 7 ends at 1000 + 10000 = 11000, and so ends itself at 16000.
const char kTwoJobs[] =
    "[Printer]\nName = PX-700\n"
    "[Job]\nPrinter = PX-700\nJobId = 7\nDocument = first\nStart = 1000\nDuration = 10000\nPages = 4\nProgress = 100\n"
    "[Job]\nPrinter = px-700\nJobId = 9\nDocument = second\nStart = 2000\nDuration = 5000\n";

TEST(JobModel, AQueuePrintsItsJobsOneAfterTheOther) {
    CSimJobModel m;
    m.Reset(Parse(kTwoJobs));
    struct {
        uint64_t at;
        uint32_t current;
        uint32_t done7;  // progress of job 7 (0xDEADBEEF: cannot be read)
        uint32_t done9;
        const char* label;
    } const kTimeline[] = {
        {500, 0, 0xDEADBEEF, 0xDEADBEEF, "before either job enters the queue"},
        {1000, 7, 0, 0xDEADBEEF, "job 7 enters"},
        {3500, 7, 25, 0, "job 9 waits behind job 7"},
        {11000, 9, 100, 0, "job 7 done: job 9 starts"},
        {13500, 9, 100, 50, "job 9 halfway"},
        {20000, 0, 100, 100, "both done"},
    };
    // One model runs through all rows, so their times must rise: Advance does not go back. At 3500
    // job 7 has printed 2500 of 10000 ms, which is 25; at 13500 job 9 has printed 2500 of 5000 ms,
    // which is 50.
    for (const auto& t : kTimeline) {
        SCOPED_TRACE(t.label);
        m.Advance(t.at);
        EXPECT_EQ(t.current, m.CurrentJob("PX-700"));
        EXPECT_EQ(t.done7, Done(m, 7));
        EXPECT_EQ(t.done9, Done(m, 9));
    }
    EXPECT_FALSE(m.IsInQueue(7)) << "a finished job has left the queue";
    EXPECT_TRUE(m.IsKnown(7)) << "but can still be read";
    EXPECT_EQ(0u, m.CurrentJob("PX-900"));
    EXPECT_TRUE(m.HasQueue("\\\\anyserver\\px-700")) << "queues compare by their share names";
    EXPECT_FALSE(m.HasQueue("PX-900"));
}

TEST(JobModel, GivesEveryItemOfAJob) {
    CSimJobModel m;
    m.Reset(
        Parse("[Job]\nPrinter = q\nJobId = 5\nDocument = abc\nSettings = 1, 2, 0x0303\nPages = 4\n"
              "Progress = 200\nDuration = 8000\nFlags = 0x08\n"));
    m.Advance(2500);  // 2500 of 8000 ms printed
    std::string item;
    ASSERT_TRUE(m.GetItem(5, SIMJOB_DOCUMENT, &item));
    // The explicit length 4 keeps the terminating null in the comparison, as it is part of the
    // item.
    EXPECT_EQ(std::string("abc\0", 4), item);
    ASSERT_TRUE(m.GetItem(5, SIMJOB_SETTINGS, &item));
    // Three 16-bit words, low byte first.
    EXPECT_EQ(std::string("\x01\x00\x02\x00\x03\x03", 6), item);
    EXPECT_EQ(5u, Long(m, 5, SIMJOB_JOBID));
    // 2500 of 8000 ms over 4 pages is 1.25 pages: one is finished and the second has begun.
    EXPECT_EQ(2u, Long(m, 5, SIMJOB_PAGES)) << "page 2 of 4 is printing";
    EXPECT_EQ(4u, Long(m, 5, SIMJOB_PAGES, 4));
    // 200 * 2500 / 8000 is 62.5, and the fraction is dropped.
    EXPECT_EQ(62u, Long(m, 5, SIMJOB_PROGRESS));
    EXPECT_EQ(200u, Long(m, 5, SIMJOB_PROGRESS, 4));
    EXPECT_EQ(6u, Long(m, 5, SIMJOB_TIME)) << "5.5 s left, rounded up";
    EXPECT_EQ(0x08u, Long(m, 5, SIMJOB_STATUS));
    EXPECT_EQ(0u, Long(m, 5, SIMJOB_WAIT_REASON));
    EXPECT_FALSE(m.GetItem(5, 999, &item)) << "unknown type";
    EXPECT_FALSE(m.GetItem(6, SIMJOB_JOBID, &item)) << "unknown job";
}

TEST(JobModel, PauseStopsTheJobAndResumeGoesOn) {
    CSimJobModel m;
    m.Reset(Parse("[Job]\nPrinter = q\nJobId = 5\nDuration = 10000\n"));
    m.Advance(2000);
    EXPECT_EQ(1, m.SetItem(5, SIMJOB_COMMAND, SIMJOB_CMD_PAUSE));
    EXPECT_EQ(SIMJOB_PAUSED, Long(m, 5, SIMJOB_STATUS));
    m.Advance(7000);
    EXPECT_EQ(20u, Done(m, 5)) << "nothing printed while paused";
    EXPECT_EQ(1, m.SetItem(5, SIMJOB_COMMAND, SIMJOB_CMD_RESUME));
    EXPECT_EQ(0u, Long(m, 5, SIMJOB_STATUS));
    m.Advance(9000);
    // 2000 ms before the pause and 2000 ms after the resume make 4000 of 10000. The 5000 ms spent
    // paused do not count.
    EXPECT_EQ(40u, Done(m, 5));
    EXPECT_EQ(SIMJOB_CMD_RESUME, Long(m, 5, SIMJOB_LAST_COMMAND));
}

TEST(JobModel, CancelEndsTheJobWithItsValue) {
    CSimJobModel m;
    m.Reset(Parse("[Job]\nPrinter = q\nJobId = 5\n[Job]\nPrinter = q\nJobId = 6\n"));
    m.Advance(1000);
    // The value goes in before the cancel, while the job is still in the queue. It is read back
    // below under another item type than the one it was written with.
    EXPECT_EQ(1, m.SetItem(5, SIMJOB_COMMAND_VALUE, 0xFFFF0000));
    EXPECT_EQ(1, m.SetItem(5, SIMJOB_COMMAND, SIMJOB_CMD_CANCEL));
    EXPECT_FALSE(m.IsInQueue(5));
    // There is no Advance after the cancel, so the queue has to move on without time passing.
    EXPECT_EQ(6u, m.CurrentJob("q")) << "the next job prints at once";
    EXPECT_EQ(0xFFFF0000u, Long(m, 5, SIMJOB_COMMAND_VALUE_READ));
    EXPECT_EQ(0, m.SetItem(5, SIMJOB_COMMAND, SIMJOB_CMD_PAUSE)) << "an ended job takes no commands";
    // Job 6 is printing here, so the refusal comes from the command number and not from the state
    // of the job.
    EXPECT_EQ(0, m.SetItem(6, SIMJOB_COMMAND, 4)) << "no such command";
}

TEST(JobModel, RefusedCommandsChangeNothing) {
    CSimJobModel m;
    m.Reset(Parse("[Job]\nPrinter = q\nJobId = 5\nRefuse = pause\nRefuse = cancel\n"));
    m.Advance(100);
    EXPECT_EQ(0, m.SetItem(5, SIMJOB_COMMAND, SIMJOB_CMD_PAUSE));
    EXPECT_EQ(0, m.SetItem(5, SIMJOB_COMMAND, SIMJOB_CMD_CANCEL));
    EXPECT_EQ(1, m.SetItem(5, SIMJOB_COMMAND, SIMJOB_CMD_RESUME));
    EXPECT_EQ(0u, Long(m, 5, SIMJOB_STATUS));
    EXPECT_TRUE(m.IsInQueue(5));
}

TEST(JobModel, AJobWaitsUntilEveryReasonIsCleared) {
    CSimJobModel m;
    // The moments of the waits count printing time, not elapsed time. The first mask combines
    // three reasons, 0x80000000, 4 and 1, which are cleared one by one below.
    m.Reset(Parse("[Job]\nPrinter = q\nJobId = 5\nDuration = 10000\nWait = 3000, 0x80000005\nWait = 6000, 0x0A\n"));
    m.Advance(8000);
    EXPECT_EQ(0x80000005u, Long(m, 5, SIMJOB_WAIT_REASON));
    EXPECT_EQ(30u, Done(m, 5)) << "it stopped at the wait's moment";
    EXPECT_EQ(1, m.SetItem(5, SIMJOB_WAIT_REASON, 0x80000000));
    EXPECT_EQ(1, m.SetItem(5, SIMJOB_WAIT_REASON, 0x00000001));
    m.Advance(9000);
    EXPECT_EQ(30u, Done(m, 5)) << "reason 4 still pending";
    EXPECT_EQ(1, m.SetItem(5, SIMJOB_WAIT_REASON, 0x00000004));
    // Printing goes on at 9000 with 3000 ms done and reaches the second wait, at 6000 ms, at
    // 12000. The last second adds nothing, so progress stays at 60.
    m.Advance(13000);
    EXPECT_EQ(0x0Au, Long(m, 5, SIMJOB_WAIT_REASON)) << "the second wait came after 3 s more";
    EXPECT_EQ(60u, Done(m, 5));
}

TEST(JobModel, AForgottenJobCannotBeReadAndTheNextOneGoesOn) {
    CSimJobModel m;
    m.Reset(
        Parse("[Job]\nPrinter = q\nJobId = 5\nVanish = 2000\n[Job]\nPrinter = q\nJobId = 6\nVanish = 1000\n"
              "Start = 500\n[Job]\nPrinter = q\nJobId = 8\nDuration = 1000\n"));
    m.Advance(1500);
    EXPECT_EQ(5u, m.CurrentJob("q"));
    EXPECT_FALSE(m.IsKnown(6)) << "job 6 vanished while it waited";
    m.Advance(2500);
    EXPECT_FALSE(m.IsKnown(5));
    std::string item;
    EXPECT_FALSE(m.GetItem(5, SIMJOB_PROGRESS, &item));
    EXPECT_EQ(0, m.SetItem(5, SIMJOB_WAIT_REASON, 1));
    EXPECT_EQ(8u, m.CurrentJob("q"));
    // Job 5 left at 2000, so job 8 has printed 500 of its 1000 ms.
    EXPECT_EQ(50u, Done(m, 8)) << "job 8 started when job 5 vanished";
}

TEST(JobModel, TimeCanBeMissingAndResetStartsOver) {
    CSimJobModel m;
    m.Reset(Parse("[Job]\nPrinter = q\nJobId = 5\nTime = 0\n"));
    m.Advance(4000);
    std::string item;
    EXPECT_FALSE(m.GetItem(5, SIMJOB_TIME, &item));
    EXPECT_EQ(1, m.SetItem(5, SIMJOB_COMMAND, SIMJOB_CMD_PAUSE));
    m.Reset(Parse("[Job]\nPrinter = q\nJobId = 5\n"));
    // The model had already reached 4000. Reset must take the clock back as well, or this earlier
    // moment would be ignored and progress would not be 1000 of the default 10000 ms, which is 10.
    m.Advance(1000);
    EXPECT_EQ(10u, Done(m, 5));
    EXPECT_EQ(0u, Long(m, 5, SIMJOB_STATUS)) << "the new scenario's job is not paused";
    m.Advance(500);
    EXPECT_EQ(10u, Done(m, 5)) << "time does not run back";
}

}  // namespace
