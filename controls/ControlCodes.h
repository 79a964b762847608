// Names and numbers of the library's own window classes: the class names, the
// WM_USER codes each class understands (wParam of WM_USER) and the window extra
// words they keep their state in. Plain values only, shared with the pure logic.
#pragma once
#include <cstdint>

constexpr char kInkMeterClassName[] = "VKInkMeterLIB";
constexpr char kTrackBarClassName[] = "VKTrackBarLIB";

// Both classes share one WNDCLASS: 40 window extra bytes, no class extra bytes.
constexpr int kControlExtraBytes = 40;

// Ink meter extra words: six COLORREFs written at creation and read at every
// paint (a sender may change them), then the meter record.
constexpr int kInkMeterCyanOffset = 4;
constexpr int kInkMeterLightCyanOffset = 8;
constexpr int kInkMeterMagentaOffset = 12;
constexpr int kInkMeterLightMagentaOffset = 16;
constexpr int kInkMeterYellowOffset = 20;
constexpr int kInkMeterDarkYellowOffset = 24;
constexpr int kInkMeterRecordOffset = 28;
// Track bar extra word: the record.
constexpr int kTrackBarRecordOffset = 0;

// Ink meter: WM_USER, wParam = code, lParam = data block of int32 elements
// (element 0 the ink index, 1 to 7 levels in percent; the setup codes carry the
// module of the warning bitmaps in element 1, code 13 in element 64).
enum InkMeterCode : int32_t {
    IMC_SINGLE_SETUP = 0,     // ink index := [0], level 1 := 0, bitmap module := [1]
    IMC_SINGLE_LEVEL = 1,     // level 1 := [1]
    IMC_SINGLE_NEAR_END = 2,  // level 1 := 5, near-end mark
    IMC_SINGLE_END = 3,       // level 1 := 0, end mark
    IMC_NO_TANK = 4,
    IMC_STRIPED_SETUP = 5,   // ink index := [0], bitmap module := [1], levels 2.. := 0
    IMC_STRIPED_LEVELS = 6,  // levels 2 to n+1 := [2] to [n+1]; n is 6 for ink index 7, else 5
    IMC_STRIPED_NEAR_END = 7,
    IMC_STRIPED_END = 8,
    IMC_SELECTED_SETUP = 9,      // ink index := [0], bitmap module := [1], level [ink] := 0
    IMC_SELECTED_LEVEL = 10,     // level [ink] := [ink]
    IMC_SELECTED_NEAR_END = 11,  // as 10, with the near-end mark
    IMC_SELECTED_END = 12,       // level [ink] := 0, end mark
    IMC_SCALED_SETUP = 13,       // as 9, module := [64], height percent := [66], bottom-aligned := [67]
    IMC_SCALED_LEVEL = 14,
    IMC_SCALED_NEAR_END = 15,
    IMC_SCALED_END = 16,
    IMC_LABEL_OFF = 17,
    IMC_LAST_KNOWN = IMC_LABEL_OFF,
};

// Elements of the data block.
constexpr int kInkBlockInkIndex = 0;
constexpr int kInkBlockModule = 1;
constexpr int kInkBlockScaledModule = 64;
constexpr int kInkBlockHeightPercent = 66;
constexpr int kInkBlockBottomAligned = 67;
constexpr int kInkBlockScaledElements = 68;  // a block for code 13 has at least this many
// Level values a printer reports for an ink it cannot measure.
constexpr int32_t kInkLevelUnknownFE = 0xFE;
constexpr int32_t kInkLevelUnknownFF = 0xFF;

// Warning bitmaps in the bitmap module: four size variants at base + 4k
// (k = 0 the largest), each with its mask at image ID + 2.
constexpr int kInkNearEndBitmapBase = 15000;
constexpr int kInkEndBitmapBase = 15001;
constexpr int kInkMarkVariants = 4;
constexpr int kInkMarkVariantStep = 4;
constexpr int kInkMarkMaskOffset = 2;

// Track bar: WM_USER, wParam = code, lParam = value; the result is returned.
enum TrackBarCode : int32_t {
    TBC_SET_RANGE = 0,  // minimum = LOWORD(lParam), maximum = HIWORD(lParam)
    TBC_SET_LINE_SIZE = 1,
    TBC_SET_POS = 2,  // user position; outside the range puts the minimum; no notification
    TBC_GET_POS = 3,  // -> user position
    TBC_SHOW_ALL_TICKS = 4,
    TBC_SET_MARK = 5,  // stored position -> 1 within the range, else 0
    TBC_SET_TICK_FREQUENCY = 6,
    TBC_STEP = 7,  // lParam 0 one step down, 1 one step up -> the parent's answer
    TBC_SET_MAXIMUM = 8,
    TBC_GET_MAXIMUM = 9,
    TBC_LAST_KNOWN = TBC_GET_MAXIMUM,
};

// The key-repeat timer of an arrow key held down.
constexpr unsigned kTrackBarRepeatTimerId = 99;
constexpr unsigned kTrackBarRepeatPeriodMs = 100;
// User positions travel in the low word of WM_HSCROLL's lParam: no maximum
// above this can be reported to the parent.
constexpr int32_t kTrackBarMaxUserPosition = 0xFFFF;
