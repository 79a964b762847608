#include "status/StatusReply.h"

#include <cstring>

namespace {

const char kTextHeader[] = "@BDC ST\r\n";
const int kTextHeaderLength = 9;
const int kMaxInkValues = 7;
const int kMaxWarnings = 10;

// The parser walks the reply with pointers into [data, data + length): every read
// is preceded by a test of what remains (end - q), and the position never moves
// past the end.
typedef const unsigned char* BYTES;

// The value of each byte as a hex digit, kNotHex for every byte that is none.
const unsigned char kNotHex = 0x80;
struct HEX_TABLE {
    unsigned char value[256];
};
constexpr HEX_TABLE MakeHexTable() {
    HEX_TABLE table = {};
    for (int c = 0; c < 256; ++c) table.value[c] = kNotHex;
    for (int c = 0; c < 10; ++c) table.value['0' + c] = static_cast<unsigned char>(c);
    for (int c = 0; c < 6; ++c) {
        table.value['a' + c] = static_cast<unsigned char>(10 + c);
        table.value['A' + c] = static_cast<unsigned char>(10 + c);
    }
    return table;
}
constexpr HEX_TABLE kHex = MakeHexTable();

// Letters compared without regard to case: for a lower-case letter L, (c | 0x20)
// equals L only when c is L or its upper-case form.
constexpr unsigned Fold(unsigned char c) { return c | 0x20u; }
constexpr unsigned TagKey(char a, char b) { return (static_cast<unsigned>(a) << 8) | static_cast<unsigned>(b); }

// Two hex digits at q (the caller has checked that they lie within the reply);
// *out is written only when both are digits.
inline bool HexPairAt(BYTES q, unsigned char* out) {
    const unsigned hi = kHex.value[q[0]];
    const unsigned lo = kHex.value[q[1]];
    if ((hi | lo) & kNotHex) return false;
    *out = static_cast<unsigned char>((hi << 4) | lo);
    return true;
}

// One IQ item: a hex level capped at 100, "NA" or "RE"/"WE" (none of whose first
// letters is a hex digit, so the order of the tests does not matter).
inline bool InkItemAt(BYTES q, unsigned char* out) {
    unsigned char v;
    if (HexPairAt(q, &v)) {
        *out = v > 100 ? 100 : v;
        return true;
    }
    const unsigned a = Fold(q[0]);
    const unsigned b = Fold(q[1]);
    if (a == 'n' && b == 'a') {
        *out = 0xFF;
        return true;
    }
    if (b == 'e' && (a == 'r' || a == 'w')) {
        *out = 0xFE;
        return true;
    }
    return false;
}

// The counts run over the whole reply: a repeated field adds its items to the
// earlier ones, and the eighth ink value or the eleventh warning code, in one field
// or spread over several, fails the parse before it could be stored.
// Each reader decodes the value that starts at q and returns the position of the
// ";" after it, or null when the value is not valid or runs into the end of the
// reply.
BYTES ReadInkField(BYTES q, BYTES end, StatusReply* out) {
    for (;;) {
        if (out->IQNum >= kMaxInkValues || end - q < 2 || !InkItemAt(q, &out->IQ[out->IQNum])) return nullptr;
        ++out->IQNum;
        q += 2;
        if (q == end) return nullptr;
        if (*q == ';') return q;
    }
}

BYTES ReadWarningField(BYTES q, BYTES end, StatusReply* out) {
    for (;;) {
        if (out->WRNum >= kMaxWarnings || end - q < 2 || !HexPairAt(q, &out->WR[out->WRNum])) return nullptr;
        ++out->WRNum;
        q += 2;
        if (q == end) return nullptr;
        if (*q == ',' && ++q == end) return nullptr;
        if (*q == ';') return q;
    }
}

// "hbm" in any case; the caller has checked that three bytes lie at p.
bool IsBinaryHeader(const char* p) {
    return Fold(static_cast<unsigned char>(p[0])) == 'h' && Fold(static_cast<unsigned char>(p[1])) == 'b' &&
           Fold(static_cast<unsigned char>(p[2])) == 'm';
}

// Finds the record of `type`: its data and how many of its data bytes lie inside
// the reply (the record's own length byte may claim more than the reply holds).
int LocateBinaryRecord(const char* data, int length, unsigned char type, const char** recordData, int* available) {
    if (data == nullptr || length < 3 || !IsBinaryHeader(data)) return -1;
    int p = 3;
    while (p < length) {
        unsigned char recordType = static_cast<unsigned char>(data[p]);
        if (recordType == type) {
            if (p + 1 >= length) return 1;  // the record has no length byte
            int claimed = static_cast<unsigned char>(data[p + 1]);
            int remaining = length - (p + 2);
            *recordData = data + p + 2;
            *available = claimed < remaining ? claimed : remaining;
            return 0;
        }
        if (recordType == 0xFF) return 1;
        if (p + 1 >= length) return 1;
        p += 2 + static_cast<unsigned char>(data[p + 1]);
    }
    return 1;
}

}  // namespace

void InitStatusReply(StatusReply* reply) {
    std::memset(reply, 0, sizeof(*reply));
    reply->ST = 0xFF;
    reply->ER = 0xFF;
    reply->TC = 0xFFFF;
    reply->RC = 0xFF;
}

int ParseHexByte(const char* two, unsigned char* out) { return HexPairAt(reinterpret_cast<BYTES>(two), out) ? 1 : 0; }

int ParseStatusReply(StatusReply* out, const char* data, int length) {
    InitStatusReply(out);
    if (data == nullptr || length < kTextHeaderLength || std::memcmp(data, kTextHeader, kTextHeaderLength) != 0)
        return 0;

    const BYTES end = reinterpret_cast<BYTES>(data) + length;
    BYTES p = reinterpret_cast<BYTES>(data) + kTextHeaderLength;
    if (p == end) return 0;  // the reply must end with a terminator byte
    int stFields = 0;
    // p < end at the top of every pass. The byte right after the header is
    // tested for a tag only, every later position first for the terminator.
    for (;;) {
        BYTES q = nullptr;  // after a field: the byte after its value
        if (end - p >= 3 && p[2] == ':') {
            BYTES v = p + 3;
            switch ((Fold(p[0]) << 8) | Fold(p[1])) {
            case TagKey('s', 't'):
                if (end - v < 2 || !HexPairAt(v, &out->ST)) return 0;
                q = v + 2;
                ++stFields;  // counts only if the ";" follows: else the parse fails
                break;
            case TagKey('e', 'r'):
                if (end - v < 2 || !HexPairAt(v, &out->ER)) return 0;
                q = v + 2;
                break;
            case TagKey('i', 'q'):
                if (!(q = ReadInkField(v, end, out))) return 0;
                break;
            case TagKey('w', 'r'):
                if (!(q = ReadWarningField(v, end, out))) return 0;
                break;
            case TagKey('r', 'v'):
                if (v == end || (kHex.value[*v] & kNotHex)) return 0;
                out->RV = kHex.value[*v];
                q = v + 1;
                break;
            case TagKey('t', 'c'): {
                unsigned char hi, lo;
                if (end - v < 4 || !HexPairAt(v, &hi) || !HexPairAt(v + 2, &lo)) return 0;
                out->TC = static_cast<uint16_t>(hi * 256 + lo);
                q = v + 4;
                break;
            }
            case TagKey('r', 'c'):
                // The two characters carry nothing we use; they are skipped unread.
                if (end - v < 2) return 0;
                out->RC = 1;
                q = v + 2;
                break;
            default: break;
            }
        }
        if (q) {
            if (q == end || *q != ';') return 0;
            p = q + 1;
        } else {
            // Unknown bytes, binary ones included, are stepped over one at a time.
            ++p;
        }
        if (p == end) return 0;  // the reply must end with a terminator byte
        if (*p == 0x0C || *p == 0xFF) return stFields > 0 ? 1 : 0;
    }
}

int FindBinaryRecord(const char* data, int length, unsigned char type, unsigned char* out, int capacity) {
    const char* recordData = nullptr;
    int available = 0;
    int result = LocateBinaryRecord(data, length, type, &recordData, &available);
    if (result != 0) return result;
    int count = available < capacity ? available : capacity;
    if (count > 0) std::memcpy(out, recordData, count);
    return 0;
}

int ParseBinaryStatus(int* statusNo, const char* data, int length) {
    const char* recordData = nullptr;
    int available = 0;
    // A status record whose data byte lies beyond the reply carries no number.
    if (LocateBinaryRecord(data, length, 0xFE, &recordData, &available) != 0 || available < 1) return 0;
    *statusNo = static_cast<unsigned char>(recordData[0]);
    return 1;
}
