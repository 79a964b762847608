// What the ink meter's WM_USER codes do to its record and what the tank then
// shows: style, level, warning, and the unknown state.
#include <gtest/gtest.h>
#include <initializer_list>
#include <utility>
#include <vector>
#include "controls/InkMeterModel.h"

namespace {

// A data block of the size the longest code reads, zero but for the given elements.
struct BLOCK {
    // True hands the code a null pointer in place of a block; the elements are then unused.
    bool bNull;
    // Pairs of element index and value. Apply uses the index unchecked, so it must stay from 0 to
    // kInkBlockScaledElements - 1.
    std::vector<std::pair<int, int32_t>> elements;
};
BLOCK Elements(std::initializer_list<std::pair<int, int32_t>> elements) { return BLOCK{false, elements}; }
// For codes that need no data, such as the end codes 3, 8 and 12, and for checking a code whose
// block is missing.
const BLOCK kNoBlock = {true, {}};

struct STEP {
    int32_t code;
    BLOCK block;
};

// Runs the steps in order on one fresh record and returns it. Every step gets its own zeroed
// block, so whatever carries over from one step to the next does so through the record. With code
// 5 and element 0 = 7, then code 6 with levels, the second block has 0 in element 0, and the seven
// inks are known only from the record.
INKMETER_RECORD Apply(const std::vector<STEP>& steps) {
    INKMETER_RECORD record;
    InitInkMeterRecord(record, CONTROL_RECT{0, 0, 60, 100});
    for (const STEP& step : steps) {
        // The block always has the longest size, so a code that reads high elements, as code 13
        // does with 64, 66 and 67, stays inside it even when the step names only element 0.
        std::vector<int32_t> data(kInkBlockScaledElements, 0);
        for (const auto& e : step.block.elements) data[e.first] = e.second;
        ApplyInkMeterCode(record, step.code, step.block.bNull ? nullptr : data.data());
    }
    return record;
}

// Levels run from 0 to 100, so -1 cannot be mistaken for an empty tank, which is level 0 with a
// tank drawn.
const int kNoTank = -1;

// Element n of a block is level n. A striped tank shows the lowest level among the inks its index
// selects. Index 4 takes levels 2 to 4, so 60, 50 and 40 give 40 although levels 5 to 7 hold 10.
// Index 3 takes levels 3 and 6, so 70 and 35 give 35. One unknown level among them makes the whole
// tank unknown.
TEST(InkMeterModelTest, CodesGiveStyleLevelAndWarning) {
    struct Case {
        const char* label;
        std::vector<STEP> steps;
        InkStyle style;
        int level;  // kNoTank: only the background
        // Sent values 0xFE and 0xFF mean unknown and are expected with level 0, while 0xFD is an
        // ordinary number that clamps to 100. The test for unknown therefore has to come before
        // the clamping, or 0xFF would show as a full tank.
        bool unknown;
        InkWarning warning;
    } cases[] = {
        {"black level 80",
         {{0, Elements({{0, 7}})}, {1, Elements({{1, 80}})}},
         InkStyle::Single,
         80,
         false,
         InkWarning::None},
        {"150 clamps to 100",
         {{0, Elements({{0, 7}})}, {1, Elements({{1, 150}})}},
         InkStyle::Single,
         100,
         false,
         InkWarning::None},
        {"-20 clamps to 0",
         {{0, Elements({{0, 7}})}, {1, Elements({{1, -20}})}},
         InkStyle::Single,
         0,
         false,
         InkWarning::None},
        {"0xFD is a level, clamped", {{1, Elements({{1, 0xFD}})}}, InkStyle::Single, 100, false, InkWarning::None},
        {"0xFF is unknown, not full", {{1, Elements({{1, 0xFF}})}}, InkStyle::Single, 0, true, InkWarning::None},
        {"0xFE is unknown", {{1, Elements({{1, 0xFE}})}}, InkStyle::Single, 0, true, InkWarning::None},
        {"a known level after an unknown one",
         {{1, Elements({{1, 0xFF}})}, {1, Elements({{1, 40}})}},
         InkStyle::Single,
         40,
         false,
         InkWarning::None},
        {"near end after level 80 shows 5",
         {{1, Elements({{1, 80}})}, {2, kNoBlock}},
         InkStyle::Single,
         5,
         false,
         InkWarning::NearEnd},
        {"the next level code ends the warning",
         {{1, Elements({{1, 80}})}, {2, kNoBlock}, {1, Elements({{1, 80}})}},
         InkStyle::Single,
         80,
         false,
         InkWarning::None},
        {"end shows 0", {{1, Elements({{1, 80}})}, {3, kNoBlock}}, InkStyle::Single, 0, false, InkWarning::End},
        {"seven inks: the lowest of six stripes",
         {{5, Elements({{0, 7}})}, {6, Elements({{2, 60}, {3, 30}, {4, 90}, {5, 45}, {6, 70}, {7, 55}})}},
         InkStyle::Striped,
         30,
         false,
         InkWarning::None},
        {"four inks: levels 2 to 4 only, 5 to 7 ignored",
         {{5, Elements({{0, 4}})}, {6, Elements({{2, 60}, {3, 50}, {4, 40}, {5, 10}, {6, 10}, {7, 10}})}},
         InkStyle::Striped,
         40,
         false,
         InkWarning::None},
        {"paired magenta: the lower of levels 3 and 6",
         {{5, Elements({{0, 3}})}, {6, Elements({{2, 10}, {3, 70}, {4, 10}, {5, 10}, {6, 35}})}},
         InkStyle::Striped,
         35,
         false,
         InkWarning::None},
        {"striped, one colour unknown",
         {{5, Elements({{0, 7}})}, {6, Elements({{2, 60}, {3, 0xFE}, {4, 90}, {5, 45}, {6, 70}, {7, 55}})}},
         InkStyle::Striped,
         0,
         true,
         InkWarning::None},
        {"striped near end, not paired: all at 5",
         {{5, Elements({{0, 4}})}, {6, Elements({{2, 60}, {3, 50}, {4, 40}})}, {7, kNoBlock}},
         InkStyle::Striped,
         5,
         false,
         InkWarning::NearEnd},
        {"striped near end, paired: the levels sent",
         {{5, Elements({{0, 2}})}, {7, Elements({{2, 30}, {5, 20}})}},
         InkStyle::Striped,
         20,
         false,
         InkWarning::NearEnd},
        {"striped end",
         {{5, Elements({{0, 7}})}, {6, Elements({{2, 60}, {7, 55}})}, {8, kNoBlock}},
         InkStyle::Striped,
         0,
         false,
         InkWarning::End},
        {"striped ink index 5 has no stripes",
         {{5, Elements({{0, 5}})}},
         InkStyle::Striped,
         kNoTank,
         false,
         InkWarning::None},
        {"selected yellow",
         {{9, Elements({{0, 4}})}, {10, Elements({{4, 65}})}},
         InkStyle::Selected,
         65,
         false,
         InkWarning::None},
        {"selected near end keeps the level sent",
         {{9, Elements({{0, 2}})}, {11, Elements({{2, 12}})}},
         InkStyle::Selected,
         12,
         false,
         InkWarning::NearEnd},
        {"selected end",
         {{9, Elements({{0, 2}})}, {10, Elements({{2, 12}})}, {12, kNoBlock}},
         InkStyle::Selected,
         0,
         false,
         InkWarning::End},
        {"selected ink index 9: no level, no tank",
         {{9, Elements({{0, 9}})}, {10, Elements({{1, 50}})}},
         InkStyle::Selected,
         kNoTank,
         false,
         InkWarning::None},
        {"selected ink index -3: no tank",
         {{9, Elements({{0, -3}})}},
         InkStyle::Selected,
         kNoTank,
         false,
         InkWarning::None},
        {"scaled cyan",
         {{13, Elements({{0, 2}, {66, 50}})}, {14, Elements({{2, 45}})}},
         InkStyle::Scaled,
         45,
         false,
         InkWarning::None},
        {"scaled near end",
         {{13, Elements({{0, 2}, {66, 50}})}, {15, Elements({{2, 9}})}},
         InkStyle::Scaled,
         9,
         false,
         InkWarning::NearEnd},
        {"code 4: background only",
         {{1, Elements({{1, 50}})}, {4, kNoBlock}},
         InkStyle::None,
         kNoTank,
         false,
         InkWarning::None},
        {"code 17: background only",
         {{1, Elements({{1, 50}})}, {17, kNoBlock}},
         InkStyle::None,
         kNoTank,
         false,
         InkWarning::None},
        {"code 18: background only",
         {{1, Elements({{1, 50}})}, {18, kNoBlock}},
         InkStyle::None,
         kNoTank,
         false,
         InkWarning::None},
        {"negative code: background only",
         {{1, Elements({{1, 50}})}, {-1, kNoBlock}},
         InkStyle::None,
         kNoTank,
         false,
         InkWarning::None},
        {"a level code without its block changes no level",
         {{1, Elements({{1, 50}})}, {1, kNoBlock}},
         InkStyle::Single,
         50,
         false,
         InkWarning::None},
    };
    for (const Case& c : cases) {
        const INKMETER_RECORD record = Apply(c.steps);
        // The display is worked out from the record as the last code left it; states between the
        // steps are not looked at.
        const INK_DISPLAY d = InkDisplayOf(record);
        EXPECT_EQ(c.style, d.style) << c.label;
        EXPECT_EQ(c.level != kNoTank, d.bTank) << c.label;
        // Level and unknown flag are compared just when a tank is both expected and reported, as
        // they describe nothing without one. A mismatch about the tank itself is already reported
        // by the line before.
        if (c.level != kNoTank && d.bTank) {
            EXPECT_EQ(c.level, d.nLevel) << c.label;
            EXPECT_EQ(c.unknown, d.bUnknown) << c.label;
        }
        // The warning depends on the last code alone. After codes 1, 2, 1 the record holds code 1,
        // so the near-end warning of code 2 is gone without any step to clear it.
        EXPECT_EQ(c.warning, InkWarningOfCode(record.nCode)) << c.label;
        // Whatever was sent, the stored levels stay within 0 to 100, including after -20, 150 and
        // the two unknown values. All seven are checked, not just the ones the style shows.
        for (int i = 0; i < kInkLevelCount; ++i) {
            EXPECT_GE(record.anLevel[i], 0) << c.label << ": level " << i + 1;
            EXPECT_LE(record.anLevel[i], 100) << c.label << ": level " << i + 1;
        }
    }
}

// The stripe width is 100 divided by the number of stripes, rounded up: 3 stripes give 34 and 6
// give 17. Rounded down they would cover only 99 and 96 percent of the width.
TEST(InkMeterModelTest, StripesAndColoursFollowTheInkIndex) {
    struct Case {
        int32_t setupCode;
        int32_t inkIndex;
        // Zero marks a tank of one solid colour; its percent is then not compared and colours
        // holds a single entry.
        int count;
        int percent;
        std::vector<InkColour> colours;  // stripes, or the one solid colour
    } cases[] = {
        {5, 2, 2, 50, {kInkColourCyan, kInkColourLightCyan}},
        {5, 3, 2, 50, {kInkColourMagenta, kInkColourLightMagenta}},
        {5, 4, 3, 34, {kInkColourCyan, kInkColourMagenta, kInkColourYellow}},
        {5,
         6,
         5,
         20,
         {kInkColourCyan, kInkColourLightCyan, kInkColourMagenta, kInkColourLightMagenta, kInkColourYellow}},
        {5,
         7,
         6,
         17,
         {kInkColourCyan, kInkColourLightCyan, kInkColourMagenta, kInkColourLightMagenta, kInkColourDarkYellow,
          kInkColourYellow}},
        {9, 1, 0, 0, {kInkColourBlack}},
        {9, 2, 0, 0, {kInkColourCyan}},
        {9, 3, 0, 0, {kInkColourMagenta}},
        {9, 4, 0, 0, {kInkColourYellow}},
        {9, 5, 0, 0, {kInkColourLightCyan}},
        {9, 6, 0, 0, {kInkColourLightMagenta}},
        {9, 7, 0, 0, {kInkColourDarkYellow}},
        {13, 3, 0, 0, {kInkColourMagenta}},
        {0, 5, 0, 0, {kInkColourBlack}},  // the single tank is black whatever the index
    };
    for (const Case& c : cases) {
        // Only the setup code is applied, with no level code after it, so stripes and colour must
        // follow from the ink index alone.
        const INKMETER_RECORD record = Apply({{c.setupCode, Elements({{0, c.inkIndex}})}});
        const INK_DISPLAY d = InkDisplayOf(record);
        // Stops here when there is no tank, because neither stripes nor colour would mean
        // anything.
        ASSERT_TRUE(d.bTank) << "code " << c.setupCode << " ink " << c.inkIndex;
        if (c.count) {
            // A wrong count ends the test before the loop, which would otherwise compare stripes
            // the display does not have.
            ASSERT_EQ(c.count, d.stripes.nCount) << "ink " << c.inkIndex;
            EXPECT_EQ(c.percent, d.stripes.nPercent) << "ink " << c.inkIndex;
            for (int i = 0; i < c.count; ++i) EXPECT_EQ(c.colours[i], d.stripes.aColour[i]) << "stripe " << i;
        } else {
            EXPECT_EQ(c.colours[0], d.colour) << "code " << c.setupCode << " ink " << c.inkIndex;
        }
    }
}

// The module handle travels as a 32-bit block element: element 1 for code 0, element 64 for code
// 13. Code 13 also brings the height in percent in element 66 and the alignment in element 67.
TEST(InkMeterModelTest, SetupCodesTakeTheModuleAndTheScale) {
    INKMETER_RECORD record = Apply({{0, Elements({{0, 7}, {1, 0x10000000}})}});
    EXPECT_EQ(reinterpret_cast<void*>(static_cast<uintptr_t>(0x10000000)), record.hBitmapModule);

    // Element 1 holds a different value on purpose, so taking the module from the wrong element
    // would show.
    record = Apply({{13, Elements({{0, 2}, {1, 0x1111}, {64, 0x20000000}, {66, 40}, {67, 1}})}});
    EXPECT_EQ(reinterpret_cast<void*>(static_cast<uintptr_t>(0x20000000)), record.hBitmapModule)
        << "code 13 takes the module from element 64";
    EXPECT_EQ(40, record.nHeightPercent);
    EXPECT_EQ(1, record.bBottomAligned);

    // Percent is clamped and alignment reduced to 0 or 1: 250 becomes 100 and 7 becomes 1.
    record = Apply({{13, Elements({{0, 2}, {66, 250}, {67, 7}})}});
    EXPECT_EQ(100, record.nHeightPercent) << "a height beyond 100 percent is cut to the control";
    EXPECT_EQ(1, record.bBottomAligned) << "any non-zero element 67 aligns to the bottom";
    // The lower bound is 0, and element 67 is left at zero here, so the tank stays top-aligned.
    record = Apply({{13, Elements({{0, 2}, {66, -5}})}});
    EXPECT_EQ(0, record.nHeightPercent);
    EXPECT_EQ(0, record.bBottomAligned);
}

TEST(InkMeterModelTest, CodesOfSixAndSevenInks) {
    // Code 6 sets levels 2..7 for seven inks, 2..6 otherwise; code 8 clears the same.
    INKMETER_RECORD record = Apply({{5, Elements({{0, 7}})}, {6, Elements({{2, 11}, {6, 66}, {7, 77}})}});
    // Level n is stored at anLevel[n - 1], so level 6 is found at index 5 and level 7 at index 6.
    EXPECT_EQ(66, record.anLevel[5]);
    EXPECT_EQ(77, record.anLevel[6]);
    // Apply begins with a new record, so the 0 expected for level 7 is its initial value and not
    // something left from the 77 above.
    record = Apply({{5, Elements({{0, 6}})}, {6, Elements({{2, 11}, {6, 66}, {7, 77}})}});
    EXPECT_EQ(66, record.anLevel[5]);
    EXPECT_EQ(0, record.anLevel[6]) << "six inks leave level 7 alone";
}

// An ink index out of range must be harmless for the setup code, the level code and the end code
// alike. The codes themselves are still taken: each is stored as the current one and the meter
// stays enabled.
TEST(InkMeterModelTest, CodesOutsideTheLevelsWriteNothingOutside) {
    // An ink index beyond the seven levels must not reach the fields behind them.
    INKMETER_RECORD record;
    InitInkMeterRecord(record, CONTROL_RECT{0, 0, 60, 100});
    // Every element is non-zero, so a level copied from any place in the block would leave a
    // visible trace in the record.
    std::vector<int32_t> block(kInkBlockScaledElements, 0x7F);
    block[0] = 8;  // level [8] would be the current code
    ApplyInkMeterCode(record, 9, block.data());
    EXPECT_EQ(9, record.nCode);
    EXPECT_EQ(1, record.bEnabled);
    // A level written through index 8 could land on the current code, which is why nCode is
    // compared after each call and not just at the end.
    ApplyInkMeterCode(record, 10, block.data());
    EXPECT_EQ(10, record.nCode);
    // Code 12 empties the selected level and needs no block. With index 8 it must not zero a
    // neighbouring field, so code and enabled flag are checked again.
    ApplyInkMeterCode(record, 12, nullptr);
    EXPECT_EQ(12, record.nCode);
    EXPECT_EQ(1, record.bEnabled);
    // The levels must be untouched too: an index out of range is not redirected to a valid level.
    for (int i = 0; i < kInkLevelCount; ++i) EXPECT_EQ(0, record.anLevel[i]) << "level " << i + 1;
}

// Disabling throws the levels away instead of hiding them, so enabling again does not bring them
// back; new levels have to be sent.
TEST(InkMeterModelTest, DisablingClearsLevelsOneToSixAndAnyCodeEnablesAgain) {
    INKMETER_RECORD record =
        Apply({{5, Elements({{0, 7}})}, {6, Elements({{2, 20}, {3, 30}, {4, 40}, {5, 50}, {6, 60}, {7, 70}})}});
    SetInkMeterEnabled(record, false);
    EXPECT_EQ(0, record.bEnabled);
    // The bound is 6 and not kInkLevelCount because the seventh level survives disabling, as the
    // next check shows.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(0, record.anLevel[i]) << "level " << i + 1;
    EXPECT_EQ(70, record.anLevel[6]) << "level 7 is kept";
    // Code 4 leaves only the background and carries no data, yet it enables the meter, so enabling
    // does not depend on levels arriving.
    ApplyInkMeterCode(record, 4, nullptr);
    EXPECT_EQ(1, record.bEnabled);
}

// The label flag lives in the record apart from the current code, so it stays off when code 11
// follows code 17. The warning itself is still reported; only its label is affected.
TEST(InkMeterModelTest, CodeSeventeenTurnsTheLabelOff) {
    INKMETER_RECORD record = Apply({{9, Elements({{0, 2}})}});
    EXPECT_EQ(1, record.bLabelEnabled);
    record = Apply({{9, Elements({{0, 2}})}, {17, kNoBlock}, {11, Elements({{2, 8}})}});
    EXPECT_EQ(0, record.bLabelEnabled);
    EXPECT_EQ(InkWarning::NearEnd, InkWarningOfCode(record.nCode));
}

}  // namespace

// The meter's name (its window text) says which cartridge and what the tank
// shows: its level, that it is unknown or greyed, near end or empty; a meter
// without a tank keeps the name it had.
TEST(InkMeterModelTest, NameFollowsTheCartridgeAndWhatTheTankShows) {
    struct Case {
        const char* label;
        std::vector<STEP> steps;
        // Greys the meter after all steps have run.
        bool disable;
        // False for the black cartridge: codes 0 and 1, or selected ink index 1. Selected index 2
        // and the striped tanks count as colour.
        bool colour;
        InkNameState state;
        // Compared in the Level state alone; the other rows hold 0 as a filler.
        int level;  // with Level
    } cases[] = {
        {"black 8", {{0, Elements({{0, 7}})}, {1, Elements({{1, 8}})}}, false, false, InkNameState::Level, 8},
        {"black 0", {{0, Elements({{0, 7}})}, {1, Elements({{1, 0}})}}, false, false, InkNameState::Level, 0},
        {"black 100", {{0, Elements({{0, 7}})}, {1, Elements({{1, 100}})}}, false, false, InkNameState::Level, 100},
        {"black near end",
         {{0, Elements({{0, 7}})}, {1, Elements({{1, 8}})}, {2, kNoBlock}},
         false,
         false,
         InkNameState::NearEnd,
         0},
        {"black end",
         {{0, Elements({{0, 7}})}, {1, Elements({{1, 8}})}, {3, kNoBlock}},
         false,
         false,
         InkNameState::End,
         0},
        {"black greyed", {{0, Elements({{0, 7}})}, {1, Elements({{1, 50}})}}, true, false, InkNameState::Unknown, 0},
        {"colour lowest 20",
         {{5, Elements({{0, 7}})}, {6, Elements({{2, 60}, {3, 20}, {4, 90}, {5, 45}, {6, 70}, {7, 55}})}},
         false,
         true,
         InkNameState::Level,
         20},
        {"colour near end", {{5, Elements({{0, 7}})}, {7, kNoBlock}}, false, true, InkNameState::NearEnd, 0},
        {"colour greyed", {{5, Elements({{0, 7}})}, {6, Elements({{2, 60}})}}, true, true, InkNameState::Unknown, 0},
        {"selected black", {{9, Elements({{0, 1}})}, {10, Elements({{1, 30}})}}, false, false, InkNameState::Level, 30},
        {"selected cyan", {{9, Elements({{0, 2}})}, {10, Elements({{2, 30}})}}, false, true, InkNameState::Level, 30},
        {"no tank", {{0, Elements({{0, 7}})}, {4, kNoBlock}}, false, false, InkNameState::Keep, 0},
    };
    for (const Case& c : cases) {
        INKMETER_RECORD record = Apply(c.steps);
        // This has to come after Apply, since a code applied later would enable the meter again
        // and the name would no longer be Unknown.
        if (c.disable) SetInkMeterEnabled(record, false);
        // Warnings and the greyed state take the place of a number in the name. Black near end was
        // sent level 8, yet the name says NearEnd, and the greyed black meter had 50 but is
        // Unknown.
        const INK_NAME name = InkNameOf(record);
        // The cartridge is checked in every state, even for Keep, where the window text does not
        // change.
        EXPECT_EQ(c.colour, name.bColour) << c.label;
        EXPECT_EQ(c.state, name.state) << c.label;
        if (c.state == InkNameState::Level) {
            EXPECT_EQ(c.level, name.nLevel) << c.label;
        }
    }
}
