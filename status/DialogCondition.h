// Which layout the status window shows after a status or progress update, from
// the condition table, and what it tells a wait dialog. Pure logic: CDetail
// gathers the inputs from its status record, current job, progress meter and
// view switcher, and carries out the outcome.
#pragma once
#include <cstdint>

// Dialog types of the status window; 0 as a result closes it.
enum {
    DIALOG_TYPE_CLOSE = 0,
    DIALOG_TYPE_POPUP = 1,
    DIALOG_TYPE_DETAIL = 2,
    DIALOG_TYPE_PROGRESS = 3,
    DIALOG_TYPE_HIDEPROGRESS = 4,
};

// Status class (bits 0 to 7 of a condition word).
enum {
    STATUS_CLASS_QUIET = 1,   // the user is not to be notified of the status
    STATUS_CLASS_NOTIFY = 2,  // IsNotifyStatus
};

// Job state (bits 8 to 15 of a condition word).
enum {
    JOB_STATE_NONE = 1,
    JOB_STATE_SHOWN = 2,   // the current job holds a record with a job ID
    JOB_STATE_QUEUED = 4,  // no current job, but the progress meter lists jobs
};

// Flags of a condition word: the row applies only while they hold.
const uint32_t CONDITION_AUTOMATIC = 0x10000;         // the window's automatic flag is set
const uint32_t CONDITION_STATUS_UNCHANGED = 0x20000;  // same status number as the previous check

// A row of the condition table. A first word of 0 ends the table.
struct DIALOG_CONDITION {
    int32_t nDialogType;  // current dialog type, -1 for any
    uint32_t dwCondition;
    int32_t nResultType;  // dialog type to show, 0 to close
};

const int32_t DIALOG_TYPE_ANY = -1;

struct DIALOG_CONDITION_INPUT {
    int32_t nDialogType;      // shown now, 1 to 4
    bool bNotifyStatus;       // IsNotifyStatus of the current record
    uint32_t dwStatusNo;      // status number of the current record
    uint32_t dwCurrentJobId;  // dwJobId of the current job's record, 0 when it holds none
    int32_t nJobCount;        // CProgressMeter::GetJobCount
    bool bAutomatic;          // the window's automatic flag
    bool bWaitDialog;         // a wait dialog is registered with the window
    int32_t nWaitReason;      // CProgressMeter::GetWaitReason
    bool bMeterHasJob;        // CProgressMeter::GetJobStatus gave a record
};

struct DIALOG_CONDITION_OUTCOME {
    int nRow;                   // matching row, or the end row's index when none matches
    uint32_t dwCondition;       // that row's condition word, for the trace
    int32_t nResultType;        // the row's result, -1 when none matches
    int32_t nDialogType;        // the type shown after the check; 0: end the window with 2
    bool bChangeType;           // switch the view to nDialogType (ChangeDialogType)
    bool bError;                // the status needs attention and is not number 21
    bool bSendWaitDialogError;  // send WM_WAITDIALOG_ERROR to the wait dialog
    bool bPostProgressWait;     // post WM_PROGRESSIF_WAIT for the meter's job, clear the deferred job
};

// What the check keeps between calls: one value for the whole process.
struct DIALOG_CONDITION_STATE {
    uint32_t dwPrevStatusNo;  // 0 at load
};

// The process's state, used by CDetail; tests pass their own.
DIALOG_CONDITION_STATE& ProcessDialogConditionState();

int GetStatusClass(bool notifyStatus);
int GetJobState(uint32_t currentJobId, int32_t jobCount);

// Walks the table for the first row that matches; `row` receives its index,
// or the end row's. Returns the row's result, or -1.
int32_t FindDialogCondition(int32_t dialogType, int statusClass, int jobState, bool automatic, bool statusUnchanged,
                            int& row);

// The whole check; stores the status number in `state` for the next one.
DIALOG_CONDITION_OUTCOME CheckDialogCondition(const DIALOG_CONDITION_INPUT& input, DIALOG_CONDITION_STATE& state);
