// Text and binary status replies: decoding, rejection, and that no reply of any
// length makes the parser read beyond its bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "status/StatusReply.h"
#include "tests/status/ExactBuffer.h"

namespace {

// Nine bytes that must match exactly: a lower-case header and one without its line feed are both
// rejected below. Text cases that are meant to get past the header start with it.
const std::string H = "@BDC ST\r\n";
const std::string FF(1, '\xFF');

// The buffer is gone when this returns, so callers can check only what the parser stored in out.
// The return value is passed on as it is: 1 for a complete reply, 0 for a rejected one.
int Parse(const std::string& text, StatusReply* out) {
    ExactBuffer buf(text);
    return ParseStatusReply(out, buf.Data(), buf.Length());
}

// IQ is a run of two-character items without separators, so NA4B64 splits into NA, stored as 0xFF,
// 4B, which is 75, and 64, which is 100. WR holds two-digit hex codes, RV a single digit and TC
// four digits.
TEST(StatusReplyParse, DecodesEveryFieldOfAFullReply) {
    StatusReply r;
    ASSERT_EQ(1, Parse(H + "ST:00;ER:05;IQ:NA4B64;WR:10,11;RV:3;TC:0102;RC:00;\x0C", &r));
    EXPECT_EQ(0x00, r.ST);
    EXPECT_EQ(0x05, r.ER);
    ASSERT_EQ(3, r.IQNum);
    EXPECT_EQ(0xFF, r.IQ[0]);
    EXPECT_EQ(75, r.IQ[1]);
    EXPECT_EQ(100, r.IQ[2]);
    // The entry after the last item keeps its initial 0; only IQNum tells how many entries came
    // from the reply.
    EXPECT_EQ(0, r.IQ[3]);
    ASSERT_EQ(2, r.WRNum);
    EXPECT_EQ(0x10, r.WR[0]);
    EXPECT_EQ(0x11, r.WR[1]);
    EXPECT_EQ(3, r.RV);
    EXPECT_EQ(0x0102, r.TC);
    // RC:00 reads back as 1, so the two characters are not taken as a number.
    EXPECT_EQ(1, r.RC);
}

// ER, TC and RC start with all bits set, which keeps an absent ER apart from ER:00, a code of its
// own. RV starts at 0, so an absent RV looks the same as RV:0.
TEST(StatusReplyParse, AbsentFieldsKeepTheirInitialValues) {
    StatusReply r;
    ASSERT_EQ(1, Parse(H + "ST:04;\x0C", &r));
    EXPECT_EQ(0x04, r.ST);
    EXPECT_EQ(0xFF, r.ER);
    EXPECT_EQ(0, r.IQNum);
    EXPECT_EQ(0, r.WRNum);
    EXPECT_EQ(0, r.RV);
    EXPECT_EQ(0xFFFF, r.TC);
    EXPECT_EQ(0xFF, r.RC);
}

// The expected field values count only when result is 1; in rejected cases the zeros are fillers.
// An er of 0xFF in an accepted case means that the reply had no ER field.
struct ParseCase {
    const char* label;
    std::string text;
    int result;
    int st;  // expected ST when result is 1
    int er;
    int iqNum;
    int wrNum;
};

TEST(StatusReplyParse, AcceptsAndRejectsReplies) {
    // Form feed, one of the two bytes that end a reply. The other is the 0xFF byte in FF, in spite
    // of the similar name.
    const std::string FFc = "\x0C";
    // An accepted reply needs an ST field and then a terminator. Unknown bytes are skipped until a
    // known tag or a terminator turns up, so in ST:00;XY:\x0C;ER:05; the form feed ends the reply
    // and ER stays 0xFF. A known tag with a malformed value fails the whole reply. In WR one comma
    // may follow each code: 10,11,; and 1011; both give two codes, but 10,,11 fails.
    const ParseCase cases[] = {
        {"header in lower case", "@bdc st\r\nST:00;\x0C", 0, 0, 0, 0, 0},
        {"header without line feed", "@BDC ST\rST:00;\x0C", 0, 0, 0, 0, 0},
        {"header cut short", "@BDC S", 0, 0, 0, 0, 0},
        {"header only", H, 0, 0, 0, 0, 0},
        {"tag in lower case", H + "st:04;er:0a;\x0C", 1, 0x04, 0x0A, 0, 0},
        {"lower-case hex digits", H + "ST:0a;\x0C", 1, 0x0A, 0xFF, 0, 0},
        {"no ST field", H + "ER:05;IQ:4B;\x0C", 0, 0, 0, 0, 0},
        {"0xFF terminates", H + "ST:01;" + FF, 1, 0x01, 0xFF, 0, 0},
        {"no terminator after last field", H + "ST:00;", 0, 0, 0, 0, 0},
        {"field cut in its value", H + "ST:0", 0, 0, 0, 0, 0},
        {"field cut before semicolon", H + "ST:00", 0, 0, 0, 0, 0},
        {"tag cut at the end", H + "ST:00;ER", 0, 0, 0, 0, 0},
        {"non-hex ST value", H + "ST:0G;\x0C", 0, 0, 0, 0, 0},
        {"comma instead of semicolon", H + "ST:00,\x0C", 0, 0, 0, 0, 0},
        {"later ST field wins", H + "ST:00;ST:04;\x0C", 1, 0x04, 0xFF, 0, 0},
        {"seven IQ items", H + "ST:00;IQ:4B4B4B4B4B4B4B;\x0C", 1, 0, 0xFF, 7, 0},
        {"eighth IQ item", H + "ST:00;IQ:4B4B4B4B4B4B4B4B;\x0C", 0, 0, 0, 0, 0},
        {"IQ item of one character", H + "ST:00;IQ:4B4;\x0C", 0, 0, 0, 0, 0},
        {"IQ empty", H + "ST:00;IQ:;\x0C", 0, 0, 0, 0, 0},
        {"WR comma after last code", H + "ST:00;WR:10,11,;\x0C", 1, 0, 0xFF, 0, 2},
        {"WR without commas", H + "ST:00;WR:1011;\x0C", 1, 0, 0xFF, 0, 2},
        {"WR second semicolon skipped", H + "ST:00;WR:10;;\x0C", 1, 0, 0xFF, 0, 1},
        {"WR two commas", H + "ST:00;WR:10,,11;\x0C", 0, 0, 0, 0, 0},
        {"WR ten codes", H + "ST:00;WR:01,02,03,04,05,06,07,08,09,0A;\x0C", 1, 0, 0xFF, 0, 10},
        {"WR eleventh code", H + "ST:00;WR:01,02,03,04,05,06,07,08,09,0A,0B;\x0C", 0, 0, 0, 0, 0},
        {"RV of two digits", H + "ST:00;RV:12;\x0C", 0, 0, 0, 0, 0},
        {"RV not hex", H + "ST:00;RV:x;\x0C", 0, 0, 0, 0, 0},
        {"TC of three digits", H + "ST:00;TC:010;\x0C", 0, 0, 0, 0, 0},
        {"RC with any characters", H + "ST:00;RC:z\x01;\x0C", 1, 0, 0xFF, 0, 0},
        {"RC without semicolon", H + "ST:00;RC:00" + FFc, 0, 0, 0, 0, 0},
        {"unknown tag skipped", H + "XY:12;ST:02;ER:01;\x0C", 1, 0x02, 0x01, 0, 0},
        {"form feed in skipped bytes ends the reply", H + "ST:00;XY:\x0C;ER:05;\x0C", 1, 0, 0xFF, 0, 0},
        {"binary bytes after the header skipped",
         H + "\x01\x80\xFE"
             "ST:03;\x0C",
         1, 0x03, 0xFF, 0, 0},
        {"terminator before any ST field",
         H + "ER:01;\x0C"
             "ST:00;\x0C",
         0, 0, 0, 0, 0},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.label);
        StatusReply r;
        int result = Parse(c.text, &r);
        EXPECT_EQ(c.result, result);
        // Fields are compared only when success was both expected and reported. A wrong result has
        // already been recorded above, and nothing is laid down about the fields of a rejected
        // reply.
        if (c.result == 1 && result == 1) {
            EXPECT_EQ(c.st, r.ST);
            EXPECT_EQ(c.er, r.ER);
            EXPECT_EQ(c.iqNum, r.IQNum);
            EXPECT_EQ(c.wrNum, r.WRNum);
        }
    }
}

// Levels above 100 are cut to 100: 65 is 101 in hex and FF is 255, and both give 100. This leaves
// 0xFF free for NA and 0xFE free for RE and WE, so a marker cannot be mistaken for a level.
TEST(StatusReplyParse, InkItems) {
    struct Case {
        const char* item;
        int value;
    } cases[] = {
        {"00", 0},    {"0A", 10},   {"64", 100},  {"65", 100},  {"FF", 100},
        {"NA", 0xFF}, {"na", 0xFF}, {"RE", 0xFE}, {"we", 0xFE}, {"We", 0xFE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        StatusReply r;
        ASSERT_EQ(1, Parse(H + "ST:00;IQ:" + c.item + ";\x0C", &r));
        ASSERT_EQ(1, r.IQNum);
        EXPECT_EQ(c.value, r.IQ[0]);
    }
}

// The counts of a repeated IQ or WR field go on from the earlier one: items add up,
// and more than seven ink values or ten codes in all fail instead of running past
// the arrays.
TEST(StatusReplyParse, RepeatedListFieldsAddUpWithinTheirLimits) {
    StatusReply r;
    // The second IQ field is stored from index 2 on, giving 01, 02, 0A, 0B, and the second WR
    // field puts 30 at index 2. The WR field in between does not disturb the ink count.
    ASSERT_EQ(1, Parse(H + "ST:00;IQ:0102;WR:01,02;IQ:0A0B;WR:30;\x0C", &r));
    ASSERT_EQ(4, r.IQNum);
    EXPECT_EQ(0x01, r.IQ[0]);
    EXPECT_EQ(0x0B, r.IQ[3]);
    ASSERT_EQ(3, r.WRNum);
    EXPECT_EQ(0x30, r.WR[2]);

    // In both cases the first field fills its array exactly, with seven values or ten codes, so
    // the single item of the second field is the one that has no room.
    const struct {
        const char* fields;
        const char* label;
    } overflows[] = {
        {"ST:00;IQ:01020304050607;IQ:0A;", "eight ink values over two fields"},
        {"ST:00;WR:01,02,03,04,05,06,07,08,09,0A;WR:20;", "eleven codes over two fields"},
    };
    for (const auto& c : overflows) EXPECT_EQ(0, Parse(H + c.fields + "\x0C", &r)) << c.label;
}

// Hex digits of both cases may be mixed within one value. FFfe is the highest counter that still
// differs from 0xFFFF, the value of an absent TC.
TEST(StatusReplyParse, ValuesOfWarningVersionAndCounterFields) {
    StatusReply r;
    ASSERT_EQ(1, Parse(H + "ST:00;WR:2A,ff;RV:f;TC:FFfe;\x0C", &r));
    ASSERT_EQ(2, r.WRNum);
    EXPECT_EQ(0x2A, r.WR[0]);
    EXPECT_EQ(0xFF, r.WR[1]);
    EXPECT_EQ(15, r.RV);
    EXPECT_EQ(0xFFFE, r.TC);
}

// Every prefix of a valid reply lacks its terminator and must fail, and none may
// make the parser read past its end (the sanitizers watch the exact-size block).
TEST(StatusReplyParse, EveryTruncationFailsWithinItsBytes) {
    // The reply mixes ink markers with a level, ends WR in a comma and has an unknown tag, so the
    // cuts fall inside each of these forms as well as between fields.
    const std::string full = H + "ST:00;ER:05;IQ:NA4BRE;WR:10,11,;RV:3;TC:0102;RC:00;XY:1;\x0C";
    StatusReply r;
    // The whole reply must parse first; otherwise the failures in the loop could come from a bad
    // sample instead of the missing end.
    ASSERT_EQ(1, Parse(full, &r));
    for (size_t n = 0; n < full.size(); ++n) {
        SCOPED_TRACE("length " + std::to_string(n));
        EXPECT_EQ(0, Parse(full.substr(0, n), &r));
    }
}

TEST(StatusReplyParse, NullDataFails) {
    StatusReply r;
    // The length of 20 is more than the header needs, so the call cannot be turned away for being
    // too short; the null pointer itself has to be noticed.
    EXPECT_EQ(0, ParseStatusReply(&r, nullptr, 20));
    EXPECT_EQ(0xFF, r.ST);
}

// The rejected characters are direct neighbours of the valid ranges: / and : around the digits, @
// and G around A to F, ` and g around a to f. Bad characters appear in the first and in the second
// place.
TEST(StatusReplyHexByte, DigitsOfBothCases) {
    struct Case {
        const char* text;
        int result;
        int value;
    } cases[] = {
        {"00", 1, 0x00}, {"09", 1, 0x09}, {"ff", 1, 0xFF}, {"Af", 1, 0xAF}, {"9a", 1, 0x9A}, {"g0", 0, 0},
        {"0:", 0, 0},    {"/0", 0, 0},    {"@A", 0, 0},    {"`a", 0, 0},    {"0G", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // 0x5A is none of the expected values, so it shows that a failed call leaves the output
        // alone, even when only the second character is bad as in 0G.
        unsigned char out = 0x5A;
        EXPECT_EQ(c.result, ParseHexByte(c.text, &out));
        EXPECT_EQ(c.result ? c.value : 0x5A, out);
    }
}

// Builds the string byte by byte because the replies contain zero bytes, at which a plain literal
// would end when turned into a string.
std::string Bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s.push_back(static_cast<char>(v));
    return s;
}

struct BinaryCase {
    const char* label;
    std::string reply;
    int found;  // ParseBinaryStatus result
    int statusNo;
};

// After the three header bytes come records of a type byte, a length byte and that many data
// bytes; type 0xFE carries the status and 0xFF ends the reply. In the first case 01 02 AA BB is
// stepped over as four bytes, then FE 01 07 gives 7. An 0xFF inside the data is no end mark, so FE
// 02 FF 00 gives 255, while a status record of length 0 gives no number.
TEST(StatusReplyBinary, StatusNumberFromTheStatusRecord) {
    const BinaryCase cases[] = {
        {"record after another", "hbm" + Bytes({0x01, 0x02, 0xAA, 0xBB, 0xFE, 0x01, 0x07, 0xFF}), 1, 7},
        {"header in upper case", "HBM" + Bytes({0xFE, 0x01, 0x16, 0xFF}), 1, 22},
        {"largest number", "hBm" + Bytes({0xFE, 0x02, 0xFF, 0x00, 0xFF}), 1, 255},
        {"end record before the status record", "hbm" + Bytes({0x01, 0x00, 0xFF, 0xFE, 0x01, 0x07}), 0, 0},
        {"no status record", "hbm" + Bytes({0x01, 0x01, 0x05, 0xFF}), 0, 0},
        {"not a binary reply", "hbx" + Bytes({0xFE, 0x01, 0x07, 0xFF}), 0, 0},
        {"text reply", "@BDC ST\r\nST:00;\x0C", 0, 0},
        {"status record without data", "hbm" + Bytes({0xFE, 0x00, 0xFF}), 0, 0},
        {"status record cut before its data", "hbm" + Bytes({0xFE, 0x03}), 0, 0},
        {"status record cut after its type", "hbm" + Bytes({0xFE}), 0, 0},
        {"status record data cut short", "hbm" + Bytes({0xFE, 0x04, 0x09}), 1, 9},
        {"no end record", "hbm" + Bytes({0x01, 0x01, 0xAA}), 0, 0},
        {"record length past the end", "hbm" + Bytes({0x01, 0xF0, 0xFE, 0x01, 0x07}), 0, 0},
        {"header only", "hbm", 0, 0},
        {"shorter than the header", "hb", 0, 0},
    };
    for (const BinaryCase& c : cases) {
        SCOPED_TRACE(c.label);
        ExactBuffer buf(c.reply);
        // No single byte can yield -5, so finding it afterwards proves that a failed search did
        // not write the output.
        int statusNo = -5;
        EXPECT_EQ(c.found, ParseBinaryStatus(&statusNo, buf.Data(), buf.Length()));
        EXPECT_EQ(c.found ? c.statusNo : -5, statusNo);
    }
}

// Here 0 means found, 1 not found and -1 a wrong header, unlike ParseBinaryStatus, where 1 means
// found. The copy is limited by the capacity and by the bytes that remain: 05 09 07 08 claims nine
// bytes but yields two. A length of 0x80 must count as 128 forward, which ends the search.
TEST(StatusReplyBinary, FindBinaryRecordResults) {
    struct Case {
        const char* label;
        std::string reply;
        int type;
        int capacity;
        int result;
        std::string copied;  // bytes expected at the start of the output
    } cases[] = {
        {"found", "hbm" + Bytes({0x05, 0x03, 0x01, 0x02, 0x03, 0xFF}), 0x05, 8, 0, Bytes({1, 2, 3})},
        {"capacity limits the copy", "hbm" + Bytes({0x05, 0x04, 0x01, 0x02, 0x03, 0x04, 0xFF}), 0x05, 2, 0,
         Bytes({1, 2})},
        {"record claiming more than remains", "hbm" + Bytes({0x05, 0x09, 0x07, 0x08}), 0x05, 8, 0, Bytes({7, 8})},
        {"second record", "hbm" + Bytes({0x01, 0x01, 0xAA, 0x05, 0x01, 0xBB, 0xFF}), 0x05, 8, 0, Bytes({0xBB})},
        {"end record stops the search", "hbm" + Bytes({0xFF, 0x05, 0x01, 0xBB}), 0x05, 8, 1, ""},
        {"reply ending without end record", "hbm" + Bytes({0x01, 0x01, 0xAA}), 0x05, 8, 1, ""},
        {"jump past the end", "hbm" + Bytes({0x01, 0x80, 0x05}), 0x05, 8, 1, ""},
        {"length byte missing", "hbm" + Bytes({0x01}), 0x05, 8, 1, ""},
        {"bad header", "xbm" + Bytes({0x05, 0x01, 0x01, 0xFF}), 0x05, 8, -1, ""},
        {"zero capacity", "hbm" + Bytes({0x05, 0x01, 0x01, 0xFF}), 0x05, 0, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ExactBuffer buf(c.reply);
        // The extra byte makes a write just past the capacity visible and keeps the vector from
        // being empty when the capacity is 0. The filler 0xCC occurs in none of the copied data.
        std::vector<unsigned char> out(c.capacity + 1, 0xCC);
        EXPECT_EQ(c.result, FindBinaryRecord(buf.Data(), buf.Length(), static_cast<unsigned char>(c.type), out.data(),
                                             c.capacity));
        for (size_t i = 0; i < c.copied.size(); ++i)
            EXPECT_EQ(static_cast<unsigned char>(c.copied[i]), out[i]) << "byte " << i;
        // Nothing beyond the copied bytes is written.
        for (size_t i = c.copied.size(); i < out.size(); ++i) EXPECT_EQ(0xCC, out[i]) << "byte " << i;
    }
}

TEST(StatusReplyBinary, EveryTruncationStaysWithinItsBytes) {
    const std::string full = "hbm" + Bytes({0x01, 0x02, 0xAA, 0xBB, 0x03, 0x00, 0xFE, 0x01, 0x07, 0xFF});
    // The last round uses the whole reply. Length 12 already includes offset 11 and so succeeds
    // without the end record; at length 11 the status record has its type and length but no data.
    for (size_t n = 0; n <= full.size(); ++n) {
        SCOPED_TRACE("length " + std::to_string(n));
        ExactBuffer buf(full.substr(0, n));
        int statusNo = -5;
        int found = ParseBinaryStatus(&statusNo, buf.Data(), buf.Length());
        // The status number byte is at offset 11.
        EXPECT_EQ(n > 11 ? 1 : 0, found);
        if (found) {
            EXPECT_EQ(7, statusNo);
        }
    }
}

}  // namespace
