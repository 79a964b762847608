// The support band: its one button, enabled with HTML help and shown with a
// support target.
#include "tests/window/views/ViewFixture.h"

#include <string>

#include "resources/DetailIds.h"
#include "window/views/SupportView.h"

class SupportViewTest : public ViewTest {};

TEST_F(SupportViewTest, BandRunsFromTheTipsMarkerToItsEnd) {
    // Both markers are read before Init, so the expected height is the template's own distance
    // between them. Markers at 300 and 340 make a band 40 high that starts at 300.
    const int upper = WindowTop(IDC_MARK_TIPS);
    const int lower = WindowTop(IDC_MARK_SUPPORT_END);
    ASSERT_GT(lower, upper);
    CSupportView view;
    ASSERT_EQ(1, view.Init(Dialog(), Module(), "", ""));
    int width = 0, height = 0;
    view.GetViewSize(&width, &height);
    EXPECT_EQ(lower - upper, height);
    EXPECT_EQ(upper, view.GetViewY());
    EXPECT_FALSE(Visible(IDC_MARK_TIPS));
    EXPECT_FALSE(Visible(IDC_MARK_SUPPORT_END));

    const int top = WindowTop(IDC_SUPPORT_PAGE_BTN);
    const int progressTop = WindowTop(IDC_PROGRESS_PICTURE);
    // Moves the band up by 50. The progress picture serves as the witness that only the band's own
    // control goes along.
    view.SetViewPos(view.GetViewX(), upper - 50);
    EXPECT_EQ(top - 50, WindowTop(IDC_SUPPORT_PAGE_BTN));
    EXPECT_EQ(progressTop, WindowTop(IDC_PROGRESS_PICTURE)) << "another band's control stays";
}

// Two separate pairs: enabled needs HTML help and the active flag, visible needs a target and the
// shown flag. With HTML but no target the button is enabled and still unseen.
TEST_F(SupportViewTest, ButtonNeedsHtmlHelpToBeEnabledAndATargetToBeShown) {
    const struct {
        int html, target, active, shown;
        bool enabled, visible;
    } cases[] = {
        {1, 1, 1, 1, true, true},  {0, 1, 1, 1, false, true}, {1, 0, 1, 1, true, false},  {0, 0, 1, 1, false, false},
        {1, 1, 0, 1, false, true}, {1, 1, 1, 0, true, false}, {1, 1, 0, 0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("html " + std::to_string(c.html) + " target " + std::to_string(c.target) + " active " +
                     std::to_string(c.active) + " shown " + std::to_string(c.shown));
        CSupportView view;
        ASSERT_EQ(1, view.Init(Dialog(), Module(), "", ""));
        // From the opposite state, so that every flag must act.
        view.SetHtmlAvailable(!c.enabled);
        // Starting from the opposite, a setter that did nothing would leave the wrong state behind
        // and fail the case.
        view.SetSupportTarget(!c.visible);
        view.SetActive(1);
        view.SetShown(1);
        view.SetHtmlAvailable(c.html);
        view.SetSupportTarget(c.target);
        EXPECT_EQ(1, view.SetActive(c.active));
        EXPECT_EQ(1, view.SetShown(c.shown));
        EXPECT_EQ(c.enabled, Enabled(IDC_SUPPORT_PAGE_BTN));
        EXPECT_EQ(c.visible, Visible(IDC_SUPPORT_PAGE_BTN));
        EXPECT_EQ(c.html, view.IsHtmlAvailable());
        EXPECT_EQ(c.target, view.HasSupportTarget());
    }
}

// This view accepts records and jobs, null ones too, without using them.
TEST_F(SupportViewTest, StatusRecordsChangeNothing) {
    CSupportView view;
    ASSERT_EQ(1, view.Init(Dialog(), Module(), "", ""));
    view.SetHtmlAvailable(1);
    // HTML help without a target gives a mixed state, enabled but hidden, so a record that
    // switched either one would be noticed.
    view.SetSupportTarget(0);
    view.SetActive(1);
    view.SetShown(1);
    const auto record = Record(1, nullptr);
    const CCurrentJob job = CurrentJob(Job(4, "page.htm"));
    EXPECT_EQ(1, view.SetViewStatus(record.get(), &job));
    EXPECT_EQ(1, view.SetViewStatus(nullptr, nullptr));
    EXPECT_TRUE(Enabled(IDC_SUPPORT_PAGE_BTN));
    EXPECT_FALSE(Visible(IDC_SUPPORT_PAGE_BTN));
}
