// CPictureCtrl painting bitmap resources of the test executable.
#include <gtest/gtest.h>
#include "DialogTestIds.h"
#include "TestWindow.h"
#include "foundation/dialog/DialogConstants.h"
#include "foundation/dialog/PictureCtrl.h"

namespace {

// Checks what a subclassed static control really shows by reading pixels back from the screen
// after a forced paint. Each test, or each row of a case table, builds its own CShownPicture,
// hands bitmap ids to the control and compares the top-left pixel with the bitmap's colour.
// Sequence steps are mostly driven by sending WM_TIMER directly, so only one test depends on real
// time. The client size is the second witness: it tells whether the control fitted itself to a
// bitmap.
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr int kBitmapSize = 2;    // every test bitmap is 2 x 2
constexpr int kControlSize = 40;  // before the control fits itself to a bitmap

// Host window, static control and the picture control subclassing it, ready for a bitmap. The
// module is set here, before any test passes an id, because the ids name resources of the test
// module.
class CShownPicture {
public:
    CShownPicture() : m_host(kControlSize + 20, kControlSize + 20) {
        m_static = m_host.AddChild("STATIC", SS_LEFT, 10, 10, kControlSize, kControlSize);
        m_picture.SubclassControl(m_static);
        m_picture.SetModule(TestModule());
        m_picture.SetIconSize(kBitmapSize, kBitmapSize);
    }
    CPictureCtrl& Picture() { return m_picture; }
    HWND Window() const { return m_static; }
    // Paints the host with its children first, so the pixel reflects the control's current state
    // and not an earlier paint.
    COLORREF Shown() {
        PaintNow(m_host.Get());
        return PixelAt(m_static, 0, 0);
    }

private:
    // Members are destroyed in reverse order, so m_picture goes while the window it subclasses
    // still exists; the host must stay declared before it.
    CTestHost m_host;
    CPictureCtrl m_picture;
    HWND m_static = nullptr;
};

TEST(PictureCtrlTest, SequenceAdvancesOnEachTimerTickAndStartsOver) {
    CShownPicture shown;
    const DWORD ids[] = {IDB_RED_24, IDB_GREEN_24, IDB_BLUE_24};
    ASSERT_EQ(1, shown.Picture().SetBitmapSequence(3, ids));
    // Entry n is the colour after n ticks, that is ids[n % 3]: after 3 ticks red is back, after 4
    // green.
    const COLORREF expected[] = {kRed, kGreen, kBlue, kRed, kGreen};
    for (size_t tick = 0; tick < sizeof(expected) / sizeof(expected[0]); ++tick) {
        // Sent, not posted, so the step is done when the call returns; tick 0 checks the first
        // frame before any step.
        if (tick > 0) SendMessageA(shown.Window(), WM_TIMER, kControlTimerId, 0);
        EXPECT_EQ(expected[tick], shown.Shown()) << "after " << tick << " ticks";
    }
    // Another timer's tick is not the control's.
    SendMessageA(shown.Window(), WM_TIMER, kControlTimerId + 1, 0);
    EXPECT_EQ(kGreen, shown.Shown()) << "foreign timer ID";

    const SIZE client = ClientSize(shown.Window());
    EXPECT_EQ(kBitmapSize, client.cx) << "client fitted to the bitmap";
    EXPECT_EQ(kBitmapSize, client.cy) << "client fitted to the bitmap";
}

TEST(PictureCtrlTest, SequenceStepsOnItsOwnTimer) {
    CShownPicture shown;
    const DWORD ids[] = {IDB_RED_24, IDB_GREEN_24};
    ASSERT_EQ(1, shown.Picture().SetBitmapSequence(2, ids));
    const DWORD start = GetTickCount();
    // Leaves as soon as the id changes, or after 3 s so that a dead timer fails the checks below
    // instead of hanging. The unsigned difference stays right when the tick count wraps.
    while (shown.Picture().GetBitmapId() == IDB_RED_24 && GetTickCount() - start < 3000) {
        // Sleeps until a message arrives, at most 50 ms; WM_TIMER reaches the control only through
        // the pumping that follows.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        PumpMessages();
    }
    const DWORD elapsed = GetTickCount() - start;
    EXPECT_EQ(static_cast<UINT>(IDB_GREEN_24), shown.Picture().GetBitmapId());
    // The clock was read after the sequence was set, so a correct step may measure a little under
    // 500 ms; the upper bound leaves room for a busy machine.
    EXPECT_GE(elapsed, 400u) << "one step every 500 ms";
    EXPECT_LE(elapsed, 1500u) << "one step every 500 ms";
}

// KillTimer answers whether the control's timer existed (and ends it).
bool TimerRan(HWND control) { return KillTimer(control, kControlTimerId) != FALSE; }

TEST(PictureCtrlTest, APausedPictureRunsNoTimerAndGoesOnFromItsFrame) {
    const DWORD ids[] = {IDB_RED_24, IDB_GREEN_24, IDB_BLUE_24};
    // set before the pause, set while paused, timer after resuming
    const struct {
        // How many ids are taken from the front of the list: 1 gives just the red bitmap, 3 the
        // whole sequence.
        int nBefore;
        // 0 is a real call that clears the sequence, unlike -1, which makes no call.
        int nWhilePaused;  // -1: nothing set
        bool bTimerAfter;
        COLORREF shownAfter;
        const char* label;
    } cases[] = {
        {3, -1, true, kGreen, "a sequence goes on from its frame"},
        {1, 3, true, kRed, "a sequence set while paused starts on resuming"},
        {3, 0, false, kGreen, "a sequence cleared while paused does not come back"},
        {1, -1, false, kRed, "a single bitmap has no timer to resume"},
    };
    for (const auto& c : cases) {
        CShownPicture shown;
        shown.Picture().SetBitmapSequence(c.nBefore, ids);
        // Moves a sequence from red to green before the pause, so going on from the frame (green)
        // can be told from starting over (red).
        if (c.nBefore > 1) SendMessageA(shown.Window(), WM_TIMER, kControlTimerId, 0);
        shown.Picture().SetPaused(TRUE);
        if (c.nWhilePaused >= 0) shown.Picture().SetBitmapSequence(c.nWhilePaused, ids);
        EXPECT_FALSE(TimerRan(shown.Window())) << c.label << ": while paused";
        shown.Picture().SetPaused(FALSE);
        EXPECT_EQ(c.shownAfter, shown.Shown()) << c.label;
        // Must come after the colour check and stay last, since asking ends the timer.
        EXPECT_EQ(c.bTimerAfter, TimerRan(shown.Window())) << c.label << ": after resuming";
    }
}

TEST(PictureCtrlTest, ShortOrMissingSequences) {
    CShownPicture shown;
    const DWORD one[] = {IDB_BLUE_24};
    EXPECT_EQ(1, shown.Picture().SetBitmapSequence(1, one));
    EXPECT_EQ(kBlue, shown.Shown()) << "a sequence of one is that bitmap";
    // The tick carries the control's own timer id, so it is the length of the sequence that keeps
    // the picture still.
    SendMessageA(shown.Window(), WM_TIMER, kControlTimerId, 0);
    EXPECT_EQ(kBlue, shown.Shown()) << "a sequence of one does not step";

    EXPECT_EQ(0, shown.Picture().SetBitmapSequence(0, one)) << "zero count";
    EXPECT_EQ(0, shown.Picture().SetBitmapSequence(2, nullptr)) << "null list";
}

// Bitmap resources are data from another library: a DIB that does not fit
// its resource is not drawn at all, and the control keeps its size.
TEST(PictureCtrlTest, DrawsOnlyBitmapsThatFitTheirResource) {
    struct Case {
        UINT bitmapId;
        bool drawn;
        const char* label;
    } cases[] = {
        {IDB_RED_24, true, "24 bpp, whole"},
        {IDB_CORE_1, true, "core header: 3-byte colours"},
        {IDB_CLRUSED_8, true, "8 bpp with biClrUsed 2: table of two"},
        {IDB_RED_32, true, "32 bpp: no colour table"},
        {IDB_TRUNCATED_BITS, false, "bits cut short"},
        {IDB_HEADER_TOO_BIG, false, "header size beyond the resource"},
        {IDB_TABLE_TRUNCATED, false, "colour table cut short"},
        {IDD_MISSING, false, "no such bitmap"},
    };
    for (const Case& c : cases) {
        CShownPicture shown;
        shown.Picture().SetBitmap(c.bitmapId);
        // Shown() paints, so it has to run before the second pixel is read directly.
        const COLORREF topLeft = shown.Shown();
        // Row 1 is the bitmap's other row; checking both catches an image of which only one row
        // was drawn.
        const COLORREF bottomLeft = PixelAt(shown.Window(), 0, kBitmapSize - 1);
        const SIZE client = ClientSize(shown.Window());
        if (c.drawn) {
            EXPECT_EQ(kRed, topLeft) << c.label;
            EXPECT_EQ(kRed, bottomLeft) << c.label;
            EXPECT_EQ(kBitmapSize, client.cx) << c.label;
        } else {
            EXPECT_NE(kRed, topLeft) << c.label;
            EXPECT_NE(kRed, bottomLeft) << c.label;
            // A refused bitmap must leave the width at 40, where a drawn one brings it down to 2.
            EXPECT_EQ(kControlSize, client.cx) << c.label << ": not resized";
        }
    }
}

}  // namespace
