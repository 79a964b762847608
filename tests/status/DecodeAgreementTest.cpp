// The status reply parser and the status table lookups against the code they
// replaced (bench/ReferenceDecode.h): for every input the two must give the same
// result and leave the same bytes in the record, failures included, since a
// caller sees the record's state after a failed parse too.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bench/ReferenceDecode.h"
#include "status/StatusReply.h"
#include "status/StatusTable.h"
#include "tests/status/ExactBuffer.h"

namespace {

std::string Hex(std::mt19937& rng) {
    static const char digits[] = "0123456789ABCDEFabcdef";
    std::string h;
    h += digits[rng() % 22];
    h += digits[rng() % 22];
    return h;
}

// A reply built from the fields the parser knows, in any order and case, with
// unknown tags, stray separators and binary bytes in between.
std::string RandomReply(std::mt19937& rng) {
    static const char* const tags[] = {
        "ST:", "st:", "ER:", "eR:", "IQ:", "iq:", "WR:", "Wr:", "RV:", "rv:", "TC:", "tC:", "RC:", "rc:", "XY:", "S:"};
    static const char* const inks[] = {"NA", "na", "RE", "rE", "WE", "we", "N", "RW"};
    std::string r = "@BDC ST\r\n";
    const int fields = rng() % 9;
    for (int f = 0; f < fields; ++f) {
        r += tags[rng() % 16];
        const int items = rng() % 12;
        for (int i = 0; i < items; ++i) {
            const unsigned pick = rng() % 10;
            if (pick < 6)
                r += Hex(rng);
            else if (pick < 8)
                r += inks[rng() % 8];
            else if (pick == 8)
                r += ',';
            else
                r += static_cast<char>(rng());
        }
        if (rng() % 8) r += ';';
        if (rng() % 6 == 0) r += ";,";
    }
    const unsigned end = rng() % 4;
    if (end == 0) r += '\x0C';
    if (end == 1) r += '\xFF';
    if (end == 2) r += static_cast<char>(rng());
    return r;
}

// Replaces, inserts or deletes a few bytes, biased to the bytes that matter.
std::string Mutate(std::string r, std::mt19937& rng) {
    static const char interesting[] =
        ";:,\x0C\xFF"
        "0aFgsStTrRnNeEwW";
    const int edits = 1 + rng() % 3;
    for (int e = 0; e < edits && !r.empty(); ++e) {
        const size_t at = rng() % r.size();
        const char c = rng() % 2 ? interesting[rng() % (sizeof interesting - 1)] : static_cast<char>(rng());
        switch (rng() % 3) {
        case 0: r[at] = c; break;
        case 1: r.insert(r.begin() + static_cast<long>(at), c); break;
        default: r.erase(at, 1); break;
        }
    }
    return r;
}

void ExpectSameParse(const std::string& text) {
    StatusReply now, before;
    ExactBuffer a(text), b(text);
    const int got = ParseStatusReply(&now, a.Data(), a.Length());
    const int expected = ReferenceParseStatusReply(&before, b.Data(), b.Length());
    ASSERT_EQ(expected, got) << "reply of " << text.size() << " bytes: " << testing::PrintToString(text);
    ASSERT_EQ(0, std::memcmp(&before, &now, sizeof now)) << "record differs for " << testing::PrintToString(text);
}

TEST(DecodeAgreement, ParserMatchesTheEarlierParserOnGeneratedReplies) {
    std::mt19937 rng(7);
    for (int i = 0; i < 20000; ++i) {
        const std::string reply = RandomReply(rng);
        ExpectSameParse(reply);
        ExpectSameParse(Mutate(reply, rng));
        if (HasFatalFailure()) return;
    }
}

// Every prefix of a full reply: each field and each item cut at each byte.
TEST(DecodeAgreement, ParserMatchesTheEarlierParserOnEveryPrefix) {
    const std::string replies[] = {
        "@BDC ST\r\nST:00;ER:05;IQ:NA4B64reWe;WR:10,11,;RV:3;TC:0102;RC:00;XY:12;\x0C",
        "@BDC ST\r\nxx\x0CST:04;\xFF",
        "@BDC ST\r\nst:0a;iq:FFfe00;wr:20;;tc:FFFF;rv:F;\xFF",
    };
    for (const std::string& full : replies)
        for (size_t n = 0; n <= full.size(); ++n) {
            ExpectSameParse(full.substr(0, n));
            if (HasFatalFailure()) return;
        }
}

TEST(DecodeAgreement, CodeTableMatchesTheRowByRowWalk) {
    // Black and six colours: levels, marks and the cases where they tie.
    const uint8_t inks[][7] = {
        {50, 60, 70, 80, 90, 40, 30}, {0x32, 0x0A, 0x40, 0x40, 0x40, 0x40, 0x40},
        {0xFE, 0xFE, 1, 1, 1, 1, 1},  {0xFF, 0xFF, 1, 1, 1, 1, 1},
        {0, 0, 5, 5, 5, 5, 5},        {0xFE, 9, 0xFF, 9, 9, 9, 9},
        {10, 10, 20, 20, 20, 20, 20}, {5, 6, 7, 8, 9, 10, 11},
        {0xFF, 0, 0xFE, 1, 2, 3, 4},
    };
    const int warnings[] = {-1, 0x00, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x20, 0xFF};
    for (int st = 0; st < 256; ++st)
        for (int er = 0; er < 256; ++er)
            for (int wr : warnings)
                for (const auto& ink : inks) {
                    // The ink values only matter with ER 5.
                    if (er != 5 && &ink != &inks[0]) continue;
                    StatusReply reply;
                    InitStatusReply(&reply);
                    reply.ST = static_cast<uint8_t>(st);
                    reply.ER = static_cast<uint8_t>(er);
                    if (wr >= 0) {
                        reply.WRNum = 2;
                        reply.WR[0] = static_cast<uint8_t>(wr);
                        reply.WR[1] = 0x11;
                    }
                    std::memcpy(reply.IQ, ink, sizeof reply.IQ);
                    reply.IQNum = 7;
                    int row = -2, expectedRow = -2;
                    const uint16_t got = MatchStatusCode(reply, &row);
                    const uint16_t expected = ReferenceMatchStatusCode(reply, &expectedRow);
                    ASSERT_EQ(expected, got) << "ST " << st << " ER " << er << " WR " << wr;
                    ASSERT_EQ(expectedRow, row) << "ST " << st << " ER " << er << " WR " << wr;
                }
}

TEST(DecodeAgreement, RecordLookupMatchesTheRowByRowWalk) {
    const int kinds[] = {0, 1, 2, 3, 4, 0xFFFF};
    std::vector<int> numbers = {INT_MIN, INT_MIN + 1, -1000, INT_MAX};
    for (int n = -3; n <= 1100; ++n) numbers.push_back(n);
    for (int kind : kinds)
        for (int n : numbers)
            ASSERT_EQ(ReferenceFindStatusRecord(static_cast<uint16_t>(kind), n),
                      FindStatusRecord(static_cast<uint16_t>(kind), n))
                << "kind " << kind << " status " << n;
}

}  // namespace
