#include "status/CartridgeReply.h"

#include <cstring>

#include "status/StatusReply.h"

namespace {

const char kHeader[] = "@BDC PS\r\n";
const int kHeaderLength = 9;
const int kTagOffset = 9;  // "II:" or "IR:"
const int kTagLength = 3;
const int kFieldsOffset = 14;   // the ";" after the two characters nobody reads
const int kFieldTagLength = 4;  // "TSH:", "LOG:", ...
const int kIRSlotLength = 4;
const int kIRLength = 20;  // header, tag, two slots; the closing ";" follows

// tag, hex digits of the value (0 for the text field), the field it fills
struct FIELD_ROW {
    const char* pszTag;
    int nDigits;
    uint16_t KTAG_INFO::*pWord;
    uint8_t KTAG_INFO::*pByte;
};
const FIELD_ROW kFields[] = {
    {"TSH:", 4, &KTAG_INFO::wTSH, nullptr},   {"PDY:", 2, nullptr, &KTAG_INFO::bYear},
    {"PDM:", 2, nullptr, &KTAG_INFO::bMonth}, {"IC1:", 4, &KTAG_INFO::wIC1, nullptr},
    {"IC2:", 4, &KTAG_INFO::wIC2, nullptr},   {"IK1:", 2, nullptr, &KTAG_INFO::bIK1},
    {"IK2:", 2, nullptr, &KTAG_INFO::bIK2},   {"TOV:", 2, nullptr, &KTAG_INFO::bTOV},
    {"TVU:", 2, nullptr, &KTAG_INFO::bTVU},   {"LOG:", 0, nullptr, nullptr},
};

char ToUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool EqualNoCase(const char* p, const char* text, int count) {
    for (int i = 0; i < count; ++i)
        if (ToUpper(p[i]) != ToUpper(text[i])) return false;
    return true;
}

// The header is compared exactly, and only once the reply is known to hold it.
bool HasHeaderAndTag(const char* reply, int length, const char* tag) {
    return length >= kTagOffset + kTagLength && std::memcmp(reply, kHeader, kHeaderLength) == 0 &&
           EqualNoCase(reply + kTagOffset, tag, kTagLength);
}

bool HasHeader(const char* reply, int length) {
    return length >= kHeaderLength && std::memcmp(reply, kHeader, kHeaderLength) == 0;
}

// The caller has checked that four bytes lie at p.
const FIELD_ROW* MatchField(const char* p) {
    for (const FIELD_ROW& row : kFields)
        if (EqualNoCase(p, row.pszTag, kFieldTagLength)) return &row;
    return nullptr;
}

// Two or four digits, high byte first. The field is written only when every digit
// is hexadecimal, so a half-valid value cannot leave half a number behind.
void StoreValue(const FIELD_ROW& row, const char* digits, KTAG_INFO* info) {
    unsigned char hi = 0, lo = 0;
    if (row.nDigits == 4) {
        if (HexPairToByte(digits, &hi) && HexPairToByte(digits + 2, &lo))
            info->*row.pWord = static_cast<uint16_t>(hi * 256 + lo);
    } else if (HexPairToByte(digits, &lo)) {
        info->*row.pByte = lo;
    }
}

// Keeps the first kKtagLogSize - 1 characters of the text. A NUL byte ends what
// is kept, as the record holds a C string that callers compare and show.
void StoreLog(const char* text, int count, KTAG_INFO* info) {
    int kept = 0;
    while (kept < count && kept < kKtagLogSize - 1 && text[kept] != '\0') {
        info->strLog[kept] = text[kept];
        ++kept;
    }
    info->strLog[kept] = '\0';
}

int ReadIRSlot(const char* slot, int* value) {
    unsigned char hi, lo;
    if (!HexPairToByte(slot, &hi) || !HexPairToByte(slot + 2, &lo)) return 0;
    *value = hi * 256 + lo;
    return 1;
}

bool IsNoValue(const char* slot) {
    return std::memcmp(slot, "NAVL", kIRSlotLength) == 0 || std::memcmp(slot, "BUSY", kIRSlotLength) == 0;
}

}  // namespace

int HexPairToByte(const char* pair, unsigned char* out) { return ParseHexByte(pair, out); }

int ParseIIReply(const char* reply, int length, KTAG_INFO* cartridges) {
    if (reply == nullptr || length <= 0 || cartridges == nullptr) return -1;
    cartridges[0] = KTAG_INFO();
    cartridges[1] = KTAG_INFO();
    if (!HasHeaderAndTag(reply, length, "II:") || length <= kFieldsOffset || reply[kFieldsOffset] != ';') return -1;

    int record = 0;
    int p = kFieldsOffset;
    for (;;) {
        if (p >= length) return -1;
        const unsigned char b = static_cast<unsigned char>(reply[p]);
        if (b == 0x0C || b == 0xFF) return 1;
        // A tag cut by the end of the reply is no tag: it is stepped over like any
        // other byte, and the reply then ends without its terminator.
        const FIELD_ROW* row = (length - p >= kFieldTagLength) ? MatchField(reply + p) : nullptr;
        if (row == nullptr) {
            ++p;
            continue;
        }
        const int value = p + kFieldTagLength;
        if (row->nDigits > 0) {
            if (length - value < row->nDigits + 1 || reply[value + row->nDigits] != ';') return -1;
            StoreValue(*row, reply + value, &cartridges[record]);
            p = value + row->nDigits + 1;
            continue;
        }
        // The text takes at least one character, so "LOG:;" starts a text that
        // runs to the next ";". The search stops at the length, never at a zero
        // byte: a text whose ";" is not inside the reply is not stored.
        if (length - value < 2) return -1;
        const void* end = std::memchr(reply + value + 1, ';', length - value - 1);
        if (end == nullptr) return -1;
        const int textLength = static_cast<int>(static_cast<const char*>(end) - (reply + value));
        StoreLog(reply + value, textLength, &cartridges[record]);
        p = value + textLength + 1;
        if (++record == 2) return 1;
    }
}

int ParseIRReply(const char* reply, int length, int* first, int* second) {
    if (reply == nullptr || length <= 0 || first == nullptr || second == nullptr) return -1;
    if (!HasHeader(reply, length) || length < kTagOffset + kTagLength) return -1;
    if (!EqualNoCase(reply + kTagOffset, "IR:", kTagLength)) return 0;
    if (length < kIRLength) return -1;

    const char* slot1 = reply + kTagOffset + kTagLength;
    const char* slot2 = slot1 + kIRSlotLength;
    if (IsNoValue(slot1) || IsNoValue(slot2)) return 0;
    int value1, value2;
    if (!ReadIRSlot(slot1, &value1) || !ReadIRSlot(slot2, &value2)) return -1;
    *first = value1;
    *second = value2;
    return (length > kIRLength && reply[kIRLength] == ';') ? 1 : -1;
}
