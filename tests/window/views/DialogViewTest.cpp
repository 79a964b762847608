// CDialogView on the status window's template: the layouts of the four dialog
// types, the window's height from the shown views, the title, the OK and sub
// buttons from the status record, the system menu and the tips switch.
#include "tests/window/views/ViewFixture.h"

#include <string>

#include "foundation/AppContext.h"
#include "resources/DetailIds.h"
#include "resources/ResourceIds.h"
#include "status/DialogCondition.h"
#include "tests/support/Wait.h"
#include "window/DialogView.h"

namespace {

const char kLocal[] = "Desk Printer";
const char kNetwork[] = "\\\\server\\desk";

// 0 means the command can be used. GetMenuState gives -1 for a command the menu lacks, which the
// mask turns into 3, a value no case here expects, so a missing item fails instead of passing as
// grey.
UINT MenuState(HWND window, UINT command) {
    return GetMenuState(GetSystemMenu(window, FALSE), command, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED);
}

int WindowHeight(HWND window) {
    RECT rc;
    GetWindowRect(window, &rc);
    return rc.bottom - rc.top;
}

std::string Title(HWND window) {
    char text[512] = {0};
    GetWindowTextA(window, text, sizeof(text));
    return text;
}

// A window in the ink information dialog's place that counts its WM_CLOSE.
int g_inkInfoCloses = 0;
// WM_CLOSE is counted but not passed on, so the window survives it and a second close would be
// counted too.
LRESULT CALLBACK InkInfoStandInProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CLOSE) {
        ++g_inkInfoCloses;
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace

// Binds a CDialogView to the dialog that ViewTest provides and sets it up with a local name, a
// network name and a registry key. The tests switch types or feed it records and then read the
// real window back, not only the view's getters.
class DialogViewTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        // A fatal failure in the base SetUp returns only from there; without this check the set-up
        // would go on regardless.
        if (HasFatalFailure()) return;
        SetResourceInstance(Module());
        // The printer's monitoring target exists while its window is open.
        ASSERT_TRUE(WriteRegistryString(HKEY_CURRENT_USER, TargetKey(), "Name", kLocal));
        m_view.reset(new CDialogView);
        m_view->SetPrinterNames(kLocal, kNetwork);
        // The key has to be known before InitViews, which already applies the DisplayTips value
        // stored under it.
        m_view->SetTargetKey(TargetKey().c_str());
        ASSERT_EQ(1, m_view->InitViews(Dialog(), Module(), "", "Profile"));
    }
    void TearDown() override {
        // The view is null when SetUp stopped early. It lets go of the dialog before the base
        // class's teardown.
        if (m_view) m_view->ReleaseViews();
        m_view.reset();
        SetResourceInstance(nullptr);
        ViewTest::TearDown();
    }

    // The height the shown views add up to, with the caption and both frames.
    int StackHeight() const {
        // With a caption of 23, frames of 3 and two shown views of 100 and 50 this gives 23 + 6 +
        // 150 = 179; a view that is not shown adds nothing.
        int height = GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CYDLGFRAME);
        CDialogView& view = *m_view;
        CViewBase* views[VIEW_COUNT] = {&view.GetStatusView(), &view.GetProgressView(), &view.GetInkTankView(),
                                        &view.GetTipsView(), &view.GetSupportView()};
        for (CViewBase* v : views) {
            if (!v->IsShown()) continue;
            int w = 0, h = 0;
            v->GetViewSize(&w, &h);
            height += h;
        }
        return height;
    }

    std::string ProductTitle() const { return String(IDS_CAPTION) + " : " + kLocal; }

    std::unique_ptr<CDialogView> m_view;
};

// One view object goes through the rows in turn, so each row starts from what the row before left
// behind. That is why progress and popup are there twice: the second time they follow the detail
// layout and have to undo its ink mode and status layout.
TEST_F(DialogViewTest, EachTypeShowsItsViewsMenuAndTitle) {
    // type, views shown (status, progress, ink, tips, support), views active,
    // ink mode, status layout, minimise box, SC_CLOSE, SC_MINIMIZE
    const struct {
        int nType;
        int shown[VIEW_COUNT];
        int active[VIEW_COUNT];
        int nInkMode;
        int nLayout;
        bool bMinimizeBox;
        UINT nClose;
        UINT nMinimize;
        const char* label;
    } cases[] = {
        // clang-format off
        {DIALOG_TYPE_POPUP,        {1, 0, 1, 0, 1}, {1, 0, 1, 0, 1}, INK_MODE_SHORT,  STATUS_LAYOUT_COMPACT, false, 0,         MF_GRAYED, "popup"},
        {DIALOG_TYPE_PROGRESS,     {0, 1, 1, 1, 0}, {0, 1, 1, 1, 0}, INK_MODE_SHORT,  STATUS_LAYOUT_COMPACT, true,  MF_GRAYED, 0,         "progress"},
        {DIALOG_TYPE_HIDEPROGRESS, {0, 1, 1, 1, 0}, {0, 0, 0, 0, 0}, INK_MODE_HIDDEN, STATUS_LAYOUT_COMPACT, true,  MF_GRAYED, 0,         "hidden progress"},
        {DIALOG_TYPE_DETAIL,       {1, 0, 1, 0, 1}, {1, 0, 1, 0, 1}, INK_MODE_DETAIL, STATUS_LAYOUT_FULL,    false, 0,         MF_GRAYED, "detail"},
        {DIALOG_TYPE_PROGRESS,     {0, 1, 1, 1, 0}, {0, 1, 1, 1, 0}, INK_MODE_SHORT,  STATUS_LAYOUT_COMPACT, true,  MF_GRAYED, 0,         "progress after detail"},
        {7,                        {1, 0, 1, 0, 1}, {1, 0, 1, 0, 1}, INK_MODE_DETAIL, STATUS_LAYOUT_FULL,    false, 0,         MF_GRAYED, "any other value: detail"},
        {DIALOG_TYPE_POPUP,        {1, 0, 1, 0, 1}, {1, 0, 1, 0, 1}, INK_MODE_SHORT,  STATUS_LAYOUT_COMPACT, false, 0,         MF_GRAYED, "popup after detail"},
        // clang-format on
    };
    int previous = 0;
    for (const auto& c : cases) {
        EXPECT_EQ(previous, m_view->ChangeDialogType(c.nType)) << c.label;
        previous = c.nType;
        // The 7 behaves as the detail type but is kept as it is: GetDialogType gives 7, and the
        // next row's switch returns 7.
        EXPECT_EQ(c.nType, m_view->GetDialogType()) << c.label;
        for (int v = 0; v < VIEW_COUNT; ++v) {
            EXPECT_EQ(c.shown[v], m_view->IsViewShown(v)) << c.label << ": view " << v << " shown";
            // Shown and active are separate: the hidden progress type shows progress, ink and tips
            // but activates none of them.
            EXPECT_EQ(c.active[v], m_view->IsViewActive(v)) << c.label << ": view " << v << " active";
        }
        EXPECT_EQ(c.nInkMode, m_view->GetInkTankView().GetViewMode()) << c.label;
        EXPECT_EQ(c.nLayout, m_view->GetStatusView().GetLayout()) << c.label;
        EXPECT_EQ(c.bMinimizeBox, (GetWindowLongA(Dialog(), GWL_STYLE) & WS_MINIMIZEBOX) != 0) << c.label;
        EXPECT_EQ(c.nClose, MenuState(Dialog(), SC_CLOSE)) << c.label;
        EXPECT_EQ(c.nMinimize, MenuState(Dialog(), SC_MINIMIZE)) << c.label;
        const std::string title =
            c.nType == DIALOG_TYPE_PROGRESS ? std::string(kLocal) + " - " + kNetwork : ProductTitle();
        EXPECT_EQ(title, Title(Dialog())) << c.label;
        EXPECT_EQ(title, std::string(m_view->GetTitle())) << c.label;
        EXPECT_EQ(StackHeight(), WindowHeight(Dialog())) << c.label;
        EXPECT_EQ(StackHeight(), m_view->GetHeight()) << c.label;
    }
}

TEST_F(DialogViewTest, ShownViewsAreStackedInOrderBelowTheCaption) {
    const int types[] = {DIALOG_TYPE_POPUP, DIALOG_TYPE_DETAIL, DIALOG_TYPE_PROGRESS};
    for (int type : types) {
        m_view->ChangeDialogType(type);
        CDialogView& view = *m_view;
        CViewBase* views[VIEW_COUNT] = {&view.GetStatusView(), &view.GetProgressView(), &view.GetInkTankView(),
                                        &view.GetTipsView(), &view.GetSupportView()};
        const int frame = GetSystemMetrics(SM_CYDLGFRAME);
        // The first view starts below the caption and one frame, and each further shown view below
        // the one before: with 23, 3 and a first view of 100, the tops are 26 and 126. A view that
        // is not shown leaves no gap.
        int y = GetSystemMetrics(SM_CYCAPTION) + frame;
        for (int v = 0; v < VIEW_COUNT; ++v) {
            if (!views[v]->IsShown()) continue;
            EXPECT_EQ(frame, views[v]->GetViewX()) << "type " << type << ", view " << v;
            EXPECT_EQ(y, views[v]->GetViewY()) << "type " << type << ", view " << v;
            int w = 0, h = 0;
            views[v]->GetViewSize(&w, &h);
            y += h;
        }
    }
}

TEST_F(DialogViewTest, SwitchingToTheCurrentTypeChangesNothing) {
    m_view->ChangeDialogType(DIALOG_TYPE_DETAIL);
    // A mark that the view did not set: a switch that did its work again would overwrite it with
    // the product title.
    SetWindowTextA(Dialog(), "changed by hand");
    const int height = WindowHeight(Dialog());
    EXPECT_EQ(DIALOG_TYPE_DETAIL, m_view->ChangeDialogType(DIALOG_TYPE_DETAIL));
    EXPECT_EQ("changed by hand", Title(Dialog()));
    EXPECT_EQ(height, WindowHeight(Dialog()));
}

TEST_F(DialogViewTest, ButtonsComeFromTheRecordAndTheDetailTypeMakesSomePlain) {
    // type, status number (its record's main and sub button), OK ID, sub ID
    const struct {
        int nType;
        int nStatusNo;
        int nOk;
        int nSub;
        const char* label;
    } cases[] = {
        {DIALOG_TYPE_POPUP, 6, IDS_DISCHARGE_PAPER, 0, "paper jam in a popup: eject paper"},
        {DIALOG_TYPE_DETAIL, 6, IDS_DISCHARGE_PAPER, 0, "switching to detail keeps it"},
        {DIALOG_TYPE_DETAIL, 3, IDS_BUTTON_OK, 0, "stop in detail: the plain button"},
        {DIALOG_TYPE_DETAIL, 6, IDS_BUTTON_OK, 0, "eject paper arriving in detail: the plain button"},
        {DIALOG_TYPE_POPUP, 3, IDS_STOP, 0, "stop in a popup"},
        {DIALOG_TYPE_DETAIL, 3, IDS_BUTTON_OK, 0, "switching to detail makes stop plain"},
        {DIALOG_TYPE_DETAIL, 5, IDS_INK_CANCEL, IDS_BUTTON_SUB, "paper out: cancel and the sub button"},
        {DIALOG_TYPE_POPUP, 1, IDS_BUTTON_OK, 0, "ready"},
    };
    // A record is set only when the status number changes, so a row that repeats the number tests
    // the type switch alone. Order matters: eject paper set in a popup stays when the type becomes
    // detail (rows 1 and 2), while the same status 6 arriving in the detail type gives the plain
    // button (row 4). Stop becomes plain either way.
    int lastStatus = 0;
    for (const auto& c : cases) {
        m_view->ChangeDialogType(c.nType);
        if (c.nStatusNo != lastStatus) {
            std::unique_ptr<CStatusObject> record = Record(c.nStatusNo, nullptr);
            m_view->SetViewStatus(record.get(), nullptr);
            lastStatus = c.nStatusNo;
        }
        EXPECT_EQ(c.nOk, m_view->GetOkButtonId()) << c.label;
        EXPECT_EQ(c.nSub, m_view->GetSubButtonId()) << c.label;
        EXPECT_TRUE(Visible(IDC_OK_BTN)) << c.label;
        EXPECT_EQ(String(static_cast<UINT>(c.nOk)), Text(IDC_OK_BTN)) << c.label;
        EXPECT_EQ(c.nSub != 0, Visible(IDC_SUB_BTN)) << c.label;
        if (c.nSub) {
            EXPECT_EQ(String(static_cast<UINT>(c.nSub)), Text(IDC_SUB_BTN)) << c.label;
        }
        // The window can be closed from the system menu only while the main button is the plain
        // OK; with eject paper, stop or cancel SC_CLOSE is grey.
        EXPECT_EQ(c.nOk == IDS_BUTTON_OK ? 0u : static_cast<UINT>(MF_GRAYED), MenuState(Dialog(), SC_CLOSE)) << c.label;
    }
}

TEST_F(DialogViewTest, MinimisedProgressTitleShowsThePercentage) {
    m_view->ChangeDialogType(DIALOG_TYPE_PROGRESS);
    m_view->ShowDialog(SW_SHOW);
    ShowWindow(Dialog(), SW_MINIMIZE);
    PumpMessages();
    ASSERT_TRUE(IsIconic(Dialog()));
    const std::string title = std::string(kLocal) + " - " + kNetwork;
    // done, total, title
    const struct {
        DWORD dwDone;
        DWORD dwTotal;
        std::string title;
    } cases[] = {
        {45, 100, "(45%) " + title},
        {0, 0, title},
        {3000000000u, 4000000000u, "(75%) " + title},
    };
    for (const auto& c : cases) {
        PROGRESS_INFO info = Job(12, "report.pdf");
        // 45 of 100 gives 45%, and a total of 0 gives no prefix at all. In the last case
        // 3000000000 * 100 no longer fits 32 bits, so a percentage worked out in a DWORD would
        // come out wrong instead of 75.
        info.dwProgress = c.dwDone;
        info.dwProgressMax = c.dwTotal;
        CCurrentJob job = CurrentJob(info);
        m_view->SetViewStatus(nullptr, &job);
        EXPECT_EQ(c.title, Title(Dialog())) << c.dwDone << " of " << c.dwTotal;
    }
}

TEST_F(DialogViewTest, HiddenProgressStaysHiddenWhenShown) {
    m_view->ChangeDialogType(DIALOG_TYPE_HIDEPROGRESS);
    // The window is hidden by hand first so that the visibility checks start from a known state.
    // IsShown follows what ShowDialog was asked for, not the real window: after SW_SHOW it is 1
    // while the window stays invisible.
    ShowWindow(Dialog(), SW_HIDE);
    m_view->ShowDialog(SW_SHOW);
    EXPECT_EQ(1, m_view->IsShown());
    EXPECT_FALSE(IsWindowVisible(Dialog()));
    m_view->BringToFront(0);
    EXPECT_FALSE(IsWindowVisible(Dialog()));
    m_view->ShowDialog(SW_HIDE);
    EXPECT_EQ(0, m_view->IsShown());
}

TEST_F(DialogViewTest, TipsSwitchResizesTheWindowAndIsRemembered) {
    m_view->ChangeDialogType(DIALOG_TYPE_PROGRESS);
    ASSERT_EQ(1, m_view->GetTipsView().IsTipTextShown()) << "no DisplayTips: the tips are shown";
    const int withTips = WindowHeight(Dialog());
    m_view->SetTipsShown(0);
    EXPECT_EQ(0, m_view->GetTipsView().IsTipTextShown());
    EXPECT_EQ(0, ReadRegistryDword(HKEY_CURRENT_USER, TargetKey(), "DisplayTips"));
    EXPECT_EQ(StackHeight(), WindowHeight(Dialog()));
    EXPECT_LE(WindowHeight(Dialog()), withTips);
    m_view->SetTipsShown(1);
    EXPECT_EQ(1, ReadRegistryDword(HKEY_CURRENT_USER, TargetKey(), "DisplayTips"));
    EXPECT_EQ(withTips, WindowHeight(Dialog()));
}

TEST_F(DialogViewTest, StoredTipsSwitchIsReadAtStartAndAWrongTypeReadsAsMissing) {
    // value written, tip row shown
    const struct {
        DWORD type;
        // The explicit lengths in the rows matter: built from the bare literal, a string would end
        // at its first null, and the row for 0 would write no bytes. The bytes 05 00 00 00 are the
        // little-endian DWORD 5, which turns the tips on just as a 1 does.
        std::string data;
        int shown;
        const char* label;
    } cases[] = {
        {REG_DWORD, std::string("\0\0\0\0", 4), 0, "DisplayTips 0"},
        {REG_DWORD, std::string("\x05\0\0\0", 4), 1, "DisplayTips 5"},
        {REG_SZ, std::string("0\0", 2), 1, "a string reads as missing"},
        {REG_BINARY, std::string("\0\0", 2), 1, "two bytes read as missing"},
    };
    // One switcher binds the template at a time.
    m_view->ReleaseViews();
    m_view.reset();
    for (const auto& c : cases) {
        WriteRegistryRaw(HKEY_CURRENT_USER, TargetKey(), "DisplayTips", c.type, c.data.data(),
                         static_cast<DWORD>(c.data.size()));
        // A new view for each case, because the stored value is read in InitViews; ReleaseViews at
        // the end frees the template for the next one.
        CDialogView view;
        view.SetTargetKey(TargetKey().c_str());
        ASSERT_EQ(1, view.InitViews(Dialog(), Module(), "", "Profile")) << c.label;
        EXPECT_EQ(c.shown, view.GetTipsView().IsTipTextShown()) << c.label;
        view.ReleaseViews();
    }
}

TEST_F(DialogViewTest, TipsSwitchKeepsTheWindowOnTheScreen) {
    m_view->ChangeDialogType(DIALOG_TYPE_PROGRESS);
    m_view->SetTipsShown(0);
    // SM_CYFULLSCREEN is the client height of a full-screen window, so with the caption added it
    // gives the bottom edge of the usable screen.
    const int limit = GetSystemMetrics(SM_CYFULLSCREEN) + GetSystemMetrics(SM_CYCAPTION);
    // Puts the lower edge 2 pixels past the limit: with a limit of 1040 and a height of 300 the
    // top is 742 and the bottom 1042. So the switch has to move the window even if the tips add
    // little height.
    SetWindowPos(Dialog(), nullptr, 100, limit - WindowHeight(Dialog()) + 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_view->SetTipsShown(1);
    RECT rc;
    GetWindowRect(Dialog(), &rc);
    EXPECT_EQ(100, rc.left);
    EXPECT_EQ(limit, rc.bottom) << "moved up just far enough";
}

TEST_F(DialogViewTest, LeavingTheDetailTypeClosesTheInkInformationDialog) {
    g_inkInfoCloses = 0;
    WNDCLASSA cls = {};
    cls.lpfnWndProc = InkInfoStandInProc;
    cls.hInstance = GetModuleHandleA(nullptr);
    cls.lpszClassName = "InkInfoStandIn";
    RegisterClassA(&cls);
    HWND inkInfo =
        CreateWindowA("InkInfoStandIn", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, cls.hInstance, nullptr);
    ASSERT_NE(nullptr, inkInfo);
    m_view->SetInkInfoDialog(inkInfo);
    m_view->ChangeDialogType(DIALOG_TYPE_DETAIL);
    EXPECT_EQ(0, g_inkInfoCloses) << "entering the detail type";
    // The test pumps no messages between the switch and the check, so the close has to reach the
    // window before ChangeDialogType returns.
    m_view->ChangeDialogType(DIALOG_TYPE_POPUP);
    EXPECT_EQ(1, g_inkInfoCloses) << "leaving it";
    // The view is not told that the window is gone; leaving the detail type once more must not
    // count another close.
    DestroyWindow(inkInfo);
    m_view->ChangeDialogType(DIALOG_TYPE_DETAIL);
    m_view->ChangeDialogType(DIALOG_TYPE_PROGRESS);
    EXPECT_EQ(1, g_inkInfoCloses) << "a window that is gone gets nothing";
    UnregisterClassA("InkInfoStandIn", cls.hInstance);
}

TEST_F(DialogViewTest, CommandButtonsLoseAndRegainTheirEnabledBitOnly) {
    m_view->ChangeDialogType(DIALOG_TYPE_DETAIL);
    std::unique_ptr<CStatusObject> paperOut = Record(5, nullptr);
    m_view->SetViewStatus(paperOut.get(), nullptr);
    ASSERT_TRUE(Visible(IDC_OK_BTN) && Visible(IDC_SUB_BTN));
    m_view->EnableOkButtons(0);
    EXPECT_FALSE(Enabled(IDC_OK_BTN));
    EXPECT_FALSE(Enabled(IDC_SUB_BTN));
    EXPECT_TRUE(Visible(IDC_OK_BTN) && Visible(IDC_SUB_BTN)) << "still shown";
    m_view->EnableOkButtons(1);
    EXPECT_TRUE(Enabled(IDC_OK_BTN));
    EXPECT_TRUE(Enabled(IDC_SUB_BTN));

    m_view->ChangeDialogType(DIALOG_TYPE_PROGRESS);
    m_view->EnableStopButtons(0);
    m_view->EnablePauseButton(0);
    EXPECT_FALSE(Enabled(IDC_PRNSTOP_BTN));
    EXPECT_FALSE(Enabled(IDC_PRNPAUSE_BTN));
    EXPECT_FALSE(Enabled(IDC_PRNCANCEL_BTN));
    // Turning both switches back on frees stop and pause but not cancel, because that button also
    // depends on its own view being active.
    m_view->EnableStopButtons(1);
    m_view->EnablePauseButton(1);
    EXPECT_TRUE(Enabled(IDC_PRNSTOP_BTN));
    EXPECT_TRUE(Enabled(IDC_PRNPAUSE_BTN));
    EXPECT_FALSE(Enabled(IDC_PRNCANCEL_BTN)) << "the status view is not active in the progress type";
}
