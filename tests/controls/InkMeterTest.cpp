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
