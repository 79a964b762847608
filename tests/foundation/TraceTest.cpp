/*
 * Checks the text that CTraceScope writes to the trace file: the tick prefix, the header of a
 * scope and the indentation by depth. The fixture directs the trace to a file in a temporary
 * folder and switches it on; a test then opens scopes and writes lines, and ExpectFile reads the
 * file back and compares it line by line. File path and switch are set by free functions and
 * outlast a single scope, so tests that change them depend on SetUp to restore them for the next
 * one.
 */
#include "foundation/Trace.h"
#include <gtest/gtest.h>

#include "tests/support/Registry.h"
#include "tests/support/TempFolder.h"
#include <cstdlib>

// The indent stands apart from the text so that the tables show the depth, two spaces for one
// level.
struct EXPECTED_LINE {
    const char* indent;
    const char* text;
};

// Checks one line against "%08x: " + indent + text, with the tick count taken
// between `low` and `high`.
static void ExpectTraceLine(const std::string& line, const EXPECTED_LINE& expected, DWORD low, DWORD high,
                            size_t index) {
    SCOPED_TRACE("line " + std::to_string(index) + ": \"" + line + "\"");
    // A line with empty text is exactly 10 characters long: eight digits, a colon and a space.
    // Anything shorter would make the substr calls below read past the end or throw.
    ASSERT_GE(line.size(), 10u);
    for (size_t i = 0; i < 8; ++i) {
        const char c = line[i];
        EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')) << "tick digit " << i << " is '" << c << "'";
    }
    const DWORD tick = static_cast<DWORD>(strtoul(line.substr(0, 8).c_str(), nullptr, 16));
    // Both ends count as valid, because the tick count moves in steps of several milliseconds and
    // often has not changed between two calls.
    EXPECT_LE(low, tick);
    EXPECT_GE(high, tick);
    EXPECT_EQ(": ", line.substr(8, 2));
    EXPECT_EQ(std::string(expected.indent) + expected.text, line.substr(10));
}

class TraceTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_path = m_dir.Path("trace.log");
        SetTraceFilePath(m_path.c_str());
        SetTraceSwitch(1);
        // Taken before a test opens its first scope, so it is a lower bound for the ticks in the
        // file.
        m_before = GetTickCount();
    }
    // Runs before m_dir removes the folder, so later scopes do not trace to a path that is gone.
    void TearDown() override { SetTraceSwitch(0); }

    void ExpectFile(const std::vector<EXPECTED_LINE>& expected) const {
        const DWORD after = GetTickCount();
        const std::string text = ReadWholeFile(m_path);
        // Text mode: every line end is CR LF, and nothing follows the last one.
        ASSERT_GE(text.size(), 2u);
        // The size check above keeps this subtraction from wrapping around on an empty file.
        EXPECT_EQ("\r\n", text.substr(text.size() - 2));
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\n') {
                EXPECT_TRUE(i > 0 && text[i - 1] == '\r') << "bare LF at byte " << i;
            }
        }
        const std::vector<std::string> lines = SplitCrLfLines(text);
        // Stops on a different count, since the loop below uses one index for both lists.
        ASSERT_EQ(expected.size(), lines.size()) << text;
        for (size_t i = 0; i < lines.size(); ++i) ExpectTraceLine(lines[i], expected[i], m_before, after, i);
    }

    CTempDir m_dir;
    std::string m_path;
    DWORD m_before = 0;
};

// A header is written at the depth outside its scope, and the depth rises afterwards. So the inner
// header stands at two spaces and its body at four, and once both scopes have closed the next
// header starts without indent again.
TEST_F(TraceTest, ScopeHeaderStandsAtOuterDepthAndIndentsItsLines) {
    {
        CTraceScope scope("PrGetChannel()");
        scope.Write("channel %d of %s\n", 2, "USB");
        {
            CTraceScope inner("CBidiLink::Open");
            inner.Write("inner\n");
        }
        scope.Write("%d %d %d %d %d %d %d %d %d\n", 1, 2, 3, 4, 5, 6, 7, 8, 9);
    }
    CTraceScope after("WM_TIMER");
    after.Write("after\n");

    ExpectFile({
        // indent   text
        {"", ""},
        {"", "---"},
        {"", "PrGetChannel()"},
        {"  ", "channel 2 of USB"},
        {"  ", ""},
        {"  ", "---"},
        {"  ", "CBidiLink::Open"},
        {"    ", "inner"},
        {"  ", "1 2 3 4 5 6 7 8 9"},
        {"", ""},
        {"", "---"},
        {"", "WM_TIMER"},
        {"  ", "after"},
    });
}

// The name line is left out, but the depth still rises, so the body is indented by two spaces.
TEST_F(TraceTest, NullNameWritesOnlyTheFirstTwoHeaderLines) {
    CTraceScope scope(nullptr);
    scope.Write("body\n");
    ExpectFile({{"", ""}, {"", "---"}, {"  ", "body"}});
}

// Index 5 falls back to counter 0, which "high" raises to 1. "one" starts at depth 0 of counter 1,
// and "zero" then finds counter 0 at 1 and raises it to 2. That is why the last two lines have two
// and four spaces.
TEST_F(TraceTest, CountersAreSeparateAndHighIndexesSelectCounterZero) {
    CTraceScope high("high", 5);
    EXPECT_EQ(0u, high.Counter());
    CTraceScope one("one", 1);
    EXPECT_EQ(1u, one.Counter());
    CTraceScope zero("zero", 0);
    one.Write("through counter 1\n");
    zero.Write("through counter 0\n");

    ExpectFile({
        // indent   text
        {"", ""},
        {"", "---"},
        {"", "high"},
        {"", ""},  // counter 1 is still at 0
        {"", "---"},
        {"", "one"},
        {"  ", ""},  // counter 0 went up for "high"
        {"  ", "---"},
        {"  ", "zero"},
        {"  ", "through counter 1"},
        {"    ", "through counter 0"},
    });
}

TEST_F(TraceTest, SwitchedOffWritesNoFileButStillCountsDepth) {
    // Switched off before the scope opens, so its header is lost for good; the line written later
    // still gets the indent of depth 1.
    SetTraceSwitch(0);
    CTraceScope scope("quiet");
    EXPECT_EQ(0, scope.Write("not written\n"));
    EXPECT_FALSE(FileExists(m_path));

    SetTraceSwitch(1);
    scope.Write("written\n");
    ExpectFile({{"  ", "written"}});
}

TEST_F(TraceTest, AppendsToWhatTheFileHolds) {
    WriteWholeFile(m_path, "earlier run\r\n");
    CTraceScope scope(nullptr);
    const std::string text = ReadWholeFile(m_path);
    EXPECT_EQ(0u, text.find("earlier run\r\n")) << text;
    // One earlier line and the two header lines of a nameless scope make three.
    EXPECT_EQ(3u, SplitCrLfLines(text).size()) << text;
}

TEST_F(TraceTest, FileThatCannotBeOpenedLosesTheLineSilently) {
    // The folder in this path is missing, so opening the file fails; tracing is expected neither
    // to create the folder nor to report more than a 0 from Write.
    const std::string path = m_dir.Path("no such folder\\trace.log");
    SetTraceFilePath(path.c_str());
    CTraceScope scope("lost");
    EXPECT_EQ(0, scope.Write("lost too\n"));
    EXPECT_FALSE(FileExists(path));
}
