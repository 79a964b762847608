// SetFittedText on a label of known width and font.
#include <gtest/gtest.h>
#include <string>
#include "TestWindow.h"
#include "foundation/Handle.h"
#include "foundation/dialog/FittedText.h"

namespace {

// A text fits only when its width is below this value: exactly 100 pixels already counts as too
// wide in these tests.
constexpr int kLabelWidth = 100;

std::string TextOf(HWND hwnd) {
    char buffer[512] = {};
    GetWindowTextA(hwnd, buffer, sizeof(buffer));
    return buffer;
}

// Measures with the label's own font. A fresh device context has the system font selected, which
// would give widths unrelated to what the label shows. The selection is declared after the device
// context and so is destroyed before it.
int WidthIn(HWND label, const std::string& text) {
    CWindowDC dc(label);
    CSelectObject font(dc.Get(), reinterpret_cast<HGDIOBJ>(SendMessageA(label, WM_GETFONT, 0, 0)));
    SIZE extent = {};
    GetTextExtentPoint32A(dc.Get(), text.c_str(), static_cast<int>(text.size()), &extent);
    return extent.cx;
}

class FittedTextTest : public ::testing::Test {
protected:
    FittedTextTest() : m_host(kLabelWidth + 20, 40) {
        m_label = m_host.AddChild("STATIC", SS_LEFT, 10, 10, kLabelWidth, 20);
        // A stock font needs no deletion, and FALSE skips a redraw that nobody would see.
        SendMessageA(m_label, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    }
    CTestHost m_host;
    HWND m_label = nullptr;
};

TEST_F(FittedTextTest, TextThatFitsIsSetUnchanged) {
    for (const char* text : {"", "A", "Short text"}) {
        // Guards the test itself: if the font on this machine made the text too wide, the failure
        // would name the precondition instead of SetFittedText.
        ASSERT_LT(WidthIn(m_label, text), kLabelWidth) << "precondition: fits, \"" << text << "\"";
        SetFittedText(m_label, text);
        EXPECT_EQ(text, TextOf(m_label));
    }
}

TEST_F(FittedTextTest, TooWideTextIsCutToTheLongestPrefixThatFitsWithEllipsis) {
    const std::string cases[] = {
        "Annual report for the printer department.doc",
        std::string(40, 'W'),
        "Short text, but a few characters too long",
    };
    for (const std::string& full : cases) {
        ASSERT_GE(WidthIn(m_label, full), kLabelWidth) << "precondition: too wide, \"" << full << "\"";
        SetFittedText(m_label, full.c_str());
        const std::string shown = TextOf(m_label);
        // Stops here for a shorter result, because size() - 3 is unsigned and would wrap round to
        // a huge position.
        ASSERT_GE(shown.size(), 3u) << full;
        const std::string kept = shown.substr(0, shown.size() - 3);
        EXPECT_EQ("...", shown.substr(shown.size() - 3)) << full;
        EXPECT_EQ(full.substr(0, kept.size()), kept) << "a prefix of \"" << full << "\"";
        EXPECT_LT(WidthIn(m_label, shown), kLabelWidth) << "fits: \"" << shown << "\"";
        // Fitting is not enough, as "..." alone would pass. Adding one more character of the full
        // text must reach the limit: if "Annual r..." is shown, "Annual re..." has to measure 100
        // pixels or more.
        const std::string oneMore = full.substr(0, kept.size() + 1) + "...";
        EXPECT_GE(WidthIn(m_label, oneMore), kLabelWidth) << "longest: \"" << oneMore << "\" would not fit";
    }
}

// Width of the text as a label draws it: "&" as a prefix, or as it stands.
int DrawnWidthIn(HWND label, const std::string& text, UINT flags) {
    CWindowDC dc(label);
    CSelectObject font(dc.Get(), reinterpret_cast<HGDIOBJ>(SendMessageA(label, WM_GETFONT, 0, 0)));
    RECT rc = {0, 0, 0, 0};
    DrawTextA(dc.Get(), text.c_str(), static_cast<int>(text.size()), &rc, DT_CALCRECT | DT_SINGLELINE | flags);
    return rc.right - rc.left;
}

TEST_F(FittedTextTest, AmpersandsAreMeasuredAsTheLabelDrawsThem) {
    // "&&" draws one "&" on a label that takes "&" as a prefix, two on one
    // with SS_NOPREFIX: the same text fits the one and not the other.
    std::string text = "R";
    while (DrawnWidthIn(m_label, text + "&&", 0) < kLabelWidth) text += "&&";
    ASSERT_GE(DrawnWidthIn(m_label, text, DT_NOPREFIX), kLabelWidth) << "precondition: too wide as it stands";
    SetFittedText(m_label, text.c_str());
    EXPECT_EQ(text, TextOf(m_label)) << "the prefix label draws it within its width";

    HWND literal = m_host.AddChild("STATIC", SS_LEFT | SS_NOPREFIX, 10, 10, kLabelWidth, 20);
    SendMessageA(literal, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    SetFittedText(literal, text.c_str());
    const std::string shown = TextOf(literal);
    EXPECT_NE(text, shown);
    EXPECT_EQ("...", shown.substr(shown.size() - 3));
    EXPECT_LT(DrawnWidthIn(literal, shown, DT_NOPREFIX), kLabelWidth) << shown;
}

// The label measures and sets again only when something it rests on changed;
// what it shows is always what SetFittedText would show.
TEST_F(FittedTextTest, LabelSetsTheFittedTextOnlyWhenItWouldChange) {
    const std::string wide = "Annual report for the printer department.doc";
    ASSERT_GE(WidthIn(m_label, wide), kLabelWidth) << "precondition: too wide";
    CFittedLabel label;
    CMessageCounter sets(m_label, WM_SETTEXT);

    label.Set(m_label, wide.c_str());
    const std::string fitted = TextOf(m_label);
    EXPECT_EQ(1, sets.Count());
    label.Set(m_label, wide.c_str());
    EXPECT_EQ(1, sets.Count()) << "the same text again";
    EXPECT_EQ(fitted, TextOf(m_label));

    SetWindowTextA(m_label, "changed elsewhere");
    label.Set(m_label, wide.c_str());
    EXPECT_EQ(fitted, TextOf(m_label)) << "a text set by someone else is replaced";

    SetWindowPos(m_label, nullptr, 0, 0, kLabelWidth / 2, 20, SWP_NOMOVE | SWP_NOZORDER);
    label.Set(m_label, wide.c_str());
    const std::string narrower = TextOf(m_label);
    EXPECT_LT(narrower.size(), fitted.size()) << "fitted again to the narrower label: \"" << narrower << "\"";
    EXPECT_LT(WidthIn(m_label, narrower), kLabelWidth / 2);

    label.Set(m_label, "Short");
    EXPECT_EQ("Short", TextOf(m_label)) << "another text";
    SetFittedText(m_label, wide.c_str());
    const std::string plain = TextOf(m_label);
    label.Set(m_label, wide.c_str());
    EXPECT_EQ(plain, TextOf(m_label)) << "the label shows what SetFittedText shows";
}

}  // namespace
