// CBarCtrl as it appears on screen: which pixels are bar and which background.
#include <gtest/gtest.h>
#include "TestWindow.h"
#include "foundation/dialog/BarCtrl.h"

namespace {

// Two pure colours, so a painted pixel can be told apart by exact comparison and a blended one
// fails the test.
constexpr COLORREF kBar = RGB(255, 0, 0);
constexpr COLORREF kBackground = RGB(0, 0, 255);

// A bar on a static control of the given client size.
class CShownBar {
public:
    // The host is 20 pixels larger both ways, which leaves a margin of 10 around the control and
    // keeps it fully visible.
    CShownBar(int direction, int width, int height) : m_host(width + 20, height + 20), m_bar(direction) {
        m_static = m_host.AddChild("STATIC", SS_LEFT, 10, 10, width, height);
        m_bar.SubclassControl(m_static);
        m_bar.SetBarColor(kBar, FALSE);
        m_bar.SetBkColor(kBackground, FALSE);
    }
    CBarCtrl& Bar() { return m_bar; }
    HWND Window() const { return m_static; }
    // Painted pixels along the axis: the x of every column (or y of every row)
    // that shows the bar colour, as [first, last]; first > last when none.
    void BarSpan(bool vertical, int& first, int& last) {
        // Painting comes first, because the pixels are read back from the window and would
        // otherwise show an older state.
        PaintNow(m_host.Get());
        const SIZE size = ClientSize(m_static);
        const int length = vertical ? size.cy : size.cx;
        // These start values give first > last when no bar pixel is found, for example 101 and -1
        // on a control 101 pixels long.
        first = length;
        last = -1;
        for (int i = 0; i < length; ++i) {
            // Samples a single line through the middle of the other axis.
            const COLORREF pixel = vertical ? PixelAt(m_static, size.cx / 2, i) : PixelAt(m_static, i, size.cy / 2);
            EXPECT_TRUE(pixel == kBar || pixel == kBackground) << "pixel " << i << " is " << std::hex << pixel;
            if (pixel == kBar) {
                if (first > i) first = i;
                last = i;
            }
        }
    }

private:
    CTestHost m_host;
    CBarCtrl m_bar;
    HWND m_static = nullptr;
};

// Negative, so it cannot be mistaken for a pixel index in the table.
constexpr int kNone = -2;  // no bar pixel at all

// The boundary is the share of the range times the length less one. For the range 20 to 30 at 25
// on 101 pixels that is 5 * 100 / 10 = 50, and pixel 50 still belongs to the bar. At the minimum
// the boundary would be 0, yet not even pixel 0 may show the bar, and an empty range must not lead
// to a division by zero.
TEST(BarCtrlTest, BarCoversStartToBoundaryInEachDirection) {
    struct Case {
        int direction;
        int length;  // client pixels along the axis
        int minimum, maximum, position;
        int first, last;  // bar pixels along the axis, kNone for none
        const char* label;
    } cases[] = {
        {0, 101, 0, 100, 50, 0, 50, "left to right, half: boundary x = 50"},
        {1, 101, 0, 100, 50, 0, 50, "top to bottom, half"},
        {2, 101, 0, 100, 50, 50, 100, "right to left, half"},
        {3, 101, 0, 100, 50, 50, 100, "bottom to top, half"},
        {0, 51, 0, 100, 33, 0, 16, "left to right: 33 * 50 / 100 = 16.5 truncates to 16"},
        {2, 51, 0, 100, 33, 34, 50, "right to left: 50 - 16.5 truncates toward zero to 34"},
        {3, 51, 0, 100, 33, 34, 50, "bottom to top: truncates toward zero to 34"},
        {0, 101, 0, 100, 100, 0, 100, "full"},
        {0, 101, 0, 100, 150, 0, 100, "beyond the maximum: clipped to full"},
        {0, 101, 0, 100, 0, kNone, kNone, "at the minimum: background only"},
        {2, 101, 0, 100, -5, kNone, kNone, "below the minimum: background only"},
        {0, 101, 20, 30, 25, 0, 50, "offset range, half"},
        {0, 101, 50, 50, 50, kNone, kNone, "maximum equal to minimum: empty"},
        {0, 101, 50, 50, 80, kNone, kNone, "maximum equal to minimum, position above: empty"},
    };
    for (const Case& c : cases) {
        const bool vertical = c.direction == 1 || c.direction == 3;
        // The length goes along the axis of the bar and 12 pixels across it. A new control for
        // each case keeps range and position from carrying over.
        CShownBar shown(c.direction, vertical ? 12 : c.length, vertical ? c.length : 12);
        shown.Bar().SetRange(c.minimum, c.maximum, FALSE);
        shown.Bar().SetPos(c.position, TRUE);
        int first, last;
        shown.BarSpan(vertical, first, last);
        // BarSpan does not return kNone; it reports an empty bar by first > last.
        if (c.first == kNone) {
            EXPECT_GT(first, last) << c.label << ": bar pixels from " << first << " to " << last;
        } else {
            EXPECT_EQ(c.first, first) << c.label;
            EXPECT_EQ(c.last, last) << c.label;
        }
    }
}

TEST(BarCtrlTest, FollowsPositionAndSizeChanges) {
    // No range is set here, so the test relies on the initial one; the expected 50 and 25 fit a
    // range of 0 to 100.
    CShownBar shown(0, 101, 12);
    shown.Bar().SetPos(50, TRUE);
    int first, last;
    shown.BarSpan(false, first, last);
    EXPECT_EQ(50, last) << "position 50";

    // Going back must paint background over the pixels that the first position had coloured.
    shown.Bar().SetPos(0, TRUE);
    shown.BarSpan(false, first, last);
    EXPECT_GT(first, last) << "position 0 leaves only background";

    shown.Bar().SetPos(50, TRUE);
    // The position is not set again after resizing, so the bar has to follow the current client
    // width: 50 * 50 / 100 = 25.
    SetWindowPos(shown.Window(), nullptr, 0, 0, 51, 12, SWP_NOMOVE | SWP_NOZORDER);
    shown.BarSpan(false, first, last);
    EXPECT_EQ(0, first) << "after resizing to 51";
    EXPECT_EQ(25, last) << "after resizing to 51";
}

TEST(BarCtrlTest, AValueSetAgainRepaintsOnlyWhatAnEarlierChangeLeftUnpainted) {
    CShownBar shown(0, 101, 12);
    shown.Bar().SetPos(50, TRUE);
    int first, last;
    shown.BarSpan(false, first, last);
    ASSERT_EQ(50, last);
    ASSERT_FALSE(GetUpdateRect(shown.Window(), nullptr, FALSE)) << "precondition: all painted";

    shown.Bar().SetRange(0, 100, TRUE);
    shown.Bar().SetPos(50, TRUE);
    shown.Bar().SetBarColor(kBar, TRUE);
    shown.Bar().SetBkColor(kBackground, TRUE);
    EXPECT_FALSE(GetUpdateRect(shown.Window(), nullptr, FALSE)) << "nothing changed, nothing to repaint";

    // A new range without a repaint, then the old position with one: the bar
    // must show the range.
    shown.Bar().SetRange(0, 200, FALSE);
    shown.Bar().SetPos(50, TRUE);
    shown.BarSpan(false, first, last);
    EXPECT_EQ(25, last) << "position 50 of 200";
}

}  // namespace
