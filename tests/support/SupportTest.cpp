// The support code's own checks: a sequence matcher that cannot fail, or a
// registry helper that reads back something else, would let every test that
// relies on it pass for the wrong reason.
#include <gtest/gtest.h>

#include "tests/support/MessageLog.h"
#include "tests/support/Registry.h"
#include "tests/support/Wait.h"

namespace {

// Builds a message as a sent one, since bPosted stays false, and with no window, which
// MatchesSequence does not look at.
LOGGED_MESSAGE Logged(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return LOGGED_MESSAGE{nullptr, message, wParam, lParam, 0};
}

}  // namespace

TEST(MessageSequence, MatchesOnlyTheSameMessagesInTheSameOrder) {
    const std::vector<LOGGED_MESSAGE> got = {Logged(WM_COMMAND, 214), Logged(WM_USER + 6),
                                             Logged(WM_USER + 5, 2, 1234)};
    // The failing rows cover the ways out of the matcher: a wrong parameter or order stops at the
    // entry concerned, an entry too many in expected finds no message left, and one too few, or
    // none, leaves messages over.
    const struct {
        std::vector<EXPECTED_MESSAGE> expected;
        bool matches;
        const char* label;
    } cases[] = {
        {{{WM_COMMAND}, {WM_USER + 6}, {WM_USER + 5}}, true, "numbers only"},
        {{{WM_COMMAND, MSG_LOWORD_WPARAM, 214}, {WM_USER + 6}, {WM_USER + 5, MSG_WPARAM | MSG_LPARAM, 2, 1234}},
         true,
         "with parameters"},
        {{{WM_COMMAND, MSG_WPARAM, 215}, {WM_USER + 6}, {WM_USER + 5}}, false, "another wParam"},
        {{{WM_COMMAND}, {WM_USER + 6}, {WM_USER + 5, MSG_LPARAM, 0, 1235}}, false, "another lParam"},
        {{{WM_USER + 6}, {WM_COMMAND}, {WM_USER + 5}}, false, "another order"},
        {{{WM_COMMAND}, {WM_USER + 6}}, false, "one message more came"},
        {{{WM_COMMAND}, {WM_USER + 6}, {WM_USER + 5}, {WM_USER + 7}}, false, "one message fewer came"},
        {{}, false, "nothing expected"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.matches, static_cast<bool>(MatchesSequence(got, c.expected))) << c.label;
    // Two empty sequences match, since both ends are reached without a step.
    EXPECT_TRUE(MatchesSequence({}, {}));
}

// Sent and posted are told apart, and an optional message may be missing but,
// where it came, stands in its place.
TEST(MessageSequence, SentPostedAndOptionalMessages) {
    // The one queued message among sent ones, so that MSG_SENT and MSG_POSTED both have an entry
    // to refuse.
    LOGGED_MESSAGE posted = Logged(WM_TIMER, 7);
    posted.bPosted = true;
    const std::vector<LOGGED_MESSAGE> got = {Logged(WM_COMMAND, 214), posted, Logged(WM_USER + 5)};
    // With WM_TIMER wParam 7 in second place, the optional entry that wants 8 is passed over;
    // WM_USER + 5 is then held against the timer and fails. The optional WM_CLOSE at the end is
    // passed over with no message left, and the match succeeds.
    const struct {
        std::vector<EXPECTED_MESSAGE> expected;
        bool matches;
        const char* label;
    } cases[] = {
        {{{WM_COMMAND, MSG_SENT}, {WM_TIMER, MSG_POSTED}, {WM_USER + 5, MSG_SENT}}, true, "sent, posted, sent"},
        {{{WM_COMMAND, MSG_POSTED}, {WM_TIMER}, {WM_USER + 5}}, false, "a sent message expected as posted"},
        {{{WM_COMMAND}, {WM_TIMER, MSG_SENT}, {WM_USER + 5}}, false, "a posted message expected as sent"},
        {{{WM_COMMAND}, {WM_CLOSE, MSG_OPTIONAL}, {WM_TIMER}, {WM_USER + 5}}, true, "an optional one missing"},
        {{{WM_COMMAND}, {WM_TIMER, MSG_POSTED | MSG_OPTIONAL}, {WM_USER + 5}}, true, "an optional one there"},
        {{{WM_COMMAND}, {WM_TIMER, MSG_OPTIONAL | MSG_WPARAM, 8}, {WM_USER + 5}},
         false,
         "an optional one missing, and what came instead expected by no one"},
        {{{WM_COMMAND}, {WM_TIMER}, {WM_USER + 5}, {WM_CLOSE, MSG_OPTIONAL}}, true, "an optional one at the end"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.matches, static_cast<bool>(MatchesSequence(got, c.expected))) << c.label;
    // WM_COMMAND pairs in row 0 and the posted timer is refused in row 1, so the marker has to
    // stand at #1 with both sides described there.
    const std::string text = MatchesSequence(got, {{WM_COMMAND}, {WM_TIMER, MSG_SENT}, {WM_USER + 5}}).message();
    EXPECT_NE(std::string::npos, text.find("=> #1 expected WM_TIMER sent")) << text;
    EXPECT_NE(std::string::npos, text.find("actual   WM_TIMER wParam 0x7 lParam 0x0 posted")) << text;
}

TEST(MessageSequence, FailureShowsExpectedBesideActual) {
    // WM_COPYDATA matches and uses up the one actual message, so the difference lies at index 1,
    // where the expected side has an entry and the actual side has none.
    const ::testing::AssertionResult result =
        MatchesSequence({Logged(WM_COPYDATA)}, {{WM_COPYDATA}, {WM_USER + 5, MSG_WPARAM, 2}});
    ASSERT_FALSE(result);
    const std::string text = result.message();
    EXPECT_NE(std::string::npos, text.find("differ at #1")) << text;
    EXPECT_NE(std::string::npos, text.find("expected WM_USER+0x05 wParam 0x2")) << text;
    EXPECT_NE(std::string::npos, text.find("actual   (nothing)")) << text;
}

TEST(MessageLog, RecordsPostedMessagesOfThisThread) {
    HWND window = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, window);
    CMessageLog log(GetCurrentThreadId());
    ASSERT_TRUE(log.IsInstalled());
    PostMessageA(window, WM_USER + 5, 2, 1234);
    PostMessageA(window, WM_USER + 6, 0, 0);
    // PostMessageA just queues the two; the hook logs them when this thread takes them from its
    // queue, so the messages have to be pumped before the log is compared.
    PumpMessagesUntil([&] { return log.Sequence({WM_USER + 5, WM_USER + 6}, window).size() >= 2; }, 2000);
    EXPECT_TRUE(MatchesSequence(log.Sequence({WM_USER + 5, WM_USER + 6}, window),
                                {{WM_USER + 5, MSG_WPARAM | MSG_LPARAM, 2, 1234}, {WM_USER + 6}}));
    // The first comparison ignores the way of arrival; this one checks bPosted as GetProc set it.
    EXPECT_TRUE(MatchesSequence(log.Sequence({WM_USER + 5, WM_USER + 6}, window),
                                {{WM_USER + 5, MSG_POSTED}, {WM_USER + 6, MSG_POSTED}}))
        << "both came through the queue";
    DestroyWindow(window);
}

TEST(MessageLog, TellsSentFromPostedMessages) {
    HWND window = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, window);
    CMessageLog log(GetCurrentThreadId());
    ASSERT_TRUE(log.IsInstalled());
    // A send to a window of the same thread runs its procedure before SendMessageA returns, so
    // WM_USER + 7 is logged already, and the pump waits for the posted message alone.
    SendMessageA(window, WM_USER + 7, 0, 0);
    PostMessageA(window, WM_USER + 8, 0, 0);
    PumpMessagesUntil([&] { return log.Sequence({WM_USER + 8}, window).size() >= 1; }, 2000);
    EXPECT_TRUE(MatchesSequence(log.Sequence({WM_USER + 7, WM_USER + 8}, window),
                                {{WM_USER + 7, MSG_SENT}, {WM_USER + 8, MSG_POSTED}}));
    DestroyWindow(window);
}

TEST(RegistryHelpers, ValuesReadBackAsWrittenAndTreesGoWhole) {
    CTestKey key;
    ASSERT_TRUE(WriteRegistryString(HKEY_CURRENT_USER, key.Path() + "\\a\\b", "text", "value"));
    // A value with its top bit set: read as a signed 32-bit number it would come back as -2
    // instead of 4294967294.
    ASSERT_TRUE(WriteRegistryDword(HKEY_CURRENT_USER, key.Path() + "\\a", "number", 0xFFFFFFFE));
    EXPECT_EQ("value", ReadRegistryString(HKEY_CURRENT_USER, key.Path() + "\\a\\b", "text"));
    EXPECT_EQ(0xFFFFFFFELL, ReadRegistryDword(HKEY_CURRENT_USER, key.Path() + "\\a", "number"));
    EXPECT_EQ(-1, ReadRegistryDword(HKEY_CURRENT_USER, key.Path() + "\\a\\b", "text")) << "a string is no DWORD";
    EXPECT_EQ("<missing>", ReadRegistryString(HKEY_CURRENT_USER, key.Path() + "\\a", "text"));
    DeleteRegistryTree(HKEY_CURRENT_USER, key.Path() + "\\a");
    EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, key.Path() + "\\a"));
    // The parent key was created on the way by the first write; deleting a must leave it.
    EXPECT_TRUE(RegistryKeyExists(HKEY_CURRENT_USER, key.Path()));
}
