// SetChangedText: a control's text is set only when it would change.
#include <gtest/gtest.h>
#include <string>
#include "TestWindow.h"
#include "foundation/dialog/WindowText.h"

namespace {

// Tests that SetChangedText leaves a control alone when its text already matches, by counting the
// WM_SETTEXT messages the control receives. Each row sets a starting text, asks for another, then
// compares the count and the resulting text. Success is expected even when nothing had to be set,
// and a null text counts as the empty one.
TEST(WindowTextTest, SetsOnlyATextThatDiffers) {
    const struct {
        const char* pszBefore;
        const char* pszAsked;  // null: the empty text
        bool bSet;
        const char* pszLabel;
    } cases[] = {
        // clang-format off
        {"Ready",   "Ready",    false, "the same text"},
        {"Ready",   "ready",    true,  "another letter case"},
        {"Ready",   "Ready.",   true,  "longer"},
        {"Ready",   "Read",     true,  "a prefix"},
        {"Ready",   "Steady",   true,  "another text"},
        {"",        "",         false, "empty to empty"},
        {"Ready",   nullptr,    true,  "null clears"},
        {"",        nullptr,    false, "null on an empty text"},
        // clang-format on
    };
    CTestHost host(200, 40);
    HWND label = host.AddChild("STATIC", SS_LEFT, 0, 0, 200, 20);
    for (const auto& c : cases) {
        SetWindowTextA(label, c.pszBefore);
        // Created after the starting text is set, so that message is not counted; a new counter
        // per row starts again from zero.
        CMessageCounter sets(label, WM_SETTEXT);
        EXPECT_TRUE(SetChangedText(label, c.pszAsked)) << c.pszLabel;
        EXPECT_EQ(c.bSet ? 1 : 0, sets.Count()) << c.pszLabel;
        EXPECT_EQ(std::string(c.pszAsked ? c.pszAsked : ""), std::string(WindowText(label))) << c.pszLabel;
    }
}

TEST(WindowTextTest, LongTextsAndNoWindow) {
    CTestHost host(200, 40);
    HWND label = host.AddChild("STATIC", SS_LEFT, 0, 0, 200, 20);
    const std::string longText(5000, 'x');
    ASSERT_TRUE(SetChangedText(label, longText.c_str()));
    EXPECT_EQ(longText, std::string(WindowText(label)));
    // Same length as longText, 4999 x and one y, so comparing lengths or only a leading part would
    // miss the change.
    const std::string lastDiffers = longText.substr(0, 4999) + "y";
    CMessageCounter sets(label, WM_SETTEXT);
    SetChangedText(label, longText.c_str());
    EXPECT_EQ(0, sets.Count()) << "5000 equal characters";
    SetChangedText(label, lastDiffers.c_str());
    // The counter runs on from the check above: 0 for the equal text plus 1 for this one.
    EXPECT_EQ(1, sets.Count()) << "only the last character differs";

    // Without a window, setting reports failure and reading gives an empty text.
    EXPECT_FALSE(SetChangedText(nullptr, "text"));
    EXPECT_EQ(std::string(), std::string(WindowText(nullptr)));
}

}  // namespace
