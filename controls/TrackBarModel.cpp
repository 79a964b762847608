/*
 * Computes where the thumb stands and what an arrow key does, without any window call; the caller
 * paints, runs the timer and notifies the parent. Positions are stored from 0 to nRange, a user
 * position having nMinimum taken off. RecomputeTrackGeometry turns range and track width into a
 * step and up to three intervals, from which TrackPositionToX gets a pixel and
 * TrackNearestPosition finds the way back. The key functions keep the repeat state and return the
 * step or timer action to carry out.
 */
#include "controls/TrackBarModel.h"
#include "controls/ControlCodes.h"
#include <cstring>

namespace {

// Virtual-key codes of the arrow keys.
constexpr int32_t kKeyLeft = 0x25;
constexpr int32_t kKeyUp = 0x26;
constexpr int32_t kKeyRight = 0x27;
constexpr int32_t kKeyDown = 0x28;

// Geometry by client height.
//   thumb a, b, c; left margin, right margin, origin
struct TRACK_SHAPE {
    int32_t a, b, c;
    int32_t leftMargin, rightMargin, origin;
};
// Gives a thumb 5 pixels to either side of its centre, from y 2 to 23; the small shape gives 3
// pixels and y 2 to 16. The top stays at 2 because b cancels out against the baseline.
const TRACK_SHAPE kLargeShape = {0, 0, 0, 14, 10, 12};
const TRACK_SHAPE kSmallShape = {2, 3, 4, 8, 6, 7};
constexpr int32_t kBaselineTop = 10;  // the baseline is this minus b

// Takes 64 bits so that a position plus a large line size is clamped instead of wrapping.
int32_t ClampPosition(const TRACKBAR_RECORD& r, long long p) {
    if (p < 0) return 0;
    if (p > r.nRange) return r.nRange;
    return static_cast<int32_t>(p);
}

// How many of the positions 1..p get an extra pixel.
int32_t ExtraPixels(const TRACKBAR_RECORD& r, int32_t p) {
    int32_t extra = 0;
    for (int32_t d : r.anInterval) {
        // The intervals are filled from the front, so the first 0 ends the list. With {3, 0, 0}
        // position 7 has 7 / 3 = 2 extra pixels.
        if (d <= 0) break;
        extra += p / d;
    }
    return extra;
}

bool MoveTo(TRACKBAR_RECORD& r, long long target) {
    const int32_t position = ClampPosition(r, target);
    // False keeps the caller from redrawing and notifying. Otherwise nPrevPosition keeps the old
    // place, which the redraw has to cover.
    if (position == r.nPosition) return false;
    r.nPrevPosition = r.nPosition;
    r.nPosition = position;
    r.nThumbX = TrackPositionToX(r, position);
    return true;
}

// A range that is empty or reversed becomes 0..1; user positions go out in 16
// bits, so no maximum goes beyond them.
void SetRangeChecked(TRACKBAR_RECORD& r, long long minimum, long long maximum) {
    if (maximum > kTrackBarMaxUserPosition) maximum = kTrackBarMaxUserPosition;
    if (maximum <= minimum) {
        r.nMinimum = 0;
        r.nRange = 1;
    } else {
        r.nMinimum = static_cast<int32_t>(minimum);
        r.nRange = static_cast<int32_t>(maximum - minimum);
    }
    // The stored position is kept, not the user position: stored 20 in a range 0..50 stands for 30
    // once the range is 10..60.
    r.nPosition = ClampPosition(r, r.nPosition);
    r.nPrevPosition = ClampPosition(r, r.nPrevPosition);
    if (r.nMark > r.nRange) r.nMark = -1;
    RecomputeTrackGeometry(r);
}

}  // namespace

void InitTrackBarRecord(TRACKBAR_RECORD& r, const CONTROL_RECT& client) {
    std::memset(&r, 0, sizeof r);
    r.rcClient = client;
    const TRACK_SHAPE& shape = client.bottom - client.top > kTrackBarSmallHeight ? kLargeShape : kSmallShape;
    r.nThumbA = shape.a;
    r.nThumbB = shape.b;
    r.nThumbC = shape.c;
    r.nLeftMargin = shape.leftMargin;
    r.nRightMargin = shape.rightMargin;
    r.nOrigin = shape.origin;
    r.nBaselineY = kBaselineTop - shape.b;
    r.nRange = 1;
    r.nLineSize = 1;
    r.nTickFrequency = 1;
    r.bEnabled = 1;
    r.nTrackWidth = (client.right - client.left) - r.nLeftMargin - r.nRightMargin;
    RecomputeTrackGeometry(r);
}

// Fits positions 0..N on W pixels. With W = 176 and N = 50 the step is 3 and 26 pixels are left
// over; every 2nd position gets one more, which uses 25, and the last pixel only sets bShortened.
// Position 50 then lies 50 * 3 + 25 = 175 from the origin.
void RecomputeTrackGeometry(TRACKBAR_RECORD& r) {
    const int32_t N = r.nRange > 0 ? r.nRange : 1;
    // A control narrower than its margins has no track: every position at the origin.
    const int32_t W = r.nTrackWidth > 0 ? r.nTrackWidth : 0;
    r.anInterval[0] = r.anInterval[1] = r.anInterval[2] = 0;
    r.bShortened = 0;
    int32_t rest;
    if (W < N) {
        r.bCompressed = 1;
        // With W = 100 and N = 250 this is 250 / 101 + 1 = 3 positions to a pixel. They take 250 /
        // 3 = 83 pixels, and the other 17 go to every 14th position.
        r.nStep = N / (W + 1) + 1;  // the smallest k with N / k <= W
        rest = W - N / r.nStep;
    } else {
        r.bCompressed = 0;
        r.nStep = W / N;
        rest = W % N;
    }
    // Spread the pixels left over: every d-th position gets one more.
    for (int32_t& interval : r.anInterval) {
        if (rest <= 0) break;
        if (rest == 1) {
            interval = 0;
            r.bShortened = 1;
            break;
        }
        // The smallest d >= N / rest with N / d <= rest.
        int32_t d = N / rest;
        // N / rest alone can be too small: for N = 50 and rest = 26 it is 1, which would hand out
        // 50 pixels, while 50 / 27 + 1 = 2 hands out 25.
        const int32_t least = N / (rest + 1) + 1;
        if (d < least) d = least;
        interval = d;
        if (N / d < rest) {
            rest -= N / d;
        } else {
            break;
        }
    }
    r.nPosition = ClampPosition(r, r.nPosition);
    r.nThumbX = TrackPositionToX(r, r.nPosition);
}

// With step 3, one interval of 2, origin 12 and a client starting at 0, position 10 is at 12 + 10
// / 2 + 10 * 3 = 47. On a compressed track neighbouring positions can share a pixel.
int TrackPositionToX(const TRACKBAR_RECORD& r, int32_t p) {
    p = ClampPosition(r, p);
    const int32_t base = r.rcClient.left + r.nOrigin + ExtraPixels(r, p);
    if (r.bCompressed) return base + (r.nStep > 0 ? p / r.nStep : 0);
    return base + p * r.nStep;
}

int32_t TrackNearestPosition(const TRACKBAR_RECORD& r, int x) {
    if (x <= TrackPositionToX(r, 0)) return 0;
    if (x >= TrackPositionToX(r, r.nRange)) return r.nRange;
    // x grows with the position: the first position whose x is not less than
    // the cursor, by bisection.
    int32_t low = 0, high = r.nRange;
    while (low < high) {
        const int32_t mid = low + (high - low) / 2;
        if (TrackPositionToX(r, mid) < x)
            low = mid + 1;
        else
            high = mid;
    }
    // At least 1, because an x at or before position 0 has already returned, so p - 1 is a real
    // position.
    const int32_t p = low;
    const int below = x - TrackPositionToX(r, p - 1);
    const int above = TrackPositionToX(r, p) - x;
    if (below < above) return p - 1;
    if (above < below) return p;
    // Halfway: the found position, except that the step next to 0 goes to 0.
    return p - 1 == 0 ? 0 : p;
}

void SetTrackRange(TRACKBAR_RECORD& r, int32_t minimum, int32_t maximum) { SetRangeChecked(r, minimum, maximum); }

void SetTrackMaximum(TRACKBAR_RECORD& r, int32_t maximum) { SetRangeChecked(r, r.nMinimum, maximum); }

void SetTrackUserPosition(TRACKBAR_RECORD& r, int32_t position) {
    const long long stored = static_cast<long long>(position) - r.nMinimum;
    r.nPrevPosition = r.nPosition;
    // Unlike a move, a value outside the range is not clamped but goes to 0: with user positions
    // 10 to 60, 35 is stored as 25 and 70 as 0.
    r.nPosition = stored >= 0 && stored <= r.nRange ? static_cast<int32_t>(stored) : 0;
    r.nThumbX = TrackPositionToX(r, r.nPosition);
}

bool SetTrackMark(TRACKBAR_RECORD& r, int32_t position) {
    if (position >= 0 && position <= r.nRange) {
        r.nMark = position;
        return true;
    }
    r.nMark = -1;
    return false;
}

bool TrackLineMove(TRACKBAR_RECORD& r, TrackDirection direction) {
    return MoveTo(r, r.nPosition + static_cast<long long>(direction == TrackDirection::Up ? 1 : -1) * r.nLineSize);
}

bool TrackSingleStep(TRACKBAR_RECORD& r, TrackDirection direction) {
    return MoveTo(r, r.nPosition + (direction == TrackDirection::Up ? 1LL : -1LL));
}

bool TrackJump(TRACKBAR_RECORD& r, TrackDirection direction) {
    return MoveTo(r, direction == TrackDirection::Up ? r.nRange : 0);
}

bool TrackDragTo(TRACKBAR_RECORD& r, int x) { return MoveTo(r, TrackNearestPosition(r, x)); }

CONTROL_RECT TrackThumbHitRect(const TRACKBAR_RECORD& r) {
    // The box around the thumb, so the empty corners beside its point count as a hit too.
    return CONTROL_RECT{r.nThumbX + r.nThumbA - 5, r.nBaselineY + r.nThumbB - 8, r.nThumbX - r.nThumbA + 5,
                        r.nBaselineY - r.nThumbC + 12};
}

bool TrackThumbHit(const TRACKBAR_RECORD& r, int x, int y) {
    const CONTROL_RECT rc = TrackThumbHitRect(r);
    return x >= rc.left && x <= rc.right && y >= rc.top && y <= rc.bottom;
}

CONTROL_RECT TrackMoveRedrawRect(const TRACKBAR_RECORD& r) {
    const int oldX = TrackPositionToX(r, r.nPrevPosition);
    const int newX = r.nThumbX;
    // Reaches past the thumb's own half width: 8 pixels against 5 in the large shape, 5 against 3
    // in the small one. The extra 1 at the right and bottom makes up for edges that a RECT leaves
    // out.
    const int reach = r.nLeftMargin / 2 + 1;
    return CONTROL_RECT{(oldX < newX ? oldX : newX) - reach, r.nBaselineY + r.nThumbB - 9,
                        (oldX > newX ? oldX : newX) + reach + 1, r.nBaselineY - r.nThumbC + 13 + 1};
}

bool TrackArrowDirection(int32_t keyCode, TrackDirection& direction) {
    switch (keyCode) {
    case kKeyLeft:
    case kKeyUp: direction = TrackDirection::Down; return true;
    case kKeyRight:
    case kKeyDown: direction = TrackDirection::Up; return true;
    default: return false;
    }
}

// Holding Right steps once, and its first auto-repeat asks for the timer. Pressing Left meanwhile
// turns the running repeat to Left; releasing Right then returns to plain repeating, and releasing
// Left ends it.
TRACK_KEY_ACTION TrackArrowKeyDown(TRACKBAR_RECORD& r, int32_t keyCode, bool autoRepeat) {
    TRACK_KEY_ACTION action = {};
    TrackDirection direction;
    if (!TrackArrowDirection(keyCode, direction)) return action;
    r.bKeyboardHeld = 1;
    r.nLastKey = keyCode;
    switch (r.nRepeatState) {
    case kKeyIdle:
        // An auto-repeat in the idle state belongs to a press the slider did not see begin, so it
        // moves nothing.
        if (autoRepeat) break;
        r.nRepeatState = kKeyPressed;
        r.nRepeatKey = keyCode;
        action.bStep = true;
        action.stepDirection = direction;
        break;
    case kKeyPressed:
        if (autoRepeat && keyCode == r.nRepeatKey) {
            r.nRepeatState = kKeyRepeating;
            action.bStartTimer = true;
        }
        break;
    case kKeyRepeating:
        // Another arrow pressed while one repeats: the repeat follows the new one.
        if (keyCode != r.nRepeatKey) {
            r.nRepeatState = kKeySwitched;
            r.nRepeatKey = keyCode;
        }
        break;
    default: break;
    }
    return action;
}

TRACK_KEY_ACTION TrackArrowKeyUp(TRACKBAR_RECORD& r, int32_t keyCode) {
    TRACK_KEY_ACTION action = {};
    TrackDirection direction;
    if (!TrackArrowDirection(keyCode, direction)) return action;
    switch (r.nRepeatState) {
    case kKeyIdle:
        // A key that was already down when the slider got the focus: its
        // release must not leave the slider holding on to the focus.
        r.bKeyboardHeld = 0;
        break;
    case kKeyPressed:
        TrackStopRepeat(r);
        r.bKeyboardHeld = 0;
        break;
    case kKeyRepeating:
        if (keyCode == r.nRepeatKey) {
            TrackStopRepeat(r);
            r.bKeyboardHeld = 0;
            action.bStopTimer = true;
        }
        break;
    case kKeySwitched:
        if (keyCode == r.nRepeatKey) {
            TrackStopRepeat(r);
            r.bKeyboardHeld = 0;
            action.bStopTimer = true;
        } else {
            // The older key went up; the newer one still drives the repeat, so the timer runs on.
            r.nRepeatState = kKeyRepeating;
        }
        break;
    default: break;
    }
    return action;
}

bool TrackRepeatDirection(const TRACKBAR_RECORD& r, TrackDirection& direction) {
    if (r.nRepeatState != kKeyRepeating && r.nRepeatState != kKeySwitched) return false;
    return TrackArrowDirection(r.nRepeatKey, direction);
}

// Resets the key state only; bKeyboardHeld and the window's timer are left to the callers.
void TrackStopRepeat(TRACKBAR_RECORD& r) {
    r.nRepeatState = kKeyIdle;
    r.nRepeatKey = 0;
    r.nLastKey = 0;
}
