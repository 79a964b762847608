// The states the screenshots show: each a printer status reply (or the status
// number of a printer that gives none), the job being printed, and the dialog
// types the state is shown in. The records come from the status table exactly
// as the status window makes them.
#pragma once
#include <windows.h>

#include <memory>

#include "status/StatusObject.h"
#include "window/CurrentJob.h"

enum {
    SHOT_POPUP = 1 << 1,  // bit of each dialog type
    SHOT_DETAIL = 1 << 2,
    SHOT_PROGRESS = 1 << 3,
};

struct SCREENSHOT_STATE {
    const char* pszName;     // file name stem: NAME-TYPE.png
    const char* pszReply;    // text status reply, null: the printer gives none
    int nStatusNo;           // without a reply: the record's status number
    int bPrinting;           // 1: a job is printing (45 %, pages and time)
    int nTypes;              // SHOT_ bits
    const char* pszCaption;  // one line for the gallery
};

int ScreenshotStateCount();
const SCREENSHOT_STATE& ScreenshotState(int index);
// "popup", "detail", "progress".
const char* DialogTypeName(int type);

// The status record of the state, as CStatusInfo makes it for a local printer
// on its status channel: the parsed reply, its status number from the code
// table, the ink indication, the record and its appearance row.
std::unique_ptr<CStatusObject> MakeStateRecord(const SCREENSHOT_STATE& state);
// The job of the state: the printing one, or none (all zero).
PROGRESS_INFO MakeStateJob(const SCREENSHOT_STATE& state);
