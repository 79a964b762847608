// The pure part of turning a printer reply into a status record: channel kind,
// decoding by kind, the status number, and the record lookup with its fallback.
// CStatusInfo::CreateStatusObject runs these steps and writes the trace lines.
#pragma once
#include <cstdint>

#include "status/StatusReply.h"
#include "status/StatusTable.h"

struct DECODED_STATUS {
    int nKind;          // channel kind of the reply's channel
    int bReply;         // 1 when a text reply was decoded into `reply`
    StatusReply reply;  // all zero unless bReply
    int nStatusNo;      // -1 when nothing was decoded
    int nCodeRow;       // status code table row that gave the number, -1 none
};

// Decodes a reply (or none: data null) from the channel. 0 when a text reply does
// not parse or a binary reply has no status record, else 1.
int DecodeStatusReply(uint32_t channelID, const void* data, int length, DECODED_STATUS* out);

struct STATUS_LOOKUP {
    int nStatusNo;    // the number whose record was taken (-1 after the fallback)
    int nFirstIndex;  // result of looking up the number asked for
    int bFallback;    // 1 when (kind, -1) was looked up as well
    int nIndex;       // the record's index, -1 when the kind has none at all
};

// Finds the record of (kind, number), falling back to the kind's record for -1.
void LookupStatusRecord(int kind, int statusNo, STATUS_LOOKUP* out);
