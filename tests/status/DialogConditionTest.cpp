// The layout chosen after a status or progress update, and the messages the
// check asks for, from the inputs CDetail gathers.
#include <gtest/gtest.h>

#include <string>

#include "status/DialogCondition.h"

namespace {

// Unscoped enumerators convert to int, so every case table can mix them with plain numbers. QUIET
// must stay 0 and NOTIFY nonzero, because Describe and the wait dialog test use the value as a
// truth value.
enum {
    QUIET = 0,
    NOTIFY = 1
};
// Describe uses these values as indexes into its jobs array, so the order here and the order of
// the names there must change together.
enum {
    NO_JOB,
    SHOWN_JOB,
    QUEUED_JOB
};
enum {
    MANUAL = 0,
    AUTO = 1
};
enum {
    // Describe and the tests read SAME as true and CHANGED as false, so the values must stay
    // nonzero and 0.
    CHANGED = 0,
    SAME = 1
};

// Builds one input from the table's small numbers. The braces zero everything not set here, so the
// wait dialog, wait reason and meter job fields start false or 0, and a test sets them only when
// it needs them.
DIALOG_CONDITION_INPUT Input(int type, int notify, int job, int automatic) {
    DIALOG_CONDITION_INPUT in = {};
    in.nDialogType = type;
    in.bNotifyStatus = notify == NOTIFY;
    // A nonzero number, so a state holding a previous number of 0 counts as a changed status. The
    // tests that start from 0 depend on this.
    in.dwStatusNo = 5;
    // The job ID only has to be nonzero to mean a shown job. A queued job is the opposite pair: ID
    // 0 with a count above 0.
    in.dwCurrentJobId = job == SHOWN_JOB ? 0x1234 : 0;
    in.nJobCount = job == QUEUED_JOB ? 2 : 0;
    in.bAutomatic = automatic == AUTO;
    return in;
}

// Names a combination in failure output, since the loops run many cases through the same
// expectations. For example, (4, NOTIFY, QUEUED_JOB, AUTO, SAME) gives "type 4, notify, queued
// job, automatic, status unchanged".
std::string Describe(int type, int notify, int job, int automatic, int same) {
    static const char* const jobs[] = {"no job", "shown job", "queued job"};
    return "type " + std::to_string(type) + (notify ? ", notify" : ", quiet") + ", " + jobs[job] +
           (automatic ? ", automatic" : ", manual") + (same ? ", status unchanged" : ", status changed");
}

TEST(DialogConditionTest, FirstMatchingRowGivesTheLayout) {
    struct {
        int type, notify, job, automatic, same;
        int row;
        // In these cases the low byte is the status class (1 quiet, 2 notify) and the next one the
        // job state (0x100 none, 0x200 shown, 0x400 queued). 0x10000 appears only with rows 0, 1
        // and 6, which need an automatic window, and 0x20000 only with row 3, which needs an
        // unchanged status. So {4, NOTIFY, QUEUED_JOB, AUTO, SAME} gives 0x20402, without 0x10000
        // although the window is automatic.
        uint32_t word;
        // The layout after the check, numbered like type, with 0 for a closed window.
        int result;
    } cases[] = {
        // rows 0 and 1: a queued job hides an automatic detail or progress window
        {2, QUIET, QUEUED_JOB, AUTO, CHANGED, 0, 0x10401, 4},
        {3, QUIET, QUEUED_JOB, AUTO, CHANGED, 1, 0x10401, 4},
        {2, QUIET, QUEUED_JOB, MANUAL, CHANGED, 11, 0x401, 2},
        {3, QUIET, QUEUED_JOB, MANUAL, CHANGED, 11, 0x401, 2},
        {1, QUIET, QUEUED_JOB, AUTO, CHANGED, 11, 0x401, 2},
        // rows 2 to 4: hidden progress stays hidden until the status needs attention
        {4, QUIET, QUEUED_JOB, MANUAL, CHANGED, 2, 0x401, 4},
        {4, QUIET, QUEUED_JOB, AUTO, SAME, 2, 0x401, 4},
        {4, NOTIFY, QUEUED_JOB, AUTO, SAME, 3, 0x20402, 4},
        {4, NOTIFY, QUEUED_JOB, AUTO, CHANGED, 4, 0x402, 1},
        {4, NOTIFY, QUEUED_JOB, MANUAL, CHANGED, 4, 0x402, 1},
        // row 5: a popup stays a popup; other layouts go to detail (row 12)
        {1, NOTIFY, QUEUED_JOB, AUTO, SAME, 5, 0x402, 1},
        {2, NOTIFY, QUEUED_JOB, AUTO, SAME, 12, 0x402, 2},
        {3, NOTIFY, QUEUED_JOB, MANUAL, CHANGED, 12, 0x402, 2},
        // rows 6 and 7: nothing to report closes an automatic window only
        {1, QUIET, NO_JOB, AUTO, CHANGED, 6, 0x10101, 0},
        {2, QUIET, NO_JOB, AUTO, SAME, 6, 0x10101, 0},
        {3, QUIET, NO_JOB, AUTO, CHANGED, 6, 0x10101, 0},
        {4, QUIET, NO_JOB, AUTO, CHANGED, 6, 0x10101, 0},
        {2, QUIET, NO_JOB, MANUAL, CHANGED, 7, 0x101, 2},
        {4, QUIET, NO_JOB, MANUAL, SAME, 7, 0x101, 2},
        // row 8
        {1, NOTIFY, NO_JOB, AUTO, CHANGED, 8, 0x102, 2},
        {4, NOTIFY, NO_JOB, MANUAL, SAME, 8, 0x102, 2},
        // rows 9 and 10: a shown job wins over a queue, from every layout
        {1, QUIET, SHOWN_JOB, MANUAL, CHANGED, 9, 0x201, 3},
        {2, QUIET, SHOWN_JOB, AUTO, CHANGED, 9, 0x201, 3},
        {3, QUIET, SHOWN_JOB, AUTO, SAME, 9, 0x201, 3},
        {4, QUIET, SHOWN_JOB, AUTO, CHANGED, 9, 0x201, 3},
        {3, NOTIFY, SHOWN_JOB, AUTO, CHANGED, 10, 0x202, 1},
        {4, NOTIFY, SHOWN_JOB, MANUAL, SAME, 10, 0x202, 1},
    };
    for (const auto& c : cases) {
        const std::string label = Describe(c.type, c.notify, c.job, c.automatic, c.same);
        DIALOG_CONDITION_INPUT in = Input(c.type, c.notify, c.job, c.automatic);
        if (c.job == SHOWN_JOB) in.nJobCount = 3;  // the meter's queue does not matter then
        // With status 5 the previous number is 5 for SAME and 6 for CHANGED. The check writes to
        // the state, so each case needs its own.
        DIALOG_CONDITION_STATE state = {c.same ? in.dwStatusNo : in.dwStatusNo + 1};

        DIALOG_CONDITION_OUTCOME out = CheckDialogCondition(in, state);
        EXPECT_EQ(c.row, out.nRow) << label;
        EXPECT_EQ(c.word, out.dwCondition) << label << ": the word traced with the row";
        EXPECT_EQ(c.result, out.nResultType) << label;
        EXPECT_EQ(c.result, out.nDialogType) << label;
        // Closing does not count as a change of type: 2 to 0 expects false, as does 2 to 2, while
        // 1 to 2 expects true.
        EXPECT_EQ(c.result != 0 && c.result != c.type, out.bChangeType) << label;
    }
}

// Walks all 4 x 2 x 3 x 2 x 2 = 96 combinations. Row 12 is the last real row and 13 the end row,
// so a combination that no row covers shows up here as 13.
TEST(DialogConditionTest, EveryStateMatchesARowBeforeTheEnd) {
    for (int type = 1; type <= 4; ++type)
        for (int notify : {QUIET, NOTIFY})
            for (int job : {NO_JOB, SHOWN_JOB, QUEUED_JOB})
                for (int automatic : {MANUAL, AUTO})
                    for (int same : {CHANGED, SAME}) {
                        DIALOG_CONDITION_INPUT in = Input(type, notify, job, automatic);
                        // A previous number of 0 differs from the 5 set by Input, which makes this
                        // the changed case.
                        DIALOG_CONDITION_STATE state = {same ? in.dwStatusNo : 0};
                        DIALOG_CONDITION_OUTCOME out = CheckDialogCondition(in, state);
                        const std::string label = Describe(type, notify, job, automatic, same);
                        EXPECT_LE(out.nRow, 12) << label;
                        EXPECT_GE(out.nResultType, 0) << label;
                        EXPECT_LE(out.nResultType, 4) << label;
                    }
}

TEST(DialogConditionTest, NoMatchingRowLeavesTheLayout) {
    // Starts at a value that is no row index, so the 13 expected below must have been written by
    // the search.
    int row = -1;
    // A failed search returns -1 rather than 0, because 0 is a valid result that closes the
    // window. Class 3 is outside the values 1 and 2 that GetStatusClass gives.
    EXPECT_EQ(-1, FindDialogCondition(2, 3, JOB_STATE_NONE, true, true, row)) << "status class 3";
    EXPECT_EQ(13, row) << "the end row's index";
    EXPECT_EQ(-1, FindDialogCondition(2, STATUS_CLASS_QUIET, 3, true, true, row)) << "job state 3";
    EXPECT_EQ(13, row);
}

// A nonzero job ID decides alone, whatever the count: {7, 0} and {7, 5} are both shown. Without an
// ID only a positive count means queued, so -1 is treated like 0.
TEST(DialogConditionTest, JobStateAndStatusClass) {
    struct {
        uint32_t jobId;
        int32_t jobCount;
        int state;
    } cases[] = {
        {0, 0, JOB_STATE_NONE},  {0, -1, JOB_STATE_NONE}, {0, 1, JOB_STATE_QUEUED},
        {7, 0, JOB_STATE_SHOWN}, {7, 5, JOB_STATE_SHOWN},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.state, GetJobState(c.jobId, c.jobCount)) << "job ID " << c.jobId << ", count " << c.jobCount;
    // The literals pin the values themselves, since they are also the low byte of the condition
    // words in the row table.
    EXPECT_EQ(2, GetStatusClass(true));
    EXPECT_EQ(1, GetStatusClass(false));
}

// Hidden progress with a queued job and a status to be notified: a new status
// number pops the window up, the same one seen again keeps it hidden.
TEST(DialogConditionTest, PreviousStatusNumberCarriesFromCheckToCheck) {
    struct {
        uint32_t statusNo;
        int row;
        int shown;
    } steps[] = {
        {5, 4, 1},  // previous 0 at the start
        {5, 3, 4}, {5, 3, 4}, {7, 4, 1}, {7, 3, 4},
    };
    // Declared outside the loop on purpose: each check must see the number that the check before
    // it stored.
    DIALOG_CONDITION_STATE state = {0};
    for (const auto& s : steps) {
        // The layout is set back to 4 at every step, even after a step that gave 1, so the status
        // number and the stored state are all that vary.
        DIALOG_CONDITION_INPUT in = Input(4, NOTIFY, QUEUED_JOB, AUTO);
        in.dwStatusNo = s.statusNo;
        DIALOG_CONDITION_OUTCOME out = CheckDialogCondition(in, state);
        EXPECT_EQ(s.row, out.nRow) << "status " << s.statusNo;
        EXPECT_EQ(s.shown, out.nDialogType) << "status " << s.statusNo;
        // The number is stored whether row 3 or row 4 matched.
        EXPECT_EQ(s.statusNo, state.dwPrevStatusNo);
    }

    // Closing the window still records the number.
    DIALOG_CONDITION_INPUT in = Input(2, QUIET, NO_JOB, AUTO);
    // Differs from the 7 left by the last step, so finding 9 afterwards proves that this check
    // stored it.
    in.dwStatusNo = 9;
    EXPECT_EQ(0, CheckDialogCondition(in, state).nDialogType);
    EXPECT_EQ(9u, state.dwPrevStatusNo);
}

TEST(DialogConditionTest, ProcessStateIsOneValueStartingAtZero) {
    // No test here changes the process's state; each passes its own.
    EXPECT_EQ(&ProcessDialogConditionState(), &ProcessDialogConditionState());
    EXPECT_EQ(0u, ProcessDialogConditionState().dwPrevStatusNo);
}

// In these cases an error is a notified status other than 21, and it is sent on only if the wait
// dialog is open. The wait notice needs reason 4, a meter job, no error and no open wait dialog.
// So a notified 5 with reason 4, a job and no dialog reports the error and holds the notice back,
// while 21 with the same inputs posts it.
TEST(DialogConditionTest, WaitDialogErrorAndProgressWait) {
    struct {
        const char* label;
        int notify;
        uint32_t statusNo;
        bool waitDialog;
        int32_t reason;
        bool meterJob;
        bool error, sendError, postWait;
    } cases[] = {
        {"error reaches the wait dialog", NOTIFY, 5, true, 4, true, true, true, false},
        {"status 21 is no error", NOTIFY, 21, true, 4, true, false, false, false},
        {"quiet status is no error", QUIET, 5, true, 0, false, false, false, false},
        {"an open wait dialog is not asked for again", QUIET, 5, true, 4, true, false, false, false},
        {"wait notice with a job", QUIET, 5, false, 4, true, false, false, true},
        {"wait notice while unreachable", NOTIFY, 21, false, 4, true, false, false, true},
        {"wait notice held back by an error", NOTIFY, 5, false, 4, true, true, false, false},
        {"chip check reason", QUIET, 5, false, 1, true, false, false, false},
        {"wait notice without a job record", QUIET, 5, false, 4, false, false, false, false},
        {"no reason", QUIET, 5, false, 0, true, false, false, false},
    };
    for (const auto& c : cases) {
        DIALOG_CONDITION_INPUT in = Input(3, c.notify, SHOWN_JOB, AUTO);
        in.dwStatusNo = c.statusNo;
        in.bWaitDialog = c.waitDialog;
        in.nWaitReason = c.reason;
        // Separate from the shown job that Input sets: the case without a job record still has a
        // current job ID, yet expects no wait notice.
        in.bMeterHasJob = c.meterJob;
        DIALOG_CONDITION_STATE state = {0};
        DIALOG_CONDITION_OUTCOME out = CheckDialogCondition(in, state);
        EXPECT_EQ(c.error, out.bError) << c.label;
        EXPECT_EQ(c.sendError, out.bSendWaitDialogError) << c.label;
        EXPECT_EQ(c.postWait, out.bPostProgressWait) << c.label;
        // With a shown job from type 3, a quiet status matches row 9 (layout 3) and a notified one
        // row 10 (layout 1).
        EXPECT_EQ(c.notify ? 1 : 3, out.nDialogType) << c.label << ": the layout does not depend on the wait dialog";
    }
}

}  // namespace
