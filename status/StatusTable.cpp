#include "status/StatusTable.h"

#include "link/ChannelIds.h"

namespace {

const int ANY = CODE_ANY;
const int NONE = CODE_NONE;
const int NO_WR = CODE_NO_WR;

// channel ID, kind
struct CHANNEL_KIND_ROW {
    uint32_t dwChannelID;
    int nKind;
};
static const CHANNEL_KIND_ROW kChannelKinds[] = {
    // clang-format off
    { ZB_CHANNEL_STATUS,    CHANNEL_KIND_TEXT },
    { ZB_CHANNEL_COMMAND,   CHANNEL_KIND_TEXT },
    { ZB_CHANNEL_SUB,       CHANNEL_KIND_TEXT },
    { ZB_CHANNEL_ALTERNATE, CHANNEL_KIND_TEXT },
    { ZB_CHANNEL_BINARY,    CHANNEL_KIND_BINARY },
    // clang-format on
};

// Searched in order; the first matching row wins, so the order is the priority:
// ST 0x00 first, then ST 0x08, then the warning codes, then the other states.
//  ST     ER     WR[0]  ink condition  status
static constexpr STATUS_CODE_ROW kStatusCodes[] = {
    // clang-format off
    { 0x00, NONE,  NO_WR, 0,          21 },  //  1
    { 0x00, 0x00,  ANY,   0,          14 },  //  2
    { 0x00, 0x01,  ANY,   0,          18 },  //  3
    { 0x00, 0x04,  ANY,   0,           6 },  //  4
    { 0x00, 0x03,  ANY,   0,           7 },  //  5
    { 0x00, 0x05,  ANY,   0x01010000, 22 },  //  6
    { 0x00, 0x05,  ANY,   0x00010000, 23 },  //  7
    { 0x00, 0x05,  ANY,   0x01000000, 24 },  //  8
    { 0x00, 0x05,  ANY,   0x10100000, 25 },  //  9
    { 0x00, 0x05,  ANY,   0x00100000, 26 },  // 10
    { 0x00, 0x05,  ANY,   0x10000000, 27 },  // 11
    { 0x00, 0x05,  ANY,   0x00001010,  2 },  // 12
    { 0x00, 0x05,  ANY,   0x00000010,  3 },  // 13
    { 0x00, 0x05,  ANY,   0x00001000,  4 },  // 14
    { 0x00, 0x06,  ANY,   0,           5 },  // 15
    { 0x00, 0x0D,  ANY,   0,          34 },  // 16
    { 0x00, 0x10,  ANY,   0,          31 },  // 17
    { 0x00, 0x11,  ANY,   0,          33 },  // 18
    { 0x00, 0x12,  ANY,   0,          30 },  // 19
    { 0x00, ANY,   ANY,   0,           9 },  // 20
    { 0x08, ANY,   ANY,   0,          19 },  // 21
    { ANY,  ANY,   0x10,  0,          12 },  // 22
    { ANY,  ANY,   0x11,  0,          13 },  // 23
    { ANY,  ANY,   0x12,  0,          13 },  // 24
    { ANY,  ANY,   0x13,  0,          13 },  // 25
    { ANY,  ANY,   0x14,  0,          13 },  // 26
    { ANY,  ANY,   0x15,  0,          13 },  // 27
    { ANY,  ANY,   0x16,  0,          13 },  // 28
    { ANY,  ANY,   0x20,  0,          32 },  // 29
    { 0x01, ANY,   ANY,   0,          17 },  // 30
    { 0x02, ANY,   ANY,   0,          11 },  // 31
    { 0x03, ANY,   ANY,   0,          11 },  // 32
    { 0x04, ANY,   ANY,   0,           1 },  // 33
    { 0x07, ANY,   ANY,   0,          10 },  // 34
    { ANY,  ANY,   ANY,   0,          21 },  // 35
    // clang-format on
};

// The two values after the topic are unused and 0 in every row. The last row is
// the end record: it closes every search.
// kind status notify  item  message status appear utility topic  -  -  main  sub
static constexpr STATUS_RECORD kStatusRecords[] = {
    // clang-format off
    { 1,    1,    1,    1, 3504, 3004,  1, -1, 0, 0, 0, 1600,    0 },
    { 1,    3,   10,   12, 3521, 3021,  2,  1, 1, 0, 0, 1601,    0 },
    { 1,    5,    3,   12, 3512, 3012,  3, -1, 0, 0, 0, 1606, 1608 },
    { 1,    7,   12,   12, 3509, 3009,  9, -1, 0, 0, 0, 1601,    0 },
    { 1,   33,    3,   12, 3540, 3037,  7, -1, 0, 0, 0, 1601,    0 },
    { 1,   30,   12,   12, 3531, 3027, 10, -1, 0, 0, 0, 1601,    0 },
    { 1,   31,   12,   12, 3532, 3028,  7, -1, 0, 0, 0, 1601,    0 },
    { 1,    6,    5,   12, 3510, 3010,  4, -1, 2, 0, 0, 1605,    0 },
    { 1,    9,   12,   12, 3514, 3014,  7, -1, 0, 0, 0, 1601,    0 },
    { 1,    4,   10,   12, 3522, 3022,  2,  2, 1, 0, 0, 1601,    0 },
    { 1,   10,    1,    1, 3523, 3023,  1, -1, 0, 0, 0, 1601,    0 },
    { 1,    2,   10,   12, 3524, 3024,  2,  0, 1, 0, 0, 1601,    0 },
    { 1,   14,   12,   12, 3506, 3006,  7, -1, 0, 0, 0, 1601,    0 },
    { 1,   11,  999,  999, 3502, 3002,  1, -1, 0, 0, 0, 1600,    0 },
    { 1,   12,    9,    9, 3519, 3019,  5,  1, 1, 0, 0, 1601,    0 },
    { 1,   13,    9,    9, 3520, 3020,  5,  2, 1, 0, 0, 1601,    0 },
    { 1,   32,   13,  501, 3541, 3036,  8, -1, 0, 0, 0, 1601,    0 },
    { 1,   17,  999,   12, 3501, 3001,  1, -1, 0, 0, 0, 1601,    0 },
    { 1,   18,  999,   12, 3507, 3007,  1, -1, 0, 0, 0, 1601,    0 },
    { 1,   19,   12,   12, 3526, 3026,  2, -1, 0, 0, 0, 1601,    0 },
    { 1,   22,   10,   12, 3536, 3032,  2,  0, 1, 0, 0, 1601,    0 },
    { 1,   23,   10,   12, 3537, 3033,  2,  0, 1, 0, 0, 1601,    0 },
    { 1,   24,   10,   12, 3538, 3034,  2,  0, 1, 0, 0, 1601,    0 },
    { 1,   25,   10,   12, 3533, 3029,  2,  0, 1, 0, 0, 1601,    0 },
    { 1,   26,   10,   12, 3534, 3030,  2,  0, 1, 0, 0, 1601,    0 },
    { 1,   27,   10,   12, 3535, 3031,  2,  0, 1, 0, 0, 1601,    0 },
    { 1,   34,    3,   12, 3542, 3038, 11, -1, 0, 0, 0, 1601,    0 },
    { 1,   16,   12,   12, 3525, 3025,  7, -1, 0, 0, 0, 1601,    0 },
    { 1,   21,   11,   11, 3528, 2002,  6, -1, 0, 0, 0, 1601,    0 },
    { 1,   -1,   12,   12, 3529, 2101,  7, -1, 0, 0, 0, 1601,    0 },
    { 2,   22,   11,   11, 3528, 2002,  6, -1, 0, 0, 0, 1601,    0 },
    { 2,   -1,   11,   11, 3530, 2102,  6, -1, 0, 0, 0, 1601,    0 },
    { 0, 1000,    1,    1, 3527, 2001,  1, -1, 0, 0, 0, 1600,    0 },
    { 0,   -1,   11,   11, 3528, 2002,  6, -1, 0, 0, 0, 1600,    0 },
    // clang-format on
};

// category picture constant icon overlay flag
static const APPEARANCE_ROW kAppearances[] = {
    // clang-format off
    {  1, 511, 1, 759,   0, 0 },
    {  2, 512, 1, 761,   0, 1 },
    {  3, 512, 1, 760, 770, 1 },
    {  4, 512, 1, 752,   0, 1 },
    {  5, 510, 1, 761,   0, 1 },
    {  6, 512, 1, 750,   0, 1 },
    {  7, 512, 1, 758,   0, 1 },
    {  8, 510, 1, 758,   0, 1 },
    {  9, 512, 1, 758, 776, 1 },
    { 10, 512, 1, 760,   0, 1 },
    { 11, 512, 1, 760, 776, 1 },
    // clang-format on
};

template <class T, int N>
constexpr int CountOf(const T (&)[N]) {
    return N;
}

// Ink condition bits that the code table can test.
const uint32_t kInkConditionMask = 0x11111010;

// Only CODE_ANY is special here; CODE_NONE matches nothing but a byte equal to it.
bool MatchesValue(int condition, uint8_t value) { return condition == CODE_ANY || condition == value; }

// Indexes built from the tables at compile time, so that a lookup gives the
// same row as the walk through the table but looks at fewer rows.
//
// The code table's rows come in runs with one ST condition, and within them in
// runs with one ER condition: a row whose ST (or ER) condition fails lets the walk
// go on after the last row of that run, whose conditions fail alike.
struct CODE_RUNS {
    uint8_t afterST[CountOf(kStatusCodes)];  // first row after the run of this row's ST condition
    uint8_t afterER[CountOf(kStatusCodes)];  // first row after the run of its ST and ER conditions
};
constexpr CODE_RUNS MakeCodeRuns() {
    CODE_RUNS runs = {};
    const int n = CountOf(kStatusCodes);
    for (int i = n - 1; i >= 0; --i) {
        const bool sameST = i + 1 < n && kStatusCodes[i + 1].nST == kStatusCodes[i].nST;
        const bool sameER = sameST && kStatusCodes[i + 1].nER == kStatusCodes[i].nER;
        runs.afterST[i] = static_cast<uint8_t>(sameST ? runs.afterST[i + 1] : i + 1);
        runs.afterER[i] = static_cast<uint8_t>(sameER ? runs.afterER[i + 1] : i + 1);
    }
    return runs;
}
constexpr CODE_RUNS kCodeRuns = MakeCodeRuns();

// The first record of (kind, number) for the kinds and the small numbers that
// nearly every lookup asks for; the others walk the table.
const int kIndexedKinds = 3;
const int kIndexedLow = -1;
const int kIndexedHigh = 63;
struct RECORD_INDEX {
    int8_t first[kIndexedKinds][kIndexedHigh - kIndexedLow + 1];  // -1: none
};
constexpr int WalkStatusRecords(uint16_t kind, int statusNo) {
    for (int i = 0; i < CountOf(kStatusRecords); ++i) {
        const STATUS_RECORD& r = kStatusRecords[i];
        if (static_cast<uint16_t>(r.nKind) == kind && r.nStatusNo == statusNo) return i;
        if (r.nKind == CHANNEL_KIND_NONE && r.nStatusNo == -1) break;
    }
    return -1;
}
constexpr RECORD_INDEX MakeRecordIndex() {
    RECORD_INDEX index = {};
    for (int kind = 0; kind < kIndexedKinds; ++kind)
        for (int n = kIndexedLow; n <= kIndexedHigh; ++n)
            index.first[kind][n - kIndexedLow] = static_cast<int8_t>(WalkStatusRecords(static_cast<uint16_t>(kind), n));
    return index;
}
constexpr RECORD_INDEX kRecordIndex = MakeRecordIndex();
static_assert(CountOf(kStatusRecords) <= 127, "the record index holds row numbers as int8_t");

// Only the first warning code is compared, and the count is checked before it, because a slot that
// was never read holds 0 and not a code.
bool MatchesWarning(int condition, const StatusReply& reply) {
    if (condition == CODE_ANY) return true;
    if (condition == CODE_NO_WR) return reply.WRNum == 0;
    return reply.WRNum >= 1 && reply.WR[0] == condition;
}

// The two marks and an empty 0 are handled before levels are compared; as plain numbers 0xFE and
// 0xFF would look like the fullest ink.
bool IsInkMark(uint8_t v) { return v == 0 || v == 0xFE || v == 0xFF; }

bool IsCartridgeWarning(uint8_t code) { return code >= 0x11 && code <= 0x16; }

}  // namespace

int GetChannelKind(uint32_t channelID) {
    for (const CHANNEL_KIND_ROW& row : kChannelKinds)
        if (row.dwChannelID == channelID) return row.nKind;
    return CHANNEL_KIND_NONE;
}

int StatusCodeRowCount() { return CountOf(kStatusCodes); }
// The index is not checked: it must lie from 0 to StatusCodeRowCount() - 1.
const STATUS_CODE_ROW& StatusCodeRow(int index) { return kStatusCodes[index]; }
int StatusRecordCount() { return CountOf(kStatusRecords); }
const STATUS_RECORD& StatusRecord(int index) { return kStatusRecords[index]; }
int AppearanceRowCount() { return CountOf(kAppearances); }
const APPEARANCE_ROW& AppearanceRow(int index) { return kAppearances[index]; }

// Works in two stages: marks (0, 0xFE, 0xFF) on black or a colour decide alone, and only when
// there are none are the levels compared for the lowest.
uint32_t GetInkState(const StatusReply& reply) {
    // All seven values count, whatever IQNum says: values never read stay 0 and
    // read as empty.
    const uint8_t b = reply.IQ[0];
    const uint8_t* colors = reply.IQ + 1;
    const int colorCount = 6;

    bool colorMarked = false;
    uint8_t c = 0;
    // The first marked colour stands for all six: colours that start 40, 0xFF, 0xFE give c = 0xFF.
    for (int i = 0; i < colorCount; ++i) {
        if (IsInkMark(colors[i])) {
            colorMarked = true;
            c = colors[i];
            break;
        }
    }

    // Black and that colour with the same mark give a result at once. A mixed pair, such as black
    // 0xFE and colour 0, goes on and collects one flag for each side.
    if (colorMarked) {
        if (b == 0xFE && c == 0xFE) return INK_BLACK_FE | INK_COLOR_FE;
        if (b == 0xFF && c == 0xFF) return INK_BLACK_FF | INK_COLOR_FF;
        if (b == 0 && c == 0) return INK_BOTH_LOWEST;
    }

    uint32_t flags = 0;
    if (b == 0xFE) flags |= INK_BLACK_FE;
    if (b == 0xFF) flags |= INK_BLACK_FF;
    if (b == 0) flags |= INK_BLACK_LOWEST;
    if (colorMarked) {
        if (c == 0xFE) flags |= INK_COLOR_FE;
        if (c == 0xFF) flags |= INK_COLOR_FF;
        if (c == 0) flags |= INK_COLOR_LOWEST;
    }
    if (flags != 0) return flags;

    // No value is marked from here on. equalColors counts colours equal to the lowest so far and
    // restarts when a lower one appears.
    uint8_t lowest = b;
    int equalColors = 0;
    for (int i = 0; i < colorCount; ++i) {
        if (colors[i] < lowest) {
            lowest = colors[i];
            equalColors = 0;
        } else if (colors[i] == lowest) {
            ++equalColors;
        }
    }
    // A colour below black wins whatever the ties among colours: black 50 with colours 30, 30 and
    // the rest 80 gives INK_COLOR_LOWEST. Black 20 with one colour at 20 and the rest higher gives
    // INK_BOTH_LOWEST, and black 10 with all colours at 40 gives INK_BLACK_LOWEST.
    if (lowest < b) return INK_COLOR_LOWEST;
    if (equalColors > 0) return INK_BOTH_LOWEST;
    return INK_BLACK_LOWEST;
}

uint16_t GetInkIndication(const StatusReply& reply, uint16_t statusNo) {
    if (statusNo == 2) return 0x1010;
    if (statusNo == 20) return 0x101;

    uint32_t result = 0;
    if (reply.WRNum >= 1) {
        if (reply.WR[0] == 0x10) {
            // Code 0x10 followed by 0x11 to 0x16 sets both bits: warnings 0x10, 0x12 give 0x101,
            // and 0x10 alone gives 0x1.
            result = (reply.WRNum >= 2 && IsCartridgeWarning(reply.WR[1])) ? 0x101 : 0x1;
        } else if (IsCartridgeWarning(reply.WR[0])) {
            result = 0x100;
        }
    }
    // Error 5 is the one for which the code table tests ink conditions. INK_BOTH_LOWEST replaces
    // the warning bits, while other states are added to them.
    if (reply.ER == 5) {
        uint32_t state = GetInkState(reply);
        if (state == INK_BOTH_LOWEST) return 0x1010;
        result |= state;
    }
    return static_cast<uint16_t>(result & 0xFFFF);
}

uint16_t MatchStatusCode(const StatusReply& reply, int* row) {
    bool haveInkState = false;
    uint32_t inkState = 0;
    for (int i = 0; i < CountOf(kStatusCodes);) {
        const STATUS_CODE_ROW& r = kStatusCodes[i];
        if (!MatchesValue(r.nST, reply.ST)) {
            i = kCodeRuns.afterST[i];
            continue;
        }
        if (!MatchesValue(r.nER, reply.ER)) {
            i = kCodeRuns.afterER[i];
            continue;
        }
        if (!MatchesWarning(r.nWR0, reply)) {
            ++i;
            continue;
        }
        const uint32_t tested = r.dwInkCondition & kInkConditionMask;
        if (r.dwInkCondition != 0 && tested != 0) {
            if (!haveInkState) {
                inkState = GetInkState(reply);
                haveInkState = true;
            }
            if ((tested & inkState) != r.dwInkCondition) {
                ++i;
                continue;
            }
        }
        if (row) *row = i;
        return static_cast<uint16_t>(r.nStatusNo);
    }
    if (row) *row = -1;
    return 0;
}

int FindStatusRecord(uint16_t kind, int statusNo) {
    if (kind < kIndexedKinds && statusNo >= kIndexedLow && statusNo <= kIndexedHigh)
        return kRecordIndex.first[kind][statusNo - kIndexedLow];
    return WalkStatusRecords(kind, statusNo);
}

const APPEARANCE_ROW* FindAppearance(int category) {
    for (const APPEARANCE_ROW& row : kAppearances)
        if (row.nCategory == category) return &row;
    return nullptr;
}

void ApplyNetworkButtons(STATUS_RECORD* record) {
    // A record with just an OK button keeps it; any other pair becomes IDS_STOP alone.
    if (record->nMainButton != IDS_BUTTON_OK || record->nSubButton != SUB_BUTTON_NONE) {
        record->nMainButton = IDS_STOP;
        record->nSubButton = SUB_BUTTON_NONE;
    }
}
