/*
 * Holds the table of printer states and turns a row of it into what the window's views are fed: a
 * status object and a job. MakeStateRecord takes the status number from the parsed reply, or from
 * the row when there is no reply, then looks up the record and its appearance. MakeStateJob looks
 * only at bPrinting, so the printing states share one job.
 */
#include "tools/screenshots/ScreenshotStates.h"

#include <cstring>

#include "status/DialogCondition.h"
#include "status/StatusNumbers.h"
#include "status/StatusReply.h"
#include "status/StatusTable.h"

namespace {

const int POPUP_DETAIL = SHOT_POPUP | SHOT_DETAIL;
const int ALL_TYPES = SHOT_POPUP | SHOT_DETAIL | SHOT_PROGRESS;

// Ink values of the replies: black, then the six colours, in hexadecimal percent.
#define H "@BDC ST\r\n"
// name                  reply (ST, ER, WR, IQ)                         status   printing types     caption
const SCREENSHOT_STATE kStates[] = {
    // clang-format off
    {"ready",              H "ST:04;IQ:4B3C50645A4664;\x0C",        0,                    0, POPUP_DETAIL,
     "Ready, inks between 60 and 100 %"},
    {"printing",           H "ST:03;IQ:4B3C50645A4664;\x0C",        0,                    1, ALL_TYPES,
     "Printing a job: 45 %, page 5 of 11, about 2 minutes left"},
    {"black-ink-low",      H "ST:03;WR:10;IQ:083C50645A4664;\x0C",  0,                    1, ALL_TYPES,
     "Black ink low (8 %), a job printing"},
    {"colour-ink-out",     H "ST:00;ER:05;IQ:4B3C00645A4664;\x0C",  0,                    0, POPUP_DETAIL,
     "A colour ink out: printing stopped"},
    {"ink-unknown",        H "ST:03;IQ:NANANANANANANA;\x0C",        0,                    1, ALL_TYPES,
     "Ink levels unknown (the cartridges do not report them)"},
    {"paper-out",          H "ST:00;ER:06;IQ:4B3C50645A4664;\x0C",  0,                    0, POPUP_DETAIL,
     "Paper out, with its Resume button"},
    {"paper-jam",          H "ST:00;ER:04;IQ:4B3C50645A4664;\x0C",  0,                    0, POPUP_DETAIL,
     "Paper jam, with its Eject paper button in the popup"},
    {"communication-lost", nullptr,                                 STATUS_NO_STATUS,     0, POPUP_DETAIL,
     "The printer does not answer"},
    {"wrong-printer",      nullptr,                                 STATUS_WRONG_PRINTER, 0, POPUP_DETAIL,
     "Another printer model answers"},
    // clang-format on
};
#undef H

const int kStatusChannelKind = CHANNEL_KIND_TEXT;

}  // namespace

// Taken from the table itself, so a new row is counted without a change here.
int ScreenshotStateCount() { return static_cast<int>(sizeof(kStates) / sizeof(kStates[0])); }
// The index must lie between 0 and ScreenshotStateCount() - 1; it is not checked here.
const SCREENSHOT_STATE& ScreenshotState(int index) { return kStates[index]; }

const char* DialogTypeName(int type) {
    switch (type) {
    case DIALOG_TYPE_POPUP: return "popup";
    case DIALOG_TYPE_DETAIL: return "detail";
    case DIALOG_TYPE_PROGRESS: return "progress";
    default: return "hidden";
    }
}

std::unique_ptr<CStatusObject> MakeStateRecord(const SCREENSHOT_STATE& state) {
    StatusReply reply;
    InitStatusReply(&reply);
    int statusNo = state.nStatusNo;
    // The null test comes first, so strlen runs only on a real text. A text that fails to parse is
    // treated like a missing reply and keeps the row's own status number.
    const bool hasReply =
        state.pszReply && ParseStatusReply(&reply, state.pszReply, static_cast<int>(std::strlen(state.pszReply)));
    if (hasReply) {
        int row = -1;
        statusNo = MatchStatusCode(reply, &row);
        // Has to follow MatchStatusCode, because the ink indication depends on the status number
        // found there.
        reply.InkIndication = GetInkIndication(reply, static_cast<uint16_t>(statusNo));
    }
    int index = FindStatusRecord(kStatusChannelKind, statusNo);
    // A number without a record falls back to the record for -1, and failing that to row 0.
    if (index < 0) index = FindStatusRecord(kStatusChannelKind, -1);
    STATUS_RECORD record = StatusRecord(index < 0 ? 0 : index);
    // Written into the local copy, so the object carries the real status number even when a
    // fallback record was taken.
    record.nStatusNo = statusNo;
    APPEARANCE_ROW appearance = {};
    if (const APPEARANCE_ROW* row = FindAppearance(record.nAppearance)) appearance = *row;
    STATUS_SUPPORT support;
    support.nKind = SUPPORT_NONE;
    support.hResource = nullptr;
    support.wValue = 0;
    return std::unique_ptr<CStatusObject>(new CStatusObject(hasReply ? &reply : nullptr, record, appearance, support));
}

PROGRESS_INFO MakeStateJob(const SCREENSHOT_STATE& state) {
    PROGRESS_INFO info;
    std::memset(&info, 0, sizeof(info));
    // The zero job id tells Render to leave its current job without a record.
    if (!state.bPrinting) return info;
    info.dwJobId = 7;
    // The copy stops one byte short of the buffer, and the memset above leaves that last byte as
    // the terminator.
    std::strncpy(info.szDocument, "Quarterly report.pdf", sizeof(info.szDocument) - 1);
    info.wPrintSettings[0] = 0;
    info.wPrintSettings[1] = 1;  // plain paper
    info.wPrintSettings[2] = 9;  // A4 (DMPAPER_A4)
    // Page 5 of 11, 45 of 100 and the time below must agree with the caption of the "printing"
    // row; change them together.
    info.dwPageInfo[0] = 5;
    info.dwPageInfo[1] = 11;
    info.dwProgress = 45;
    info.dwProgressMax = 100;
    info.bTimeValid = 1;
    info.dwTime = 130;
    return info;
}
