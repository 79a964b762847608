// Status code table, ink state and indication, status records and the decoding
// of a reply into the record that CreateStatusObject hands out.
#include <gtest/gtest.h>

#include <initializer_list>
#include <set>
#include <string>

#include "status/StatusDecode.h"
#include "status/StatusTable.h"
#include "tests/status/ExactBuffer.h"

namespace {

// The same value the parser leaves in ST and ER when the reply lacks them, so passing it here
// stands for a missing field.
const int NO = 0xFF;  // field absent

// A decoded reply as the parser leaves it; ink values not given stay 0.
StatusReply Reply(int st, int er, std::initializer_list<int> wr = {}, std::initializer_list<int> iq = {}) {
    StatusReply r;
    // Must come before the lists are filled: WRNum and IQNum have to start at 0, as they serve as
    // the write positions below.
    InitStatusReply(&r);
    r.ST = static_cast<uint8_t>(st);
    r.ER = static_cast<uint8_t>(er);
    // Nothing here checks the array sizes, so a case may give at most ten warning codes and seven
    // ink values.
    for (int v : wr) r.WR[r.WRNum++] = static_cast<uint8_t>(v);
    for (int v : iq) r.IQ[r.IQNum++] = static_cast<uint8_t>(v);
    return r;
}

struct CodeCase {
    const char* label;
    StatusReply reply;
    int row;  // counting from 1, as the table is written
    int statusNo;
};

// The first matching row wins. With ST 0 the ER code decides, and ER 5 goes on to the ink values;
// ER 0 takes row 2 even when a warning is present. With another ST the ER code is ignored, and the
// first warning comes before the ST rows except for ST 8, which precedes it. A first warning
// without a row of its own, such as 0x21, falls through to the ST row.
TEST(StatusCodeTable, EveryRowIsReachableInPriorityOrder) {
    // Used for the inks that should not matter: 64 is neither empty nor a marker, and it is higher
    // than the low levels in the cases.
    const int L = 0x40;  // an ordinary ink level
    // The first ink value is black and the six after it are colours. With black at 0x32 and one
    // colour at 0x0A, 10 is below 50, so the colour row 14 gives status 4. A list of black and
    // three colours ends in the same row, since the three values not given are 0 and read as
    // empty.
    const CodeCase cases[] = {
        {"ready, nothing else", Reply(0x00, NO), 1, 21},
        {"ready, no ER but a warning", Reply(0x00, NO, {0x10}), 20, 9},
        {"ER 0", Reply(0x00, 0x00, {0x10}), 2, 14},
        {"ER 1", Reply(0x00, 0x01), 3, 18},
        {"ER 4", Reply(0x00, 0x04), 4, 6},
        {"ER 3", Reply(0x00, 0x03), 5, 7},
        {"ink: black and colour 0xFE", Reply(0x00, 0x05, {}, {0xFE, 0xFE, L, L, L, L, L}), 6, 22},
        {"ink: black 0xFE", Reply(0x00, 0x05, {}, {0xFE, L, L, L, L, L, L}), 7, 23},
        {"ink: black 0xFE, colour empty", Reply(0x00, 0x05, {}, {0xFE, 0x00, L, L, L, L, L}), 7, 23},
        {"ink: colour 0xFE", Reply(0x00, 0x05, {}, {L, L, L, 0xFE, L, L, L}), 8, 24},
        {"ink: black and colour 0xFF", Reply(0x00, 0x05, {}, {0xFF, L, 0xFF, L, L, L, L}), 9, 25},
        {"ink: black 0xFF", Reply(0x00, 0x05, {}, {0xFF, L, L, L, L, L, L}), 10, 26},
        {"ink: colour 0xFF", Reply(0x00, 0x05, {}, {L, L, L, L, L, L, 0xFF}), 11, 27},
        {"ink: black and colour empty", Reply(0x00, 0x05, {}, {0x00, L, 0x00, L, L, L, L}), 12, 2},
        {"ink: black and colour equally low", Reply(0x00, 0x05, {}, {0x0A, L, 0x0A, L, L, L, L}), 12, 2},
        {"ink: black lowest", Reply(0x00, 0x05, {}, {0x0A, L, L, L, L, L, L}), 13, 3},
        {"ink: black empty", Reply(0x00, 0x05, {}, {0x00, L, L, L, L, L, L}), 13, 3},
        {"ink: a colour lowest", Reply(0x00, 0x05, {}, {0x32, 0x40, 0x0A, 0x40, 0x40, 0x40, 0x40}), 14, 4},
        {"ink: only three colours given", Reply(0x00, 0x05, {}, {0x32, L, L, L}), 14, 4},
        {"ER 6", Reply(0x00, 0x06), 15, 5},
        {"ER 0x0D", Reply(0x00, 0x0D), 16, 34},
        {"ER 0x10", Reply(0x00, 0x10), 17, 31},
        {"ER 0x11", Reply(0x00, 0x11), 18, 33},
        {"ER 0x12", Reply(0x00, 0x12), 19, 30},
        {"other ER", Reply(0x00, 0x2A), 20, 9},
        {"ST 8 before warnings", Reply(0x08, NO, {0x11}), 21, 19},
        {"WR 0x10 before ST 4", Reply(0x04, NO, {0x10}), 22, 12},
        {"WR 0x11", Reply(0x02, NO, {0x11}), 23, 13},
        {"WR 0x12", Reply(0x04, NO, {0x12}), 24, 13},
        {"WR 0x13", Reply(0x04, NO, {0x13}), 25, 13},
        {"WR 0x14", Reply(0x04, NO, {0x14}), 26, 13},
        {"WR 0x15", Reply(0x04, NO, {0x15}), 27, 13},
        {"WR 0x16", Reply(0x04, NO, {0x16}), 28, 13},
        {"WR 0x20", Reply(NO, NO, {0x20, 0x10}), 29, 32},
        {"only the first warning counts", Reply(0x04, NO, {0x21, 0x10}), 33, 1},
        {"ST 1", Reply(0x01, NO), 30, 17},
        {"ST 2", Reply(0x02, 0x05), 31, 11},
        {"ST 3", Reply(0x03, NO, {0x30}), 32, 11},
        {"ST 4", Reply(0x04, NO), 33, 1},
        {"ST 7", Reply(0x07, NO), 34, 10},
        {"other ST", Reply(0x05, 0x05), 35, 21},
        {"no ST", Reply(NO, NO), 35, 21},
    };
    std::set<int> rowsSeen;
    for (const CodeCase& c : cases) {
        SCOPED_TRACE(c.label);
        // A value no row index can have, so a call that leaves the row unset is noticed.
        int row = -7;
        EXPECT_EQ(c.statusNo, MatchStatusCode(c.reply, &row));
        // The function reports the row counted from 0, while the cases count from 1.
        EXPECT_EQ(c.row - 1, row);
        rowsSeen.insert(row + 1);
    }
    // Uses the rows actually returned, so a row added to the table fails here until a case reaches
    // it, and so does a row hidden behind an earlier one that matches the same replies.
    for (int row = 1; row <= StatusCodeRowCount(); ++row)
        EXPECT_TRUE(rowsSeen.count(row)) << "no case reaches row " << row;
}

// Without such a record, a number taken from the table would end in the fallback of
// LookupStatusRecord and its own text would not be used.
TEST(StatusCodeTable, EveryNumberItGivesHasItsOwnTextRecord) {
    for (int i = 0; i < StatusCodeRowCount(); ++i) {
        const STATUS_CODE_ROW& row = StatusCodeRow(i);
        int index = FindStatusRecord(CHANNEL_KIND_TEXT, row.nStatusNo);
        // Stops the test on a miss, because the index is used to fetch the record on the next
        // line.
        ASSERT_GE(index, 0) << "row " << i + 1 << " status " << row.nStatusNo;
        EXPECT_EQ(row.nStatusNo, StatusRecord(index).nStatusNo);
    }
}

// The state is a sum of flags. For black, 0x10 means empty or lowest, 0x10000 means 0xFE and
// 0x100000 means 0xFF; for the colours the flags are 0x1000, 0x1000000 and 0x10000000.
struct InkCase {
    const char* label;
    std::initializer_list<int> iq;
    uint32_t state;
};

// The values 0, 0xFE and 0xFF are marks and are looked at first, with the first marked colour
// standing for all colours: FE, 00, FE gives 0x10000 + 0x1000 = 0x11000. Levels are compared only
// when nothing is marked. Black strictly below every colour gives 0x10, a colour below black gives
// 0x1000, and a tie for the lowest gives 0x1010, even with all inks at 100.
TEST(StatusInk, InkState) {
    const InkCase cases[] = {
        {"a colour lowest", {0x32, 0x40, 0x0A, 0x40, 0x40, 0x40, 0x40}, 0x1000},
        {"colours not given read as empty", {0x32, 0x40, 0x40, 0x40}, 0x1000},
        {"black and colour 0xFE", {0xFE, 0xFE, 0x40, 0x40, 0x40, 0x40, 0x40}, 0x01010000},
        {"black and colour 0xFF", {0xFF, 0x40, 0x40, 0x40, 0x40, 0x40, 0xFF}, 0x10100000},
        {"black and colour empty", {0x00, 0x00, 0x40, 0x40, 0x40, 0x40, 0x40}, 0x1010},
        {"black 0xFE", {0xFE, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40}, 0x10000},
        {"black 0xFF", {0xFF, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40}, 0x100000},
        {"black empty", {0x00, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40}, 0x10},
        {"colour 0xFE", {0x40, 0x40, 0x40, 0xFE, 0x40, 0x40, 0x40}, 0x1000000},
        {"colour 0xFF", {0x40, 0xFF, 0x40, 0x40, 0x40, 0x40, 0x40}, 0x10000000},
        {"colour empty", {0x40, 0x40, 0x00, 0x40, 0x40, 0x40, 0x40}, 0x1000},
        {"black 0xFE, colour 0xFF", {0xFE, 0xFF, 0x40, 0x40, 0x40, 0x40, 0x40}, 0x10010000},
        {"black 0xFF, colour empty", {0xFF, 0x00, 0x40, 0x40, 0x40, 0x40, 0x40}, 0x101000},
        {"only the first marked colour counts", {0x40, 0x40, 0xFF, 0xFE, 0x00, 0x40, 0x40}, 0x10000000},
        {"first marked colour decides the pair", {0xFE, 0x00, 0xFE, 0x40, 0x40, 0x40, 0x40}, 0x11000},
        {"black strictly lowest", {0x14, 0x32, 0x32, 0x32, 0x32, 0x32, 0x32}, 0x10},
        {"black and a colour equally lowest", {0x14, 0x32, 0x32, 0x14, 0x32, 0x32, 0x32}, 0x1010},
        {"all full", {100, 100, 100, 100, 100, 100, 100}, 0x1010},
        {"colours below black, two equal", {0x32, 0x14, 0x14, 0x32, 0x32, 0x32, 0x32}, 0x1000},
        {"a colour below an equal one", {0x32, 0x32, 0x0A, 0x32, 0x32, 0x32, 0x32}, 0x1000},
    };
    for (const InkCase& c : cases) {
        SCOPED_TRACE(c.label);
        // ST 0 with ER 5 is the combination for which the code table looks at the ink values.
        StatusReply r = Reply(0x00, 0x05, {}, c.iq);
        EXPECT_EQ(c.state, GetInkState(r)) << std::hex << "got 0x" << GetInkState(r);
    }
}

// The status number is passed in apart from the reply, so a case can pair a reply with a number
// that the code table would not give for it.
struct IndicationCase {
    const char* label;
    StatusReply reply;
    int statusNo;
    uint16_t indication;
};

// Status 2 and status 20 give fixed results. Otherwise a first warning of 0x10 gives 0x1, and a
// cartridge code, 0x11 to 0x16 in these cases, gives 0x100 when it comes first or directly after
// 0x10. ER 5 adds the low 16 bits of the ink state: 0x1000 + 0x100 = 0x1100, while 0x01010000 is
// cut to 0. An ink state of 0x1010 stands alone, without the 0x1 of a WR 0x10. The number 2 + 100
// avoids the fixed result of status 2, so that the levels are really evaluated.
TEST(StatusInk, InkIndication) {
    const int L = 0x40;
    const IndicationCase cases[] = {
        {"status 2", Reply(0x00, 0x00, {0x20}), 2, 0x1010},
        {"status 20", Reply(0x00, 0x05, {}, {0xFE, 0xFE}), 20, 0x101},
        {"nothing", Reply(0x04, NO), 1, 0},
        {"WR 0x10", Reply(0x04, NO, {0x10}), 12, 0x1},
        {"WR 0x10 then a cartridge code", Reply(0x04, NO, {0x10, 0x16}), 12, 0x101},
        {"WR 0x10 then another code", Reply(0x04, NO, {0x10, 0x17}), 12, 0x1},
        {"cartridge code first", Reply(0x04, NO, {0x11, 0x10}), 13, 0x100},
        {"cartridge code second only", Reply(0x04, NO, {0x20, 0x11}), 32, 0},
        {"ER 5, black and colour equally low", Reply(0x00, 0x05, {0x10}, {0x0A, 0x0A, L, L, L, L, L}), 2 + 100, 0x1010},
        {"ER 5, a colour lowest, cartridge code", Reply(0x00, 0x05, {0x11}, {0x32, 0x0A, L, L, L, L, L}), 4, 0x1100},
        {"ER 5, black lowest, WR 0x10", Reply(0x00, 0x05, {0x10}, {0x0A, L, L, L, L, L, L}), 3, 0x11},
        {"ER 5, high flags cut to 16 bits", Reply(0x00, 0x05, {}, {0xFE, 0xFE, L, L, L, L, L}), 22, 0},
        {"ER 5, high flags and black empty", Reply(0x00, 0x05, {}, {0x00, 0xFF, L, L, L, L, L}), 27, 0x10},
        {"ER not 5: ink ignored", Reply(0x00, 0x06, {}, {0x0A, L, L, L, L, L, L}), 5, 0},
    };
    for (const IndicationCase& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.indication, GetInkIndication(c.reply, static_cast<uint16_t>(c.statusNo)));
    }
}

TEST(StatusRecords, EachRecordIsFoundUnderItsOwnKey) {
    // The last record has the key kind 0, number -1, and is found by that key like any other
    // record.
    const int last = StatusRecordCount() - 1;
    EXPECT_EQ(0, StatusRecord(last).nKind);
    EXPECT_EQ(-1, StatusRecord(last).nStatusNo);
    for (int i = 0; i <= last; ++i) {
        const STATUS_RECORD& r = StatusRecord(i);
        // Getting the same index back also proves that the keys are unique, since for a repeated
        // key the search could return only one of the two indexes.
        EXPECT_EQ(i, FindStatusRecord(static_cast<uint16_t>(r.nKind), r.nStatusNo))
            << "kind " << r.nKind << " status " << r.nStatusNo;
        EXPECT_NE(nullptr, FindAppearance(r.nAppearance)) << "status " << r.nStatusNo;
    }
}

// A miss gives -1 and not the index of some default record; choosing a substitute is left to
// LookupStatusRecord. Kind and number must both match: 7 has a text record but none under the
// binary kind, and 21 has none under kind 0.
TEST(StatusRecords, SearchMisses) {
    struct Case {
        const char* label;
        int kind;
        int statusNo;
    } cases[] = {
        {"text number without record", 1, 8},
        {"text record under the binary kind", 2, 7},
        {"number 0", 1, 0},
        {"kind 0 without number", 0, 0},
        {"kind 0 and a text number", 0, 21},
        {"kind as 16 bits: 0xFFFF", 0xFFFF, -1},
        {"unknown kind", 3, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(-1, FindStatusRecord(static_cast<uint16_t>(c.kind), c.statusNo));
    }
}

// The ids are matched as whole values, not by single bits or ranges: 0x10000003 and 0x10000005 are
// text channels, but 0x10000004 between them is unknown and gives 0.
TEST(StatusRecords, ChannelKinds) {
    struct Case {
        uint32_t id;
        int kind;
    } cases[] = {
        {0x00000004, 1}, {0x10000005, 1}, {0x10010003, 1}, {0x10000003, 1}, {0x02000001, 2},
        {0x00000000, 0}, {0x10000004, 0}, {0x02000002, 0}, {0xFFFFFFFF, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.id));
        EXPECT_EQ(c.kind, GetChannelKind(c.id));
    }
}

TEST(StatusRecords, AppearanceRows) {
    const APPEARANCE_ROW* row = FindAppearance(3);
    ASSERT_NE(nullptr, row);
    EXPECT_EQ(512, row->nPicture);
    EXPECT_EQ(760, row->nIcon);
    EXPECT_EQ(770, row->nOverlayIcon);
    EXPECT_EQ(1, row->nFlag);
    row = FindAppearance(1);
    ASSERT_NE(nullptr, row);
    EXPECT_EQ(511, row->nPicture);
    EXPECT_EQ(0, row->nFlag);
    // Numbers without a row give a null pointer, so callers have to check the result before they
    // read a row.
    EXPECT_EQ(nullptr, FindAppearance(0));
    EXPECT_EQ(nullptr, FindAppearance(12));
}

TEST(StatusRecords, NetworkButtons) {
    struct Case {
        int statusNo;
        int main, sub;
    } cases[] = {
        {6, 1601, 0},  // 1605
        {5, 1601, 0},  // 1606 with sub button 1608
        {1, 1600, 0},  // no button: unchanged
        {10, 1601, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.statusNo));
        // Works on a copy, so the change to the buttons does not reach the shared table. The index
        // is used unchecked; all four numbers occur in the code table, whose numbers are tested
        // above to have text records.
        STATUS_RECORD r = StatusRecord(FindStatusRecord(1, c.statusNo));
        ApplyNetworkButtons(&r);
        EXPECT_EQ(c.main, r.nMainButton);
        EXPECT_EQ(c.sub, r.nSubButton);
    }
}

std::string Bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s.push_back(static_cast<char>(v));
    return s;
}

// When decoded is 0 the test stops after the result, and the remaining members are fillers. The
// decoded number and the number of the chosen record are kept apart because they differ when no
// record fits.
struct DecodeCase {
    const char* label;
    uint32_t channel;
    bool withReply;
    std::string reply;
    int decoded;  // DecodeStatusReply result
    int bReply;
    int statusNo;    // decoded number
    int recordKind;  // record chosen for the decoded number
    int recordStatusNo;
};

// The channel alone selects the parser, so a binary reply on a text channel fails and so does the
// reverse. An unlisted channel and a missing reply are not failures: both decode to number -1 and
// find the -1 record of their kind. bReply is 1 only in the cases where a text reply was parsed.
TEST(StatusDecode, ReplyToRecord) {
    const std::string H = "@BDC ST\r\n";
    const DecodeCase cases[] = {
        {"text reply", 0x00000004, true, H + "ST:04;\x0C", 1, 1, 1, 1, 1},
        {"text reply, other text channel", 0x10010003, true, H + "ST:00;ER:06;\x0C", 1, 1, 5, 1, 5},
        {"text reply that does not parse", 0x10000005, true, H + "ER:06;\x0C", 0, 0, -1, 0, 0},
        {"binary reply on a text channel", 0x10000003, true, "hbm" + Bytes({0xFE, 0x01, 0x16, 0xFF}), 0, 0, -1, 0, 0},
        {"binary reply with a record", 0x02000001, true, "hbm" + Bytes({0xFE, 0x01, 0x16, 0xFF}), 1, 0, 22, 2, 22},
        {"binary reply, number without record", 0x02000001, true, "hbm" + Bytes({0xFE, 0x01, 0x07, 0xFF}), 1, 0, 7, 2,
         -1},
        {"binary reply without status record", 0x02000001, true, "hbm" + Bytes({0x01, 0x01, 0x07, 0xFF}), 0, 0, -1, 0,
         0},
        {"text reply on the binary channel", 0x02000001, true, H + "ST:04;\x0C", 0, 0, -1, 0, 0},
        {"unlisted channel", 0x12345678, true, H + "ST:04;\x0C", 1, 0, -1, 0, -1},
        {"no reply", 0x00000004, false, "", 1, 0, -1, 1, -1},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.label);
        ExactBuffer buf(c.reply);
        DECODED_STATUS d;
        // The buffer exists even for the case without a reply, but the decoder then gets a null
        // pointer and length 0.
        ASSERT_EQ(c.decoded, DecodeStatusReply(c.channel, c.withReply ? buf.Data() : nullptr, buf.Length(), &d));
        if (!c.decoded) continue;
        EXPECT_EQ(c.bReply, d.bReply);
        EXPECT_EQ(c.statusNo, d.nStatusNo);
        STATUS_LOOKUP lookup;
        // Second step, from number to record. For the binary number 7 the decoded status stays 7,
        // while the lookup reports -1, the number of the record it fell back to.
        LookupStatusRecord(d.nKind, d.nStatusNo, &lookup);
        ASSERT_GE(lookup.nIndex, 0);
        EXPECT_EQ(c.recordKind, StatusRecord(lookup.nIndex).nKind);
        EXPECT_EQ(c.recordStatusNo, StatusRecord(lookup.nIndex).nStatusNo);
        EXPECT_EQ(c.recordStatusNo, lookup.nStatusNo);
    }
}

TEST(StatusDecode, TextReplyCarriesItsInkIndication) {
    // The five ink values are 50, 10, 64, 64 and 64; the two missing colours stay 0 and count as
    // empty, which gives 0x1000. Warning 0x11 adds 0x100.
    ExactBuffer buf("@BDC ST\r\nST:00;ER:05;IQ:320A404040;WR:11;\x0C");
    DECODED_STATUS d;
    ASSERT_EQ(1, DecodeStatusReply(0x00000004, buf.Data(), buf.Length(), &d));
    ASSERT_EQ(1, d.bReply);
    EXPECT_EQ(4, d.nStatusNo);
    // Counted from 0, so this is row 14 of the table cases above, the one for a colour running
    // low.
    EXPECT_EQ(13, d.nCodeRow);
    EXPECT_EQ(0x1100, d.reply.InkIndication);
    EXPECT_EQ(5, d.reply.IQNum);
}

// An unknown number falls back to the record of the same kind with number -1 and sets bFallback.
// Asking for -1 directly is an exact hit, so the flag stays 0. A kind without a -1 record gives
// index -1 with the flag set. The cases mark this with -2, because -1 is the number of a real
// record.
TEST(StatusDecode, LookupFallback) {
    struct Case {
        const char* label;
        int kind, statusNo;
        int fallback;
        int recordStatusNo;  // -2: none at all
    } cases[] = {
        {"start state", 0, 1000, 0, 1000},        {"kind 0, no number", 0, -1, 0, -1},
        {"kind 0, unknown number", 0, 21, 1, -1}, {"text, known", 1, 32, 0, 32},
        {"text, unknown", 1, 8, 1, -1},           {"kind without any record", 5, 3, 1, -2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        STATUS_LOOKUP lookup;
        LookupStatusRecord(c.kind, c.statusNo, &lookup);
        EXPECT_EQ(c.fallback, lookup.bFallback);
        if (c.recordStatusNo == -2) {
            EXPECT_EQ(-1, lookup.nIndex);
        } else {
            ASSERT_GE(lookup.nIndex, 0);
            EXPECT_EQ(c.kind, StatusRecord(lookup.nIndex).nKind);
            EXPECT_EQ(c.recordStatusNo, StatusRecord(lookup.nIndex).nStatusNo);
        }
    }
}

}  // namespace
