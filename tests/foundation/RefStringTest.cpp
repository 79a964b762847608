/*
 * Checks a reference-counted string whose copies share one block until one of them is written to.
 * Empty strings stand apart: they share a static block with a count of -1 and no capacity. Most
 * tests look at the data pointer, the count and the capacity besides the text, because sharing and
 * reallocation don't show in the text alone. The later tests load strings from the test program's
 * own table, and the last one also captures debug output through a process-wide exception handler.
 */
#include "foundation/RefString.h"
#include "TestStringIds.h"
#include <gtest/gtest.h>

#include "tests/support/Registry.h"
#include "tests/support/TempFolder.h"
#include <cstdio>
#include <functional>

TEST(RefStringTest, EmptyStringsShareOneStaticRepresentation) {
    CRefString a;
    CRefString b("");
    CRefString c("text");
    // Emptying a string that had its own block must bring it back to the static one, not leave a
    // block of length 0.
    c.Empty();
    CRefString d(a);
    CRefString e = CRefString("x").Left(0);
    for (const CRefString* s : {&a, &b, &c, &d, &e}) {
        EXPECT_EQ(a.GetDataPointer(), s->GetDataPointer());
        // The count stays at -1 however many strings use the block, so it is a marker and not a
        // number of holders.
        EXPECT_EQ(-1, s->GetRefCount());
        EXPECT_EQ(0, s->GetLength());
        EXPECT_EQ(0, s->GetCapacity());
        EXPECT_STREQ("", s->c_str());
    }
}

TEST(RefStringTest, CopiesShareDataAndCountReferences) {
    CRefString a("shared");
    EXPECT_EQ(1, a.GetRefCount());
    {
        CRefString b(a);
        CRefString c;
        c = b;
        EXPECT_EQ(a.GetDataPointer(), b.GetDataPointer());
        EXPECT_EQ(a.GetDataPointer(), c.GetDataPointer());
        // The holders are a, b and c. When b and c go out of scope the count must fall back to 1,
        // or the block would be kept for good.
        EXPECT_EQ(3, a.GetRefCount());
    }
    EXPECT_EQ(1, a.GetRefCount());
    EXPECT_STREQ("shared", a);
}

TEST(RefStringTest, WritingToACopyLeavesTheOtherUnchanged) {
    struct WRITE_CASE {
        const char* label;
        std::function<void(CRefString&)> write;
        const char* expected;
    };
    // Each write starts from a copy that shares its block with the original, so it has to detach
    // first. The plain GetBuffer case changes one character and leaves the length alone, so "base"
    // becomes "vase" without ReleaseBuffer, whereas the strcpy case shortens the text and needs
    // ReleaseBuffer to find the new length.
    const WRITE_CASE cases[] = {
        // clang-format off
        // label                 write                                                       expected
        { "SetAt",               [](CRefString& s) { s.SetAt(0, 'B'); },                     "Base" },
        { "Append text",         [](CRefString& s) { s.Append("ment"); },                    "basement" },
        { "Append char",         [](CRefString& s) { s.Append('s'); },                       "bases" },
        { "Append string",       [](CRefString& s) { s.Append(CRefString("ball")); },        "baseball" },
        { "GetBuffer",           [](CRefString& s) { s.GetBuffer(2)[0] = 'v'; },             "vase" },
        { "GetBuffer+Release",   [](CRefString& s) { strcpy(s.GetBuffer(10), "ab"); s.ReleaseBuffer(); }, "ab" },
        { "GetBufferSetLength",  [](CRefString& s) { s.GetBufferSetLength(2); },             "ba" },
        { "assign text",         [](CRefString& s) { s = "new"; },                            "new" },
        { "Format",              [](CRefString& s) { s.Format("%d", 42); },                   "42" },
        // clang-format on
    };
    for (const WRITE_CASE& c : cases) {
        SCOPED_TRACE(c.label);
        CRefString original("base");
        CRefString copy(original);
        c.write(copy);
        EXPECT_STREQ("base", original);
        EXPECT_EQ(4, original.GetLength());
        // A count of 1 shows that the copy let go of the shared block when it detached.
        EXPECT_EQ(1, original.GetRefCount());
        EXPECT_STREQ(c.expected, copy);
        EXPECT_EQ(static_cast<int>(strlen(c.expected)), copy.GetLength());
        EXPECT_NE(original.GetDataPointer(), copy.GetDataPointer());
    }
}

TEST(RefStringTest, AppendReusesRoomOfItsOwnAndOtherwiseAllocatesExactly) {
    CRefString s("ab");
    // Raises the capacity to 10 while the text stays "ab"; ReleaseBuffer then sets the length from
    // the text again.
    s.GetBuffer(10);
    s.ReleaseBuffer();
    const void* data = s.GetDataPointer();
    s.Append("cdefghij");
    EXPECT_EQ(data, s.GetDataPointer()) << "fits in capacity 10";
    EXPECT_STREQ("abcdefghij", s);
    // The text already fills all 10 characters, so the eleventh needs a new block, made for
    // exactly 11.
    s.Append('k');
    EXPECT_NE(data, s.GetDataPointer());
    EXPECT_EQ(11, s.GetCapacity());
    EXPECT_STREQ("abcdefghijk", s);

    CRefString self("xy");
    // The source lies in the string's own block, which must stay readable while the longer text is
    // built. "xy" becomes "xyxy", and appending from its second character adds "yxy".
    self.Append(self);
    self.Append(self.c_str() + 1);
    EXPECT_STREQ("xyxyyxy", self);
}

TEST(RefStringTest, ConcatenationGivesExactlyTheCombinedLength) {
    const CRefString a("left");
    const CRefString b("right");
    struct CONCAT_CASE {
        const char* label;
        CRefString result;
        const char* expected;
    };
    const CONCAT_CASE cases[] = {
        {"string + string", a + b, "leftright"},
        {"string + text", a + "-", "left-"},
        {"text + string", "-" + b, "-right"},
        {"empty + empty", CRefString() + "", ""},
    };
    for (const CONCAT_CASE& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_STREQ(c.expected, c.result);
        EXPECT_EQ(static_cast<int>(strlen(c.expected)), c.result.GetLength());
        // Equal length and capacity mean that the result was given a block for the sum of both
        // lengths, as in 4 + 5 = 9 for "leftright". Two empty operands give 0 for both.
        EXPECT_EQ(c.result.GetLength(), c.result.GetCapacity());
    }
    EXPECT_STREQ("left", a);
    EXPECT_STREQ("right", b);
}

// Reduces a comparison result to -1, 0 or 1, so the tests depend on its sign and not on its size.
static int Sign(int value) { return (value > 0) - (value < 0); }

TEST(RefStringTest, CompareIsByteWiseAndCompareNoCaseFoldsAsciiToLower) {
    struct COMPARE_CASE {
        const char* a;
        const char* b;
        int compare;
        int compareNoCase;
    };
    // In the '_' row the plain order is 0x5F against 0x41, so '_' is greater. Folding turns 'A'
    // into 'a', 0x61, and the order flips. Folding to upper case would not flip it.
    static const COMPARE_CASE cases[] = {
        // clang-format off
        // a          b          Compare  CompareNoCase
        { "abc",      "abc",     0,       0 },
        { "abc",      "ABC",     1,       0 },
        { "abc",      "abd",     -1,      -1 },
        { "ab",       "abc",     -1,      -1 },
        { "",         "a",       -1,      -1 },
        { "_",        "A",       1,       -1 },   // '_' lies between 'Z' and 'a'
        { "\xe4",     "a",       1,       1 },    // bytes above 0x7f compare unsigned
        { "Zebra",    "apple",   -1,      1 },
        // clang-format on
    };
    for (const COMPARE_CASE& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.a + "\" vs \"" + c.b + "\"");
        const CRefString s(c.a);
        EXPECT_EQ(c.compare, Sign(s.Compare(c.b)));
        EXPECT_EQ(c.compareNoCase, Sign(s.CompareNoCase(c.b)));
        EXPECT_EQ(c.compare == 0, s == c.b);
        EXPECT_EQ(c.compare != 0, s != CRefString(c.b));
    }
    // A null text compares equal to an empty string instead of being read.
    EXPECT_TRUE(CRefString() == static_cast<const char*>(nullptr));
}

TEST(RefStringTest, FindLeftAndMidClipTheirArguments) {
    const CRefString s("abcabc");
    EXPECT_EQ(2, s.Find('c'));
    EXPECT_EQ(-1, s.Find('z'));
    // The terminating NUL is not part of the text, so a search for it fails.
    EXPECT_EQ(-1, s.Find('\0'));
    EXPECT_EQ(1, s.Find("bc"));
    EXPECT_EQ(-1, s.Find("cab!"));
    EXPECT_EQ(0, s.Find(""));

    struct PART_CASE {
        int first;  // -1000: Left instead of Mid
        int count;
        const char* expected;
    };
    // A negative start moves to 0 without shortening the count, so Mid(-3, 2) gives the first two
    // characters. A count past the end is cut to what is left: from 4, a count of 99 yields 2
    // characters. With 0x7fffffff the sum of start and count would overflow an int, so the limit
    // can't be tested by adding them.
    static const PART_CASE cases[] = {
        // clang-format off
        // first   count   expected
        { -1000,   3,      "abc" },
        { -1000,   99,     "abcabc" },
        { -1000,   -2,     "" },
        { 1,       2,      "bc" },
        { 4,       99,     "bc" },
        { -3,      2,      "ab" },
        { 6,       1,      "" },
        { 99,      1,      "" },
        { 2,       -1,     "" },
        { 1,       0x7fffffff, "bcabc" },
        // clang-format on
    };
    for (const PART_CASE& c : cases) {
        SCOPED_TRACE(testing::Message() << "first " << c.first << " count " << c.count);
        const CRefString part = c.first == -1000 ? s.Left(c.count) : s.Mid(c.first, c.count);
        EXPECT_STREQ(c.expected, part);
        EXPECT_EQ(static_cast<int>(strlen(c.expected)), part.GetLength());
    }
    EXPECT_STREQ("abc", CRefString("abc").Left(5)) << "Left(5) of 3 characters";
}

TEST(RefStringTest, ReleaseBufferSetsTheLengthFromTheFirstNul) {
    CRefString s;
    char* buffer = s.GetBuffer(10);
    EXPECT_LE(10, s.GetCapacity());
    // Copies four bytes, the NUL included, since ReleaseBuffer(-1) looks for it to find the
    // length.
    memcpy(buffer, "abc", 4);
    s.ReleaseBuffer(-1);
    EXPECT_EQ(3, s.GetLength());
    EXPECT_STREQ("abc", s);

    // No NUL at all in the buffer: the length stops at the capacity.
    buffer = s.GetBuffer(10);
    memset(buffer, 'x', s.GetCapacity());
    s.ReleaseBuffer(-1);
    EXPECT_EQ(s.GetCapacity(), s.GetLength());

    // A length beyond the buffer would put the NUL outside it.
    s.GetBuffer(4);
    s.ReleaseBuffer(s.GetCapacity() + 100);
    EXPECT_EQ(s.GetCapacity(), s.GetLength());

    CRefString t("abcdef");
    // Cuts the text to three characters and sets the length at once, so no ReleaseBuffer is
    // needed.
    t.GetBufferSetLength(3);
    EXPECT_STREQ("abc", t);
    EXPECT_EQ(3, t.GetLength());
}

TEST(RefStringTest, SetAtAndGetAtIgnoreIndexesOutsideTheText) {
    CRefString s("abc");
    s.SetAt(1, 'X');
    // Index 3 is where the terminating NUL stands. Writing a character there would leave the text
    // without an end, so the call must change nothing.
    s.SetAt(3, 'Y');
    s.SetAt(-1, 'Z');
    EXPECT_STREQ("aXc", s);
    EXPECT_EQ('c', s[2]);
    EXPECT_EQ('\0', s[3]);
    EXPECT_EQ('\0', s.GetAt(-1));
}

TEST(RefStringTest, FormatMatchesPrintfEvenWhereTheEstimateFallsShort) {
    const std::string longText(5000, 'q');
    struct FORMAT_CASE {
        const char* label;
        std::function<void(CRefString&)> format;
        std::function<std::string()> expected;
    };
    auto printfText = [](const char* format, auto... args) {
        // The first call writes nothing and only returns the length needed.
        const int n = snprintf(nullptr, 0, format, args...);
        std::string text(n, '\0');
        // The size n + 1 covers the NUL, which lands on the terminator that std::string already
        // keeps at text[n].
        snprintf(&text[0], n + 1, format, args...);
        return text;
    };
    // Several rows give far more text than their format suggests: "%300d|" makes 301 characters,
    // and 1e300 under "%f" has 301 digits before the point and 308 characters in all. A buffer
    // sized from the format alone would be too small.
    const FORMAT_CASE cases[] = {
        {"mixed", [](CRefString& s) { s.Format("%s=%d (%c) %x%%", "key", -17, 'z', 0xbeefu); },
         [] { return std::string("key=-17 (z) beef%"); }},
        {"long %s", [&](CRefString& s) { s.Format("[%s]", longText.c_str()); }, [&] { return "[" + longText + "]"; }},
        {"null %s", [](CRefString& s) { s.Format("%s", static_cast<const char*>(nullptr)); },
         [] { return std::string("(null)"); }},
        {"width", [](CRefString& s) { s.Format("%300d|", 5); }, [=] { return printfText("%300d|", 5); }},
        {"star width and precision", [](CRefString& s) { s.Format("%*.*s|", 40, 3, "abcdef"); },
         [=] { return printfText("%*.*s|", 40, 3, "abcdef"); }},
        {"64-bit", [](CRefString& s) { s.Format("%lld %s", -1234567890123LL, "after"); },
         [] { return std::string("-1234567890123 after"); }},
        {"%f of 1e300", [](CRefString& s) { s.Format("%f", 1e300); }, [=] { return printfText("%f", 1e300); }},
        {"%.200f", [](CRefString& s) { s.Format("%.200f", 1.0 / 3); }, [=] { return printfText("%.200f", 1.0 / 3); }},
        {"own text as argument",
         [](CRefString& s) {
             s = "abc";
             // Both arguments point into the string that is being replaced, so its old text must
             // stay readable until the new text is complete.
             s.Format("%s-%s", s.c_str(), s.c_str());
         },
         [] { return std::string("abc-abc"); }},
    };
    for (const FORMAT_CASE& c : cases) {
        SCOPED_TRACE(c.label);
        CRefString s("previous");
        c.format(s);
        const std::string expected = c.expected();
        EXPECT_EQ(expected, std::string(s.c_str()));
        EXPECT_EQ(static_cast<int>(expected.size()), s.GetLength());
    }
}

// The test program carries its own string table (TestStrings.rc); until a
// resource instance is set, strings come from the module the code is in.
TEST(RefStringTest, LoadStringGrowsTheBufferUntilTheTextIsWhole) {
    // 60 alphabets make 1560 characters, enough to take the expected text of the longest string,
    // 1500, as a prefix.
    static const std::string alphabet = [] {
        std::string text;
        for (int i = 0; i < 60; ++i) text += "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
        return text;
    }();
    struct LOAD_CASE {
        UINT id;
        int length;
        int minCapacity;
    };
    // The capacities rise in steps of 256. A text of 1021 leaves three characters of 1024 free and
    // is taken as whole. With 1022 only two stay free, which could also mean a cut-off text, so
    // 1280 is expected. The text of 1500 doesn't fit in 1280 either and ends at 1536.
    static const LOAD_CASE cases[] = {
        // clang-format off
        // id              length  minCapacity
        { IDS_TEST_1021,   1021,   1024 },   // three characters stay free: no second load
        { IDS_TEST_1022,   1022,   1280 },
        { IDS_TEST_1023,   1023,   1280 },
        { IDS_TEST_1500,   1500,   1536 },
        // clang-format on
    };
    for (const LOAD_CASE& c : cases) {
        SCOPED_TRACE(testing::Message() << "string " << c.id << " of " << c.length << " characters");
        CRefString s;
        EXPECT_EQ(1, s.LoadString(c.id));
        EXPECT_EQ(c.length, s.GetLength());
        EXPECT_EQ(alphabet.substr(0, c.length), std::string(s.c_str()));
        EXPECT_LE(c.minCapacity, s.GetCapacity());
    }
}

TEST(RefStringTest, LoadStringOfAMissingIdEmptiesTheString) {
    CRefString s("before");
    EXPECT_EQ(0, s.LoadString(IDS_TEST_MISSING));
    // The earlier text must not survive a failed load, or a caller that ignores the result would
    // show the wrong string.
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_EQ(1, s.LoadString(IDS_TEST_HELLO));
    EXPECT_STREQ("Hello from the test program", s);
}

TEST(RefStringTest, FormatResourceUsesTheLoadedTextAsFormat) {
    CRefString s;
    // The arguments have to match the placeholders of the string in the table, which the compiler
    // can't check.
    s.FormatResource(IDS_TEST_FORMAT, 3, "seven");
    EXPECT_STREQ("3 of seven", s);
}

// OutputDebugStringA raises DBG_PRINTEXCEPTION_C before it falls back to its
// own handling; a vectored handler sees the text on the way.
static std::string g_debugOutput;

static LONG CALLBACK CatchDebugOutput(EXCEPTION_POINTERS* info) {
    const EXCEPTION_RECORD* record = info->ExceptionRecord;
    // The exception carries the length in its first parameter and the address of the text in its
    // second, so both must be present before they are read.
    if (record->ExceptionCode == 0x40010006 /* DBG_PRINTEXCEPTION_C */ && record->NumberParameters >= 2) {
        const size_t length = static_cast<size_t>(record->ExceptionInformation[0]);
        const char* text = reinterpret_cast<const char*>(record->ExceptionInformation[1]);
        // The reported length can include the NUL; strnlen leaves it out of the captured text and
        // still doesn't read past the length.
        if (text && length > 0) g_debugOutput.append(text, strnlen(text, length));
    }
    // The handler only listens. Passing the exception on lets OutputDebugStringA finish in its
    // usual way.
    return EXCEPTION_CONTINUE_SEARCH;
}

TEST(RefStringTest, ImplicitLoadFromAResourceIdWarnsOnFailure) {
    // The 1 puts this handler in front of those already registered.
    PVOID handler = AddVectoredExceptionHandler(1, CatchDebugOutput);
    ASSERT_NE(nullptr, handler);
    g_debugOutput.clear();
    // MAKEINTRESOURCEA puts the id into a pointer whose upper bits are zero, which is how the
    // constructor can tell an id from the address of a text.
    const CRefString loaded(MAKEINTRESOURCEA(IDS_TEST_HELLO));
    const CRefString missing(MAKEINTRESOURCEA(IDS_TEST_MISSING));
    const CRefString null(static_cast<const char*>(nullptr));
    // Removed before the checks, so that the captured text holds only what the three constructors
    // wrote.
    RemoveVectoredExceptionHandler(handler);

    EXPECT_STREQ("Hello from the test program", loaded);
    EXPECT_TRUE(missing.IsEmpty());
    EXPECT_EQ(-1, missing.GetRefCount()) << "stays the shared empty string";
    EXPECT_TRUE(null.IsEmpty());
    // The exact comparison also shows that the successful load and the null pointer gave no
    // warning.
    EXPECT_EQ("Warning: implicit LoadString(1999) failed\n", g_debugOutput);
}
