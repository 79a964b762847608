#include "bench/ReferenceDecode.h"

#include <cstring>

#include "status/StatusTable.h"

namespace {

const char kTextHeader[] = "@BDC ST\r\n";
const int kTextHeaderLength = 9;
const int kMaxInkValues = 7;
const int kMaxWarnings = 10;

enum FieldTag {
    TAG_NONE,
    TAG_ST,
    TAG_ER,
    TAG_IQ,
    TAG_WR,
    TAG_RV,
    TAG_TC,
    TAG_RC
};

// tag text, tag
struct TAG_ROW {
    const char* pszTag;
    FieldTag tag;
};
const TAG_ROW kTags[] = {
    {"ST:", TAG_ST}, {"ER:", TAG_ER}, {"IQ:", TAG_IQ}, {"WR:", TAG_WR},
    {"RV:", TAG_RV}, {"TC:", TAG_TC}, {"RC:", TAG_RC},
};

char ToUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool EqualNoCase(const char* p, const char* text, int count) {
    for (int i = 0; i < count; ++i)
        if (ToUpper(p[i]) != ToUpper(text[i])) return false;
    return true;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

void ReferenceInitStatusReply(StatusReply* reply) {
    std::memset(reply, 0, sizeof(*reply));
    reply->ST = 0xFF;
    reply->ER = 0xFF;
    reply->TC = 0xFFFF;
    reply->RC = 0xFF;
}

int ReferenceParseHexByte(const char* two, unsigned char* out) {
    int hi = HexDigit(two[0]);
    int lo = HexDigit(two[1]);
    if (hi < 0 || lo < 0) return 0;
    *out = static_cast<unsigned char>(hi * 16 + lo);
    return 1;
}

// The caller has checked that three bytes lie at p.
FieldTag MatchTag(const char* p) {
    for (const TAG_ROW& row : kTags)
        if (EqualNoCase(p, row.pszTag, 3)) return row.tag;
    return TAG_NONE;
}

// Cursor over the reply: every read goes through Has(), so a field that runs into
// the end of the data fails instead of reading past it.
struct Cursor {
    const char* data;
    int length;
    int pos;
    bool Has(int count) const { return count <= length - pos; }
    const char* At() const { return data + pos; }
};

bool ReadHexByte(Cursor& c, unsigned char* out) {
    if (!c.Has(2) || !ReferenceParseHexByte(c.At(), out)) return false;
    c.pos += 2;
    return true;
}

bool IsSemicolon(const Cursor& c) { return c.Has(1) && *c.At() == ';'; }

// One IQ item: "NA", "RE", "WE" or a hex level capped at 100.
bool ReadInkItem(Cursor& c, unsigned char* out) {
    if (!c.Has(2)) return false;
    if (EqualNoCase(c.At(), "NA", 2)) {
        *out = 0xFF;
    } else if (EqualNoCase(c.At(), "RE", 2) || EqualNoCase(c.At(), "WE", 2)) {
        *out = 0xFE;
    } else {
        unsigned char v;
        if (!ReferenceParseHexByte(c.At(), &v)) return false;
        *out = v > 100 ? 100 : v;
    }
    c.pos += 2;
    return true;
}

// The counts run over the whole reply: a repeated field adds its items to the
// earlier ones, and the eighth ink value or the eleventh warning code, in one field
// or spread over several, fails the parse before it could be stored.
bool ReadInkField(Cursor& c, StatusReply* out) {
    for (;;) {
        if (out->IQNum >= kMaxInkValues) return false;
        if (!ReadInkItem(c, &out->IQ[out->IQNum])) return false;
        ++out->IQNum;
        if (!c.Has(1)) return false;
        if (*c.At() == ';') return true;
    }
}

bool ReadWarningField(Cursor& c, StatusReply* out) {
    for (;;) {
        if (out->WRNum >= kMaxWarnings) return false;
        if (!ReadHexByte(c, &out->WR[out->WRNum])) return false;
        ++out->WRNum;
        if (!c.Has(1)) return false;
        if (*c.At() == ',') {
            ++c.pos;
            if (!c.Has(1)) return false;
        }
        if (*c.At() == ';') return true;
    }
}

// Decodes the value that starts at c.pos and leaves c.pos on its ";".
bool ReadFieldValue(FieldTag tag, Cursor& c, StatusReply* out) {
    switch (tag) {
    case TAG_ST: return ReadHexByte(c, &out->ST);
    case TAG_ER: return ReadHexByte(c, &out->ER);
    case TAG_IQ: return ReadInkField(c, out);
    case TAG_WR: return ReadWarningField(c, out);
    case TAG_RV: {
        if (!c.Has(1)) return false;
        int d = HexDigit(*c.At());
        if (d < 0) return false;
        out->RV = static_cast<uint8_t>(d);
        ++c.pos;
        return true;
    }
    case TAG_TC: {
        unsigned char hi, lo;
        if (!ReadHexByte(c, &hi) || !ReadHexByte(c, &lo)) return false;
        out->TC = static_cast<uint16_t>(hi * 256 + lo);
        return true;
    }
    case TAG_RC:
        // The two characters carry nothing we use; they are skipped unread.
        if (!c.Has(2)) return false;
        c.pos += 2;
        out->RC = 1;
        return true;
    case TAG_NONE: break;
    }
    return false;
}

}  // namespace

int ReferenceParseStatusReply(StatusReply* out, const char* data, int length) {
    ReferenceInitStatusReply(out);
    if (data == nullptr || length < kTextHeaderLength || std::memcmp(data, kTextHeader, kTextHeaderLength) != 0)
        return 0;

    int stFields = 0;
    int p = kTextHeaderLength;
    for (;;) {
        FieldTag tag = (p + 3 <= length) ? MatchTag(data + p) : TAG_NONE;
        if (tag == TAG_NONE) {
            // Unknown bytes, binary ones included, are stepped over one at a time.
            ++p;
        } else {
            Cursor c = {data, length, p + 3};
            if (!ReadFieldValue(tag, c, out) || !IsSemicolon(c)) return 0;
            if (tag == TAG_ST) ++stFields;
            p = c.pos + 1;
        }
        if (p + 1 > length) return 0;  // the reply must end with a terminator byte
        unsigned char b = static_cast<unsigned char>(data[p]);
        if (b == 0x0C || b == 0xFF) return stFields > 0 ? 1 : 0;
    }
}

namespace {

bool MatchesValue(int condition, uint8_t value) { return condition == CODE_ANY || condition == value; }

bool MatchesWarning(int condition, const StatusReply& reply) {
    if (condition == CODE_ANY) return true;
    if (condition == CODE_NO_WR) return reply.WRNum == 0;
    return reply.WRNum >= 1 && reply.WR[0] == condition;
}

const uint32_t kInkConditionMask = 0x11111010;

}  // namespace

uint16_t ReferenceMatchStatusCode(const StatusReply& reply, int* row) {
    bool haveInkState = false;
    uint32_t inkState = 0;
    // The rows as the array they are, walked as before.
    const STATUS_CODE_ROW* rows = &StatusCodeRow(0);
    const int count = StatusCodeRowCount();
    for (int i = 0; i < count; ++i) {
        const STATUS_CODE_ROW& r = rows[i];
        if (!MatchesValue(r.nST, reply.ST) || !MatchesValue(r.nER, reply.ER) || !MatchesWarning(r.nWR0, reply))
            continue;
        const uint32_t tested = r.dwInkCondition & kInkConditionMask;
        if (r.dwInkCondition != 0 && tested != 0) {
            if (!haveInkState) {
                inkState = GetInkState(reply);
                haveInkState = true;
            }
            if ((tested & inkState) != r.dwInkCondition) continue;
        }
        if (row) *row = i;
        return static_cast<uint16_t>(r.nStatusNo);
    }
    if (row) *row = -1;
    return 0;
}

int ReferenceFindStatusRecord(uint16_t kind, int statusNo) {
    const STATUS_RECORD* rows = &StatusRecord(0);
    const int count = StatusRecordCount();
    for (int i = 0; i < count; ++i) {
        const STATUS_RECORD& r = rows[i];
        const bool isEnd = r.nKind == CHANNEL_KIND_NONE && r.nStatusNo == -1;
        if (static_cast<uint16_t>(r.nKind) == kind && r.nStatusNo == statusNo) return i;
        if (isEnd) break;
    }
    return -1;
}
