/*
 * Turns reply bytes into a status number by the channel's kind, and a kind and number into a
 * record index with a fallback; nothing is kept between calls.
 */
#include "status/StatusDecode.h"

#include <cstring>

int DecodeStatusReply(uint32_t channelID, const void* data, int length, DECODED_STATUS* out) {
    std::memset(out, 0, sizeof(*out));
    out->nKind = GetChannelKind(channelID);
    out->nStatusNo = -1;
    out->nCodeRow = -1;
    // No data is a success: the kind is set and the number stays -1, so a record can still be
    // looked up.
    if (data == nullptr) return 1;

    const char* bytes = static_cast<const char*>(data);
    switch (out->nKind) {
    case CHANNEL_KIND_TEXT: {
        StatusReply reply;
        if (!ParseStatusReply(&reply, bytes, length)) return 0;
        uint16_t statusNo = MatchStatusCode(reply, &out->nCodeRow);
        // Needs the matched number, and must precede the copy into out.
        reply.InkIndication = GetInkIndication(reply, statusNo);
        out->reply = reply;
        out->bReply = 1;
        out->nStatusNo = statusNo;
        return 1;
    }
    case CHANNEL_KIND_BINARY: return ParseBinaryStatus(&out->nStatusNo, bytes, length);
    default: return 1;
    }
}

void LookupStatusRecord(int kind, int statusNo, STATUS_LOOKUP* out) {
    out->nStatusNo = statusNo;
    out->bFallback = 0;
    out->nFirstIndex = FindStatusRecord(static_cast<uint16_t>(kind), statusNo);
    out->nIndex = out->nFirstIndex;
    if (out->nIndex < 0) {
        out->bFallback = 1;
        out->nStatusNo = -1;
        out->nIndex = FindStatusRecord(static_cast<uint16_t>(kind), -1);
    }
}
