// The track bar's record and its logic without a window: geometry (which x each
// position has), the moves, the WM_USER codes' effect on the range, and the
// key-repeat machine of the arrow keys. The window procedure does the painting,
// the notifications and the timer that this logic asks for.
#pragma once
#include <cstdint>
#include "controls/ControlRect.h"

// The track bar record, the 144-byte block the window keeps locked for its life.
struct TRACKBAR_RECORD {
    int32_t nThumbX;     // x of the thumb's centre
    int32_t nBaselineY;  // y of the channel's centre line
    int32_t nRange;      // maximum - minimum, at least 1
    int32_t nZero;       // the lowest stored position, always 0
    int32_t nLineSize;   // clicks beside the thumb, Page Up and Page Down
    int32_t bShowAllTicks;
    int32_t bFocus;
    int32_t bDragging;
    int32_t nMark;  // an extra long tick at this stored position, or -1
    int32_t nTickFrequency;
    int32_t nMinimum;       // added to stored positions to make user positions
    int32_t bKeyboardHeld;  // an arrow key drives the slider
    void* hHook;            // HHOOK of the thread's message-filter hook
    CONTROL_RECT rcClient;  // taken at creation
    int32_t nTrackWidth;
    int32_t nStep;                      // pixels per position, or positions per pixel when compressed
    int32_t nThumbA, nThumbB, nThumbC;  // thumb shape
    int32_t nLeftMargin, nRightMargin, nOrigin;
    int32_t nPosition;  // stored: 0..range
    int32_t nPrevPosition;
    int32_t anInterval[3];  // every interval-th position gets an extra pixel; 0 none
    int32_t bEnabled;
    int32_t nRepeatState;  // TrackKeyState
    int32_t nRepeatKey;    // the key the repeat follows
    int32_t nLastKey;      // the key last pressed
    int32_t bCompressed;
    int32_t bShortened;  // the channel is one pixel shorter
};

#if defined(_WIN32) && !defined(_WIN64)
static_assert(sizeof(TRACKBAR_RECORD) == 144, "the track bar record keeps its block size");
#endif

// Controls of this height or less get the small thumb.
constexpr int kTrackBarSmallHeight = 22;

void InitTrackBarRecord(TRACKBAR_RECORD& record, const CONTROL_RECT& client);

// Geometry, worked out again after each range change.
void RecomputeTrackGeometry(TRACKBAR_RECORD& record);
int TrackPositionToX(const TRACKBAR_RECORD& record, int32_t position);
// The stored position whose x is nearest to x.
int32_t TrackNearestPosition(const TRACKBAR_RECORD& record, int x);

inline int32_t TrackUserPosition(const TRACKBAR_RECORD& r) { return r.nPosition + r.nMinimum; }
inline int32_t TrackUserMaximum(const TRACKBAR_RECORD& r) { return r.nMinimum + r.nRange; }

// The WM_USER codes that change the range or the position.
void SetTrackRange(TRACKBAR_RECORD& record, int32_t minimum, int32_t maximum);
void SetTrackMaximum(TRACKBAR_RECORD& record, int32_t maximum);
void SetTrackUserPosition(TRACKBAR_RECORD& record, int32_t position);
bool SetTrackMark(TRACKBAR_RECORD& record, int32_t position);

// Moves. Each returns true when the position changed; the previous position is
// kept in the record for the redraw.
enum class TrackDirection {
    Down = -1,
    Up = 1
};
bool TrackLineMove(TRACKBAR_RECORD& record, TrackDirection direction);
bool TrackSingleStep(TRACKBAR_RECORD& record, TrackDirection direction);
bool TrackJump(TRACKBAR_RECORD& record, TrackDirection direction);
bool TrackDragTo(TRACKBAR_RECORD& record, int x);

// The thumb's rectangle (inclusive edges) for clicks, and the area a move redraws.
CONTROL_RECT TrackThumbHitRect(const TRACKBAR_RECORD& record);
bool TrackThumbHit(const TRACKBAR_RECORD& record, int x, int y);
CONTROL_RECT TrackMoveRedrawRect(const TRACKBAR_RECORD& record);

// Key-repeat machine of the arrow keys. Keys are virtual-key codes: Left and Up
// step down, Right and Down step up.
enum TrackKeyState : int32_t {
    kKeyIdle = 0,
    kKeyPressed = 1,
    kKeyRepeating = 2,
    kKeySwitched = 3
};
bool TrackArrowDirection(int32_t keyCode, TrackDirection& direction);
struct TRACK_KEY_ACTION {
    bool bStep;  // make one single step toward stepDirection
    TrackDirection stepDirection;
    bool bStartTimer;
    bool bStopTimer;
};
// autoRepeat is bit 30 of WM_KEYDOWN's lParam. Keys other than the arrows do nothing.
TRACK_KEY_ACTION TrackArrowKeyDown(TRACKBAR_RECORD& record, int32_t keyCode, bool autoRepeat);
TRACK_KEY_ACTION TrackArrowKeyUp(TRACKBAR_RECORD& record, int32_t keyCode);
// A tick of the repeat timer: the direction to step in, false when no key repeats.
bool TrackRepeatDirection(const TRACKBAR_RECORD& record, TrackDirection& direction);
// Back to the idle state (the caller kills the timer).
void TrackStopRepeat(TRACKBAR_RECORD& record);
