// The ink band bound to the status window's template: what its two meters are
// sent, which of its controls are shown and enabled in each mode, its band
// heights, the "IR:" text, and the registration of the meter classes.
#include "tests/window/views/ViewFixture.h"

#include <cstdio>
#include <string>
#include <vector>

#include "controls/ControlClasses.h"
#include "controls/ControlCodes.h"
#include "controls/InkMeter.h"
#include "controls/InkMeterLayout.h"
#include "foundation/AppContext.h"
#include "resources/DetailIds.h"
#include "resources/StatusTextIds.h"
#include "tests/controls/ControlTestSupport.h"
#include "tests/support/MessageLog.h"
#include "window/views/InkTankView.h"

namespace {

// The position in this array is the index the spy uses for s_meter and s_old, so black is 0 and
// colour is 1 throughout. The test loops that check both meters alike also run over it.
const int kMeters[] = {IDC_BLACK_METER, IDC_COLOR_METER};

// What one meter was sent with WM_USER: the code and a copy of the block as it
// was at the time (the sender's block changes afterwards).
struct METER_CALL {
    int nMeter;
    int nCode;
    bool bBlock;
    int32_t anElement[8];
};

// Subclasses the two meters of the dialog and records their WM_USER codes.
class CMeterSpy {
public:
    explicit CMeterSpy(HWND dialog) {
        // The list outlives each spy, so calls left from an earlier test or case have to go before
        // the new one counts.
        s_calls.clear();
        for (int i = 0; i < 2; ++i) {
            s_meter[i] = GetDlgItem(dialog, kMeters[i]);
            s_old[i] = reinterpret_cast<WNDPROC>(
                SetWindowLongPtrA(s_meter[i], GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CMeterSpy::Proc)));
        }
    }
    // The old procedures go back while the dialog still exists. The IsWindow test covers a meter
    // that was destroyed before the spy. Declared after the view, a spy ends first, so the view's
    // destructor runs with the original procedures in place.
    ~CMeterSpy() {
        for (int i = 0; i < 2; ++i)
            if (IsWindow(s_meter[i])) SetWindowLongPtrA(s_meter[i], GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(s_old[i]));
    }
    CMeterSpy(const CMeterSpy&) = delete;
    CMeterSpy& operator=(const CMeterSpy&) = delete;

    // The calls to one meter, in order.
    std::vector<METER_CALL> Calls(int meter) const {
        std::vector<METER_CALL> out;
        for (const METER_CALL& call : s_calls)
            if (call.nMeter == meter) out.push_back(call);
        return out;
    }
    std::vector<int> Codes(int meter) const {
        std::vector<int> codes;
        for (const METER_CALL& call : Calls(meter)) codes.push_back(call.nCode);
        return codes;
    }
    void Clear() { s_calls.clear(); }

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        // Proc is installed on these two windows only, so a window that is not the first meter
        // must be the second.
        const int i = hwnd == s_meter[0] ? 0 : 1;
        if (message == WM_USER) {
            // The block starts as zeros and is filled only from a non-null lParam. The copy reads
            // 32 bytes, so a sender's block must hold at least eight 32-bit values.
            METER_CALL call = {kMeters[i], static_cast<int>(wParam), lParam != 0, {0}};
            if (lParam)
                for (int k = 0; k < 8; ++k) call.anElement[k] = reinterpret_cast<const int32_t*>(lParam)[k];
            s_calls.push_back(call);
        }
        // Each message, recorded or not, goes on to the meter's own procedure. The meters keep
        // working under the spy, and the tests can compare what was sent with what the meter's
        // record holds afterwards.
        return CallWindowProcA(s_old[i], hwnd, message, wParam, lParam);
    }
    static std::vector<METER_CALL> s_calls;
    static HWND s_meter[2];
    static WNDPROC s_old[2];
};

std::vector<METER_CALL> CMeterSpy::s_calls;
HWND CMeterSpy::s_meter[2];
WNDPROC CMeterSpy::s_old[2];

// Each number is followed by a space, the last one too, so the expected texts end in a space: "7 0
// 0 0 0 0 0 0 ".
std::string Elements(const METER_CALL& call) {
    std::string text;
    for (int32_t e : call.anElement) text += std::to_string(e) + " ";
    return text;
}

// The class is looked up under the given module, and the details that come back in wc are not
// used; only success or failure counts.
bool ClassRegistered(HINSTANCE module, const char* name) {
    WNDCLASSA wc;
    return GetClassInfoA(module, name, &wc) != FALSE;
}

// The test program's own module: a place to register the classes that the
// fixture's dialog does not use.
HINSTANCE ProgramModule() { return GetModuleHandleA(nullptr); }

}  // namespace

class InkTankViewTest : public ViewTest {
protected:
    // A view bound to the template, active and shown in the mode.
    void Bind(CInkTankView& view, int mode = INK_MODE_DETAIL) {
        ASSERT_EQ(1, view.Init(Dialog(), Module(), "", ""));
        view.SetViewMode(mode);
        view.SetActive(1);
        view.SetShown(1);
    }
    // SetViewStatus with a reply of the count, the seven values and the indication.
    static void Show(CInkTankView& view, int count, const unsigned char (&levels)[7], uint16_t indication = 0) {
        const StatusReply reply = Reply(count, levels, indication);
        const auto record = Record(0, &reply);
        EXPECT_EQ(1, view.SetViewStatus(record.get(), nullptr));
    }
    static std::vector<int> Levels(const CInkTankView& view) {
        return std::vector<int>(view.GetLevels().nLevel, view.GetLevels().nLevel + 7);
    }
    // The resource string itself is the format, so this is for strings with one integer
    // placeholder. Strings without a number are compared through String() directly.
    std::string Formatted(UINT id, int value) const {
        char text[512];
        snprintf(text, sizeof text, String(id).c_str(), value);
        return text;
    }
};

// Element 0 is the black ink and the other six are the colours. The lowest value here is 60, and
// the IR text test shows that even 51 does not count as low.
const unsigned char kFull[7] = {80, 70, 60, 90, 65, 75, 85};
// Differs from kFull only in element 2, whose 30 is low enough to make the IR text appear.
const unsigned char kLowColor[7] = {80, 70, 30, 90, 65, 75, 85};

TEST_F(InkTankViewTest, InitSetsTheMetersUpThenSendsThemTheZeroLevels) {
    CInkTankView view(Module());
    // The spy and the log have to be in place before Init, because the messages under test are
    // sent during Init. The log proves their order, while the spy keeps the contents of the
    // blocks.
    CMeterSpy spy(Dialog());
    CMessageLog log(GetCurrentThreadId());
    ASSERT_TRUE(log.IsInstalled());
    ASSERT_EQ(1, view.Init(Dialog(), Module(), "", ""));

    EXPECT_TRUE(MatchesSequence(log.Sequence({WM_USER}, Item(IDC_BLACK_METER)),
                                {{WM_USER, MSG_WPARAM, IMC_SINGLE_SETUP}, {WM_USER, MSG_WPARAM, IMC_SINGLE_LEVEL}}));
    EXPECT_TRUE(MatchesSequence(log.Sequence({WM_USER}, Item(IDC_COLOR_METER)),
                                {{WM_USER, MSG_WPARAM, IMC_STRIPED_SETUP}, {WM_USER, MSG_WPARAM, IMC_STRIPED_LEVELS}}));
    // An element of the block has 32 bits, so the expected handle is narrowed in the same way
    // before the comparison. The meter's record is compared with the full pointer further down.
    const int32_t module = static_cast<int32_t>(reinterpret_cast<uintptr_t>(Module()));
    for (int meter : kMeters) {
        const std::vector<METER_CALL> calls = spy.Calls(meter);
        // Both calls are indexed below, so a different number must end the test here.
        ASSERT_EQ(2u, calls.size()) << meter;
        ASSERT_TRUE(calls[0].bBlock && calls[1].bBlock) << meter;
        EXPECT_EQ(7, calls[0].anElement[0]) << meter << ": set-up block " << Elements(calls[0]);
        EXPECT_EQ(module, calls[0].anElement[1]) << meter << ": the warning marks come from the resource library";
        EXPECT_EQ("7 0 0 0 0 0 0 0 ", Elements(calls[1])) << meter << ": the level block";
        // And the meter took them: seven inks, its marks from the library.
        const INKMETER_RECORD* record = InkMeterRecordOf(Item(meter));
        ASSERT_NE(nullptr, record);
        EXPECT_EQ(7, record->nInkIndex) << meter;
        EXPECT_EQ(static_cast<void*>(Module()), record->hBitmapModule) << meter;
    }
}

TEST_F(InkTankViewTest, BandHeightsFollowTheModeAndTheBandMovesAllItsControls) {
    // The three markers divide the band vertically: its top, the end of the short form and the end
    // of the detail form. Their positions are taken from the template before Init hides them, and
    // the expected heights are differences between them.
    const int top = WindowTop(IDC_MARK_INK);
    const int tips = WindowTop(IDC_MARK_TIPS);
    const int detailEnd = WindowTop(IDC_MARK_INK_DETAIL_END);
    ASSERT_GT(tips, top);
    ASSERT_GT(detailEnd, tips);
    CInkTankView view(Module());
    ASSERT_EQ(1, view.Init(Dialog(), Module(), "", ""));
    EXPECT_EQ(top, view.GetViewY());
    for (int marker : {IDC_MARK_INK, IDC_MARK_TIPS, IDC_MARK_INK_DETAIL_END})
        EXPECT_FALSE(Visible(marker)) << "marker " << marker << " hidden";

    RECT window;
    GetWindowRect(Dialog(), &window);
    const int width = window.right - window.left - 2 * GetSystemMetrics(SM_CYDLGFRAME);
    //  mode, band height
    const struct {
        // The short and hidden modes share the height down to the tips marker; only the detail
        // mode reaches the last marker. With markers at 100, 160 and 220 the heights would be 60,
        // 120 and 60.
        int nMode;
        int nHeight;
    } cases[] = {{INK_MODE_SHORT, tips - top}, {INK_MODE_DETAIL, detailEnd - top}, {INK_MODE_HIDDEN, tips - top}};
    for (const auto& c : cases) {
        view.SetViewMode(c.nMode);
        int w = 0, h = 0;
        view.GetViewSize(&w, &h);
        EXPECT_EQ(width, w) << "mode " << c.nMode;
        EXPECT_EQ(c.nHeight, h) << "mode " << c.nMode;
    }

    const int controls[] = {IDC_BLACK_METER, IDC_COLOR_METER, IDC_INK_LABEL,    IDC_BLACK_LABEL,  IDC_COLOR_LABEL,
                            IDC_INKINFO_BTN, IDC_IR_TEXT,     IDC_INKINFO_MARK, IDC_BLACK_LABEL2, IDC_COLOR_LABEL2};
    std::vector<int> before;
    for (int id : controls) before.push_back(WindowTop(id));
    // Only the vertical position changes. Moving the band's top up by 30 must take each control up
    // by the same 30, so a control at 200 ends at 170 and the spacing inside the band is kept.
    view.SetViewPos(view.GetViewX(), top - 30);
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(before[i] - 30, WindowTop(controls[i])) << "control " << controls[i];
}

TEST_F(InkTankViewTest, SetViewModeAnswersZeroOnlyForTheModeAlreadySet) {
    CInkTankView view(Module());
    ASSERT_EQ(1, view.Init(Dialog(), Module(), "", ""));
    // Mode 0 is answered with 1 both times, while repeating the detail mode gives 0. A caller can
    // therefore take 0 to mean that this non-zero mode was in force already.
    EXPECT_EQ(1, view.SetViewMode(0)) << "0 is never 'already set'";
    EXPECT_EQ(1, view.SetViewMode(0));
    EXPECT_EQ(1, view.SetViewMode(INK_MODE_DETAIL));
    EXPECT_EQ(0, view.SetViewMode(INK_MODE_DETAIL));
    EXPECT_EQ(INK_MODE_DETAIL, view.GetViewMode());
    EXPECT_EQ(1, view.SetViewMode(INK_MODE_SHORT));
    EXPECT_EQ(INK_MODE_SHORT, view.GetViewMode());
}

TEST_F(InkTankViewTest, SetShownShowsTheControlsOfTheMode) {
    // The controls and whether each is visible after SetShown(1): in mode 2 the
    // ink information row replaces the ink label.
    const int controls[] = {IDC_BLACK_METER, IDC_COLOR_METER, IDC_INK_LABEL,   IDC_INKINFO_BTN,  IDC_INKINFO_MARK,
                            IDC_IR_TEXT,     IDC_BLACK_LABEL, IDC_COLOR_LABEL, IDC_BLACK_LABEL2, IDC_COLOR_LABEL2};
    //  mode, visible per control (in the order above)
    const struct {
        int nMode;
        bool bVisible[10];
    } cases[] = {
        {INK_MODE_SHORT, {true, true, true, false, false, false, true, true, true, true}},
        {INK_MODE_DETAIL, {true, true, false, true, true, true, true, true, true, true}},
        {INK_MODE_HIDDEN, {true, true, true, false, false, false, true, true, true, true}},
    };
    for (const auto& c : cases) {
        // Each case has a new view on the same dialog. From the second case on, the controls start
        // hidden by the SetShown(0) of the case before, so the visible ones were shown by this
        // view.
        CInkTankView view(Module());
        ASSERT_EQ(1, view.Init(Dialog(), Module(), "", ""));
        view.SetViewMode(c.nMode);
        // The answers fit the state before each call: 0 from a view not yet shown, then 1 from the
        // shown one. SetActive was not called here, so visibility does not depend on the view
        // being active.
        EXPECT_EQ(0, view.SetShown(1));
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(c.bVisible[i], Visible(controls[i])) << "mode " << c.nMode << ", control " << controls[i];
        EXPECT_EQ(1, view.SetShown(0));
        for (int id : controls) EXPECT_FALSE(Visible(id)) << "mode " << c.nMode << " hidden, control " << id;
    }
}

TEST_F(InkTankViewTest, HidingTheDetailModeClearsTheIRText) {
    CInkTankView view(Module());
    Bind(view, INK_MODE_DETAIL);
    // A low ink is needed for the text to exist at all; with kFull, SetIRValues would leave it
    // empty and the test would prove nothing. The ASSERT below makes sure that there is text to
    // clear.
    Show(view, 7, kLowColor);
    view.SetIRValues(40, 40);
    view.SetShown(1);
    ASSERT_FALSE(Text(IDC_IR_TEXT).empty());
    view.SetShown(0);
    EXPECT_EQ("", Text(IDC_IR_TEXT));
    EXPECT_FALSE(Visible(IDC_IR_TEXT));
}

TEST_F(InkTankViewTest, DeactivatingDisablesMetersAndLabelsAndActivatingEnablesNothing) {
    CInkTankView view(Module());
    Bind(view);
    Show(view, 7, kFull);
    const int disabled[] = {IDC_BLACK_METER, IDC_COLOR_METER,  IDC_BLACK_LABEL,
                            IDC_COLOR_LABEL, IDC_BLACK_LABEL2, IDC_COLOR_LABEL2};
    for (int id : disabled) ASSERT_TRUE(Enabled(id)) << id;
    // Activity has two halves: switching it off disables the controls at once, while switching it
    // on only lets the next status enable them. The answers 1 and then 0 fit the state before each
    // call.
    EXPECT_EQ(1, view.SetActive(0));
    for (int id : disabled) EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_EQ(0, view.SetActive(1));
    for (int id : disabled) EXPECT_FALSE(Enabled(id)) << id << ": the next status enables it";
    Show(view, 7, kFull);
    for (int id : disabled) EXPECT_TRUE(Enabled(id)) << id;
}

TEST_F(InkTankViewTest, LevelsReachTheMetersClampedAndTheirLabelsFollowWhatIsKnown) {
    // 0xFE and 0xFF mean an unknown level; 0xFD is still a number and is cut to 100. Black stands
    // alone, but the six colours count as one group: with 0xFE among them, black becomes 0x32 = 50
    // while all colours keep their old values, even those that came with a good number.
    const unsigned char kUnknownColor[7] = {0x32, 20, 30, 0xFE, 40, 50, 60};
    const unsigned char kUnknownBlack[7] = {0xFF, 20, 30, 40, 50, 60, 70};
    const unsigned char kAbove[7] = {0xC8, 101, 0xFD, 100, 0, 99, 150};
    //  values, black known, colour known, stored levels afterwards (from a start of kFull)
    const struct {
        const char* pszLabel;
        const unsigned char* pValues;
        bool bBlack;
        bool bColor;
        std::vector<int> levels;
    } cases[] = {
        {"all known", kFull, true, true, {80, 70, 60, 90, 65, 75, 85}},
        {"one colour 0xFE", kUnknownColor, true, false, {50, 70, 60, 90, 65, 75, 85}},
        {"black 0xFF", kUnknownBlack, false, true, {80, 20, 30, 40, 50, 60, 70}},
        {"above 100", kAbove, true, true, {100, 100, 100, 100, 0, 99, 100}},
    };
    for (const auto& c : cases) {
        CInkTankView view(Module());
        Bind(view);
        Show(view, 7, kFull);
        // Placed after the kFull status, so that only the second status is recorded and the
        // expected counts are one or none.
        CMeterSpy spy(Dialog());
        unsigned char values[7];
        for (int i = 0; i < 7; ++i) values[i] = c.pValues[i];
        Show(view, 7, values);
        EXPECT_EQ(c.levels, Levels(view)) << c.pszLabel;
        EXPECT_EQ(7, view.GetLevels().nCount) << c.pszLabel;
        EXPECT_EQ(c.bBlack, Enabled(IDC_BLACK_METER)) << c.pszLabel;
        EXPECT_EQ(c.bBlack, Enabled(IDC_BLACK_LABEL)) << c.pszLabel;
        EXPECT_EQ(c.bBlack, Enabled(IDC_BLACK_LABEL2)) << c.pszLabel;
        EXPECT_EQ(c.bColor, Enabled(IDC_COLOR_METER)) << c.pszLabel;
        EXPECT_EQ(c.bColor, Enabled(IDC_COLOR_LABEL)) << c.pszLabel;
        EXPECT_EQ(c.bColor, Enabled(IDC_COLOR_LABEL2)) << c.pszLabel;
        EXPECT_TRUE(Enabled(IDC_INKINFO_BTN)) << c.pszLabel << ": the ink label of mode 2";

        // A known meter gets its level code with the whole block; an unknown one nothing.
        const std::string block = "7 " + [&] {
            std::string s;
            for (int level : c.levels) s += std::to_string(level) + " ";
            return s;
        }();
        const std::vector<METER_CALL> black = spy.Calls(IDC_BLACK_METER);
        const std::vector<METER_CALL> color = spy.Calls(IDC_COLOR_METER);
        // An empty list must stop the test before element 0 is read below.
        ASSERT_EQ(c.bBlack ? 1u : 0u, black.size()) << c.pszLabel;
        ASSERT_EQ(c.bColor ? 1u : 0u, color.size()) << c.pszLabel;
        if (c.bBlack) {
            EXPECT_EQ(IMC_SINGLE_LEVEL, black[0].nCode) << c.pszLabel;
            EXPECT_EQ(block, Elements(black[0])) << c.pszLabel;
            EXPECT_EQ(c.levels[0], InkMeterRecordOf(Item(IDC_BLACK_METER))->anLevel[0]) << c.pszLabel;
        }
        if (c.bColor) {
            EXPECT_EQ(IMC_STRIPED_LEVELS, color[0].nCode) << c.pszLabel;
            EXPECT_EQ(block, Elements(color[0])) << c.pszLabel;
        }
    }
}

TEST_F(InkTankViewTest, TheBlackMeterDrawsTheLevelItIsSent) {
    CInkTankView view(Module());
    Bind(view);
    const HWND meter = Item(IDC_BLACK_METER);
    const INKMETER_RECORD* record = InkMeterRecordOf(meter);
    ASSERT_NE(nullptr, record);
    for (int level : {0, 50, 100}) {
        // Only the black level varies; the colours stay at a known 50, so that the reply is
        // complete each time.
        const unsigned char values[7] = {static_cast<unsigned char>(level), 50, 50, 50, 50, 50, 50};
        Show(view, 7, values);
        PaintNow(meter);
        // The expected geometry comes from the layout function with the meter's own client
        // rectangle and the level just sent, so the test needs no fixed pixel positions and
        // follows the size of the meter in the template.
        const INK_TANK_LAYOUT tank = LayoutInkTank(record->rcClient, InkStyle::Single, 0, false, level);
        ASSERT_GT(tank.bottom - tank.top, 6) << "a tank tall enough to look at";
        const int x = (tank.left + tank.right - tank.u) / 2;  // the middle of the front face
        const CClientPixels pixels(meter);
        int ink = 0, empty = 0;
        // The outermost rows are left out. The ASSERT above guarantees a height of at least 7,
        // which leaves at least four rows to look at, from top + 2 to top + 5.
        for (int y = tank.top + 2; y < tank.bottom - 1; ++y) {
            const COLORREF c = pixels.At(x, y);
            if (c == RGB(0, 0, 0)) ++ink;
            if (c == RGB(255, 255, 255)) ++empty;
            // Rows from tank.Y - 1 to tank.Y + 1 are counted but not judged; beyond them the
            // colour must be pure black below and pure white above.
            if (y > tank.Y + 1) {
                EXPECT_EQ(RGB(0, 0, 0), c) << "level " << level << ", row " << y << ": ink";
            }
            if (y < tank.Y - 1) {
                EXPECT_EQ(RGB(255, 255, 255), c) << "level " << level << ", row " << y << ": empty";
            }
        }
        if (level == 0) {
            EXPECT_EQ(0, ink) << "an empty tank";
        }
        if (level == 100) {
            EXPECT_EQ(0, empty) << "a full tank";
        }
        if (level == 50) {
            EXPECT_TRUE(ink > 0 && empty > 0) << "half: " << ink << " ink, " << empty << " empty";
        }
    }
}

TEST_F(InkTankViewTest, AReplyThatCannotBeShownResetsTheLevelsAndDisablesTheBand) {
    // Seven usable levels, so that it is the count alone that makes the reply unusable.
    const unsigned char kCounted[7] = {50, 60, 70, 80, 90, 40, 30};
    //  reply or none, IQ count, mode
    const struct {
        const char* pszLabel;
        bool bReply;
        int nCount;
        int nMode;
    } cases[] = {
        {"no reply, detail", false, 0, INK_MODE_DETAIL},  {"no reply, short", false, 0, INK_MODE_SHORT},
        {"IQ count 3, detail", true, 3, INK_MODE_DETAIL}, {"IQ count 3, short", true, 3, INK_MODE_SHORT},
        {"IQ count 0", true, 0, INK_MODE_DETAIL},
    };
    for (const auto& c : cases) {
        CInkTankView view(Module());
        Bind(view, c.nMode);
        // Starting from non-zero levels and enabled controls makes the reset visible; a new view
        // has zero levels anyway.
        Show(view, 7, kFull);
        CMeterSpy spy(Dialog());
        if (c.bReply) {
            // In a usable reply 0x0110 gives a warning to both meters. That neither gets a code
            // below shows that the warnings are dropped along with the levels.
            Show(view, c.nCount, kCounted, 0x0110);
        } else {
            const auto record = Record(0, nullptr);
            EXPECT_EQ(1, view.SetViewStatus(record.get(), nullptr)) << c.pszLabel;
        }
        EXPECT_EQ(std::vector<int>(7, 0), Levels(view)) << c.pszLabel;
        // The count stays 7 even for a reply that counted 3 or 0 inks: the levels are reset, not
        // the number of them.
        EXPECT_EQ(7, view.GetLevels().nCount) << c.pszLabel;
        const int off[] = {IDC_BLACK_METER,
                           IDC_COLOR_METER,
                           IDC_BLACK_LABEL,
                           IDC_COLOR_LABEL,
                           IDC_BLACK_LABEL2,
                           IDC_COLOR_LABEL2,
                           c.nMode == INK_MODE_DETAIL ? IDC_INKINFO_BTN : IDC_INK_LABEL};
        for (int id : off) EXPECT_FALSE(Enabled(id)) << c.pszLabel << ", control " << id;
        EXPECT_FALSE(Visible(IDC_IR_TEXT)) << c.pszLabel;
        EXPECT_TRUE(spy.Codes(IDC_BLACK_METER).empty()) << c.pszLabel << ": no level and no warning";
        EXPECT_TRUE(spy.Codes(IDC_COLOR_METER).empty()) << c.pszLabel;
        // The meters themselves cleared their levels when disabled.
        EXPECT_EQ(0, InkMeterRecordOf(Item(IDC_BLACK_METER))->anLevel[0]) << c.pszLabel;
    }
    // A null record is the same as no reply.
    CInkTankView view(Module());
    Bind(view);
    Show(view, 7, kFull);
    EXPECT_EQ(1, view.SetViewStatus(nullptr, nullptr));
    EXPECT_EQ(std::vector<int>(7, 0), Levels(view));
    EXPECT_FALSE(Enabled(IDC_BLACK_METER));
}

TEST_F(InkTankViewTest, TheInkLabelOfANewModeSaysWhatTheLastStatusSaid) {
    // As the window starts: a first status without a reply before any mode,
    // then the detail mode with levels, then the short mode of the progress
    // layout: its "Ink levels" label goes with the meters that show levels.
    CInkTankView view(Module());
    ASSERT_EQ(1, view.Init(Dialog(), Module(), "", ""));
    const auto none = Record(0, nullptr);
    view.SetViewStatus(none.get(), nullptr);
    EXPECT_FALSE(Enabled(IDC_INK_LABEL));
    view.SetViewMode(INK_MODE_DETAIL);
    view.SetActive(1);
    view.SetShown(1);
    Show(view, 7, kFull);
    EXPECT_TRUE(Enabled(IDC_INKINFO_BTN));
    // The detail mode enabled its own label, the information button, and not this one. The mode
    // change itself has to bring the ink label up to date from the last status, as no new status
    // arrives before the check.
    view.SetViewMode(INK_MODE_SHORT);
    view.SetShown(1);
    EXPECT_TRUE(Enabled(IDC_INK_LABEL)) << "the label is grey beside meters that show levels";
    EXPECT_TRUE(Enabled(IDC_BLACK_METER));
    // And back: a status without the inks, then the progress layout's mode.
    view.SetViewStatus(none.get(), nullptr);
    view.SetViewMode(INK_MODE_DETAIL);
    Show(view, 7, kFull);
    // The last status before the mode change has no reply, so the label of the new mode is
    // disabled although kFull came shortly before.
    view.SetViewStatus(none.get(), nullptr);
    view.SetViewMode(INK_MODE_HIDDEN);
    EXPECT_FALSE(Enabled(IDC_INK_LABEL));
}

TEST_F(InkTankViewTest, TheDetailModeShowsTheIRTextWithAReplyAsFarAsTheBandIsShown) {
    CInkTankView view(Module());
    Bind(view, INK_MODE_DETAIL);
    // Bind may have shown the text already. Hiding it by hand means that only the status call can
    // make it visible again.
    ShowWindow(Item(IDC_IR_TEXT), SW_HIDE);
    Show(view, 7, kFull);
    EXPECT_TRUE(Visible(IDC_IR_TEXT));
    view.SetShown(0);
    Show(view, 7, kFull);
    EXPECT_FALSE(Visible(IDC_IR_TEXT)) << "not out of a hidden band";

    // This second view works on the same controls as the first, which has left them hidden. Bind
    // shows the band again, so the IR text stays away because of the mode and not because the band
    // is hidden.
    CInkTankView shortView(Module());
    Bind(shortView, INK_MODE_SHORT);
    Show(shortView, 7, kFull);
    EXPECT_FALSE(Visible(IDC_IR_TEXT)) << "mode 1 has no IR text";
    EXPECT_TRUE(Enabled(IDC_INK_LABEL));
}

TEST_F(InkTankViewTest, AnInactiveViewSendsNoLevels) {
    CInkTankView view(Module());
    Bind(view);
    view.SetActive(0);
    // Created after SetActive(0), so an empty list means that the status itself sent nothing.
    CMeterSpy spy(Dialog());
    Show(view, 7, kFull);
    EXPECT_TRUE(spy.Codes(IDC_BLACK_METER).empty());
    EXPECT_TRUE(spy.Codes(IDC_COLOR_METER).empty());
    EXPECT_FALSE(Enabled(IDC_BLACK_METER));
    EXPECT_FALSE(Enabled(IDC_COLOR_METER));
    EXPECT_EQ(80, view.GetLevels().nLevel[0]) << "the levels are kept for the IR text";
}

// The low byte is for black and the high byte for colour; in each, bit 0 is near end and bit 4 is
// end. In 0x0110 the low byte 0x10 gives black the end code and the high byte 0x01 gives colour
// near end. In 0x1111 both bits are set in both bytes and only the end code goes out.
TEST_F(InkTankViewTest, WarningsFollowTheLevelCodesWithANullBlock) {
    //  indication, black meter codes, colour meter codes
    const struct {
        uint16_t wIndication;
        std::vector<int> black;
        std::vector<int> color;
    } cases[] = {
        {0x0000, {IMC_SINGLE_LEVEL}, {IMC_STRIPED_LEVELS}},
        // Black empty (0x10) and a colour cartridge warning (0x100): the high byte
        // holds bit 0 only, so the colour meter gets the near-end code.
        {0x0110, {IMC_SINGLE_LEVEL, IMC_SINGLE_END}, {IMC_STRIPED_LEVELS, IMC_STRIPED_NEAR_END}},
        {0x1010, {IMC_SINGLE_LEVEL, IMC_SINGLE_END}, {IMC_STRIPED_LEVELS, IMC_STRIPED_END}},
        {0x0101, {IMC_SINGLE_LEVEL, IMC_SINGLE_NEAR_END}, {IMC_STRIPED_LEVELS, IMC_STRIPED_NEAR_END}},
        {0x1111, {IMC_SINGLE_LEVEL, IMC_SINGLE_END}, {IMC_STRIPED_LEVELS, IMC_STRIPED_END}},  // end wins
        {0x0010, {IMC_SINGLE_LEVEL, IMC_SINGLE_END}, {IMC_STRIPED_LEVELS}},
        {0x0100, {IMC_SINGLE_LEVEL}, {IMC_STRIPED_LEVELS, IMC_STRIPED_NEAR_END}},
        {0x2020, {IMC_SINGLE_LEVEL}, {IMC_STRIPED_LEVELS}},  // no warning bit
    };
    for (const auto& c : cases) {
        CInkTankView view(Module());
        Bind(view);
        CMeterSpy spy(Dialog());
        Show(view, 7, kFull, c.wIndication);
        char label[32];
        snprintf(label, sizeof label, "indication 0x%04x", c.wIndication);
        EXPECT_EQ(c.black, spy.Codes(IDC_BLACK_METER)) << label;
        EXPECT_EQ(c.color, spy.Codes(IDC_COLOR_METER)) << label;
        for (int meter : kMeters) {
            const std::vector<METER_CALL> calls = spy.Calls(meter);
            // Call 0 is the level code with its block, so the check for null blocks starts at the
            // warning behind it.
            for (size_t i = 1; i < calls.size(); ++i) EXPECT_FALSE(calls[i].bBlock) << label << ": a null block";
        }
    }
    // The meter shows the end: its level goes to 0.
    CInkTankView view(Module());
    Bind(view);
    // The status carries 80 for black, yet the record ends at 0. The warning follows the level
    // code, so its effect is the one that stays.
    Show(view, 7, kFull, 0x1010);
    EXPECT_EQ(IMC_SINGLE_END, InkMeterRecordOf(Item(IDC_BLACK_METER))->nCode);
    EXPECT_EQ(0, InkMeterRecordOf(Item(IDC_BLACK_METER))->anLevel[0]);
    EXPECT_EQ(IMC_STRIPED_END, InkMeterRecordOf(Item(IDC_COLOR_METER))->nCode);
}

TEST_F(InkTankViewTest, WarningsGoOutAlsoForAnInactiveViewAndAnUnknownInk) {
    CInkTankView view(Module());
    Bind(view);
    view.SetActive(0);
    CMessageLog log(GetCurrentThreadId());
    const unsigned char kUnknown[7] = {0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    // Two reasons to hold back levels are combined here, an inactive view and unknown inks.
    // Neither stops the warnings: 0x0101 has bit 0 in both bytes, so both meters get their
    // near-end code with lParam 0.
    Show(view, 7, kUnknown, 0x0101);
    EXPECT_TRUE(MatchesSequence(log.Sequence({WM_USER}, Item(IDC_BLACK_METER)),
                                {{WM_USER, MSG_WPARAM | MSG_LPARAM, IMC_SINGLE_NEAR_END, 0}}));
    EXPECT_TRUE(MatchesSequence(log.Sequence({WM_USER}, Item(IDC_COLOR_METER)),
                                {{WM_USER, MSG_WPARAM | MSG_LPARAM, IMC_STRIPED_NEAR_END, 0}}));
}

TEST_F(InkTankViewTest, TheIRTextTakesTheLowerValueWhileAnInkIsLow) {
    const unsigned char kLowBlack[7] = {20, 70, 60, 90, 65, 75, 85};
    const unsigned char kAllHigh[7] = {51, 51, 51, 51, 51, 51, 100};
    //  levels, first, second, string (0: empty), value formatted
    const struct {
        // The first value belongs to black and the second to colour; the lower one picks the
        // string, and a tie goes to black. So 120 and 40 give the colour string with 40, and 40
        // and 40 the black one. A lower value of 100 takes the string without a number, and 0 or
        // -3 the "none" string. A -1 in either place leaves the text empty, as does a set of
        // levels without a low ink.
        const unsigned char* pLevels;
        int nFirst;
        int nSecond;
        UINT nString;
        int nValue;
    } cases[] = {
        {kLowColor, 120, 40, IDS_IR_COLOR_PAGES, 40},
        {kLowColor, 40, 40, IDS_IR_BLACK_PAGES, 40},
        {kLowBlack, 12, 60, IDS_IR_BLACK_PAGES, 12},
        {kAllHigh, 120, 40, 0, 0},
        {kLowColor, 150, 100, IDS_IR_COLOR_MANY, 0},
        {kLowColor, 100, 150, IDS_IR_BLACK_MANY, 0},
        {kLowColor, 0, 5, IDS_IR_BLACK_NONE, 0},
        {kLowColor, 5, -3, IDS_IR_COLOR_NONE, 0},
        {kLowColor, -1, 5, 0, 0},
        {kLowColor, 5, -1, 0, 0},
    };
    for (const auto& c : cases) {
        CInkTankView view(Module());
        Bind(view, INK_MODE_DETAIL);
        unsigned char levels[7];
        for (int i = 0; i < 7; ++i) levels[i] = c.pLevels[i];
        Show(view, 7, levels);
        // Old text in the control makes the empty cases meaningful: the view has to clear it, not
        // merely leave it alone.
        SetDlgItemTextA(Dialog(), IDC_IR_TEXT, "old");
        view.SetIRValues(c.nFirst, c.nSecond);
        // nValue 0 marks a string that is compared as it stands. This hides no case, because a
        // lower value of 0 has a string of its own without a number.
        const std::string expected =
            c.nString == 0 ? "" : (c.nValue ? Formatted(c.nString, c.nValue) : String(c.nString));
        // A string missing from the library would load as empty and could match an empty control,
        // so its presence is checked first.
        if (c.nString) {
            ASSERT_FALSE(String(c.nString).empty()) << "string " << c.nString;
        }
        EXPECT_EQ(expected, Text(IDC_IR_TEXT)) << "values " << c.nFirst << ", " << c.nSecond;
    }
}

TEST_F(InkTankViewTest, ConstructionRegistersTheClassesAndReleaseUnregistersThemOnce) {
    const HINSTANCE module = ProgramModule();
    // The checks below mean something only if the class is not registered under this module
    // beforehand.
    ASSERT_FALSE(ClassRegistered(module, kInkMeterClassName));
    {
        CInkTankView view(module);
        EXPECT_TRUE(ClassRegistered(module, kInkMeterClassName));
        EXPECT_TRUE(ClassRegistered(module, kTrackBarClassName));
        view.Release();
        EXPECT_FALSE(ClassRegistered(module, kInkMeterClassName));
        EXPECT_FALSE(ClassRegistered(module, kTrackBarClassName));
        EXPECT_EQ(0, view.IsRegistered());
        // Someone else registers them again: the view's end must leave them.
        RegisterControlClasses(module);
    }
    EXPECT_TRUE(ClassRegistered(module, kInkMeterClassName)) << "not unregistered a second time";
    EXPECT_TRUE(ClassRegistered(module, kTrackBarClassName));
    UnregisterControlClasses(module);

    // Without Release the destructor unregisters.
    { CInkTankView view(module); }
    EXPECT_FALSE(ClassRegistered(module, kInkMeterClassName));
    EXPECT_FALSE(ClassRegistered(module, kTrackBarClassName));
}

TEST_F(InkTankViewTest, ANullModuleIsTheResourceInstance) {
    const HINSTANCE module = ProgramModule();
    // Has to be set before the view is constructed, since the constructor is what reads it when no
    // module is passed.
    SetResourceInstance(module);
    {
        CInkTankView view;
        EXPECT_TRUE(ClassRegistered(module, kInkMeterClassName));
        SetResourceInstance(nullptr);  // the view keeps the module it registered under
        view.Release();
        EXPECT_FALSE(ClassRegistered(module, kInkMeterClassName));
    }
    SetResourceInstance(nullptr);
}

TEST_F(InkTankViewTest, AClassWithLiveWindowsIsUnregisteredOnceTheyHaveGone) {
    const HINSTANCE module = ProgramModule();
    {
        CInkTankView view(module);
        // Created with the same module, so the window uses the class that this view registered and
        // not the one behind the dialog's own meters.
        const HWND meter =
            CreateWindowExA(0, kInkMeterClassName, "", WS_CHILD, 0, 0, 20, 40, Dialog(), nullptr, module, nullptr);
        ASSERT_NE(nullptr, meter);
        view.Release();  // as the window does before it ends
        // Windows refuses to unregister a class while a window of it exists. The view must notice
        // the refusal and stay registered, because that state is what makes the destructor try
        // again once the window is destroyed.
        EXPECT_TRUE(ClassRegistered(module, kInkMeterClassName)) << "a class with windows stays";
        EXPECT_EQ(1, view.IsRegistered());
        // This has to come before the view's scope ends; otherwise the destructor's attempt would
        // be refused too and the class would stay behind.
        DestroyWindow(meter);
    }
    EXPECT_FALSE(ClassRegistered(module, kInkMeterClassName)) << "the destructor finished the job";
    EXPECT_FALSE(ClassRegistered(module, kTrackBarClassName));
}
