// The ink meter as it appears on screen. A meter of 60 by 100 pixels has the
// unit u = 9 and a lid 13 deep; its body runs from y 13 to 97, the fill height is
// 85 and the level line is at y = (100 - level) * 85 / 100 + 13. The front face
// of the full-width tank spans x 5 to 49; x = 27 is its middle.
#include <gtest/gtest.h>
#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <utility>
#include <vector>
#include "ControlTestSupport.h"
#include "tests/support/MessageCounter.h"
#include "controls/ControlClasses.h"
#include "controls/ControlCodes.h"
#include "foundation/Trace.h"

namespace {

constexpr int kWidth = 60, kHeight = 100;
constexpr int kColumn = 27;
constexpr int kBodyTop = 15, kBodyBottom = 95;  // rows inside the frame lines
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kCyan = RGB(0, 255, 255);
constexpr COLORREF kMarkAmber = RGB(255, 200, 0);  // the nearly-empty triangle
constexpr COLORREF kMarkRed = RGB(210, 30, 30);    // the empty disc

COLORREF Face() { return GetSysColor(COLOR_BTNFACE); }

using ELEMENTS = std::initializer_list<std::pair<int, int32_t>>;

class InkMeterTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterControlClasses(TestModule());
        m_meter = m_host.AddControl(kInkMeterClassName, TestModule(), 10, 10, kWidth, kHeight);
        ASSERT_NE(nullptr, m_meter);
    }
    void TearDown() override {
        if (IsWindow(m_meter)) DestroyWindow(m_meter);
        UnregisterControlClasses(TestModule());
    }
    // WM_USER with a data block of 68 elements, zero but for the given ones.
    void Send(int32_t code, ELEMENTS elements = {}) {
        std::vector<int32_t> block(kInkBlockScaledElements, 0);
        for (const auto& e : elements) block[e.first] = e.second;
        SendMessageA(m_meter, WM_USER, static_cast<WPARAM>(code), reinterpret_cast<LPARAM>(block.data()));
    }
    void SendNull(int32_t code) { SendMessageA(m_meter, WM_USER, static_cast<WPARAM>(code), 0); }
    static int32_t Module() { return static_cast<int32_t>(reinterpret_cast<uintptr_t>(ResourceLibrary())); }
    CClientPixels Pixels() const { return CClientPixels(m_meter); }

    // The column's rows inside the body, as a string: w white, g face, i ink, o other.
    std::string Column(COLORREF ink, int x = kColumn) const {
        const CClientPixels pixels = Pixels();
        std::string rows;
        for (int y = kBodyTop; y <= kBodyBottom; ++y) {
            const COLORREF c = pixels.At(x, y);
            rows += c == kWhite ? 'w' : c == Face() ? 'g' : c == ink ? 'i' : 'o';
        }
        return rows;
    }
    // The rows a level should show: white above the line, face on it, ink below.
    static std::string Expected(int lineY) {
        std::string rows;
        for (int y = kBodyTop; y <= kBodyBottom; ++y) rows += y < lineY ? 'w' : y == lineY ? 'g' : 'i';
        return rows;
    }

    CControlHost m_host{200, 140};
    HWND m_meter = nullptr;
};

// Nothing is pumped between the code and the reading: a level code repaints
// before SendMessage returns.
TEST_F(InkMeterTest, FillLineFollowsTheLevelAndClamps) {
    struct Case {
        int32_t level;
        int lineY;
        const char* label;
    } cases[] = {
        {50, 55, "half: the fill line at 50 %"},
        {25, 76, "a quarter"},
        {75, 34, "three quarters"},
        {100, 13, "full: the line is the body's top"},
        {150, 13, "150 shows 100"},
        {0, 98, "empty: the line lies below the body"},
        {-20, 98, "-20 shows 0"},
    };
    Send(IMC_SELECTED_SETUP, {{0, 2}});  // cyan
    for (const Case& c : cases) {
        Send(IMC_SELECTED_LEVEL, {{2, c.level}});
        EXPECT_EQ(Expected(c.lineY), Column(kCyan)) << c.label;
    }
}

TEST_F(InkMeterTest, SingleTankIsBlackAndHalfAsWide) {
    Send(IMC_SINGLE_SETUP, {{0, 7}});
    Send(IMC_SINGLE_LEVEL, {{1, 50}});
    // The single tank runs from x 15 to 45: its front face from 20 to 34.
    EXPECT_EQ(Expected(55), Column(kBlack, 27));
    const CClientPixels pixels = Pixels();
    for (int y = 20; y < 95; ++y) EXPECT_EQ(Face(), pixels.At(10, y)) << "left of the tank, y " << y;
    for (int y = 20; y < 95; ++y) EXPECT_EQ(Face(), pixels.At(50, y)) << "right of the tank, y " << y;
}

TEST_F(InkMeterTest, NearEndAndEndCodesSetTheLevelUntilTheNextCode) {
    Send(IMC_SINGLE_SETUP, {{0, 7}});
    Send(IMC_SINGLE_LEVEL, {{1, 80}});
    Send(IMC_SINGLE_NEAR_END);
    EXPECT_EQ(Expected(93), Column(kBlack)) << "near end shows 5 %";
    Send(IMC_SINGLE_LEVEL, {{1, 80}});
    EXPECT_EQ(Expected(30), Column(kBlack)) << "80 % again";
    EXPECT_EQ(0, Pixels().CountInside(kMarkAmber, RECT{0, 0, kWidth, kHeight})) << "and no warning";
}

TEST_F(InkMeterTest, WarningMarks) {
    struct Case {
        const char* label;
        std::vector<std::pair<int32_t, std::vector<std::pair<int, int32_t>>>> codes;
        COLORREF colour;  // the mark's colour
        RECT square;      // where the mark must be: right edge - 32, y 3u/2 + 2 (+ 15 under a label)
    } cases[] = {
        {"single, empty", {{0, {{0, 7}, {1, Module()}}}, {1, {{1, 80}}}, {3, {}}}, kMarkRed, {11, 15, 43, 47}},
        {"single, nearly empty", {{0, {{0, 7}, {1, Module()}}}, {1, {{1, 80}}}, {2, {}}}, kMarkAmber, {11, 15, 43, 47}},
        {"selected, empty", {{9, {{0, 2}, {1, Module()}}}, {10, {{2, 30}}}, {12, {}}}, kMarkRed, {26, 15, 58, 47}},
        {"selected, nearly empty: under the label",
         {{9, {{0, 2}, {1, Module()}}}, {11, {{2, 10}}}},
         kMarkAmber,
         {26, 30, 58, 62}},
        {"paired stripes, nearly empty: under the label",
         {{5, {{0, 2}, {1, Module()}}}, {7, {{2, 8}, {5, 9}}}},
         kMarkAmber,
         {26, 30, 58, 62}},
        {"striped, nearly empty",
         {{5, {{0, 4}, {1, Module()}}}, {6, {{2, 60}}}, {7, {}}},
         kMarkAmber,
         {26, 15, 58, 47}},
    };
    for (const Case& c : cases) {
        for (const auto& step : c.codes) {
            std::vector<int32_t> block(kInkBlockScaledElements, 0);
            for (const auto& e : step.second) block[e.first] = e.second;
            SendMessageA(m_meter, WM_USER, static_cast<WPARAM>(step.first), reinterpret_cast<LPARAM>(block.data()));
        }
        const CClientPixels pixels = Pixels();
        EXPECT_GT(pixels.CountInside(c.colour, c.square), 60) << c.label;
        EXPECT_EQ(0, pixels.CountOutside(c.colour, c.square)) << c.label << ": nothing of the mark elsewhere";
    }
}

TEST_F(InkMeterTest, TheMaskWhitensTheMarkOverTheBackground) {
    // The single tank's mark reaches left of the body (x 11 to 19): there the
    // mark's colour shows only because the mask whitened the face first.
    Send(IMC_SINGLE_SETUP, {{0, 7}, {1, Module()}});
    Send(IMC_SINGLE_END);
    const CClientPixels pixels = Pixels();
    EXPECT_GT(pixels.CountInside(kMarkRed, RECT{11, 15, 20, 47}), 20);
    EXPECT_EQ(Face(), pixels.At(11, 15)) << "the square's corner keeps the background";
}

TEST_F(InkMeterTest, NoMarkWithoutModuleOrWhileDisabled) {
    Send(IMC_SELECTED_SETUP, {{0, 2}});  // no bitmap module
    Send(IMC_SELECTED_END);
    EXPECT_EQ(0, Pixels().CountInside(kMarkRed, RECT{0, 0, kWidth, kHeight})) << "no module";
    Send(IMC_SELECTED_SETUP, {{0, 2}, {1, Module()}});
    Send(IMC_SELECTED_END);
    EXPECT_GT(Pixels().CountInside(kMarkRed, RECT{0, 0, kWidth, kHeight}), 60) << "with the module";
    EnableWindow(m_meter, FALSE);
    EXPECT_EQ(0, Pixels().CountInside(kMarkRed, RECT{0, 0, kWidth, kHeight})) << "disabled";
}

TEST_F(InkMeterTest, PercentLabelUnlessTurnedOff) {
    // Code 11 places the mark inside (code 0): the label strip runs from x 7, 43
    // wide (right - u - 6), over rows 15 to 29, white with the text in black.
    const RECT strip = {7, 15, 50, 30};
    Send(IMC_SELECTED_SETUP, {{0, 2}, {1, Module()}});
    Send(IMC_SELECTED_NEAR_END, {{2, 10}});
    EXPECT_GT(Pixels().CountNot(kWhite, strip), 10) << "the text of \"10%\"";
    Send(IMC_LABEL_OFF);
    Send(IMC_SELECTED_NEAR_END, {{2, 10}});
    EXPECT_EQ(0, Pixels().CountNot(kWhite, strip)) << "after code 17: the mark alone";
    EXPECT_GT(Pixels().CountInside(kMarkAmber, RECT{26, 30, 58, 62}), 60);
}

TEST_F(InkMeterTest, UnknownLevelsAreGreyNeverEmpty) {
    const std::string grey(kBodyBottom - kBodyTop + 1, 'g');
    Send(IMC_SELECTED_SETUP, {{0, 2}});
    Send(IMC_SELECTED_LEVEL, {{2, 0}});
    EXPECT_EQ(Expected(98), Column(kCyan)) << "a known 0 is empty";
    Send(IMC_SELECTED_LEVEL, {{2, 0xFF}});
    EXPECT_EQ(grey, Column(kCyan)) << "0xFF";
    Send(IMC_SELECTED_LEVEL, {{2, 0xFE}});
    EXPECT_EQ(grey, Column(kCyan)) << "0xFE";
    Send(IMC_SELECTED_LEVEL, {{2, 40}});
    EXPECT_EQ(Expected(64), Column(kCyan)) << "a known level again";

    Send(IMC_STRIPED_SETUP, {{0, 7}});
    Send(IMC_STRIPED_LEVELS, {{2, 60}, {3, 0xFE}, {4, 90}, {5, 45}, {6, 70}, {7, 55}});
    EXPECT_EQ(grey, Column(kCyan, 8)) << "striped, one colour unknown";
}

TEST_F(InkMeterTest, DisabledMeterIsGreyUntilTheNextCode) {
    const std::string grey(kBodyBottom - kBodyTop + 1, 'g');
    Send(IMC_SELECTED_SETUP, {{0, 2}});
    Send(IMC_SELECTED_LEVEL, {{2, 50}});
    EnableWindow(m_meter, FALSE);
    EXPECT_EQ(grey, Column(kCyan));
    const CClientPixels pixels = Pixels();
    EXPECT_EQ(GetSysColor(COLOR_BTNHIGHLIGHT), pixels.At(3, 56)) << "the ticks' highlight, one pixel down";
    // The next code draws again, though the window itself stays disabled.
    Send(IMC_SELECTED_LEVEL, {{2, 50}});
    EXPECT_EQ(Expected(55), Column(kCyan));
    EXPECT_FALSE(IsWindowEnabled(m_meter));
}

TEST_F(InkMeterTest, StripedTankShowsItsLowestInkInEveryStripe) {
    // Seven inks, six stripes of 17 % of the 45-pixel front face; level 30: y 72.
    struct Stripe {
        int x;
        COLORREF colour;
    } stripes[] = {{8, RGB(0, 255, 255)},    {16, RGB(128, 255, 255)}, {23, RGB(255, 0, 255)},
                   {31, RGB(255, 128, 255)}, {39, RGB(128, 128, 0)},   {46, RGB(255, 255, 0)}};
    Send(IMC_STRIPED_SETUP, {{0, 7}});
    Send(IMC_STRIPED_LEVELS, {{2, 60}, {3, 30}, {4, 90}, {5, 45}, {6, 70}, {7, 55}});
    for (const Stripe& s : stripes) EXPECT_EQ(Expected(72), Column(s.colour, s.x)) << "stripe at x " << s.x;

    // Paired magenta: two stripes, the lower of levels 3 and 6 (50 %).
    Send(IMC_STRIPED_SETUP, {{0, 3}});
    Send(IMC_STRIPED_LEVELS, {{3, 80}, {6, 50}});
    EXPECT_EQ(Expected(55), Column(RGB(255, 0, 255), 16));
    EXPECT_EQ(Expected(55), Column(RGB(255, 128, 255), 38));
}

TEST_F(InkMeterTest, ColoursAreReadAtEveryPaint) {
    Send(IMC_SELECTED_SETUP, {{0, 2}});
    Send(IMC_SELECTED_LEVEL, {{2, 50}});
    SetWindowLongA(m_meter, kInkMeterCyanOffset, static_cast<LONG>(RGB(10, 20, 30)));
    RedrawWindow(m_meter, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_EQ(Expected(55), Column(RGB(10, 20, 30)));
}

// A code that leaves the meter as it was painted paints nothing; anything a
// paint reads that changed since the last one brings the paint back.
TEST_F(InkMeterTest, ACodeThatChangesNothingIsNotPaintedAgain) {
    constexpr COLORREF kOtherInk = RGB(10, 20, 30);
    struct Case {
        void (*change)(HWND meter);
        int32_t level;  // then the level code with this level
        int paints;
        COLORREF ink;  // what the column shows afterwards; 0: not looked at
        const char* label;
    } cases[] = {
        {nullptr, 50, 0, kCyan, "the same level again"},
        {nullptr, 40, 1, kCyan, "another level"},
        {[](HWND meter) { SetWindowLongA(meter, kInkMeterCyanOffset, static_cast<LONG>(kOtherInk)); }, 50, 1, kOtherInk,
         "a colour word set since the last paint"},
        {[](HWND meter) { SendMessageA(meter, WM_USER, IMC_SELECTED_END, 0); }, 50, 1, kCyan,
         "the level after a warning code"},
        {[](HWND meter) {
             SetWindowPos(meter, nullptr, 0, 0, kWidth + 10, kHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW);
             ValidateRect(meter, nullptr);
         },
         50, 1, 0, "a size changed since the last paint"},
    };
    for (const Case& c : cases) {
        Send(IMC_SELECTED_SETUP, {{0, 2}});
        Send(IMC_SELECTED_LEVEL, {{2, 50}});
        if (c.change) c.change(m_meter);
        PumpMessages();
        int paints = 0;
        {
            CMessageCounter counter(m_meter, WM_PAINT);
            Send(IMC_SELECTED_LEVEL, {{2, c.level}});
            paints = counter.Count();
        }
        EXPECT_EQ(c.paints, paints) << c.label;
        if (c.ink) {
            EXPECT_EQ(Expected((100 - c.level) * 85 / 100 + 13), Column(c.ink)) << c.label << ": shown";
        }
        SetWindowLongA(m_meter, kInkMeterCyanOffset, static_cast<LONG>(kCyan));
        SetWindowPos(m_meter, nullptr, 0, 0, kWidth, kHeight, SWP_NOMOVE | SWP_NOZORDER);
    }
}

TEST_F(InkMeterTest, CodesWithoutATankLeaveTheBackground) {
    for (int32_t code : {4, 17, 18, 1000, -1}) {
        Send(IMC_SELECTED_SETUP, {{0, 2}});
        Send(IMC_SELECTED_LEVEL, {{2, 50}});
        Send(code);
        EXPECT_EQ(0, Pixels().CountNot(Face(), RECT{0, 0, kWidth, kHeight})) << "code " << code;
    }
}

TEST_F(InkMeterTest, NullDataBlockChangesNothingButTheCode) {
    Send(IMC_SELECTED_SETUP, {{0, 2}});
    Send(IMC_SELECTED_LEVEL, {{2, 50}});
    SendNull(IMC_SELECTED_LEVEL);
    EXPECT_EQ(Expected(55), Column(kCyan));
    SendNull(IMC_SCALED_SETUP);  // reads elements up to 67
    SendNull(IMC_SINGLE_SETUP);
    EXPECT_TRUE(IsWindow(m_meter));
}

TEST_F(InkMeterTest, AResizedMeterKeepsTheTankOfItsCreation) {
    Send(IMC_SELECTED_SETUP, {{0, 2}});
    Send(IMC_SELECTED_LEVEL, {{2, 50}});
    SetWindowPos(m_meter, nullptr, 0, 0, 120, 130, SWP_NOMOVE | SWP_NOZORDER);
    PaintNow(m_meter);
    EXPECT_EQ(Expected(55), Column(kCyan));
    const CClientPixels pixels = Pixels();
    ASSERT_EQ(120, pixels.Width());
    EXPECT_EQ(0, pixels.CountNot(Face(), RECT{70, 0, 120, 130})) << "the new part is background";
    EXPECT_EQ(0, pixels.CountNot(Face(), RECT{0, 105, 120, 130}));
}

// The columns [first, last] of the pixels in an area that are not of the colour;
// {-1, -1} when there are none.
std::pair<int, int> SpanNot(const CClientPixels& pixels, COLORREF colour, const RECT& area) {
    std::pair<int, int> span = {-1, -1};
    for (int x = area.left; x < area.right; ++x)
        for (int y = area.top; y < area.bottom; ++y)
            if (pixels.At(x, y) != colour) {
                if (span.first < 0) span.first = x;
                span.second = x;
                break;
            }
    return span;
}

// Code 13 takes its module, height and alignment from elements 64, 66 and 67.
// Half the height, bottom-aligned: the cut-off 43 moves the tank down, its body
// runs from y 56 to 97 and a level of 50 % puts the line at 56 + 42 / 2 = 77.
TEST_F(InkMeterTest, ScaledTankIsCutAndAlignedToTheBottom) {
    Send(IMC_SELECTED_SETUP, {{0, 2}});
    Send(IMC_SCALED_LEVEL, {{2, 50}});
    EXPECT_EQ(0, Pixels().CountInside(kCyan, RECT{0, 0, kWidth, kHeight}))
        << "before its set-up code the scaled tank has no height";

    Send(IMC_SCALED_SETUP, {{0, 2}, {1, 0x1234}, {64, Module()}, {66, 50}, {67, 1}});
    Send(IMC_SCALED_LEVEL, {{2, 50}});
    CClientPixels pixels = Pixels();
    EXPECT_EQ(0, pixels.CountNot(Face(), RECT{0, 0, kWidth, 43})) << "the height cut off stays background";
    std::string rows, expected;
    for (int y = 58; y <= 95; ++y) {
        const COLORREF c = pixels.At(kColumn, y);
        rows += c == kWhite ? 'w' : c == Face() ? 'g' : c == kCyan ? 'i' : 'o';
        expected += y < 77 ? 'w' : y == 77 ? 'g' : 'i';
    }
    EXPECT_EQ(expected, rows);

    // Nearly empty: no room inside (A) and none below (B); above the tank (C),
    // the mark sits on the bottom (98 - 32) and the label at 3u/2 + 2, in a strip
    // as wide as the control, on the face colour.
    Send(IMC_SCALED_NEAR_END, {{2, 10}});
    pixels = Pixels();
    const RECT mark = {26, 66, 58, 98};
    EXPECT_GT(pixels.CountInside(kMarkAmber, mark), 60);
    EXPECT_EQ(0, pixels.CountOutside(kMarkAmber, mark)) << "the mark only at the placed bitmap top";
    const RECT strip = {0, 15, kWidth, 30};
    EXPECT_GT(pixels.CountNot(Face(), strip), 10) << "the text of \"10%\"";
    EXPECT_EQ(0, pixels.CountInside(kWhite, strip)) << "the strip is not the white one of a label inside";
    const std::pair<int, int> text = SpanNot(pixels, Face(), strip);
    EXPECT_NEAR(kWidth / 2, (text.first + text.second) / 2, 2) << "centred in the control's width";
    EXPECT_EQ(0, pixels.CountNot(Face(), RECT{0, 30, kWidth, 43})) << "the strip is 15 pixels high";
}

// With the level at 95 % (line at y 17) a label cannot go inside the tank. In the
// meter's first size there is no room below it either: the mark goes where it
// fits (D), without a label. Grown, the meter has room under the tank (B): the
// label strip, as wide as the new client rectangle, comes at bottom + 3 = 100.
TEST_F(InkMeterTest, LabelGoesBelowTheTankWhenTheMeterGrows) {
    Send(IMC_SELECTED_SETUP, {{0, 2}, {1, Module()}});
    Send(IMC_SELECTED_NEAR_END, {{2, 95}});
    const CClientPixels before = Pixels();
    const RECT mark = {26, 30, 58, 62};
    EXPECT_GT(before.CountInside(kMarkAmber, mark), 60);
    EXPECT_EQ(0, before.CountInside(kBlack, RECT{7, 15, 26, 30})) << "no label inside the tank";

    SetWindowPos(m_meter, nullptr, 0, 0, 120, 130, SWP_NOMOVE | SWP_NOZORDER);
    PaintNow(m_meter);
    const CClientPixels after = Pixels();
    ASSERT_EQ(130, after.Height());
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            ASSERT_EQ(before.At(x, y), after.At(x, y)) << "tank and mark as before, at " << x << ", " << y;
    const RECT strip = {0, 100, 120, 115};
    EXPECT_GT(after.CountNot(Face(), strip), 10) << "the text of \"95%\"";
    const std::pair<int, int> text = SpanNot(after, Face(), strip);
    EXPECT_NEAR(60, (text.first + text.second) / 2, 2) << "centred in the new width";
    EXPECT_EQ(0, after.CountNot(Face(), RECT{0, 115, 120, 130})) << "nothing under the strip";
    EXPECT_EQ(0, after.CountNot(Face(), RECT{kWidth, 0, 120, 100})) << "nothing beside the tank";
}

TEST_F(InkMeterTest, UnknownLevelKeepsTheWarningMarkButNotTheFigure) {
    const std::string grey(kBodyBottom - kBodyTop + 1, 'g');
    Send(IMC_SELECTED_SETUP, {{0, 2}, {1, Module()}});
    Send(IMC_SELECTED_NEAR_END, {{2, 0xFE}});
    EXPECT_EQ(grey, Column(kCyan, 20)) << "unknown, not empty (left of the mark)";
    const CClientPixels pixels = Pixels();
    const RECT mark = {26, 30, 58, 62};
    EXPECT_GT(pixels.CountInside(kMarkAmber, mark), 60) << "the code still warns";
    EXPECT_EQ(0, pixels.CountNot(Face(), RECT{7, 15, 49, 30})) << "no label: the level is not known";
    Send(IMC_SELECTED_NEAR_END, {{2, 10}});
    EXPECT_GT(Pixels().CountNot(kWhite, RECT{7, 15, 50, 30}), 10) << "a known level has its label again";
}

TEST_F(InkMeterTest, GdiObjectsStayFlatForScaledTanksAndLabelsBelow) {
    Send(IMC_SCALED_SETUP, {{0, 3}, {64, Module()}, {66, 50}, {67, 1}});
    Send(IMC_SCALED_NEAR_END, {{3, 10}});
    const int before = GdiObjectCount();
    ASSERT_GE(before, 0) << "the GDI objects of the process cannot be counted here";
    for (int i = 0; i < 200; ++i) {
        switch (i % 4) {
        case 0: Send(IMC_SCALED_NEAR_END, {{3, i % 20}}); break;
        case 1: Send(IMC_SCALED_END); break;
        case 2:
            Send(IMC_SELECTED_SETUP, {{0, 2}, {1, Module()}});
            Send(IMC_SELECTED_NEAR_END, {{2, 0xFF}});
            break;
        default: Send(IMC_SCALED_SETUP, {{0, 3}, {64, Module()}, {66, 30 + i % 50}, {67, i % 8 == 3 ? 1 : 0}}); break;
        }
    }
    EXPECT_EQ(before, GdiObjectCount());
}

TEST_F(InkMeterTest, GdiObjectsStayFlatWhileTheMeterRepaints) {
    Send(IMC_SELECTED_SETUP, {{0, 2}, {1, Module()}});
    Send(IMC_SELECTED_NEAR_END, {{2, 10}});  // tank, mark and label: every object a paint makes
    const int before = GdiObjectCount();
    ASSERT_GE(before, 0) << "the GDI objects of the process cannot be counted here";
    for (int i = 0; i < 300; ++i) {
        switch (i % 4) {
        case 0: Send(IMC_SELECTED_NEAR_END, {{2, i % 20}}); break;
        case 1: Send(IMC_SELECTED_END); break;
        case 2:
            Send(IMC_STRIPED_SETUP, {{0, 7}, {1, Module()}});
            Send(IMC_STRIPED_NEAR_END);
            break;
        default:
            Send(IMC_SELECTED_SETUP, {{0, 2}, {1, Module()}});
            EnableWindow(m_meter, i % 8 == 3);
            break;
        }
    }
    EXPECT_EQ(before, GdiObjectCount());
}

TEST_F(InkMeterTest, MetersMadeAndDestroyedLeaveNoGdiObjects) {
    auto makeAndDestroy = [this](int count) {
        for (int i = 0; i < count; ++i) {
            const HWND meter = m_host.AddControl(kInkMeterClassName, TestModule(), 80, 10, 40, 60);
            SendMessageA(meter, WM_USER, IMC_SINGLE_END, 0);
            DestroyWindow(meter);
        }
    };
    // Wine's cache of window DCs fills with the first windows of a process.
    makeAndDestroy(30);
    const int before = GdiObjectCount();
    ASSERT_GE(before, 0) << "the GDI objects of the process cannot be counted here";
    makeAndDestroy(50);
    EXPECT_EQ(before, GdiObjectCount());
}

TEST_F(InkMeterTest, UnknownCodesAreTraced) {
    char dir[MAX_PATH], path[MAX_PATH];
    GetTempPathA(sizeof dir, dir);
    GetTempFileNameA(dir, "pwc", 0, path);
    const std::string oldPath = GetTraceFilePath();
    SetTraceFilePath(path);
    SetTraceSwitch(1);
    Send(18);
    SendNull(IMC_SINGLE_LEVEL);
    SetTraceSwitch(0);
    SetTraceFilePath(oldPath.c_str());
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    file.close();
    DeleteFileA(path);
    EXPECT_NE(std::string::npos, text.str().find("Unknown code : 18")) << text.str();
    EXPECT_NE(std::string::npos, text.str().find("Code 1 without its data block")) << text.str();
}

}  // namespace
