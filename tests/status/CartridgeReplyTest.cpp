// Cartridge replies: the chip data of the "II:" reply, the two values of the "IR:"
// reply, their rejection, and that no reply of any length or content makes either
// parser read beyond its bytes or keep more of a vendor text than its record holds.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "status/CartridgeReply.h"
#include "tests/status/ExactBuffer.h"

namespace {

// Feeds whole, malformed and cut-off replies to ParseIIReply and ParseIRReply, and digit pairs to
// HexPairToByte, and compares result codes and outputs with expected ones. Expected records are
// built by chaining setters on a Rec and compared by ExpectRecord. Replies go in through an
// ExactBuffer, or with a length shorter than the bytes behind it, so that both a read past the end
// and a use of later bytes show up. The string constants build on one another and are initialised
// from top to bottom, so their order must stay.
const std::string H = "@BDC PS\r\n";
const std::string II = H + "II:00;";
const std::string FF(1, '\xFF');

// Expected contents of one record; starts as the unset record.
struct Rec {
    // Default construction gives the unset record, so a Rec on which no setter was called stands
    // for a cartridge without decoded fields.
    KTAG_INFO info;
    // Each setter narrows an int to the width of its field and returns the Rec itself, so calls
    // can be chained on a temporary within one expression.
    Rec& TSH(int v) {
        info.wTSH = static_cast<uint16_t>(v);
        return *this;
    }
    Rec& Year(int v) {
        info.bYear = static_cast<uint8_t>(v);
        return *this;
    }
    Rec& Month(int v) {
        info.bMonth = static_cast<uint8_t>(v);
        return *this;
    }
    Rec& IC1(int v) {
        info.wIC1 = static_cast<uint16_t>(v);
        return *this;
    }
    Rec& IC2(int v) {
        info.wIC2 = static_cast<uint16_t>(v);
        return *this;
    }
    Rec& IK1(int v) {
        info.bIK1 = static_cast<uint8_t>(v);
        return *this;
    }
    Rec& IK2(int v) {
        info.bIK2 = static_cast<uint8_t>(v);
        return *this;
    }
    Rec& TOV(int v) {
        info.bTOV = static_cast<uint8_t>(v);
        return *this;
    }
    Rec& TVU(int v) {
        info.bTVU = static_cast<uint8_t>(v);
        return *this;
    }
    Rec& Log(const std::string& text) {
        // The copy includes the closing zero and has no bound of its own: the text must be at most
        // kKtagLogSize - 1 characters long.
        std::memcpy(info.strLog, text.c_str(), text.size() + 1);
        return *this;
    }
};

// The checks are EXPECT, not ASSERT, so one wrong field does not hide the others; the trace tells
// which of the two records was being compared.
void ExpectRecord(const KTAG_INFO& expected, const KTAG_INFO& actual, const char* which) {
    SCOPED_TRACE(which);
    EXPECT_EQ(expected.wTSH, actual.wTSH);
    EXPECT_EQ(expected.bYear, actual.bYear);
    EXPECT_EQ(expected.bMonth, actual.bMonth);
    EXPECT_EQ(expected.wIC1, actual.wIC1);
    EXPECT_EQ(expected.wIC2, actual.wIC2);
    EXPECT_EQ(expected.bIK1, actual.bIK1);
    EXPECT_EQ(expected.bIK2, actual.bIK2);
    EXPECT_EQ(expected.bTOV, actual.bTOV);
    EXPECT_EQ(expected.bTVU, actual.bTVU);
    // The comparison stops at the first zero byte, so whatever lies behind the end of the text
    // does not count.
    EXPECT_STREQ(expected.strLog, actual.strLog);
}

// Records filled with values that no parse produces, to see which ones it resets.
void Scribble(KTAG_INFO* records) {
    // The parser fills two records, so callers must pass an array of at least two.
    for (int i = 0; i < 2; ++i) {
        records[i].wTSH = records[i].wIC1 = records[i].wIC2 = 0x1234;
        records[i].bYear = records[i].bMonth = records[i].bIK1 = records[i].bIK2 = 0x42;
        records[i].bTOV = records[i].bTVU = 0x42;
        std::strcpy(records[i].strLog, "old");
    }
}

int ParseII(const std::string& bytes, KTAG_INFO* records) {
    // The parser gets the exact length without a closing zero, so it cannot rely on one to stop.
    ExactBuffer buf(bytes);
    return ParseIIReply(buf.Data(), buf.Length(), records);
}

const std::string kExample = II + "PDY:03;PDM:0B;IC1:1A2B;IC2:0001;IK2:05;LOG:ABCDE;";
// The setters return a reference into the temporary Rec, which lives until the end of this
// statement; the constant is a copy and stays valid. PDM:0B gives month 11.
const Rec kExampleFirst = Rec().Year(3).Month(11).IC1(0x1A2B).IC2(1).IK2(5).Log("ABCDE");

TEST(CartridgeInfoReply, FirstCartridgeEndedByFormFeed) {
    KTAG_INFO r[2];
    Scribble(r);
    ASSERT_EQ(1, ParseII(kExample + "\x0C", r));
    ExpectRecord(kExampleFirst.info, r[0], "first");
    // One cartridge is enough for a result of 1, and the second record must still have lost its
    // scribbled values.
    ExpectRecord(Rec().info, r[1], "second");
}

TEST(CartridgeInfoReply, MissingTerminatorFailsButKeepsWhatWasDecoded) {
    KTAG_INFO r[2];
    Scribble(r);
    // The same bytes as above without the form feed. A form feed, a 0xFF or a second "LOG:" field
    // has to end the reply; running out of bytes gives -1, but fields already stored stay.
    EXPECT_EQ(-1, ParseII(kExample, r));
    ExpectRecord(kExampleFirst.info, r[0], "first");
    ExpectRecord(Rec().info, r[1], "second");
}

TEST(CartridgeInfoReply, LowerCaseTagsAndDigits) {
    KTAG_INFO r[2];
    // The "@BDC PS" header keeps its upper case here: unlike the tags and digits, it is matched
    // exactly, as the table below shows.
    ASSERT_EQ(1, ParseII(H + "ii:00;pdy:03;Pdm:0b;ic1:1a2B;iC2:0001;ik2:05;log:ABCDE;\x0C", r));
    ExpectRecord(kExampleFirst.info, r[0], "first");
    ExpectRecord(Rec().info, r[1], "second");
}

TEST(CartridgeInfoReply, TwoCartridgesWithEveryField) {
    KTAG_INFO r[2];
    // The second "LOG:" field ends the reply: what follows is never looked at.
    ASSERT_EQ(1, ParseII(II + "TSH:FFFE;PDY:10;PDM:0C;IC1:0102;IC2:0304;IK1:05;IK2:06;TOV:07;TVU:08;LOG:VESKA first;"
                              "TVU:18;TOV:17;IK2:16;IK1:15;IC2:1314;IC1:1112;PDM:01;PDY:63;TSH:0000;LOG:VESKA-2;"
                              "PDY:99;garbage without end",
                         r));
    // Values are hexadecimal: PDY:10 is 0x10, that is 16, and PDM:0C is 12.
    ExpectRecord(Rec()
                     .TSH(0xFFFE)
                     .Year(0x10)
                     .Month(12)
                     .IC1(0x0102)
                     .IC2(0x0304)
                     .IK1(5)
                     .IK2(6)
                     .TOV(7)
                     .TVU(8)
                     .Log("VESKA first")
                     .info,
                 r[0], "first");
    // The second cartridge has its fields in reverse order. PDY:63 is 0x63, that is 99; had the
    // PDY:99 after the closing field been read, the year would be 0x99, that is 153.
    ExpectRecord(Rec()
                     .TSH(0)
                     .Year(99)
                     .Month(1)
                     .IC1(0x1112)
                     .IC2(0x1314)
                     .IK1(0x15)
                     .IK2(0x16)
                     .TOV(0x17)
                     .TVU(0x18)
                     .Log("VESKA-2")
                     .info,
                 r[1], "second");
}

// One reply with its expected outcome. The reply is a std::string, so it can hold zero bytes, and
// both records are compared whether the result is 1 or -1.
struct IICase {
    const char* label;
    std::string reply;
    int result;
    Rec first;
    Rec second;
};

TEST(CartridgeInfoReply, AcceptsAndRejectsReplies) {
    const std::string FFc = "\x0C";
    // The header takes 9 bytes and "II:00;" 6 more, which puts the first semicolon at offset 14. A
    // value has a fixed width and the byte after it must be ";": in "PDY:3;PDM:0B;" the two digits
    // would be "3;" and the next byte is "P", hence -1. With the semicolon in place, bad digits
    // only cost that field. The first byte after "LOG:" is text even if it is ";". Literals are
    // split after \x0C where a hex digit follows, because the escape would take that digit in. The
    // row with a zero byte needs its explicit length of 18.
    const IICase cases[] = {
        // Header and fixed part.
        {"header in lower case", "@bdc ps\r\nII:00;LOG:A;LOG:B;", -1, Rec(), Rec()},
        {"status reply header", "@BDC ST\r\nII:00;LOG:A;LOG:B;", -1, Rec(), Rec()},
        {"shorter than the header", "@BDC P", -1, Rec(), Rec()},
        {"header only", H, -1, Rec(), Rec()},
        {"tag cut short", H + "II", -1, Rec(), Rec()},
        {"an IR: reply", H + "IR:00320014;", -1, Rec(), Rec()},
        {"cut before the first semicolon", H + "II:00", -1, Rec(), Rec()},
        {"no semicolon at offset 14", H + "II:000PDY:03;\x0C", -1, Rec(), Rec()},
        {"tag in lower case", H + "ii:00;\x0C", 1, Rec(), Rec()},
        {"nothing before the terminator", II + FFc, 1, Rec(), Rec()},
        {"0xFF terminates", II + "PDY:03;" + FF, 1, Rec().Year(3), Rec()},
        {"unread characters may be anything", H + "II:\x0C\xFF;PDY:03;\x0C", 1, Rec().Year(3), Rec()},
        // Fields.
        {"fields in any order", II + "IK2:05;IC1:0001;PDY:02;\x0C", 1, Rec().IK2(5).IC1(1).Year(2), Rec()},
        {"later field wins", II + "PDY:03;PDY:04;\x0C", 1, Rec().Year(4), Rec()},
        {"unknown tags skipped", II + "XYZ:12;PDY:03;ABCD;\x0C", 1, Rec().Year(3), Rec()},
        {"form feed in skipped bytes ends the reply",
         II + "PDY:03;XY\x0C"
              "PDM:01;\x0C",
         1, Rec().Year(3), Rec()},
        {"binary bytes skipped",
         II + "\x01\x80\xFE"
              "PDY:03;\x0C",
         1, Rec().Year(3), Rec()},
        {"first LOG closes the first record", II + "PDY:01;LOG:A;PDY:02;\x0C", 1, Rec().Year(1).Log("A"),
         Rec().Year(2)},
        {"second LOG ends without terminator", II + "LOG:A;LOG:B;", 1, Rec().Log("A"), Rec().Log("B")},
        // Values that are not all hex digits leave their field unset; decoding goes on.
        {"non-hex byte value", II + "PDY:0G;PDM:05;\x0C", 1, Rec().Month(5), Rec()},
        {"non-hex low pair of a word", II + "IC1:1AZZ;IC2:0002;\x0C", 1, Rec().IC2(2), Rec()},
        {"non-hex high pair of a word", II + "TSH:ZZ01;\x0C", 1, Rec(), Rec()},
        {"sign is no digit", II + "IK1:-1;\x0C", 1, Rec(), Rec()},
        {"bad duplicate keeps the earlier value", II + "PDY:03;PDY:x3;\x0C", 1, Rec().Year(3), Rec()},
        // Values of the wrong width, or without their semicolon.
        {"odd digit count in a byte", II + "PDY:3;PDM:0B;\x0C", -1, Rec(), Rec()},
        {"odd digit count in a word", II + "IC1:1A2;\x0C", -1, Rec(), Rec()},
        {"word given two digits", II + "IC1:1A;IC2:0001;\x0C", -1, Rec(), Rec()},
        {"byte given four digits", II + "PDY:0003;\x0C", -1, Rec(), Rec()},
        {"comma instead of semicolon", II + "PDY:03,\x0C", -1, Rec(), Rec()},
        {"field cut in its value", II + "PDY:0", -1, Rec(), Rec()},
        {"field cut before its semicolon", II + "IC1:1A2B", -1, Rec(), Rec()},
        {"tag cut at the end", II + "PDY:03;PD", -1, Rec().Year(3), Rec()},
        {"error after a good field keeps it", II + "PDY:03;PDM:0B!", -1, Rec().Year(3), Rec()},
        // The text field.
        {"semicolon right after LOG is text", II + "LOG:;AB;\x0C", 1, Rec().Log(";AB"), Rec()},
        {"LOG of one semicolon then nothing", II + "LOG:;", -1, Rec(), Rec()},
        {"LOG at the very end", II + "LOG:", -1, Rec(), Rec()},
        {"LOG without its semicolon is not stored", II + "PDY:03;LOG:VESKA", -1, Rec().Year(3), Rec()},
        {"terminator inside LOG is text",
         II + "LOG:A\x0C"
              "B;\x0C",
         1,
         Rec().Log("A\x0C"
                   "B"),
         Rec()},
        {"tags inside LOG are text", II + "LOG:PDY:03;\x0C", 1, Rec().Log("PDY:03"), Rec()},
        {"zero byte ends the kept text", II + std::string("LOG:AB\0CD;PDY:05;\x0C", 18), 1, Rec().Log("AB"),
         Rec().Year(5)},
        {"length counting the closing zero", kExample + std::string(1, '\0'), -1, kExampleFirst, Rec()},
    };
    for (const IICase& c : cases) {
        SCOPED_TRACE(c.label);
        KTAG_INFO r[2];
        // Old values in every row show that both records are reset even when the header is
        // refused.
        Scribble(r);
        EXPECT_EQ(c.result, ParseII(c.reply, r));
        ExpectRecord(c.first.info, r[0], "first");
        ExpectRecord(c.second.info, r[1], "second");
    }
}

TEST(CartridgeInfoReply, ArgumentChecksLeaveTheRecordsUntouched) {
    const std::string reply = kExample + "\x0C";
    KTAG_INFO r[2];
    Scribble(r);
    // Each call has one bad argument and is otherwise usable, so each check is tested by itself.
    EXPECT_EQ(-1, ParseIIReply(nullptr, 20, r));
    EXPECT_EQ(-1, ParseIIReply(reply.data(), 0, r));
    EXPECT_EQ(-1, ParseIIReply(reply.data(), -1, r));
    EXPECT_EQ(-1, ParseIIReply(reply.data(), static_cast<int>(reply.size()), nullptr));
    // Bad arguments are refused before the reset, unlike a bad header, which leaves both records
    // unset.
    EXPECT_EQ(0x1234, r[0].wIC1);
    EXPECT_EQ(0x42, r[1].bYear);
    EXPECT_STREQ("old", r[0].strLog);
}

// The vendor text keeps its first kKtagLogSize - 1 characters; the rest of any
// longer text is stepped over to its ";", and the fields after it still decode.
TEST(CartridgeInfoReply, VendorTextIsBounded) {
    // One place in the array is left for the closing zero.
    const int kept = kKtagLogSize - 1;
    const struct {
        int length;
        const char* label;
    } cases[] = {{kept, "fits"}, {kept + 1, "one over"}, {1000000, "a megabyte"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::string text(c.length, 'v');
        text[0] = 'V';
        // The distinct last character shows where the cut falls: the text that just fits keeps its
        // "Z", and the one a single character longer loses exactly that.
        text[text.size() - 1] = 'Z';
        KTAG_INFO r[2];
        ASSERT_EQ(1, ParseII(II + "LOG:" + text + ";PDY:07;LOG:second;", r));
        const std::string expected = text.substr(0, kept);
        // Comparing as strings checks the length as well, so a missing closing zero or one
        // character too many fails here.
        EXPECT_EQ(expected, std::string(r[0].strLog));
        // These fields decode only if the parser stepped over the whole long text to its semicolon
        // and not just over the part it kept.
        ExpectRecord(Rec().Year(7).Log("second").info, r[1], "second");
    }
}

// Each field of a record is either still unset or holds its value from the whole
// reply: a cut never leaves a half-decoded value behind.
void ExpectFieldsFromFullOrUnset(const KTAG_INFO& full, const KTAG_INFO& cut) {
    const KTAG_INFO unset;
    // With IC1:1A2B cut after "1A", for example, the field must be unset, not a number made of the
    // first pair. A field that the full reply leaves unset must be unset in the cut one too.
    EXPECT_TRUE(cut.wTSH == unset.wTSH || cut.wTSH == full.wTSH);
    EXPECT_TRUE(cut.bYear == unset.bYear || cut.bYear == full.bYear);
    EXPECT_TRUE(cut.bMonth == unset.bMonth || cut.bMonth == full.bMonth);
    EXPECT_TRUE(cut.wIC1 == unset.wIC1 || cut.wIC1 == full.wIC1);
    EXPECT_TRUE(cut.wIC2 == unset.wIC2 || cut.wIC2 == full.wIC2);
    EXPECT_TRUE(cut.bIK1 == unset.bIK1 || cut.bIK1 == full.bIK1);
    EXPECT_TRUE(cut.bIK2 == unset.bIK2 || cut.bIK2 == full.bIK2);
    EXPECT_TRUE(cut.bTOV == unset.bTOV || cut.bTOV == full.bTOV);
    EXPECT_TRUE(cut.bTVU == unset.bTVU || cut.bTVU == full.bTVU);
    // An empty text counts as unset; a shortened vendor text would match neither side.
    EXPECT_TRUE(cut.strLog[0] == '\0' || std::strcmp(cut.strLog, full.strLog) == 0) << cut.strLog;
}

// Every prefix of a two-cartridge reply that stops before its second "LOG:" field
// is closed fails. Each prefix is tried in a block of exactly its size (the
// sanitizers catch a read past it) and as a shorter length over the whole reply
// (the bytes after the length, which would complete it, must change nothing).
TEST(CartridgeInfoReply, EveryTruncationFailsWithinItsBytes) {
    // The last field is "LOG:;Log;", whose first semicolon is text, so even the prefix that ends
    // right after it is not closed and must fail. IC1 and IK2 differ between the two cartridges,
    // so a value put into the wrong record is noticed.
    const std::string full = II +
                             "TSH:0102;PDY:03;PDM:0B;IC1:1A2B;IC2:0001;IK1:04;IK2:05;TOV:06;TVU:07;LOG:VESKA;"
                             "XY:1;IC1:2A2B;IK2:09;LOG:;Log;";
    KTAG_INFO whole[2];
    ASSERT_EQ(1, ParseII(full, whole));
    ASSERT_STREQ(";Log", whole[1].strLog);
    // The full length is left out, since that reply succeeds.
    for (size_t n = 0; n < full.size(); ++n) {
        SCOPED_TRACE("length " + std::to_string(n));
        KTAG_INFO exact[2];
        EXPECT_EQ(-1, ParseII(full.substr(0, n), exact));
        ExpectFieldsFromFullOrUnset(whole[0], exact[0]);
        ExpectFieldsFromFullOrUnset(whole[1], exact[1]);
        KTAG_INFO longer[2];
        // Only the length differs from the full reply here: the missing bytes do follow in memory,
        // so a parser that looked past the length could find its end and return 1.
        EXPECT_EQ(-1, ParseIIReply(full.data(), static_cast<int>(n), longer));
        // Compared with the record from the exact block, not with the full reply: the same length
        // must give the same fields in both settings.
        ExpectRecord(exact[0], longer[0], "first, over the whole reply");
        ExpectRecord(exact[1], longer[1], "second, over the whole reply");
    }
}

// One "IR:" reply with its expected result: 1 for two values and their semicolon, 0 for a reply
// that carries no values but is no error, -1 for a malformed one.
struct IRCase {
    const char* label;
    std::string reply;
    int result;
    // A slot of four hex digits gives 0 to 65535, so -1 cannot be mistaken for a decoded value.
    int first;  // -1: left as preset
    int second;
};

TEST(CartridgeStatusReply, ValuesAndResults) {
    // The tag ends at offset 12, the slots take bytes 12 to 15 and 16 to 19, and the semicolon is
    // byte 20. "00320014" gives 0x32 = 50 and 0x14 = 20. Both slots are checked before either
    // output is written, so "0032001x" leaves the first one alone too. A missing semicolon gives
    // -1 with the values already stored. NAVL or BUSY in either slot gives 0, even beside garbage
    // or without the semicolon, and so does another tag after a good header.
    const IRCase cases[] = {
        {"two values", H + "IR:00320014;", 1, 50, 20},
        {"longer than the closing semicolon", H + "IR:00320014;\x0C", 1, 50, 20},
        {"tag and digits in lower case", H + "ir:00ff0a0B;", 1, 255, 0x0A0B},
        {"largest and smallest", H + "IR:FFFF0000;", 1, 65535, 0},
        {"exactly 20 bytes", H + "IR:00320014", -1, 50, 20},
        {"other byte instead of the semicolon", H + "IR:00320014,", -1, 50, 20},
        {"NAVL in the first slot", H + "IR:NAVL0014;", 0, -1, -1},
        {"BUSY in the second slot", H + "IR:0032BUSY;", 0, -1, -1},
        {"BUSY and NAVL", H + "IR:BUSYNAVL;", 0, -1, -1},
        {"NAVL beside garbage", H + "IR:NAVLzz!?;", 0, -1, -1},
        {"NAVL without the semicolon", H + "IR:0032NAVL", 0, -1, -1},
        {"navl in lower case is not the word", H + "IR:navl0014;", -1, -1, -1},
        {"non-hex digit in the first slot", H + "IR:003G0014;", -1, -1, -1},
        {"non-hex digit in the second slot", H + "IR:0032001x;", -1, -1, -1},
        {"three digits and a semicolon", H + "IR:032;0014;", -1, -1, -1},
        {"cartridge information reply", H + "II:00;LOG:A;LOG:B;", 0, -1, -1},
        {"other reply of 12 bytes", H + "XX:", 0, -1, -1},
        {"19 bytes", H + "IR:0032001", -1, -1, -1},
        {"tag only", H + "IR:", -1, -1, -1},
        {"tag cut short", H + "IR", -1, -1, -1},
        {"header only", H, -1, -1, -1},
        {"shorter than the header", "@BD", -1, -1, -1},
        {"header in lower case", "@bdc ps\r\nIR:00320014;", -1, -1, -1},
        {"status reply header", "@BDC ST\r\nIR:00320014;", -1, -1, -1},
    };
    for (const IRCase& c : cases) {
        SCOPED_TRACE(c.label);
        ExactBuffer buf(c.reply);
        int first = -1, second = -1;
        EXPECT_EQ(c.result, ParseIRReply(buf.Data(), buf.Length(), &first, &second));
        EXPECT_EQ(c.first, first);
        EXPECT_EQ(c.second, second);
    }
}

TEST(CartridgeStatusReply, ArgumentChecksWriteNothing) {
    const std::string reply = H + "IR:00320014;";
    const int length = static_cast<int>(reply.size());
    int first = -1, second = -1;
    // 21 is the length of a complete reply, so only the null pointer can be the reason for the
    // refusal.
    EXPECT_EQ(-1, ParseIRReply(nullptr, 21, &first, &second));
    EXPECT_EQ(-1, ParseIRReply(reply.data(), 0, &first, &second));
    EXPECT_EQ(-1, ParseIRReply(reply.data(), -5, &first, &second));
    EXPECT_EQ(-1, ParseIRReply(reply.data(), length, nullptr, &second));
    EXPECT_EQ(-1, ParseIRReply(reply.data(), length, &first, nullptr));
    // This also covers the two calls with one null output: the other output must not have been
    // written.
    EXPECT_EQ(-1, first);
    EXPECT_EQ(-1, second);
}

// Prefixes in blocks of their exact size, and the same lengths over the whole
// reply: values appear from 20 bytes on, success only with the ";".
TEST(CartridgeStatusReply, EveryTruncationStaysWithinItsBytes) {
    const std::string full = H + "IR:12345678;";
    for (size_t n = 0; n <= full.size(); ++n) {
        SCOPED_TRACE("length " + std::to_string(n));
        // Only the full 21 bytes succeed.
        const int expected = n == full.size() ? 1 : -1;
        ExactBuffer buf(full.substr(0, n));
        int first = -1, second = -1;
        EXPECT_EQ(expected, ParseIRReply(buf.Data(), buf.Length(), &first, &second));
        // At 20 bytes both slots are complete, so the values are stored although the result is
        // still -1; at 19 neither is, not even the first, whose digits are all there.
        EXPECT_EQ(n >= 20 ? 0x1234 : -1, first);
        EXPECT_EQ(n >= 20 ? 0x5678 : -1, second);
        int first2 = -1, second2 = -1;
        // At length 20 the semicolon is the very next byte in memory, and it must not turn the
        // result into 1.
        EXPECT_EQ(expected, ParseIRReply(full.data(), static_cast<int>(n), &first2, &second2));
        EXPECT_EQ(first, first2);
        EXPECT_EQ(second, second2);
    }
}

// The refused characters are mostly direct neighbours of the digit ranges in ASCII: "/" and ":"
// around 0 to 9, "@" before A, "`" before a, and "G" and "g" just after F and f. Bad characters
// are tried in the first and in the second place.
TEST(CartridgeHexPair, DigitsOfBothCases) {
    struct Case {
        const char* text;
        int result;
        int value;
    } cases[] = {
        {"00", 1, 0x00}, {"1A", 1, 0x1A}, {"ff", 1, 0xFF}, {"fF", 1, 0xFF}, {"0b", 1, 0x0B}, {"G0", 0, 0}, {"0g", 0, 0},
        {"0:", 0, 0},    {"/9", 0, 0},    {"@A", 0, 0},    {"`a", 0, 0},    {" 1", 0, 0},    {"1;", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A value that no row expects: on failure it must still be there, so a pair with one good
        // digit may not leave half a byte behind.
        unsigned char out = 0x5A;
        EXPECT_EQ(c.result, HexPairToByte(c.text, &out));
        EXPECT_EQ(c.result ? c.value : 0x5A, out);
    }
}

}  // namespace
