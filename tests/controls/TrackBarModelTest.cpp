// The track bar's geometry, moves and key-repeat machine, without a window.
// Large controls (more than 22 pixels high) have margins of 14 and 10 and the
// origin at 12, so a control 24 + W pixels wide has a track of W pixels.
#include <gtest/gtest.h>
#include <vector>
#include "controls/TrackBarModel.h"

namespace {

// Init has to come before SetTrackRange, because the range is spread over the track width that
// Init works out. A negative trackWidth is allowed: -20 gives a control of 4 pixels, narrower than
// its own margins.
TRACKBAR_RECORD Track(int trackWidth, int32_t minimum, int32_t maximum, int height = 30) {
    TRACKBAR_RECORD r;
    InitTrackBarRecord(r, CONTROL_RECT{0, 0, trackWidth + 24, height});
    SetTrackRange(r, minimum, maximum);
    return r;
}

TEST(TrackBarModelTest, GeometrySpreadsTheTrackOverThePositions) {
    struct Case {
        const char* label;
        int trackWidth;
        int32_t range;
        bool compressed;
        // The unit turns round with compressed: pixels per position when it is false, positions
        // per pixel when it is true. So 0..3 on 10 gives 3 pixels to each position, and 0..100 on
        // 50 puts two positions on a pixel, with 99 at 12 + 99 / 2 = 61.
        int step;
        // A nonzero interval n adds one pixel at each n-th position, and 0 adds nothing. For 0..14
        // on 27 the step of 1 leaves 13 pixels; the intervals 2, 3 and 7 hand out 7 + 4 + 2 = 13
        // of them, so position 14 stands at 12 + 14 + 13 = 39.
        int intervals[3];
        // True when one pixel is left that no interval takes. In 0..10 on 24 the step uses 20
        // pixels and the interval 3 more, so the last position stands at 35 and not at 36.
        bool shortened;
        std::vector<std::pair<int32_t, int>> xs;  // position, x
    } cases[] = {
        {"0..100 on 50: two positions a pixel, nothing left",
         50,
         100,
         true,
         2,
         {0, 0, 0},
         false,
         {{0, 12}, {1, 12}, {2, 13}, {99, 61}, {100, 62}}},
        {"0..3 on 10: three pixels each, one left: a shorter channel",
         10,
         3,
         false,
         3,
         {0, 0, 0},
         true,
         {{0, 12}, {1, 15}, {2, 18}, {3, 21}}},
        {"0..7 on 10: three extra pixels, every second position",
         10,
         7,
         false,
         1,
         {2, 0, 0},
         false,
         {{1, 13}, {2, 15}, {3, 16}, {4, 18}, {7, 22}}},
        {"0..10 on 24: three extra pixels, one left", 24, 10, false, 2, {3, 0, 0}, true, {{3, 19}, {10, 35}}},
        {"0..14 on 27: thirteen extra pixels in three intervals",
         27,
         14,
         false,
         1,
         {2, 3, 7},
         false,
         {{1, 13}, {2, 15}, {6, 23}, {7, 25}, {14, 39}}},
        {"0..100 on 137", 137, 100, false, 1, {3, 25, 0}, false, {{100, 149}}},
        {"0..1 on 100", 100, 1, false, 100, {0, 0, 0}, false, {{0, 12}, {1, 112}}},
    };
    for (const Case& c : cases) {
        const TRACKBAR_RECORD r = Track(c.trackWidth, 0, c.range);
        EXPECT_EQ(c.range, r.nRange) << c.label;
        EXPECT_EQ(c.compressed, r.bCompressed != 0) << c.label;
        EXPECT_EQ(c.step, r.nStep) << c.label;
        for (int i = 0; i < 3; ++i) EXPECT_EQ(c.intervals[i], r.anInterval[i]) << c.label << ": interval " << i;
        EXPECT_EQ(c.shortened, r.bShortened != 0) << c.label;
        for (const auto& px : c.xs)
            EXPECT_EQ(px.second, TrackPositionToX(r, px.first)) << c.label << ": position " << px.first;
        // Without a shortened channel the last position ends the track exactly.
        if (!c.shortened) {
            EXPECT_EQ(12 + c.trackWidth, TrackPositionToX(r, c.range)) << c.label;
        }
    }
}

// The heights 22 and 23 lie on either side of the limit between the two shapes. No range is set
// here, so the checks also cover what a fresh record holds, such as a range of 1 and not 0.
TEST(TrackBarModelTest, ShapeFollowsTheHeightAtCreation) {
    TRACKBAR_RECORD small;
    InitTrackBarRecord(small, CONTROL_RECT{0, 0, 100, 22});
    EXPECT_EQ(2, small.nThumbA);
    EXPECT_EQ(3, small.nThumbB);
    EXPECT_EQ(4, small.nThumbC);
    EXPECT_EQ(8, small.nLeftMargin);
    EXPECT_EQ(6, small.nRightMargin);
    EXPECT_EQ(7, small.nOrigin);
    EXPECT_EQ(7, small.nBaselineY);
    EXPECT_EQ(100 - 14, small.nTrackWidth);
    EXPECT_EQ(7, small.nThumbX);

    TRACKBAR_RECORD large;
    InitTrackBarRecord(large, CONTROL_RECT{0, 0, 100, 23});
    EXPECT_EQ(0, large.nThumbA);
    EXPECT_EQ(14, large.nLeftMargin);
    EXPECT_EQ(10, large.nRightMargin);
    EXPECT_EQ(12, large.nOrigin);
    EXPECT_EQ(10, large.nBaselineY);
    EXPECT_EQ(1, large.nRange);
    EXPECT_EQ(1, large.nLineSize);
    EXPECT_EQ(1, large.nTickFrequency);
    EXPECT_EQ(1, large.bEnabled);
}

TEST(TrackBarModelTest, RangesThatCannotBeKeptBecomeZeroToOne) {
    struct Case {
        const char* label;
        int32_t minimum, maximum;
        // The record keeps the distance between the ends, so 10..60 becomes 10 and 50. With equal
        // or reversed ends the given minimum is dropped too: 30..30 becomes 0..1, not 30..31.
        int32_t wantMinimum, wantRange;
    } cases[] = {
        {"10..60", 10, 60, 10, 50},
        {"equal ends", 30, 30, 0, 1},
        {"reversed ends", 60, 10, 0, 1},
        {"beyond 16 bits: the maximum stops at 65535", 0, 70000, 0, 65535},
    };
    for (const Case& c : cases) {
        const TRACKBAR_RECORD r = Track(100, c.minimum, c.maximum);
        EXPECT_EQ(c.wantMinimum, r.nMinimum) << c.label;
        EXPECT_EQ(c.wantRange, r.nRange) << c.label;
    }
    // The same fallback is reached through the maximum alone. 50 over a minimum of 20 is kept as a
    // range of 30; a maximum of 20 would leave a range of 0, so the minimum is given up for 0..1.
    TRACKBAR_RECORD r = Track(100, 20, 80);
    SetTrackMaximum(r, 50);
    EXPECT_EQ(20, r.nMinimum) << "code 8 keeps the minimum";
    EXPECT_EQ(50, TrackUserMaximum(r));
    SetTrackMaximum(r, 20);
    EXPECT_EQ(0, r.nMinimum) << "a maximum at the minimum";
    EXPECT_EQ(1, r.nRange);
}

TEST(TrackBarModelTest, ARangeChangeKeepsThePositionInside) {
    TRACKBAR_RECORD r = Track(100, 0, 100);
    SetTrackUserPosition(r, 90);
    SetTrackRange(r, 0, 40);
    EXPECT_EQ(40, r.nPosition);
    // nThumbX is stored apart from the position, so a new range has to refresh both: 0..40 gives
    // each position more pixels than 0..100 did.
    EXPECT_EQ(TrackPositionToX(r, 40), r.nThumbX);
}

TEST(TrackBarModelTest, UserPositionsAndTheMark) {
    // nPosition counts from the minimum, while the user functions take and return values with the
    // minimum added: 35 in 10..60 is stored as 25. A value outside, on either side, goes to the
    // minimum and not to the nearer end.
    TRACKBAR_RECORD r = Track(100, 10, 60);
    SetTrackUserPosition(r, 35);
    EXPECT_EQ(25, r.nPosition);
    EXPECT_EQ(35, TrackUserPosition(r));
    SetTrackUserPosition(r, 61);
    EXPECT_EQ(0, r.nPosition) << "outside the range: the minimum";
    SetTrackUserPosition(r, 9);
    EXPECT_EQ(0, r.nPosition);
    SetTrackUserPosition(r, 60);
    EXPECT_EQ(50, r.nPosition);

    // The mark counts from the minimum, like nPosition, so 50 is the last one accepted in 10..60.
    // A refused value does not leave the old mark standing but sets nMark to -1; 0 is a real mark.
    EXPECT_TRUE(SetTrackMark(r, 50));
    EXPECT_EQ(50, r.nMark);
    EXPECT_FALSE(SetTrackMark(r, 51));
    EXPECT_EQ(-1, r.nMark);
    EXPECT_TRUE(SetTrackMark(r, 0));
    EXPECT_FALSE(SetTrackMark(r, -1));
}

TEST(TrackBarModelTest, NearestPositionToTheCursor) {
    // 0..10 on 20 pixels: x = 12 + 2p.
    const TRACKBAR_RECORD r = Track(20, 0, 10);
    // A cursor halfway between two positions goes to the higher one, except between 0 and 1, where
    // x 13 gives 0. Cursors off the track give the nearer end.
    struct Case {
        int x;
        int32_t position;
        const char* label;
    } cases[] = {
        {-50, 0, "far left"},
        {12, 0, "on 0"},
        {13, 0, "halfway between 0 and 1 goes to 0"},
        {14, 1, "on 1"},
        {15, 2, "halfway between 1 and 2 goes to 2"},
        {20, 4, "on 4"},
        {21, 5, "halfway between 4 and 5 goes to 5"},
        {32, 10, "on the end"},
        {500, 10, "far right"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.position, TrackNearestPosition(r, c.x)) << c.label;

    // 0..3 on 10 pixels: x = 12, 15, 18, 21.
    const TRACKBAR_RECORD wide = Track(10, 0, 3);
    EXPECT_EQ(0, TrackNearestPosition(wide, 13));
    EXPECT_EQ(1, TrackNearestPosition(wide, 14));
    EXPECT_EQ(3, TrackNearestPosition(wide, 20));
    // Compressed, 0..100 on 50: the first of the positions that share a pixel.
    const TRACKBAR_RECORD compressed = Track(50, 0, 100);
    // x 37 is 25 pixels past the origin, where 50 and 51 both stand.
    EXPECT_EQ(50, TrackNearestPosition(compressed, 37));
}

// The moves share one record, so each starts where the one before ended. A move returns true when
// the position changed: 95 plus a line of 10 stops at 100 and still counts, but a further move
// from 100 does not.
TEST(TrackBarModelTest, MovesStopAtTheEnds) {
    TRACKBAR_RECORD r = Track(100, 0, 100);
    r.nLineSize = 10;
    SetTrackUserPosition(r, 95);
    EXPECT_TRUE(TrackLineMove(r, TrackDirection::Up));
    EXPECT_EQ(100, r.nPosition) << "a line move stops at the maximum";
    EXPECT_EQ(95, r.nPrevPosition);
    EXPECT_FALSE(TrackLineMove(r, TrackDirection::Up)) << "already at the end";
    EXPECT_FALSE(TrackSingleStep(r, TrackDirection::Up));
    EXPECT_FALSE(TrackJump(r, TrackDirection::Up));
    EXPECT_TRUE(TrackLineMove(r, TrackDirection::Down));
    EXPECT_EQ(90, r.nPosition);
    // A single step ignores nLineSize, which is still 10 here.
    EXPECT_TRUE(TrackSingleStep(r, TrackDirection::Down));
    EXPECT_EQ(89, r.nPosition);
    EXPECT_TRUE(TrackJump(r, TrackDirection::Down));
    EXPECT_EQ(0, r.nPosition);
    EXPECT_EQ(12, r.nThumbX);
    EXPECT_TRUE(TrackDragTo(r, 62));
    EXPECT_EQ(50, r.nPosition);
    EXPECT_FALSE(TrackDragTo(r, 62)) << "the same place again";
    // From 50, the sum with 0x7FFFFFFF does not fit in int32_t; the move still has to end at the
    // maximum and not at a wrapped, negative value.
    r.nLineSize = 0x7FFFFFFF;
    EXPECT_TRUE(TrackLineMove(r, TrackDirection::Up)) << "a huge line size does not wrap round";
    EXPECT_EQ(100, r.nPosition);
}

TEST(TrackBarModelTest, ANarrowControlKeepsEveryPositionAtTheOrigin) {
    // The control is narrower than its margins. With no track to spread over, x has to stay at the
    // origin and not run to the left, and the way back from x must still give a position.
    const TRACKBAR_RECORD r = Track(-20, 0, 100);
    for (int32_t p : {0, 50, 100}) EXPECT_EQ(12, TrackPositionToX(r, p)) << p;
    EXPECT_EQ(0, TrackNearestPosition(r, 12));
}

TEST(TrackBarModelTest, ThumbAndRedrawRectangles) {
    TRACKBAR_RECORD r = Track(100, 0, 100);
    SetTrackUserPosition(r, 40);  // x 52
    // The thumb reaches 5 pixels to each side of x 52 and from y 2 to 22, edges included; 46, 58
    // and 23 are the first pixels outside.
    EXPECT_TRUE(TrackThumbHit(r, 47, 2));
    EXPECT_TRUE(TrackThumbHit(r, 57, 22));
    EXPECT_FALSE(TrackThumbHit(r, 46, 12));
    EXPECT_FALSE(TrackThumbHit(r, 58, 12));
    EXPECT_FALSE(TrackThumbHit(r, 52, 23));
    ASSERT_TRUE(TrackSingleStep(r, TrackDirection::Up));  // 40 -> 41, x 52 -> 53
    // Asked for after the move, since it takes in both the old x and the new one. The 8 pixels on
    // each side are wider than the thumb's own 5.
    const CONTROL_RECT area = TrackMoveRedrawRect(r);
    EXPECT_EQ(52 - 8, area.left);
    EXPECT_EQ(53 + 8 + 1, area.right);
    EXPECT_EQ(1, area.top);
    EXPECT_EQ(24, area.bottom);
}

// The arrow keys' repeat machine, as a table of key events.
constexpr int32_t kLeft = 0x25, kUp = 0x26, kRight = 0x27, kDown = 0x28, kShift = 0x10;
// One event and what the record must hold after it. For a release the repeat field is not used,
// since TrackArrowKeyUp takes no such flag.
struct KEY {
    bool down;
    int32_t key;
    bool repeat;
    // What must follow:
    int step;  // -1, 0 or +1
    // Orders given by this one event, not the timer's state: a second auto-repeat expects
    // startTimer false although the timer is running.
    bool startTimer, stopTimer;
    int32_t state;
    int repeatStep;  // the timer's direction afterwards, 0 none
    bool held;
};

// A press steps at once; the first auto-repeat starts the timer without a step, and later ones ask
// for nothing. Another arrow pressed during the repeat turns the running timer's direction, again
// without a step or a new start. Releasing the first arrow then leaves the timer running;
// releasing the second stops it even with the first still down.
TEST(TrackBarModelTest, ArrowKeyRepeatMachine) {
    struct Case {
        const char* label;
        std::vector<KEY> keys;
    } cases[] = {
        {"press and release",
         {{true, kRight, false, +1, false, false, kKeyPressed, 0, true},
          {false, kRight, false, 0, false, false, kKeyIdle, 0, false}}},
        {"hold: the first auto-repeat starts the timer, the release stops it",
         {{true, kRight, false, +1, false, false, kKeyPressed, 0, true},
          {true, kRight, true, 0, true, false, kKeyRepeating, +1, true},
          {true, kRight, true, 0, false, false, kKeyRepeating, +1, true},
          {false, kRight, false, 0, false, true, kKeyIdle, 0, false}}},
        {"Left and Up step down",
         {{true, kLeft, false, -1, false, false, kKeyPressed, 0, true},
          {false, kLeft, false, 0, false, false, kKeyIdle, 0, false},
          {true, kUp, false, -1, false, false, kKeyPressed, 0, true},
          {true, kUp, true, 0, true, false, kKeyRepeating, -1, true}}},
        {"an auto-repeat without its press is ignored; its release lets go",
         {{true, kDown, true, 0, false, false, kKeyIdle, 0, true},
          {false, kDown, false, 0, false, false, kKeyIdle, 0, false}}},
        {"another arrow while repeating takes the repeat over",
         {{true, kRight, false, +1, false, false, kKeyPressed, 0, true},
          {true, kRight, true, 0, true, false, kKeyRepeating, +1, true},
          {true, kLeft, false, 0, false, false, kKeySwitched, -1, true},
          {false, kRight, false, 0, false, false, kKeyRepeating, -1, true},
          {false, kLeft, false, 0, false, true, kKeyIdle, 0, false}}},
        {"releasing the second arrow first stops the repeat",
         {{true, kRight, false, +1, false, false, kKeyPressed, 0, true},
          {true, kRight, true, 0, true, false, kKeyRepeating, +1, true},
          {true, kUp, false, 0, false, false, kKeySwitched, -1, true},
          {false, kUp, false, 0, false, true, kKeyIdle, 0, false}}},
        {"other keys leave the machine alone",
         {{true, kRight, false, +1, false, false, kKeyPressed, 0, true},
          {true, kShift, false, 0, false, false, kKeyPressed, 0, true},
          {false, kShift, false, 0, false, false, kKeyPressed, 0, true}}},
    };
    for (const Case& c : cases) {
        TRACKBAR_RECORD r = Track(100, 0, 100);
        int index = 0;
        for (const KEY& k : c.keys) {
            const TRACK_KEY_ACTION a = k.down ? TrackArrowKeyDown(r, k.key, k.repeat) : TrackArrowKeyUp(r, k.key);
            // stepDirection counts only when bStep is set, just as direction below counts only
            // when TrackRepeatDirection returns true; otherwise the step is 0.
            const int step = a.bStep ? (a.stepDirection == TrackDirection::Up ? 1 : -1) : 0;
            EXPECT_EQ(k.step, step) << c.label << ", event " << index;
            EXPECT_EQ(k.startTimer, a.bStartTimer) << c.label << ", event " << index;
            EXPECT_EQ(k.stopTimer, a.bStopTimer) << c.label << ", event " << index;
            EXPECT_EQ(k.state, r.nRepeatState) << c.label << ", event " << index;
            TrackDirection direction;
            const int repeatStep = TrackRepeatDirection(r, direction) ? (direction == TrackDirection::Up ? 1 : -1) : 0;
            EXPECT_EQ(k.repeatStep, repeatStep) << c.label << ", event " << index;
            EXPECT_EQ(k.held, r.bKeyboardHeld != 0) << c.label << ", event " << index;
            ++index;
        }
    }
}

}  // namespace
