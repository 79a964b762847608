// The geometry every view shares: its band from the marker controls, and moving
// its controls together.
#include "tests/window/views/ViewFixture.h"

#include "resources/DetailIds.h"
#include "window/views/ViewBase.h"

namespace {

// The list closes with 0 instead of carrying a count. IDC_COLOR_METER is left out, so the move
// test has a control that must stay put.
const int kBandControls[] = {IDC_BLACK_METER, IDC_INK_LABEL, 0};

// A view of the ink band with two of its controls.
class CBandView : public CViewBase {
public:
    // The base takes the dialog first, then the control list, then the markers. InitBand's answer
    // becomes the result, and the tests go on only when it is 1.
    int Init(HWND hwnd, HINSTANCE module, const char* setupFile, const char* profileName) override {
        CViewBase::Init(hwnd, module, setupFile, profileName);
        SetControls(kBandControls);
        return InitBand(IDC_MARK_INK, IDC_MARK_TIPS);
    }
    int SetViewStatus(const CStatusObject*, const CCurrentJob*) override { return 1; }
};

}  // namespace

class ViewBaseTest : public ViewTest {};

TEST_F(ViewBaseTest, BandRunsBetweenItsMarkersAndTheMarkersAreHidden) {
    const int upper = WindowTop(IDC_MARK_INK);
    const int lower = WindowTop(IDC_MARK_TIPS);
    // WindowTop answers -1 for a missing control, so a lower marker that is not in the template
    // stops the test here as well.
    ASSERT_GT(lower, upper);
    CBandView view;
    ASSERT_EQ(1, view.Init(Dialog(), Module(), "", ""));
    RECT window;
    GetWindowRect(Dialog(), &window);
    const int frame = GetSystemMetrics(SM_CYDLGFRAME);
    int width = 0, height = 0;
    view.GetViewSize(&width, &height);
    // One dialog frame comes off each side: an outer width of 400 with a frame of 3 gives a band
    // 394 wide that starts at x 3.
    EXPECT_EQ(window.right - window.left - 2 * frame, width);
    EXPECT_EQ(lower - upper, height);
    EXPECT_EQ(frame, view.GetViewX());
    EXPECT_EQ(upper, view.GetViewY());
    EXPECT_FALSE(Visible(IDC_MARK_INK));
    EXPECT_FALSE(Visible(IDC_MARK_TIPS));
}

TEST_F(ViewBaseTest, SetViewPosMovesEveryControlByTheStep) {
    CBandView view;
    ASSERT_EQ(1, view.Init(Dialog(), Module(), "", ""));
    const int meterTop = WindowTop(IDC_BLACK_METER);
    const int labelTop = WindowTop(IDC_INK_LABEL);
    const int meterLeft = WindowLeft(IDC_BLACK_METER);
    const int otherTop = WindowTop(IDC_COLOR_METER);
    const int y = view.GetViewY();

    view.SetViewPos(view.GetViewX(), y - 40);
    EXPECT_EQ(meterTop - 40, WindowTop(IDC_BLACK_METER));
    EXPECT_EQ(labelTop - 40, WindowTop(IDC_INK_LABEL));
    EXPECT_EQ(meterLeft, WindowLeft(IDC_BLACK_METER));
    EXPECT_EQ(otherTop, WindowTop(IDC_COLOR_METER)) << "a control the view does not list stays";
    EXPECT_EQ(y - 40, view.GetViewY());

    // Back again, and a move to the same place changes nothing.
    view.SetViewPos(view.GetViewX(), y);
    // The step is now zero. A view that added its last step again would push the controls 40
    // pixels too low.
    view.SetViewPos(view.GetViewX(), y);
    EXPECT_EQ(meterTop, WindowTop(IDC_BLACK_METER));
    EXPECT_EQ(labelTop, WindowTop(IDC_INK_LABEL));
}

TEST_F(ViewBaseTest, FlagsAnswerTheirOldValue) {
    CBandView view;
    ASSERT_EQ(1, view.Init(Dialog(), Module(), "", ""));
    // Each setter answers the value it replaces, so the order of the calls matters: a fresh view
    // gives 0, and the next call gives back the 1 just set.
    EXPECT_EQ(0, view.SetActive(1));
    EXPECT_EQ(1, view.SetActive(0));
    EXPECT_EQ(0, view.SetShown(1));
    EXPECT_EQ(1, view.IsShown());
    EXPECT_EQ(0, view.IsActive());
    EXPECT_EQ(0, view.OnTypeChanged());
}
