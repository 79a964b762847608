// The ink meter's record and what its WM_USER codes do to it: which style a code
// draws, which warning it shows, which level the tank displays. Pure logic: no
// window, no GDI; the window procedure and the painting use it.
#pragma once
#include <cstdint>
#include "controls/ControlCodes.h"
#include "controls/ControlRect.h"

constexpr int kInkLevelCount = 7;  // levels 1 (black) to 7
constexpr int kInkLevelMax = 100;
constexpr int kInkNearEndLevel = 5;
constexpr int kInkFontFaceSize = 260;
constexpr int kInkLabelStartPoints = 9;

// The meter record: the first block of 600 bytes that the window keeps locked
// for its life. Its first eight fields have the data block's indexes.
struct INKMETER_RECORD {
    int32_t nInkIndex;
    int32_t anLevel[kInkLevelCount];  // level i at anLevel[i - 1], always 0..100
    int32_t nCode;                    // the last WM_USER code
    int32_t bEnabled;
    CONTROL_RECT rcClient;  // taken at creation, never updated
    void* hBitmapModule;    // HINSTANCE of the warning bitmaps
    char szFontFace[kInkFontFaceSize];
    int8_t nFontPoints;
    int32_t nHeightPercent;  // scaled style
    int32_t bBottomAligned;  // scaled style, 0 or 1
    int32_t nMarkBitmapId;   // results of the warning mark placement
    int32_t nMarkSize;
    int32_t nLabelTop;
    int32_t nBitmapTop;
    int32_t nPlacement;
    int32_t nCutOff;
    int32_t nLevelLine;  // y of the ink surface, from the last paint
    int32_t bLabelEnabled;
    // Bit i set: level i came as "unknown" (0xFE or 0xFF) and is stored as 0.
    int32_t nUnknownLevels;
    // What the last paint drew from besides the record, so that a code that
    // changes nothing needs no paint: the window's colour words and client size.
    int32_t bPainted;
    int32_t anPaintedColour[6];  // the words of kInkMeterCyanOffset to kInkMeterDarkYellowOffset
    int32_t nPaintedWidth;
    int32_t nPaintedHeight;
};

constexpr unsigned kInkMeterRecordBytes = 600;
static_assert(sizeof(INKMETER_RECORD) <= kInkMeterRecordBytes, "the meter record fits its block");

enum class InkStyle {
    None,
    Single,
    Striped,
    Selected,
    Scaled
};
enum class InkWarning {
    None,
    NearEnd,
    End
};

InkStyle InkStyleOfCode(int32_t code);
InkWarning InkWarningOfCode(int32_t code);
// Striped tanks of ink index 2 and 3 pair an ink with its light variant.
bool IsPairedStripes(int32_t inkIndex);

// Colours of the tanks: 0 is black, any other value is the extra word that
// holds the colour (a COLORREF) in the meter window.
enum InkColour : int {
    kInkColourBlack = 0,
    kInkColourCyan = kInkMeterCyanOffset,
    kInkColourLightCyan = kInkMeterLightCyanOffset,
    kInkColourMagenta = kInkMeterMagentaOffset,
    kInkColourLightMagenta = kInkMeterLightMagentaOffset,
    kInkColourYellow = kInkMeterYellowOffset,
    kInkColourDarkYellow = kInkMeterDarkYellowOffset,
};

constexpr int kInkMaxStripes = 6;
struct INK_STRIPES {
    int nCount;
    int nPercent;                       // width of each, percent of the front face
    InkColour aColour[kInkMaxStripes];  // left to right
};

// What a record shows: whether a tank is drawn, in which colour or stripes, at
// which level, and whether that level is unknown.
struct INK_DISPLAY {
    InkStyle style;
    bool bTank;  // false: only the background is painted
    int nLevel;  // 0..100
    bool bUnknown;
    InkColour colour;     // solid tanks
    INK_STRIPES stripes;  // striped tanks
};

INK_DISPLAY InkDisplayOf(const INKMETER_RECORD& record);

// WM_CREATE's initial values (the client rectangle comes from the window).
void InitInkMeterRecord(INKMETER_RECORD& record, const CONTROL_RECT& client);
// WM_USER: stores the code, enables the record and applies the code. A code that
// reads the data block and gets none applies nothing else; it returns false then.
bool ApplyInkMeterCode(INKMETER_RECORD& record, int32_t code, const int32_t* block);
// WM_ENABLE.
void SetInkMeterEnabled(INKMETER_RECORD& record, bool enabled);

// What a meter's name says (its window text, which a screen reader reads): which
// cartridge, and its level or state. A meter that draws no tank keeps its name.
enum class InkNameState {
    Keep,     // no tank: the name stays as it is
    Level,    // "about n %" (black), "lowest n %" (colour)
    Unknown,  // greyed, or a level the printer could not measure
    NearEnd,
    End
};
struct INK_NAME {
    bool bColour;  // the colour cartridge (striped, or a selected ink other than black)
    InkNameState state;
    int nLevel;  // with Level: 0..100
};
INK_NAME InkNameOf(const INKMETER_RECORD& record);
