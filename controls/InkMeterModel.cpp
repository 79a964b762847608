/*
 * Turns the ink meter's WM_USER codes into record state, and works out from that record what the
 * tank shows and what the window's name says. ApplyInkMeterCode stores the code and writes levels,
 * with a bit for each level that came as unknown. InkDisplayOf later picks style, colours and
 * level from the stored code, ink index and levels, and InkNameOf builds on its result. For the
 * striped, selected and scaled styles a set-up code has to come first, because it stores the ink
 * index by which later codes choose their levels.
 */
#include "controls/InkMeterModel.h"
#include <cstring>

namespace {

int32_t Clamp(int32_t value, int32_t low, int32_t high) { return value < low ? low : value > high ? high : value; }

bool IsLevelIndex(int32_t index) { return index >= 1 && index <= kInkLevelCount; }

// Tested before any clamping: both values lie above 100, so Clamp would turn an unknown level into
// a full tank.
bool IsUnknownValue(int32_t value) { return value == kInkLevelUnknownFE || value == kInkLevelUnknownFF; }

// A level taken from the data block: "unknown" is remembered as such (the tank
// must not show it as empty or full), everything else is kept within 0..100.
void SetLevelFromElement(INKMETER_RECORD& r, int32_t index, int32_t value) {
    if (!IsLevelIndex(index)) return;
    // Level i uses bit i, so bit 0 stays unused, while its value sits at anLevel[i - 1]. LowestOf
    // reads both the same way.
    const int32_t bit = 1 << index;
    if (IsUnknownValue(value)) {
        r.anLevel[index - 1] = 0;
        r.nUnknownLevels |= bit;
    } else {
        r.anLevel[index - 1] = Clamp(value, 0, kInkLevelMax);
        r.nUnknownLevels &= ~bit;
    }
}

// Stores a value chosen by the code rather than read from the block, so the unknown bit is cleared
// as well. Nothing is clamped here: callers pass 0 or kInkNearEndLevel. An index outside 1..7 is
// ignored, which lets callers hand over nInkIndex unchecked.
void SetLevel(INKMETER_RECORD& r, int32_t index, int32_t value) {
    if (!IsLevelIndex(index)) return;
    r.anLevel[index - 1] = value;
    r.nUnknownLevels &= ~(1 << index);
}

void ClampLevels(INKMETER_RECORD& r) {
    for (int32_t& level : r.anLevel) level = Clamp(level, 0, kInkLevelMax);
}

// Colour levels that codes 6 to 8 touch: 2 to n+1, n = 6 for seven inks, else 5.
int32_t StripedLevelCount(const INKMETER_RECORD& r) { return r.nInkIndex == 7 ? 6 : 5; }

// The cast through uint32_t keeps an element with its top bit set from being sign-extended in a
// 64-bit build: -2 becomes 0xFFFFFFFE with the upper half zero.
void* ModuleFromElement(int32_t element) {
    return reinterpret_cast<void*>(static_cast<uintptr_t>(static_cast<uint32_t>(element)));
}

// Stripes of the striped tank by ink index.
//   ink index, stripes, percent, colours left to right
struct STRIPE_ROW {
    int32_t nInkIndex;
    INK_STRIPES stripes;
};
// Ink indexes 1 and 5 have no row, so the striped style draws no tank for them. Where the count
// does not divide 100 the percentage is rounded up: three stripes of 34 or six of 17 make 102
// instead of falling short of the width.
const STRIPE_ROW kStripeTable[] = {
    {2, {2, 50, {kInkColourCyan, kInkColourLightCyan}}},
    {3, {2, 50, {kInkColourMagenta, kInkColourLightMagenta}}},
    {4, {3, 34, {kInkColourCyan, kInkColourMagenta, kInkColourYellow}}},
    {6, {5, 20, {kInkColourCyan, kInkColourLightCyan, kInkColourMagenta, kInkColourLightMagenta, kInkColourYellow}}},
    {7,
     {6,
      17,
      {kInkColourCyan, kInkColourLightCyan, kInkColourMagenta, kInkColourLightMagenta, kInkColourDarkYellow,
       kInkColourYellow}}},
};

// Colours of the selected and scaled tanks by ink index. Seven inks have a
// dark yellow as their seventh, the one colour of the extra words left over.
const InkColour kSolidColour[kInkLevelCount + 1] = {
    kInkColourBlack,  // unused: index 0 has no tank
    kInkColourBlack,     kInkColourCyan,         kInkColourMagenta,    kInkColourYellow,
    kInkColourLightCyan, kInkColourLightMagenta, kInkColourDarkYellow,
};

// The lowest of the given levels, and whether any of them is unknown.
void LowestOf(const INKMETER_RECORD& r, const int32_t* indexes, int count, INK_DISPLAY& d) {
    // Starting at the maximum lets any lower level replace it. An unknown level is stored as 0 and
    // so wins the minimum: levels 40 and unknown give nLevel 0 with bUnknown true, so the number
    // means little until the flag has been looked at.
    d.nLevel = kInkLevelMax;
    d.bUnknown = false;
    for (int i = 0; i < count; ++i) {
        const int32_t level = r.anLevel[indexes[i] - 1];
        if (level < d.nLevel) d.nLevel = level;
        if (r.nUnknownLevels & (1 << indexes[i])) d.bUnknown = true;
    }
}

// Finds the row of the record's ink index and gathers the levels behind its stripes. Without a
// matching row d is left as it came, with bTank false.
void StripedDisplay(const INKMETER_RECORD& r, INK_DISPLAY& d) {
    for (const STRIPE_ROW& row : kStripeTable) {
        if (row.nInkIndex != r.nInkIndex) continue;
        int32_t indexes[kInkLevelCount];
        int count = 0;
        if (IsPairedStripes(r.nInkIndex)) {
            indexes[count++] = r.nInkIndex;
            // Light variants sit three levels above their full inks: index 2 reads levels 2 and 5
            // (cyan, light cyan), index 3 reads 3 and 6.
            indexes[count++] = r.nInkIndex + 3;
        } else {
            // The other tanks take levels 2 up to the ink index, one for each stripe: index 4
            // gives 2, 3 and 4, and index 7 gives six levels, which fit the seven places of the
            // array.
            for (int32_t i = 2; i <= r.nInkIndex; ++i) indexes[count++] = i;
        }
        LowestOf(r, indexes, count, d);
        d.stripes = row.stripes;
        d.bTank = true;
        return;
    }
}

void SolidDisplay(const INKMETER_RECORD& r, int32_t index, InkColour colour, INK_DISPLAY& d) {
    // The by-value parameter serves as a list of one. It must be 1..7, as LowestOf does not check
    // it.
    LowestOf(r, &index, 1, d);
    d.colour = colour;
    d.bTank = true;
}

}  // namespace

// The ranges leave out 4, which ends as None like negative codes and those above 16.
InkStyle InkStyleOfCode(int32_t code) {
    if (code >= 0 && code <= 3) return InkStyle::Single;
    if (code >= 5 && code <= 8) return InkStyle::Striped;
    if (code >= 9 && code <= 12) return InkStyle::Selected;
    if (code >= 13 && code <= 16) return InkStyle::Scaled;
    return InkStyle::None;
}

InkWarning InkWarningOfCode(int32_t code) {
    switch (code) {
    case IMC_SINGLE_NEAR_END:
    case IMC_STRIPED_NEAR_END:
    case IMC_SELECTED_NEAR_END:
    case IMC_SCALED_NEAR_END: return InkWarning::NearEnd;
    case IMC_SINGLE_END:
    case IMC_STRIPED_END:
    case IMC_SELECTED_END:
    case IMC_SCALED_END: return InkWarning::End;
    default: return InkWarning::None;
    }
}

bool IsPairedStripes(int32_t inkIndex) { return inkIndex == 2 || inkIndex == 3; }

INK_DISPLAY InkDisplayOf(const INKMETER_RECORD& r) {
    // Zeroed first, so a style or ink index without a tank comes back with bTank false and level
    // 0.
    INK_DISPLAY d = {};
    d.style = InkStyleOfCode(r.nCode);
    switch (d.style) {
    // Level 1 and black are fixed here; the ink index plays no part in the single style.
    case InkStyle::Single: SolidDisplay(r, 1, kInkColourBlack, d); break;
    case InkStyle::Striped: StripedDisplay(r, d); break;
    case InkStyle::Selected:
    case InkStyle::Scaled:
        // Ink indexes without a level have no tank: nothing is guessed for them.
        if (IsLevelIndex(r.nInkIndex)) SolidDisplay(r, r.nInkIndex, kSolidColour[r.nInkIndex], d);
        break;
    case InkStyle::None: break;
    }
    return d;
}

void InitInkMeterRecord(INKMETER_RECORD& r, const CONTROL_RECT& client) {
    // Also clears the unknown bits and bPainted, so it has to run before the fields below are set.
    std::memset(&r, 0, sizeof r);
    r.nCode = IMC_SINGLE_SETUP;
    r.bEnabled = 1;
    r.rcClient = client;
    std::strcpy(r.szFontFace, "Arial");
    r.nFontPoints = kInkLabelStartPoints;
    // The scaled style's height and alignment stay 0 until its set-up code.
    r.bLabelEnabled = 1;
}

bool ApplyInkMeterCode(INKMETER_RECORD& r, int32_t code, const int32_t* block) {
    // Stored before the block is checked: a call that returns false can still change the style and
    // warning derived from the code.
    r.nCode = code;
    r.bEnabled = 1;
    // Worked out from the ink index of an earlier set-up. The set-up cases below replace that
    // index, but none of them uses n.
    const int32_t n = StripedLevelCount(r);
    switch (code) {
    case IMC_SINGLE_SETUP:
        if (!block) return false;
        r.nInkIndex = block[kInkBlockInkIndex];
        SetLevel(r, 1, 0);
        r.hBitmapModule = ModuleFromElement(block[kInkBlockModule]);
        ClampLevels(r);
        break;
    case IMC_SINGLE_LEVEL:
        if (!block) return false;
        SetLevelFromElement(r, 1, block[1]);
        ClampLevels(r);
        break;
    case IMC_SINGLE_NEAR_END: SetLevel(r, 1, kInkNearEndLevel); break;
    case IMC_SINGLE_END: SetLevel(r, 1, 0); break;
    case IMC_STRIPED_SETUP:
        if (!block) return false;
        r.nInkIndex = block[kInkBlockInkIndex];
        r.hBitmapModule = ModuleFromElement(block[kInkBlockModule]);
        // Level 1 is left alone, as no striped tank reads it.
        for (int32_t i = 2; i <= kInkLevelCount; ++i) SetLevel(r, i, 0);
        ClampLevels(r);
        break;
    case IMC_STRIPED_NEAR_END:
        // Unpaired tanks need no block here, as levels 2 to n+1 are set to 5. With ink index 2 or
        // 3 the levels come from the block, so a null block returns false.
        if (!IsPairedStripes(r.nInkIndex)) {
            for (int32_t i = 2; i <= n + 1; ++i) SetLevel(r, i, kInkNearEndLevel);
            ClampLevels(r);
            break;
        }
        // The paired variant reads its levels like code 6.
        // fall through
    case IMC_STRIPED_LEVELS:
        if (!block) return false;
        // Block element i carries level i. With seven inks n is 6 and elements 2 to 7 are read,
        // otherwise 2 to 6, so the block must reach that far.
        for (int32_t i = 2; i <= n + 1; ++i) SetLevelFromElement(r, i, block[i]);
        ClampLevels(r);
        break;
    case IMC_STRIPED_END:
        for (int32_t i = 2; i <= n + 1; ++i) SetLevel(r, i, 0);
        break;
    case IMC_SELECTED_SETUP:
        if (!block) return false;
        r.nInkIndex = block[kInkBlockInkIndex];
        r.hBitmapModule = ModuleFromElement(block[kInkBlockModule]);
        SetLevel(r, r.nInkIndex, 0);
        ClampLevels(r);
        break;
    case IMC_SELECTED_LEVEL:
    case IMC_SELECTED_NEAR_END:
    case IMC_SCALED_LEVEL:
    case IMC_SCALED_NEAR_END:
        if (!block) return false;
        // The set-up stores the ink index as it arrives, so it has to be checked before it selects
        // a block element.
        if (IsLevelIndex(r.nInkIndex)) SetLevelFromElement(r, r.nInkIndex, block[r.nInkIndex]);
        ClampLevels(r);
        break;
    case IMC_SELECTED_END:
    case IMC_SCALED_END: SetLevel(r, r.nInkIndex, 0); break;
    case IMC_SCALED_SETUP:
        if (!block) return false;
        r.nInkIndex = block[kInkBlockInkIndex];
        SetLevel(r, r.nInkIndex, 0);
        r.hBitmapModule = ModuleFromElement(block[kInkBlockScaledModule]);
        // A percentage beyond 0..100 would draw the tank outside the control.
        r.nHeightPercent = Clamp(block[kInkBlockHeightPercent], 0, kInkLevelMax);
        r.bBottomAligned = block[kInkBlockBottomAligned] != 0 ? 1 : 0;
        ClampLevels(r);
        break;
    case IMC_LABEL_OFF: r.bLabelEnabled = 0; break;
    default:
        // 4 and every code above 17: the style without a tank, nothing to apply.
        break;
    }
    return true;
}

// Levels zeroed on disabling do not return on enabling; a later code has to send them again. The
// stored code stays, and with it the style and the warning.
void SetInkMeterEnabled(INKMETER_RECORD& r, bool enabled) {
    r.bEnabled = enabled ? 1 : 0;
    if (!enabled)
        for (int32_t i = 1; i <= 6; ++i) SetLevel(r, i, 0);
}

INK_NAME InkNameOf(const INKMETER_RECORD& record) {
    const INK_DISPLAY display = InkDisplayOf(record);
    INK_NAME name = {false, InkNameState::Keep, 0};
    if (!display.bTank) return name;
    // Ink index 1 is black, so a selected or scaled tank counts as colour only with another index.
    name.bColour = display.style == InkStyle::Striped || (display.style != InkStyle::Single && record.nInkIndex != 1);
    const InkWarning warning = InkWarningOfCode(record.nCode);
    // Disabled and unknown outrank a warning: a near-end code on a paired tank whose block holds
    // an unknown level is named Unknown, not NearEnd.
    if (!record.bEnabled || display.bUnknown)
        name.state = InkNameState::Unknown;
    else if (warning == InkWarning::NearEnd)
        name.state = InkNameState::NearEnd;
    else if (warning == InkWarning::End)
        name.state = InkNameState::End;
    else
        name.state = InkNameState::Level;
    name.nLevel = display.nLevel;
    return name;
}
