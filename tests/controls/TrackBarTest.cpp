// The track bar driven as a user and a dialog drive it. A track bar 124 pixels
// wide and 30 high has a track of 100 pixels: with the range 0..100 the thumb of
// position p stands at x = 12 + p, its rectangle from y 2 to 22.
#include <gtest/gtest.h>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>
#include "ControlTestIds.h"
#include "ControlTestSupport.h"
#include "controls/ControlClasses.h"
#include "controls/ControlCodes.h"
#include "controls/TrackBar.h"

namespace {

constexpr int kWidth = 124, kHeight = 30;
// An arbitrary value, so that a result equal to it shows the parent's answer came back through the
// control.
constexpr LRESULT kParentAnswer = 1234;
// Bit 30 of the lParam of WM_KEYDOWN says that the key was already down, which marks an
// auto-repeat.
constexpr LPARAM kRepeatFlag = 1 << 30;

// Each coordinate is cut to 16 bits: -8 travels as 0xFFF8 and is -8 again once it is read as a
// signed word.
LPARAM ClientPoint(int x, int y) { return MAKELPARAM(x, y); }

// Each test gets a fresh host and a track bar with the range 0..100. Code sends a message and
// gives back the control's result; Post goes through the queue and pumps, so the message has been
// handled when it returns. Told reports what the parent received and empties the list, so the next
// call shows only what came later.
class TrackBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterControlClasses(TestModule());
        m_host.SetAnswer(kParentAnswer);
        m_track = m_host.AddControl(kTrackBarClassName, TestModule(), 10, 10, kWidth, kHeight);
        ASSERT_NE(nullptr, m_track);
        Code(TBC_SET_RANGE, MAKELPARAM(0, 100));
        m_host.Notifications().clear();
    }
    void TearDown() override {
        // Windows does not unregister a class while a window of it exists, so the window goes
        // first. One test destroys the window itself, hence the IsWindow check.
        if (IsWindow(m_track)) DestroyWindow(m_track);
        UnregisterControlClasses(TestModule());
    }
    LRESULT Code(int32_t code, LPARAM value) {
        return SendMessageA(m_track, WM_USER, static_cast<WPARAM>(code), value);
    }
    int Position() { return static_cast<int>(Code(TBC_GET_POS, 0)); }
    void Post(UINT message, WPARAM wParam, LPARAM lParam) {
        PostMessageA(m_track, message, wParam, lParam);
        PumpMessages();
    }
    // The positions the parent was told of, checking each notification's form.
    std::vector<int> Told() {
        std::vector<int> positions;
        // The parent is told everything in lParam: the position in the low word and the low 16
        // bits of the window handle in the high word.
        for (const NOTIFICATION& n : m_host.Notifications()) {
            EXPECT_EQ(0u, n.wParam);
            EXPECT_EQ(LOWORD(reinterpret_cast<UINT_PTR>(m_track)), HIWORD(n.lParam)) << "the track bar's handle";
            positions.push_back(LOWORD(n.lParam));
        }
        m_host.Notifications().clear();
        return positions;
    }
    // The cursor there, once the system reports it there.
    static void PlaceCursor(int screenX, int screenY) {
        SetCursorPos(screenX, screenY);
        // The cursor may not be there at once, or real mouse movement may take it away, so it is
        // set again for up to 50 rounds of 5 ms. If it does not get there the function just
        // returns, and the caller's checks have to tell.
        for (int i = 0; i < 50; ++i) {
            PumpFor(5);
            POINT at;
            if (GetCursorPos(&at) && at.x == screenX && at.y == screenY) return;
            SetCursorPos(screenX, screenY);
        }
    }
    POINT ScreenOf(int x, int y) {
        POINT p = {x, y};
        ClientToScreen(m_track, &p);
        return p;
    }

    CControlHost m_host{200, 60};
    HWND m_track = nullptr;
};

using CODES = std::vector<std::pair<int32_t, LPARAM>>;

// The cases share one window. Range and position are put back before each one; the mark and the
// line size carry over, and no expected result depends on them. Setting a value tells the parent
// nothing, while a step that moves the thumb tells it once and returns its answer.
TEST_F(TrackBarTest, MessagesAreAnsweredAsTheirCodesSay) {
    struct Case {
        const char* label;
        CODES setup;
        int32_t code;
        // A range packs two 16-bit words, the minimum in the low one. The other codes take the
        // whole number, which is how 70000 and -1 can reach the control.
        LPARAM value;
        LRESULT result;
        std::vector<int> told;
        int position, maximum;  // codes 3 and 9 afterwards
    } cases[] = {
        {"range 10..60", {}, TBC_SET_RANGE, MAKELPARAM(10, 60), 0, {}, 10, 60},
        {"range with equal ends: 0..1", {}, TBC_SET_RANGE, MAKELPARAM(30, 30), 0, {}, 0, 1},
        {"reversed range: 0..1", {}, TBC_SET_RANGE, MAKELPARAM(60, 10), 0, {}, 0, 1},
        {"position inside, no notification", {}, TBC_SET_POS, 70, 0, {}, 70, 100},
        {"position beyond: the minimum",
         {{TBC_SET_RANGE, MAKELPARAM(20, 100)}, {TBC_SET_POS, 50}},
         TBC_SET_POS,
         150,
         0,
         {},
         20,
         100},
        {"position below: the minimum",
         {{TBC_SET_RANGE, MAKELPARAM(20, 100)}, {TBC_SET_POS, 50}},
         TBC_SET_POS,
         5,
         0,
         {},
         20,
         100},
        {"get position", {{TBC_SET_RANGE, MAKELPARAM(20, 100)}, {TBC_SET_POS, 70}}, TBC_GET_POS, 0, 70, {}, 70, 100},
        {"mark inside: 1", {}, TBC_SET_MARK, 40, 1, {}, 0, 100},
        {"mark at the end: 1", {}, TBC_SET_MARK, 100, 1, {}, 0, 100},
        {"mark beyond: 0", {}, TBC_SET_MARK, 101, 0, {}, 0, 100},
        {"mark below: 0", {}, TBC_SET_MARK, -1, 0, {}, 0, 100},
        {"step up: the parent's answer", {{TBC_SET_POS, 50}}, TBC_STEP, 1, kParentAnswer, {51}, 51, 100},
        {"step down", {{TBC_SET_POS, 50}}, TBC_STEP, 0, kParentAnswer, {49}, 49, 100},
        {"step at the end: nothing moves, 0", {{TBC_SET_POS, 100}}, TBC_STEP, 1, 0, {}, 100, 100},
        {"step down at 0: 0", {}, TBC_STEP, 0, 0, {}, 0, 100},
        {"step with another value: value - 1", {{TBC_SET_POS, 50}}, TBC_STEP, 5, 4, {}, 50, 100},
        {"step with -3: -4", {{TBC_SET_POS, 50}}, TBC_STEP, -3, -4, {}, 50, 100},
        {"maximum, keeping the minimum", {{TBC_SET_RANGE, MAKELPARAM(20, 100)}}, TBC_SET_MAXIMUM, 200, 0, {}, 20, 200},
        {"maximum beyond 16 bits", {}, TBC_SET_MAXIMUM, 70000, 0, {}, 0, 65535},
        {"maximum at the minimum: 0..1", {{TBC_SET_RANGE, MAKELPARAM(20, 100)}}, TBC_SET_MAXIMUM, 20, 0, {}, 0, 1},
        {"get maximum", {{TBC_SET_RANGE, MAKELPARAM(20, 90)}}, TBC_GET_MAXIMUM, 0, 90, {}, 20, 90},
        {"line size", {}, TBC_SET_LINE_SIZE, 10, 0, {}, 0, 100},
        {"unknown code 10", {}, 10, 5, 0, {}, 0, 100},
        {"unknown code -1", {}, -1, 5, 0, {}, 0, 100},
    };
    for (const Case& c : cases) {
        Code(TBC_SET_RANGE, MAKELPARAM(0, 100));
        Code(TBC_SET_POS, 0);
        // The order matters: a position is checked against the range in force, so the range is set
        // first. The position 50 inside 20..100 then makes the fall to 20 visible as a change.
        for (const auto& s : c.setup) Code(s.first, s.second);
        m_host.Notifications().clear();
        EXPECT_EQ(c.result, Code(c.code, c.value)) << c.label;
        EXPECT_EQ(c.told, Told()) << c.label;
        EXPECT_EQ(c.position, Code(TBC_GET_POS, 0)) << c.label;
        EXPECT_EQ(c.maximum, Code(TBC_GET_MAXIMUM, 0)) << c.label;
    }
}

TEST_F(TrackBarTest, ClickBesideTheThumbMovesOneLineAndTakesTheFocus) {
    Code(TBC_SET_LINE_SIZE, 10);
    // The thumb covers x 102 to 112 here, and 107 to 117 once it is at 100, so x 118 lies beside
    // it for both of the first two presses.
    Code(TBC_SET_POS, 95);  // thumb at x 107
    SetFocus(m_host.Get());
    Post(WM_LBUTTONDOWN, MK_LBUTTON, ClientPoint(118, 12));
    Post(WM_LBUTTONUP, 0, ClientPoint(118, 12));
    EXPECT_EQ(std::vector<int>{100}, Told()) << "10 up, but not past the maximum, told once";
    EXPECT_EQ(m_track, GetFocus());
    Post(WM_LBUTTONDOWN, MK_LBUTTON, ClientPoint(118, 12));
    EXPECT_EQ(std::vector<int>{}, Told()) << "at the maximum nothing moves";
    Post(WM_LBUTTONDOWN, MK_LBUTTON, ClientPoint(20, 12));
    EXPECT_EQ(std::vector<int>{90}, Told());
    Post(WM_LBUTTONDOWN, MK_LBUTTON, ClientPoint(20, 27));
    EXPECT_EQ(std::vector<int>{80}, Told()) << "below the thumb's rectangle counts as beside it";
    EXPECT_EQ(nullptr, GetCapture()) << "a click beside the thumb does not capture";
}

TEST_F(TrackBarTest, DraggingTheThumbFollowsTheCursor) {
    Code(TBC_SET_POS, 20);  // thumb at x 32
    // x 34 is two pixels right of the thumb's centre but still on it. That offset is not kept
    // during the drag: below, x 62 gives 50, the position under the cursor, and not 48.
    Post(WM_LBUTTONDOWN, MK_LBUTTON, ClientPoint(34, 12));
    EXPECT_EQ(m_track, GetCapture()) << "a press on the thumb captures the mouse";
    EXPECT_EQ(std::vector<int>{}, Told()) << "and moves nothing yet";
    RECT window;
    GetWindowRect(m_track, &window);
    // The cursor stays over the host: over other windows, other processes of the
    // display would report its moves too.
    struct Move {
        int x;  // relative to the window rectangle
        int position;
    } moves[] = {{62, 50}, {63, 51}, {112, 100}, {180, 100}, {-8, 0}, {12, 0}, {13, 1}};
    std::vector<int> expected;
    // Holds the position before each move, so that a move without a change expects no
    // notification: 180 after 112 and 12 after -8 add nothing, and the seven moves leave 50, 51,
    // 100, 0 and 1.
    int last = 20;
    for (const Move& m : moves) {
        PlaceCursor(window.left + m.x, window.top + 12);
        // The cursor and the message name the same place, so the test holds whichever of them the
        // control reads. If the system reports the move as well, the thumb is already there and no
        // second notification follows.
        Post(WM_MOUSEMOVE, MK_LBUTTON, ClientPoint(m.x, 12));
        EXPECT_EQ(m.position, Position()) << "cursor at " << m.x;
        if (m.position != last) expected.push_back(m.position);
        last = m.position;
    }
    EXPECT_EQ(expected, Told()) << "one notification for each change";
    Post(WM_MOUSEMOVE, 0, ClientPoint(62, 12));
    EXPECT_EQ(1, Position()) << "without the button the thumb stays";
    Post(WM_LBUTTONUP, 0, ClientPoint(62, 12));
    EXPECT_EQ(nullptr, GetCapture());
    PlaceCursor(window.left + 62, window.top + 12);
    Post(WM_MOUSEMOVE, MK_LBUTTON, ClientPoint(62, 12));
    EXPECT_EQ(1, Position()) << "after the release a move drags nothing";
}

TEST_F(TrackBarTest, DragWithRealMouseInput) {
    Code(TBC_SET_POS, 50);  // thumb at x 62
    // Injected input takes screen coordinates and reaches the window through the system, so unlike
    // the posted messages it depends on the real cursor and the real button. x 62 is the thumb's
    // centre, and 20 pixels further is position 70.
    const POINT start = ScreenOf(62, 12);
    SendMouseMove(start.x, start.y);
    PumpFor(50);
    SendMouseButton(true);
    PumpFor(50);
    const POINT to = ScreenOf(82, 12);
    SendMouseMove(to.x, to.y);
    PumpFor(50);
    EXPECT_EQ(70, Position());
    SendMouseButton(false);
    PumpFor(50);
    EXPECT_EQ(nullptr, GetCapture());
    EXPECT_EQ(std::vector<int>{70}, Told());
    EXPECT_EQ(m_track, GetFocus());
}

TEST_F(TrackBarTest, PageHomeAndEndKeys) {
    struct Case {
        UINT key;
        int from, to;
        const char* label;
    } cases[] = {
        {VK_NEXT, 50, 60, "Page Down: a line up"},
        {VK_PRIOR, 50, 40, "Page Up: a line down"},
        {VK_END, 50, 100, "End"},
        {VK_HOME, 50, 0, "Home"},
        {VK_NEXT, 95, 100, "Page Down stops at the maximum"},
        {VK_HOME, 0, 0, "Home at 0: nothing"},
    };
    Code(TBC_SET_LINE_SIZE, 10);
    SetFocus(m_track);
    for (const Case& c : cases) {
        Code(TBC_SET_POS, c.from);
        Post(WM_KEYDOWN, c.key, 1);
        // As Windows sends it, a release carries bit 30, the key was down, and bit 31, it is going
        // up.
        Post(WM_KEYUP, c.key, 1 | (1u << 30) | (1u << 31));
        EXPECT_EQ(c.to, Position()) << c.label;
        const std::vector<int> expected = c.to == c.from ? std::vector<int>{} : std::vector<int>{c.to};
        EXPECT_EQ(expected, Told()) << c.label;
    }
}

TEST_F(TrackBarTest, HeldArrowStepsOnThePressThenEveryHundredMilliseconds) {
    SetFocus(m_track);
    Code(TBC_SET_POS, 10);
    Post(WM_KEYDOWN, VK_RIGHT, 1);
    EXPECT_EQ(11, Position()) << "one step on the press";
    // Three timer periods pass without a step, so the press alone has not started the timer.
    PumpFor(300);
    EXPECT_EQ(11, Position()) << "no repeat before the first auto-repeat";
    Post(WM_KEYDOWN, VK_RIGHT, 1 | kRepeatFlag);
    // 550 ms hold five periods, which lead from 11 to 16. The limits of 13 and 17 leave room on
    // both sides, because WM_TIMER has a low priority in the queue and may come late.
    PumpFor(550);
    const int held = Position();
    EXPECT_GE(held, 13) << "the timer steps while the key is held";
    EXPECT_LE(held, 17);
    Post(WM_KEYUP, VK_RIGHT, 1 | (1u << 30) | (1u << 31));
    // Read again after the release, since a tick may have come between the reading of held and the
    // key-up.
    const int released = Position();
    PumpFor(300);
    EXPECT_EQ(released, Position()) << "the release stops the timer";
    const std::vector<int> told = Told();
    ASSERT_FALSE(told.empty());
    // Steps of one from 10 to released make as many notifications as the distance; TBC_SET_POS
    // tells nothing and adds none.
    EXPECT_EQ(released - 10, static_cast<int>(told.size())) << "one notification per step";
    EXPECT_EQ(released, told.back());

    Post(WM_KEYDOWN, VK_LEFT, 1);
    EXPECT_EQ(released - 1, Position()) << "Left steps down";
    Post(WM_KEYUP, VK_LEFT, 1 | (1u << 30) | (1u << 31));
}

TEST_F(TrackBarTest, LosingTheFocusStopsTheRepeat) {
    SetFocus(m_track);
    Code(TBC_SET_POS, 10);
    Post(WM_KEYDOWN, VK_RIGHT, 1);
    // This auto-repeat starts the timer. No release is posted to the track bar, because a real one
    // would go to the window that has the focus by then; losing the focus has to end the repeat by
    // itself.
    Post(WM_KEYDOWN, VK_RIGHT, 1 | kRepeatFlag);
    SetFocus(m_host.Get());  // the parent itself: not a sibling, the focus goes
    PumpMessages();
    EXPECT_EQ(m_host.Get(), GetFocus());
    const int stopped = Position();
    PumpFor(300);
    EXPECT_EQ(stopped, Position());
}

TEST_F(TrackBarTest, DestroyingTheWindowReleasesTheCapture) {
    // At position 0 the thumb's centre is at x 12, so this press captures the mouse, and no
    // release comes before the window is destroyed.
    Post(WM_LBUTTONDOWN, MK_LBUTTON, ClientPoint(12, 12));
    ASSERT_EQ(m_track, GetCapture());
    DestroyWindow(m_track);
    EXPECT_EQ(nullptr, GetCapture());
}

TEST_F(TrackBarTest, PaintsChannelTicksThumbAndFocus) {
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
    const COLORREF highlight = GetSysColor(COLOR_BTNHIGHLIGHT);
    Code(TBC_SHOW_ALL_TICKS, 1);
    Code(TBC_SET_TICK_FREQUENCY, 10);
    Code(TBC_SET_MARK, 35);
    Code(TBC_SET_POS, 50);
    SetFocus(m_host.Get());
    PaintNow(m_track);
    CClientPixels pixels(m_track);
    EXPECT_EQ(text, pixels.At(30, 10)) << "the channel's centre line";
    EXPECT_EQ(highlight, pixels.At(62, 2)) << "the thumb's top at x 62";
    EXPECT_EQ(face, pixels.At(32, 2)) << "no thumb at its old place";
    // Row 25 is crossed by short and long ticks, row 27 by the long ones alone. x 22 is position
    // 10 and x 17 position 5. The mark at 35 is no multiple of 10, so the tick at 12 + 35 = 47
    // comes from the mark.
    EXPECT_EQ(text, pixels.At(22, 25)) << "a tick every 10 positions";
    EXPECT_EQ(face, pixels.At(22, 27)) << "3 pixels long";
    EXPECT_EQ(face, pixels.At(17, 25)) << "none between";
    EXPECT_EQ(text, pixels.At(12, 27)) << "the ends are 4 pixels long";
    EXPECT_EQ(text, pixels.At(112, 27));
    EXPECT_EQ(text, pixels.At(47, 27)) << "and so is the mark";
    EXPECT_EQ(0, pixels.CountNot(face, RECT{0, 0, kWidth, 1})) << "no focus rectangle without the focus";
    // The rectangle lies inside the thumb, clear of its highlighted top, so highlight pixels found
    // in it belong to the checker pattern. It is 7 by 13 pixels, and more than 20 of them are
    // enough below to tell a checkered thumb from a plain one.
    EXPECT_EQ(0, pixels.CountInside(highlight, RECT{59, 4, 66, 17})) << "an enabled thumb is plain";

    SetFocus(m_track);
    PaintNow(m_track);
    EXPECT_GT(CClientPixels(m_track).CountNot(face, RECT{0, 0, kWidth, 1}), 10) << "the focus rectangle";

    // No PaintNow follows, unlike above: the change of state has to redraw the thumb.
    EnableWindow(m_track, FALSE);
    EXPECT_GT(CClientPixels(m_track).CountInside(highlight, RECT{59, 4, 66, 17}), 20)
        << "a disabled thumb is checkered";
}

// A move redraws the strip between the old and the new thumb before the message
// returns: nothing is pumped between the key and the reading.
TEST_F(TrackBarTest, AMoveRedrawsTheThumbAtOnce) {
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const COLORREF highlight = GetSysColor(COLOR_BTNHIGHLIGHT);
    SetFocus(m_track);  // the click below then finds the focus where it goes
    Code(TBC_SET_POS, 50);
    PaintNow(m_track);
    ASSERT_EQ(highlight, CClientPixels(m_track).At(62, 2)) << "the thumb's top at x 62";
    // The cases run on from one another, through the positions 100, 0, 1 and 2. The line size is
    // still its initial 1, so the click at x 80, right of the thumb at 13, moves it one position
    // to x 14.
    struct Case {
        const char* label;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        int x;  // the thumb's centre afterwards
    } cases[] = {
        {"End", WM_KEYDOWN, VK_END, 1, 112},
        {"Home", WM_KEYDOWN, VK_HOME, 1, 12},
        {"code 7, a step up", WM_USER, TBC_STEP, 1, 13},
        {"a click beside the thumb", WM_LBUTTONDOWN, MK_LBUTTON, ClientPoint(80, 12), 14},
    };
    int old = 62;
    for (const Case& c : cases) {
        SendMessageA(m_track, c.message, c.wParam, c.lParam);
        const CClientPixels pixels(m_track);
        EXPECT_EQ(highlight, pixels.At(c.x, 2)) << c.label << ": the thumb at its new place";
        // The thumb reaches 5 pixels to each side, so after a move of one pixel, as from 12 to 13,
        // it still covers its old centre. The old place can be checked for the face colour only
        // after a longer move.
        if (std::abs(c.x - old) > 10) {
            EXPECT_EQ(face, pixels.At(old, 2)) << c.label << ": gone from the old one";
        }
        old = c.x;
    }
    EXPECT_EQ((std::vector<int>{100, 0, 1, 2}), Told());
}

TEST_F(TrackBarTest, APressedThumbIsCheckeredUntilTheRelease) {
    const COLORREF highlight = GetSysColor(COLOR_BTNHIGHLIGHT);
    const RECT body = {59, 4, 66, 17};
    Code(TBC_SET_POS, 50);  // thumb at x 62
    PaintNow(m_track);
    EXPECT_EQ(0, CClientPixels(m_track).CountInside(highlight, body));
    Post(WM_LBUTTONDOWN, MK_LBUTTON, ClientPoint(62, 12));
    ASSERT_EQ(m_track, GetCapture());
    EXPECT_GT(CClientPixels(m_track).CountInside(highlight, body), 20) << "held: checkered";
    Post(WM_LBUTTONUP, 0, ClientPoint(62, 12));
    EXPECT_EQ(0, CClientPixels(m_track).CountInside(highlight, body)) << "released: plain again";
    EXPECT_EQ(std::vector<int>{}, Told()) << "a press and release on the thumb moves nothing";
}

// A track of 10 pixels (34 wide, less the margins 14 and 10): the channel runs
// from x 7 to 34 - 7 = 27, and one pixel less when the positions leave a single
// pixel over (0..3: 3 pixels each, 1 left).
TEST_F(TrackBarTest, ChannelIsOnePixelShorterForARemainderOfOne) {
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const COLORREF highlight = GetSysColor(COLOR_BTNHIGHLIGHT);
    // x 140 is clear of the fixture's track bar, which ends at 134, so neither window covers the
    // other.
    const HWND narrow = m_host.AddControl(kTrackBarClassName, TestModule(), 140, 10, 34, kHeight);
    ASSERT_NE(nullptr, narrow);
    struct Case {
        int maximum;
        int end;  // x of the channel's right edge
    } cases[] = {{3, 26}, {5, 27}, {10, 27}};
    // 0..5 takes 2 pixels for each position and 0..10 takes one, and both fill the 10 pixels; 0..3
    // takes 9 and gets the shorter channel. Checking the pixel after the edge as well pins the end
    // exactly.
    for (const Case& c : cases) {
        SendMessageA(narrow, WM_USER, TBC_SET_RANGE, MAKELPARAM(0, c.maximum));
        PaintNow(narrow);
        const CClientPixels pixels(narrow);
        EXPECT_EQ(highlight, pixels.At(c.end, 10)) << "0.." << c.maximum;
        EXPECT_EQ(face, pixels.At(c.end + 1, 10)) << "0.." << c.maximum;
    }
    // TearDown destroys m_track alone; with this window left, the class could not be unregistered
    // there.
    DestroyWindow(narrow);
}

TEST_F(TrackBarTest, GdiObjectsStayFlatWhileTheThumbMoves) {
    Code(TBC_SHOW_ALL_TICKS, 1);
    const int before = GdiObjectCount();
    ASSERT_GE(before, 0) << "the GDI objects of the process cannot be counted here";
    Post(WM_LBUTTONDOWN, MK_LBUTTON, ClientPoint(12, 12));
    RECT window;
    GetWindowRect(m_track, &window);
    for (int i = 0; i < 300; ++i) {
        // 7 and 100 have no common factor, so each hundred rounds visit every x from 12 to 111
        // once, in jumps of 7 or 93 pixels. Over 300 rounds even one object lost per repaint would
        // stand out in the count.
        PlaceCursor(window.left + 12 + (i * 7) % 100, window.top + 12);
        Post(WM_MOUSEMOVE, MK_LBUTTON, ClientPoint(0, 0));
        // Rounds 0, 100 and 200 disable the control and rounds 50, 150 and 250 enable it, so the
        // run covers the drawing of both states.
        if (i % 50 == 0) EnableWindow(m_track, i % 100 == 0 ? FALSE : TRUE);
    }
    Post(WM_LBUTTONUP, 0, 0);
    EnableWindow(m_track, TRUE);
    EXPECT_EQ(before, GdiObjectCount());
}

// The track bars of a dialog: the dialog's own arrow-key navigation would take
// the focus away; the thread's message-filter hook hands the key over first.
class TrackBarDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterControlClasses(TestModule());
        // Static because DialogProc gets no object to write to; it therefore outlives a single
        // test and has to be emptied for each.
        s_told.clear();
        m_dialog = CreateDialogParamA(TestModule(), MAKEINTRESOURCEA(IDD_TRACK_DIALOG), nullptr, &DialogProc, 0);
        ASSERT_NE(nullptr, m_dialog);
        SetWindowPos(m_dialog, HWND_TOPMOST, kHostX, kHostY + 100, 0, 0, SWP_NOSIZE);
        m_first = GetDlgItem(m_dialog, IDC_TRACK_FIRST);
        m_second = GetDlgItem(m_dialog, IDC_TRACK_SECOND);
        for (HWND track : {m_first, m_second}) SendMessageA(track, WM_USER, TBC_SET_RANGE, MAKELPARAM(0, 100));
        PumpDialogMessages(m_dialog);
    }
    void TearDown() override {
        // m_dialog is still null if the dialog could not be created. The windows have to be gone
        // before their classes are unregistered.
        if (m_dialog) DestroyWindow(m_dialog);
        PumpMessages();
        UnregisterControlClasses(TestModule());
    }
    static INT_PTR CALLBACK DialogProc(HWND, UINT message, WPARAM, LPARAM lParam) {
        if (message == WM_HSCROLL) s_told.push_back(LOWORD(lParam));
        return message == WM_INITDIALOG;
    }
    // A key pressed and released on the focused control, through the dialog's loop.
    void Key(UINT key) {
        // Read once, so press and release go to the same window even when the press moves the
        // focus on, as Tab does.
        const HWND focus = GetFocus();
        PostMessageA(focus, WM_KEYDOWN, key, 1);
        PostMessageA(focus, WM_KEYUP, key, 1 | (1u << 30) | (1u << 31));
        PumpDialogMessages(m_dialog);
    }
    int Position(HWND track) { return static_cast<int>(SendMessageA(track, WM_USER, TBC_GET_POS, 0)); }

    static std::vector<int> s_told;
    HWND m_dialog = nullptr;
    HWND m_first = nullptr;
    HWND m_second = nullptr;
};
std::vector<int> TrackBarDialogTest::s_told;

TEST_F(TrackBarDialogTest, ArrowKeysMoveTheFocusedTrackBarOnceAndKeepTheFocus) {
    // The dialog really navigates with the arrows: two buttons of one group.
    SetFocus(GetDlgItem(m_dialog, IDC_BUTTON_FIRST));
    // Without this check the rest would prove little: the track bar would also keep the focus if
    // the loop did not navigate at all.
    Key(VK_RIGHT);
    ASSERT_EQ(GetDlgItem(m_dialog, IDC_BUTTON_SECOND), GetFocus()) << "the arrow moved a button's focus on";

    SetFocus(m_first);
    struct Case {
        UINT key;
        int position;
    } cases[] = {{VK_RIGHT, 1}, {VK_RIGHT, 2}, {VK_DOWN, 3}, {VK_LEFT, 2}, {VK_UP, 1}};
    // The positions build on one another from 0. Both track bars have a hook on this thread, so a
    // key handled once by each hook would move the thumb by two.
    for (const Case& c : cases) {
        Key(c.key);
        EXPECT_EQ(c.position, Position(m_first)) << "key " << c.key << ": one step, though two hooks are installed";
        EXPECT_EQ(m_first, GetFocus()) << "key " << c.key;
    }
    EXPECT_EQ((std::vector<int>{1, 2, 3, 2, 1}), s_told);
    EXPECT_EQ(0, Position(m_second));

    Key(VK_END);
    EXPECT_EQ(100, Position(m_first)) << "other keys come through the dialog as they are";
    Key(VK_TAB);
    EXPECT_EQ(m_second, GetFocus()) << "Tab still leaves the track bar";
}

// A filter hook of the test, installed before any track bar, sits last in the
// thread's chain and sees what the track bars' hooks pass on.
std::vector<std::pair<int, WPARAM>> g_seen;
LRESULT CALLBACK RecordingFilter(int code, WPARAM wParam, LPARAM lParam) {
    const MSG* msg = reinterpret_cast<const MSG*>(lParam);
    // Negative codes are recorded too, although hook procedures by custom just pass them on: the
    // -1 is what the test looks for.
    if (msg && msg->message == WM_KEYDOWN) g_seen.push_back({code, msg->wParam});
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST(TrackBarHookTest, LeftAndUpGoOnWithCodeMinusOneAndTheHooksGoWithTheWindows) {
    RegisterControlClasses(TestModule());
    const HHOOK recorder = SetWindowsHookExA(WH_MSGFILTER, RecordingFilter, nullptr, GetCurrentThreadId());
    ASSERT_NE(nullptr, recorder);
    auto press = [](HWND dialog, HWND target, UINT key) {
        SetFocus(target);
        PostMessageA(target, WM_KEYDOWN, key, 1);
        PumpDialogMessages(dialog);
    };

    HWND dialog = CreateDialogParamA(TestModule(), MAKEINTRESOURCEA(IDD_TRACK_DIALOG), nullptr, nullptr, 0);
    ASSERT_NE(nullptr, dialog);
    const HWND track = GetDlgItem(dialog, IDC_TRACK_FIRST);
    g_seen.clear();
    for (UINT key : {VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN}) press(dialog, track, key);
    // Left and Up reach the recorder with -1 in place of MSGF_DIALOGBOX, while Right and Down
    // arrive with the dialog's code. In the plain dialog below, Left keeps MSGF_DIALOGBOX, which
    // shows that the -1 came from the track bars' hooks and that they are gone by then.
    const std::vector<std::pair<int, WPARAM>> withTrackBars = {
        {-1, VK_LEFT}, {-1, VK_UP}, {MSGF_DIALOGBOX, VK_RIGHT}, {MSGF_DIALOGBOX, VK_DOWN}};
    EXPECT_EQ(withTrackBars, g_seen);
    DestroyWindow(dialog);
    PumpMessages();

    dialog = CreateDialogParamA(TestModule(), MAKEINTRESOURCEA(IDD_PLAIN_DIALOG), nullptr, nullptr, 0);
    ASSERT_NE(nullptr, dialog);
    g_seen.clear();
    press(dialog, GetDlgItem(dialog, IDC_BUTTON_FIRST), VK_LEFT);
    const std::vector<std::pair<int, WPARAM>> afterwards = {{MSGF_DIALOGBOX, VK_LEFT}};
    EXPECT_EQ(afterwards, g_seen) << "no track bar hook is left in the chain";
    DestroyWindow(dialog);
    UnhookWindowsHookEx(recorder);
    PumpMessages();
    UnregisterControlClasses(TestModule());
}

}  // namespace
