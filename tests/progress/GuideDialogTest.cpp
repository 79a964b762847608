// CGuideDialog on template 103: the library's paper jam guide page by page,
// the page flags, and guides that are damaged.
#include <windows.h>

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "progress/GuideDialog.h"
#include "resources/ProgressIds.h"
#include "tests/progress/ProgressTestIds.h"
#include "tests/progress/WaitDialogFixture.h"
#include "tests/support/Wait.h"

namespace {

// Runs CGuideDialog in its real message loop and drives it from inside. Each test hands over a
// script; once the base class has handled WM_INITDIALOG, a posted WM_RUN_SCRIPT starts it from the
// loop, where it clicks buttons and copies what the page shows into the test's locals. The script
// has to end the guide itself if the guide is sound, since Start returns only then. The checks on
// those locals come after that, because a failed ASSERT inside the script would leave it before
// the click that ends the dialog.
const UINT WM_RUN_SCRIPT = WM_APP + 2;

// The guide dialog with a script that runs from its loop once it is set up.
class CScriptedGuide : public CGuideDialog {
public:
    explicit CScriptedGuide(std::function<void(CScriptedGuide&, HWND)> script) : m_script(std::move(script)) {}
    int DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_RUN_SCRIPT) {
            if (m_script) m_script(*this, hwnd);
            return 1;
        }
        const int result = CGuideDialog::DialogProc(hwnd, message, wParam, lParam);
        // Posted, not sent, so the script starts only after this call has returned, and after the
        // base class has handled WM_INITDIALOG. A sent message would run the script inside the
        // dialog's own set-up.
        if (message == WM_INITDIALOG) PostMessageA(hwnd, WM_RUN_SCRIPT, 0, 0);
        return result;
    }

private:
    std::function<void(CScriptedGuide&, HWND)> m_script;
};

// What a user sees of the guide's page.
struct SHOWN_PAGE {
    std::string text;
    // The back button is recorded by its enabled state alone. Next and close have both states
    // recorded, because a button can be shown and still be disabled.
    bool picture, close, closeEnabled, back, next, nextEnabled, finish;
    int focusId;  // the control of the dialog that has the focus, 0 for none
    int defaultId;
};

SHOWN_PAGE Shown(HWND dialog) {
    SHOWN_PAGE page;
    page.text = WindowText(GetDlgItem(dialog, IDC_GUIDE_TEXT));
    page.picture = OwnVisible(GetDlgItem(dialog, IDC_GUIDE_PICTURE));
    page.close = OwnVisible(GetDlgItem(dialog, IDC_GUIDE_CLOSE_BTN));
    page.closeEnabled = IsWindowEnabled(GetDlgItem(dialog, IDC_GUIDE_CLOSE_BTN)) != FALSE;
    page.back = IsWindowEnabled(GetDlgItem(dialog, IDC_GUIDE_BACK_BTN)) != FALSE;
    page.next = OwnVisible(GetDlgItem(dialog, IDC_GUIDE_NEXT_BTN));
    page.nextEnabled = IsWindowEnabled(GetDlgItem(dialog, IDC_GUIDE_NEXT_BTN)) != FALSE;
    page.finish = OwnVisible(GetDlgItem(dialog, IDC_GUIDE_FINISH_BTN));
    // Other test programs share the display and may have taken the activation
    // since: the dialog gives its control the focus back when it is active again.
    SetForegroundWindow(dialog);
    SetActiveWindow(dialog);
    HWND focus = GetFocus();
    // GetFocus sees only this thread's windows and gives null when none of them has the focus. The
    // parent test also turns a focus outside this dialog into 0, so a control ID from another
    // window can't pass for one of the guide's.
    page.focusId = focus && GetParent(focus) == dialog ? GetDlgCtrlID(focus) : 0;
    const LRESULT def = SendMessageA(dialog, DM_GETDEFID, 0, 0);
    // DM_GETDEFID puts DC_HASDEFID in the high word only if there is a default button. Without
    // that test, the low word would be taken for an ID when there is none.
    page.defaultId = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : 0;
    return page;
}

class GuideDialogTest : public ProgressDialogTest {
protected:
    // Runs the guide of the module's RCDATA resource `id`; the script must end it.
    int RunGuide(HMODULE module, UINT id, const std::function<void(CScriptedGuide&, HWND)>& script) {
        HRSRC guide = FindResourceA(module, MAKEINTRESOURCEA(id), RT_RCDATA);
        // A missing resource is reported but doesn't stop the run: the null handle goes on to
        // Start, which ends such a guide at once.
        EXPECT_NE(nullptr, guide) << "guide " << id;
        return RunGuideResource(module, guide, script);
    }
    int RunGuideResource(HMODULE module, HRSRC guide, const std::function<void(CScriptedGuide&, HWND)>& script) {
        CScriptedGuide dialog(script);
        dialog.SetTemplateModule(module);
        const UINT_PTR watchdog = StartWatchdog();
        const int result = dialog.Start(guide);
        // The timer belongs to the thread and not to a window, hence the null handle with the ID
        // from StartWatchdog. It has to go before the next guide runs its loop on this thread, or
        // it could fire there.
        KillTimer(nullptr, watchdog);
        return result;
    }
    // BM_CLICK is sent, so the dialog has already handled the button's WM_COMMAND when this
    // returns, and the next line can read the new page.
    static void Click(HWND dialog, int id) { SendMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }
};

TEST_F(GuideDialogTest, ThePaperJamGuideStepsThroughItsPages) {
    // text, picture, close, back, next, finish (each page's flags in guide.rc)
    struct EXPECTED_PAGE {
        UINT text;
        UINT firstPicture;
        bool close, back, next, finish;
    };
    const EXPECTED_PAGE pages[] = {
        {IDS_GUIDE_JAM_1, IDB_GUIDE_JAM_1, true, false, true, false},
        {IDS_GUIDE_JAM_2, IDB_GUIDE_JAM_2, true, true, true, false},
        {IDS_GUIDE_JAM_3, IDB_GUIDE_JAM_3, true, true, true, false},
        {IDS_GUIDE_JAM_4, IDB_GUIDE_JAM_4, true, true, true, false},
        {IDS_GUIDE_JAM_5, IDB_GUIDE_JAM_5, false, true, false, true},
    };
    std::string caption;
    std::vector<SHOWN_PAGE> shown;
    std::vector<UINT> pictures;
    int pictureWidth = 0, pictureHeight = 0;
    bool stepped = false;
    int pageAfterBack = -1;
    const int result = RunGuide(Library(), IDR_GUIDE_PAPER_JAM, [&](CScriptedGuide& guide, HWND dialog) {
        caption = WindowText(dialog);
        for (int i = 0; i < 5; ++i) {
            shown.push_back(Shown(dialog));
            // Read before the wait below. On page 0 the picture changes with time, and after that
            // wait the ID would be the second picture's, not the first one that the table expects.
            pictures.push_back(guide.GetPicture().GetBitmapId());
            // The script holds up the dialog's loop while it runs, so the wait has to pump
            // messages itself for the picture to step. Its 2000 ms leave room for four steps.
            if (i == 0) {
                // The first page's two pictures alternate every 500 ms.
                stepped =
                    PumpMessagesUntil([&] { return guide.GetPicture().GetBitmapId() == IDB_GUIDE_JAM_1 + 1; }, 2000);
                RECT rc = {};
                // A client rectangle starts at 0, 0, so right and bottom are the width and height.
                GetClientRect(GetDlgItem(dialog, IDC_GUIDE_PICTURE), &rc);
                pictureWidth = rc.right;
                pictureHeight = rc.bottom;
            }
            // Four clicks lead from index 0 to index 4. The last page is only recorded, as it has
            // no next button to click.
            if (i < 4) Click(dialog, IDC_GUIDE_NEXT_BTN);
        }
        // Back leads from index 4 to 3, which is the value checked later. The next click returns
        // to index 4, the one page of this guide that shows the finish button.
        Click(dialog, IDC_GUIDE_BACK_BTN);
        pageAfterBack = guide.GetPageIndex();
        Click(dialog, IDC_GUIDE_NEXT_BTN);
        Click(dialog, IDC_GUIDE_FINISH_BTN);
    });

    EXPECT_EQ(1, result);
    EXPECT_EQ("Clearing a paper jam", caption);
    // An ASSERT, because the lines below index shown[0] and shown[4] and would read past the end
    // if the script had stopped early.
    ASSERT_EQ(5u, shown.size());
    for (size_t i = 0; i < shown.size(); ++i) {
        const EXPECTED_PAGE& e = pages[i];
        const SHOWN_PAGE& s = shown[i];
        EXPECT_EQ(String(Library(), e.text), s.text) << "page " << i;
        EXPECT_FALSE(s.text.empty()) << "page " << i;
        EXPECT_TRUE(s.picture) << "page " << i;
        EXPECT_EQ(e.firstPicture, pictures[i]) << "page " << i;
        EXPECT_EQ(e.close, s.close) << "page " << i;
        EXPECT_EQ(e.back, s.back) << "page " << i;
        EXPECT_EQ(e.next, s.next) << "page " << i;
        EXPECT_EQ(e.finish, s.finish) << "page " << i;
    }
    EXPECT_EQ(IDC_GUIDE_NEXT_BTN, shown[0].focusId) << "the first page's focus";
    EXPECT_EQ(IDC_GUIDE_NEXT_BTN, shown[0].defaultId);
    EXPECT_EQ(IDC_GUIDE_FINISH_BTN, shown[4].focusId) << "the last page's focus";
    EXPECT_EQ(IDC_GUIDE_FINISH_BTN, shown[4].defaultId);
    EXPECT_TRUE(stepped) << "the picture did not step to its second frame";
    EXPECT_EQ(160, pictureWidth);
    EXPECT_EQ(120, pictureHeight);
    EXPECT_EQ(3, pageAfterBack);
    int code;
    EXPECT_FALSE(TakeQuit(&code)) << "a WM_QUIT left for the status window's loop, code " << code;
}

TEST_F(GuideDialogTest, TheIndexStaysWithinThePages) {
    int first = -1, last = -1;
    RunGuide(Library(), IDR_GUIDE_PAPER_JAM, [&](CScriptedGuide& guide, HWND dialog) {
        // The command goes straight to the dialog and so doesn't depend on the button, which is
        // disabled on the first page. This tests the limit in the dialog itself: back at index 0
        // stays at 0.
        SendMessageA(dialog, WM_COMMAND, IDC_GUIDE_BACK_BTN, 0);
        first = guide.GetPageIndex();
        // Eight steps from index 0 would reach 8 if nothing stopped them. The guide has five
        // pages, so the index must stay at 4.
        for (int i = 0; i < 8; ++i) SendMessageA(dialog, WM_COMMAND, IDC_GUIDE_NEXT_BTN, 0);
        last = guide.GetPageIndex();
        Click(dialog, IDC_GUIDE_FINISH_BTN);
    });
    EXPECT_EQ(0, first);
    EXPECT_EQ(4, last);
}

TEST_F(GuideDialogTest, TheCloseButtonEndsTheGuide) {
    // A result of 1 proves little alone, since finish, close and a damaged guide all give it. This
    // flag shows that the guide was still running its loop when the close button was clicked.
    bool scriptRan = false;
    const int result = RunGuide(Library(), IDR_GUIDE_PAPER_JAM, [&](CScriptedGuide&, HWND dialog) {
        scriptRan = true;
        Click(dialog, IDC_GUIDE_CLOSE_BTN);
    });
    EXPECT_TRUE(scriptRan);
    EXPECT_EQ(1, result);
    int code;
    EXPECT_FALSE(TakeQuit(&code));
}

TEST_F(GuideDialogTest, APageFlagsDecideTheButtonsAndNoPictureHidesTheArea) {
    // All fields start out false or empty, so a script that never ran fails the text and finish
    // checks below.
    SHOWN_PAGE onePage = {}, noWayOn = {}, secondPage = {};
    RunGuide(TestModule(), IDR_TEST_GUIDE_ONE_PAGE, [&](CScriptedGuide&, HWND dialog) {
        onePage = Shown(dialog);
        Click(dialog, IDC_GUIDE_FINISH_BTN);
    });
    RunGuide(TestModule(), IDR_TEST_GUIDE_NO_WAY_ON, [&](CScriptedGuide&, HWND dialog) {
        noWayOn = Shown(dialog);
        // The next button is disabled; its command still moves on, and the
        // second page offers finish.
        SendMessageA(dialog, WM_COMMAND, IDC_GUIDE_NEXT_BTN, 0);
        secondPage = Shown(dialog);
        Click(dialog, IDC_GUIDE_FINISH_BTN);
    });

    EXPECT_EQ("Page one", onePage.text);
    EXPECT_FALSE(onePage.picture);
    EXPECT_TRUE(onePage.finish);
    EXPECT_FALSE(onePage.next);
    EXPECT_FALSE(onePage.close);
    EXPECT_FALSE(onePage.back);
    EXPECT_EQ(IDC_GUIDE_FINISH_BTN, onePage.focusId);
    EXPECT_EQ(IDC_GUIDE_FINISH_BTN, onePage.defaultId);

    EXPECT_TRUE(noWayOn.next);
    EXPECT_FALSE(noWayOn.nextEnabled);
    EXPECT_FALSE(noWayOn.finish);
    EXPECT_FALSE(noWayOn.close);

    EXPECT_EQ("Page two", secondPage.text);
    EXPECT_TRUE(secondPage.finish);
    EXPECT_FALSE(secondPage.next);
    EXPECT_TRUE(secondPage.back);
}

TEST_F(GuideDialogTest, ADamagedOrMissingGuideEndsTheDialogAtOnce) {
    struct CASE {
        const char* label;
        UINT id;  // 0: no resource at all
    };
    const CASE cases[] = {
        {"no resource", 0},
        {"one byte", IDR_TEST_GUIDE_ONE_BYTE},
        {"a page count and no record", IDR_TEST_GUIDE_NO_RECORD},
        {"no page", IDR_TEST_GUIDE_NO_PAGE},
        {"three pages, data for two", IDR_TEST_GUIDE_COUNT_PAST},
        {"page count 0xFFFF", IDR_TEST_GUIDE_COUNT_FFFF},
    };
    for (const CASE& c : cases) {
        // Both start with the values that the checks reject. The case passes only if the script
        // ran and found the dialog hidden with an empty text, so even a damaged guide has to get
        // as far as its loop.
        bool visible = true;
        std::string text = "unread";
        HRSRC guide = c.id ? FindResourceA(TestModule(), MAKEINTRESOURCEA(c.id), RT_RCDATA) : nullptr;
        if (c.id) {
            // Stops the test if the test module lacks the resource. Otherwise the null handle
            // would repeat the "no resource" case and the damaged block would go untested.
            ASSERT_NE(nullptr, guide) << c.label;
        }
        const DWORD start = GetTickCount();
        const int result = RunGuideResource(TestModule(), guide, [&](CScriptedGuide&, HWND dialog) {
            visible = IsWindowVisible(dialog) != FALSE;
            text = WindowText(GetDlgItem(dialog, IDC_GUIDE_TEXT));
        });
        EXPECT_EQ(1, result) << c.label;
        // The unsigned difference stays right even if the tick count wraps to 0 during the run.
        EXPECT_LT(GetTickCount() - start, 2000u) << c.label << ": not ended at once";
        EXPECT_FALSE(visible) << c.label;
        EXPECT_EQ("", text) << c.label;
        int code;
        EXPECT_FALSE(TakeQuit(&code)) << c.label;
    }
}

}  // namespace
