#include "status/DialogCondition.h"

#include "status/StatusNumbers.h"

// Condition word: status class in bits 0-7, job state in bits 8-15, then the
// flags. First match wins; every state reaches one of the "any" rows.
//
//  current type       condition word   result       job state  notify  only when
static const DIALOG_CONDITION kConditionTable[] = {
    // clang-format off
    { 2,               0x10401,         4 },  //  0  queued     no      automatic
    { 3,               0x10401,         4 },  //  1  queued     no      automatic
    { 4,               0x00401,         4 },  //  2  queued     no
    { 4,               0x20402,         4 },  //  3  queued     yes     status unchanged
    { 4,               0x00402,         1 },  //  4  queued     yes
    { 1,               0x00402,         1 },  //  5  queued     yes
    { DIALOG_TYPE_ANY, 0x10101,         0 },  //  6  none       no      automatic
    { DIALOG_TYPE_ANY, 0x00101,         2 },  //  7  none       no
    { DIALOG_TYPE_ANY, 0x00102,         2 },  //  8  none       yes
    { DIALOG_TYPE_ANY, 0x00201,         3 },  //  9  shown      no
    { DIALOG_TYPE_ANY, 0x00202,         1 },  // 10  shown      yes
    { DIALOG_TYPE_ANY, 0x00401,         2 },  // 11  queued     no
    { DIALOG_TYPE_ANY, 0x00402,         2 },  // 12  queued     yes
    { 0,               0,               0 },  //     end
    // clang-format on
};

// The wait notice that the progress wait dialog shows.
static const int32_t WAIT_REASON_NOTICE = 4;

DIALOG_CONDITION_STATE& ProcessDialogConditionState() {
    static DIALOG_CONDITION_STATE state = {0};
    return state;
}

int GetStatusClass(bool notifyStatus) { return notifyStatus ? STATUS_CLASS_NOTIFY : STATUS_CLASS_QUIET; }

int GetJobState(uint32_t currentJobId, int32_t jobCount) {
    if (currentJobId != 0) return JOB_STATE_SHOWN;
    if (jobCount > 0) return JOB_STATE_QUEUED;
    return JOB_STATE_NONE;
}

int32_t FindDialogCondition(int32_t dialogType, int statusClass, int jobState, bool automatic, bool statusUnchanged,
                            int& row) {
    const uint32_t key = static_cast<uint32_t>(jobState) * 256 + static_cast<uint32_t>(statusClass);
    for (row = 0; kConditionTable[row].nDialogType != 0; ++row) {
        const DIALOG_CONDITION& c = kConditionTable[row];
        if (c.nDialogType != DIALOG_TYPE_ANY && c.nDialogType != dialogType) continue;
        if ((c.dwCondition & 0xFFFF) != key) continue;
        if ((c.dwCondition & CONDITION_AUTOMATIC) && !automatic) continue;
        if ((c.dwCondition & CONDITION_STATUS_UNCHANGED) && !statusUnchanged) continue;
        return c.nResultType;
    }
    return -1;
}

DIALOG_CONDITION_OUTCOME CheckDialogCondition(const DIALOG_CONDITION_INPUT& input, DIALOG_CONDITION_STATE& state) {
    DIALOG_CONDITION_OUTCOME out = {};
    out.nResultType = FindDialogCondition(input.nDialogType, GetStatusClass(input.bNotifyStatus),
                                          GetJobState(input.dwCurrentJobId, input.nJobCount), input.bAutomatic,
                                          input.dwStatusNo == state.dwPrevStatusNo, out.nRow);
    out.dwCondition = kConditionTable[out.nRow].dwCondition;

    // A printer that cannot be reached is worth a popup, but no reason to
    // interrupt a wait dialog.
    out.bError = input.bNotifyStatus && input.dwStatusNo != static_cast<uint32_t>(STATUS_NO_STATUS);
    if (input.bWaitDialog) {
        out.bSendWaitDialogError = out.bError;
    } else {
        out.bPostProgressWait = input.nWaitReason == WAIT_REASON_NOTICE && !out.bError && input.bMeterHasJob;
    }
    state.dwPrevStatusNo = input.dwStatusNo;

    if (out.nResultType == DIALOG_TYPE_CLOSE) {
        out.nDialogType = DIALOG_TYPE_CLOSE;
    } else if (out.nResultType < 0) {
        // No row matched: there is no layout to switch to, so the shown one stays.
        out.nDialogType = input.nDialogType;
    } else {
        out.nDialogType = out.nResultType;
        out.bChangeType = out.nResultType != input.nDialogType;
    }
    return out;
}
