// The status band: its layouts, buttons, texts, icons and the state words the
// window's commands use, bound to the status window's template.
#include "tests/window/views/ViewFixture.h"

#include <cstring>
#include <memory>
#include <string>

#include "foundation/dialog/DialogConstants.h"
#include "resources/DetailIds.h"
#include "resources/StatusArtIds.h"
#include "tests/support/MessageLog.h"
#include "tests/support/Wait.h"
#include "window/views/StatusView.h"

namespace {

// Status numbers of the table with texts of their own.
const int kStatusReady = 1;                      // "Ready", picture 511, icon 759
// Shares picture and icon numbers with no other status used here, so switching between this one
// and kStatusReady has to change the status text; StatusTextIsSetOnlyWhenItChanges counts on the
// two texts differing.
const int kStatusInkOut = 3;                     // "Black ink out", picture 512, icon 761
const int kStatusPaperOut = 5;                   // "Paper out", overlay icon 770
const UINT kMissingString = 1699;                // no string of the resource library
const UINT kLongString = IDS_TABLE_VIEW_FAILED;  // longer than a button caption

// Clears the row first, so a field not set here is 0. Category and constant are the same in every
// row built this way; two rows can differ only in picture, icon, overlay and flag, which keeps a
// change seen by a test down to one of those four.
APPEARANCE_ROW Appearance(int picture, int icon, int overlay, int flag) {
    APPEARANCE_ROW row = {};
    row.nCategory = 1;
    row.nPicture = picture;
    row.nConstant = 1;
    row.nIcon = icon;
    row.nOverlayIcon = overlay;
    row.nFlag = flag;
    return row;
}

}  // namespace

// The view is held by pointer so that one test can bind several views, one after the other, to the
// same dialog. The dialog is not rebuilt between them: texts, fonts and positions set in one case
// are still there in the next unless the view or the test puts them back.
class StatusViewTest : public ViewTest {
protected:
    // The view goes first, while the dialog is still the fixture's: its destruction works on the
    // controls, giving the message text its old font back, for example. The base class takes its
    // own things down after that.
    void TearDown() override {
        m_view.reset();
        ViewTest::TearDown();
    }

    // The view bound to the template, in the layout given, shown and active as
    // the popup has it.
    CStatusView& View(int layout = STATUS_LAYOUT_COMPACT, int shown = 1, int active = 1) {
        // The old view is destroyed here, before the new one is bound by Init, so two views never
        // hold the controls at once. A reference returned by an earlier call dangles from this
        // line on; tests that loop fetch it anew in each pass.
        m_view.reset(new CStatusView);
        // EXPECT and not ASSERT: a gtest ASSERT returns without a value, which a function
        // returning a reference cannot do. A failed Init is therefore reported, but the calls
        // below still run.
        EXPECT_EQ(1, m_view->Init(Dialog(), Module(), "", ""));
        m_view->SetLayout(layout);
        m_view->SetShown(shown);
        m_view->SetActive(active);
        return *m_view;
    }

    // A record of the table's status with the appearance and support kind given.
    static std::unique_ptr<CStatusObject> MakeRecord(int statusNo, const APPEARANCE_ROW& appearance,
                                                     int supportKind = SUPPORT_NONE) {
        // The table's record supplies the status number's texts, while the caller chooses
        // appearance and support kind. It is copied by value because the object returned by Record
        // is a temporary that ends with this statement.
        const STATUS_RECORD record = Record(statusNo, nullptr)->GetRecord();
        STATUS_SUPPORT support;
        support.nKind = supportKind;
        support.hResource = nullptr;
        support.wValue = 0;
        return std::unique_ptr<CStatusObject>(new CStatusObject(nullptr, record, appearance, support));
    }

    // The control's window rectangle in the dialog's client coordinates, the ones SetWindowPos
    // takes for a child control. The RECT is mapped as two points, its top left and bottom right
    // corners.
    RECT ClientRect(int id) const {
        RECT rc = {0, 0, 0, 0};
        GetWindowRect(Item(id), &rc);
        MapWindowPoints(nullptr, Dialog(), reinterpret_cast<POINT*>(&rc), 2);
        return rc;
    }

    // Gives the handle the static control holds now, or null when it has none. It reads the
    // control itself, so it also catches a view whose icon index moved on without the control
    // being told.
    HICON IconOf(int id) const { return reinterpret_cast<HICON>(SendMessageA(Item(id), STM_GETICON, 0, 0)); }
    // LoadIconA returns a shared icon: loading the same resource again gives the same handle. That
    // is what lets the tests compare it with IconOf by value, and why the handle must not be
    // destroyed here.
    HICON ModuleIcon(int iconId) const { return LoadIconA(Module(), MAKEINTRESOURCEA(iconId)); }

    // WM_TIMER messages of the control's animation timer while messages are
    // pumped for ms.
    size_t TimerTicks(CMessageLog& log, int id, DWORD ms) const {
        // Ticks logged earlier must not count. OverlayBlinksUntilRelease measures a blinking phase
        // and then a still one with the same log, and the second has to come out as 0.
        log.Clear();
        PumpFor(ms);
        size_t ticks = 0;
        // Both the window and the timer ID have to match: the picture and the icon are animated
        // separately, and a tick of one must not pass for a tick of the other.
        for (const LOGGED_MESSAGE& m : log.Messages(WM_TIMER))
            if (m.hwnd == Item(id) && m.wParam == kControlTimerId) ++ticks;
        return ticks;
    }

    std::unique_ptr<CStatusView> m_view;
};

TEST_F(StatusViewTest, BandRunsFromTheClientTopToTheInkMarker) {
    const int top = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYDLGFRAME);
    // Read before a view is bound, so the expected height comes from the template alone. With a
    // caption of 19 and a frame of 3, top is 22, and a marker at 150 gives a band 128 high.
    const int inkTop = WindowTop(IDC_MARK_INK);
    CStatusView& view = View();
    int width = 0, height = 0;
    view.GetViewSize(&width, &height);
    EXPECT_EQ(inkTop - top, height);
    EXPECT_EQ(top, view.GetViewY());
    EXPECT_EQ(GetSystemMetrics(SM_CYDLGFRAME), view.GetViewX());
    EXPECT_FALSE(Visible(IDC_MARK_INK));

    // Every control of the band moves with it, the cancel button too.
    const int ids[] = {IDC_STATUS_PICTURE, IDC_STATUS_TEXT, IDC_STATUS_ICON, IDC_MESSAGE_TEXT, IDC_DOCUMENT_TEXT,
                       IDC_OK_BTN,         IDC_SUB_BTN,     IDC_SUPPORT_BTN, IDC_SUPPORT_MARK, IDC_PRNCANCEL_BTN};
    // The size and both loop bounds must follow the number of IDs above, ten now. The tops are
    // taken before the move, then each control has to lie exactly 25 lower, which also shows that
    // none is moved twice.
    int tops[10];
    for (int i = 0; i < 10; ++i) tops[i] = WindowTop(ids[i]);
    view.SetViewPos(view.GetViewX(), view.GetViewY() + 25);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(tops[i] + 25, WindowTop(ids[i])) << "control " << ids[i];
}

TEST_F(StatusViewTest, MessageTextGetsATwelvePointFont) {
    int dpi;
    {
        HDC screen = GetDC(nullptr);
        dpi = GetDeviceCaps(screen, LOGPIXELSY);
        ReleaseDC(nullptr, screen);
    }
    // A negative height asks GDI for a character height without the internal leading. Twelve
    // points at 96 dpi are 12 * 96 / 72 = 16, so -16; at 120 dpi it is -20.
    const LONG height = -MulDiv(12, dpi, 72);
    // Taken before any view exists, because Init replaces the control's font. It is both the
    // pattern for the first case and the handle that has to be back at the end of it.
    HFONT templateFont = reinterpret_cast<HFONT>(SendMessageA(Item(IDC_MESSAGE_TEXT), WM_GETFONT, 0, 0));
    ASSERT_NE(nullptr, templateFont);
    LOGFONTA templateLf;
    ASSERT_EQ(static_cast<int>(sizeof(templateLf)), GetObjectA(templateFont, sizeof(templateLf), &templateLf));

    const struct {
        const char* label;
        bool withTemplateFont;
    } cases[] = {{"the template's font at 12 points", true}, {"a new font when the control has none", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Nothing gives the template's font back after this, so the case without a font has to
        // stay the last one in the table.
        if (!c.withTemplateFont) SendMessageA(Item(IDC_MESSAGE_TEXT), WM_SETFONT, 0, FALSE);
        // Declared outside the block below so that the handle can still be checked once the view,
        // which lives only in that block, has been destroyed.
        HFONT font;
        {
            CStatusView view;
            ASSERT_EQ(1, view.Init(Dialog(), Module(), "", ""));
            font = reinterpret_cast<HFONT>(SendMessageA(Item(IDC_MESSAGE_TEXT), WM_GETFONT, 0, 0));
            ASSERT_NE(nullptr, font);
            // The view must make a font of its own. The template's font belongs to the dialog and
            // is shared by its other controls, so it may be neither changed nor deleted.
            ASSERT_NE(templateFont, font);
            LOGFONTA lf;
            ASSERT_EQ(static_cast<int>(sizeof(lf)), GetObjectA(font, sizeof(lf), &lf));
            EXPECT_EQ(height, lf.lfHeight);
            if (c.withTemplateFont) {
                EXPECT_STREQ(templateLf.lfFaceName, lf.lfFaceName);
                EXPECT_EQ(templateLf.lfWeight, lf.lfWeight);
                EXPECT_EQ(templateLf.lfCharSet, lf.lfCharSet);
            } else {
                EXPECT_EQ(1, lf.lfCharSet);
                EXPECT_EQ(2, lf.lfQuality);
                EXPECT_EQ(16, lf.lfPitchAndFamily);
                EXPECT_STREQ("", lf.lfFaceName);
            }
        }
        // The view owned the font: it is gone, and the control has its old one back.
        LOGFONTA gone;
        // GetObjectA returns 0 for a handle that is no longer a GDI object, which shows that the
        // view deleted its font. The next check shows that the control was not left with the dead
        // handle.
        EXPECT_EQ(0, GetObjectA(font, sizeof(gone), &gone));
        EXPECT_EQ(c.withTemplateFont ? templateFont : nullptr,
                  reinterpret_cast<HFONT>(SendMessageA(Item(IDC_MESSAGE_TEXT), WM_GETFONT, 0, 0)));
    }
}

TEST_F(StatusViewTest, LayoutsPlaceTheStatusTextAndTheDocumentName) {
    // In the template the text starts level with the picture; lower it so that
    // the full layout's rectangle, which starts at the picture's top, differs.
    RECT text = ClientRect(IDC_STATUS_TEXT);
    // Done before View binds the band, so that the lowered place is the one the view finds and
    // keeps as its compact rectangle.
    SetWindowPos(Item(IDC_STATUS_TEXT), nullptr, text.left, text.top + 15, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    const RECT compact = ClientRect(IDC_STATUS_TEXT);
    RECT full = compact;
    // Only the top differs; left, right and bottom are shared. With the picture and the text at 30
    // and a text 60 high, the lowered text runs from 45 to 105, and the full layout's from 30 to
    // 105.
    full.top = ClientRect(IDC_STATUS_PICTURE).top;
    ASSERT_NE(compact.top, full.top);

    CStatusView& view = View(STATUS_LAYOUT_COMPACT);
    const struct {
        int layout;
        int result;
        const RECT& rect;
        bool documentShown;
    } cases[] = {
        {STATUS_LAYOUT_FULL, 1, full, false},
        {STATUS_LAYOUT_FULL, 1, full, false},  // the same layout again
        {3, 0, full, false},                   // not a layout: nothing changes
        {0, 0, full, false},
        {STATUS_LAYOUT_COMPACT, 1, compact, true},
        {STATUS_LAYOUT_FULL, 1, full, false},
        {STATUS_LAYOUT_COMPACT, 1, compact, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("layout " + std::to_string(c.layout));
        // The rows run on one view, so each depends on the layout the row before left. The layout
        // has to be read before SetLayout to tell a change from a repeat.
        const int before = view.GetLayout();
        // Put back in every pass so that clearing can be seen. The text can be read although the
        // full layout hides the control.
        SetDlgItemTextA(Dialog(), IDC_DOCUMENT_TEXT, "report.doc");
        EXPECT_EQ(c.result, view.SetLayout(c.layout));
        const RECT now = ClientRect(IDC_STATUS_TEXT);
        EXPECT_EQ(c.rect.left, now.left);
        EXPECT_EQ(c.rect.top, now.top);
        EXPECT_EQ(c.rect.right, now.right);
        EXPECT_EQ(c.rect.bottom, now.bottom);
        EXPECT_EQ(c.documentShown, Visible(IDC_DOCUMENT_TEXT));
        EXPECT_EQ(c.documentShown, Enabled(IDC_DOCUMENT_TEXT));
        // Success alone is not a change. The second row asks for the full layout while it is
        // already set: the result is 1 but the name stays. The rows with 3 and 0 are refused and
        // leave it as well.
        const bool changed = c.result == 1 && c.layout != before;
        EXPECT_EQ(changed ? "" : "report.doc", Text(IDC_DOCUMENT_TEXT)) << "cleared on a change only";
    }

    // A moved band keeps the text in its place: the rectangles move with it.
    view.SetViewPos(view.GetViewX(), view.GetViewY() + 30);
    // The last row left the compact layout, so this is a real switch and not a repeat. It must use
    // the full rectangle moved by 30, not the one from before the move.
    view.SetLayout(STATUS_LAYOUT_FULL);
    EXPECT_EQ(full.top + 30, ClientRect(IDC_STATUS_TEXT).top);
    EXPECT_EQ(full.bottom + 30, ClientRect(IDC_STATUS_TEXT).bottom);
}

TEST_F(StatusViewTest, DocumentNameFollowsLayoutAndFlags) {
    const struct {
        int layout, shown, active;
        bool visible, enabled;
    } cases[] = {
        {STATUS_LAYOUT_COMPACT, 1, 1, true, true},  {STATUS_LAYOUT_COMPACT, 0, 1, false, true},
        {STATUS_LAYOUT_COMPACT, 1, 0, true, false}, {STATUS_LAYOUT_FULL, 1, 1, false, false},
        {STATUS_LAYOUT_FULL, 0, 0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("layout " + std::to_string(c.layout) + " shown " + std::to_string(c.shown) + " active " +
                     std::to_string(c.active));
        // A new view for each row, with the flags set after the layout. Shown and active act
        // separately: a compact view with shown 0 and active 1 has a name that is hidden yet
        // enabled. In the full layout neither flag brings it back.
        View(c.layout, c.shown, c.active);
        EXPECT_EQ(c.visible, Visible(IDC_DOCUMENT_TEXT));
        EXPECT_EQ(c.enabled, Enabled(IDC_DOCUMENT_TEXT));
        // The plain controls follow the flags in either layout.
        for (int id : {IDC_STATUS_TEXT, IDC_STATUS_PICTURE, IDC_MESSAGE_TEXT, IDC_STATUS_ICON}) {
            EXPECT_EQ(c.shown == 1, Visible(id)) << "control " << id;
            EXPECT_EQ(c.active == 1, Enabled(id)) << "control " << id;
        }
    }
}

TEST_F(StatusViewTest, SetButtonsCaptionsShowsAndHides) {
    const struct {
        UINT okId, subId;
    } cases[] = {
        {IDS_BUTTON_OK, 0},
        {IDS_STOP, IDS_BUTTON_SUB},
        {IDS_DISCHARGE_PAPER, 0},
        {IDS_INK_CANCEL, IDS_BUTTON_SUB},
        {kMissingString, IDS_BUTTON_SUB},
        {IDS_BUTTON_OK, kMissingString},
        {kLongString, 0},
    };
    // One view for all rows, so each row must undo the one before: the third, without a sub
    // button, has to hide the one the second showed.
    CStatusView& view = View();
    for (const auto& c : cases) {
        SCOPED_TRACE("OK " + std::to_string(c.okId) + " sub " + std::to_string(c.subId));
        view.SetButtons(static_cast<int>(c.okId), static_cast<int>(c.subId));
        const struct {
            int control;
            UINT id;
        } buttons[] = {{IDC_OK_BTN, c.okId}, {IDC_SUB_BTN, c.subId}};
        for (const auto& b : buttons) {
            // ID 0 and an ID with no string both end in an empty caption, and an empty caption
            // means no button. The view must treat the two alike.
            const std::string caption = b.id ? String(b.id) : "";
            const bool present = !caption.empty();
            EXPECT_EQ(present, Visible(b.control)) << "button " << b.control;
            EXPECT_EQ(present, Enabled(b.control)) << "button " << b.control;
            // A caption is cut at 32 characters.
            if (present) {
                EXPECT_EQ(caption.substr(0, 32), Text(b.control)) << "button " << b.control;
            }
        }
    }
    // Guards the table's last row. If the resource text became shorter than 33 characters, the
    // comparison with its first 32 would pass without any cutting.
    ASSERT_GT(String(kLongString).size(), 32u) << "the long string is longer than a caption";
}

TEST_F(StatusViewTest, ButtonsShowAndEnableOnlyAsFarAsTheViewIs) {
    const struct { int shown, active; } cases[] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE("shown " + std::to_string(c.shown) + " active " + std::to_string(c.active));
        CStatusView& view = View(STATUS_LAYOUT_COMPACT, c.shown, c.active);
        // Called after the flags are set, so the view has to store that both buttons are wanted
        // and show only what the flags allow. With shown 1 and active 0 they appear disabled, and
        // SetActive below enables them without another SetButtons.
        view.SetButtons(IDS_STOP, IDS_BUTTON_SUB);
        for (int id : {IDC_OK_BTN, IDC_SUB_BTN}) {
            EXPECT_EQ(c.shown == 1, Visible(id)) << "button " << id;
            EXPECT_EQ(c.active == 1, Enabled(id)) << "button " << id;
        }
        // The flags bring the stored states back, and take them away.
        view.SetShown(1);
        view.SetActive(1);
        EXPECT_TRUE(Visible(IDC_OK_BTN) && Visible(IDC_SUB_BTN));
        EXPECT_TRUE(Enabled(IDC_OK_BTN) && Enabled(IDC_SUB_BTN));
        view.SetActive(0);
        view.SetShown(0);
        EXPECT_FALSE(Visible(IDC_OK_BTN) || Visible(IDC_SUB_BTN));
        EXPECT_FALSE(Enabled(IDC_OK_BTN) || Enabled(IDC_SUB_BTN));
    }

    // A missing caption keeps its button hidden and disabled whatever the flags say.
    CStatusView& view = View(STATUS_LAYOUT_FULL, 0, 0);
    // Set while hidden and inactive, so nothing can be seen yet. When the flags come on, the
    // stored states must bring back OK alone.
    view.SetButtons(IDS_BUTTON_OK, 0);
    view.SetShown(1);
    view.SetActive(1);
    EXPECT_TRUE(Visible(IDC_OK_BTN));
    EXPECT_TRUE(Enabled(IDC_OK_BTN));
    EXPECT_FALSE(Visible(IDC_SUB_BTN));
    EXPECT_FALSE(Enabled(IDC_SUB_BTN));
}

TEST_F(StatusViewTest, StatusTextIsSetOnlyWhenItChanges) {
    CStatusView& view = View();
    const auto ready = Record(kStatusReady, nullptr);
    const auto inkOut = Record(kStatusInkOut, nullptr);
    // Two empty texts would be equal to each other and to an empty control, and the counting below
    // would prove nothing.
    ASSERT_FALSE(String(ready->GetStatusTextID()).empty());
    ASSERT_FALSE(String(inkOut->GetStatusTextID()).empty());
    // Started after the view is bound, so messages from Init are not in it. It is not cleared
    // between steps; the expected counts therefore add up: 1, 1, 2, 2, 3.
    CMessageLog log(GetCurrentThreadId());
    ASSERT_TRUE(log.IsInstalled());

    const struct {
        const CStatusObject* record;
        size_t setTexts;  // WM_SETTEXT to 212 so far
    } steps[] = {{ready.get(), 1}, {ready.get(), 1}, {inkOut.get(), 2}, {inkOut.get(), 2}, {ready.get(), 3}};
    for (const auto& s : steps) {
        view.SetViewStatus(s.record, nullptr);
        EXPECT_EQ(String(s.record->GetStatusTextID()), Text(IDC_STATUS_TEXT));
        EXPECT_EQ(String(s.record->GetMessageTextID()), Text(IDC_MESSAGE_TEXT));
        EXPECT_EQ(s.setTexts, log.Sequence({WM_SETTEXT}, Item(IDC_STATUS_TEXT)).size());
    }
}

TEST_F(StatusViewTest, PictureAndStatusIconFollowTheAppearance) {
    const struct {
        const char* label;
        APPEARANCE_ROW appearance;
        UINT picture;
        int firstIcon;
        int secondIcon;  // 0: the icon stands still
    } cases[] = {
        {"icon 0 is the communication icon", Appearance(IDB_STATUS_NORMAL, 0, 0, 0), IDB_STATUS_NORMAL,
         IDI_STATUS_COMMUNICATION, 0},
        {"one icon", Appearance(IDB_STATUS_WARNING, IDI_STATUS_READY, 0, 0), IDB_STATUS_WARNING, IDI_STATUS_READY, 0},
        {"flag 1 alternates with the empty phase", Appearance(IDB_STATUS_ERROR, IDI_STATUS_INK, 0, 1), IDB_STATUS_ERROR,
         IDI_STATUS_INK, IDI_STATUS_BLINK_OFF},
        {"icon 0 blinking", Appearance(IDB_STATUS_ERROR, 0, 0, 1), IDB_STATUS_ERROR, IDI_STATUS_COMMUNICATION,
         IDI_STATUS_BLINK_OFF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        CStatusView& view = View();
        const auto record = MakeRecord(kStatusReady, c.appearance);
        view.SetViewStatus(record.get(), nullptr);
        EXPECT_EQ(c.picture, view.GetPicture().GetBitmapId());
        EXPECT_EQ(0, view.GetStatusIcon().GetIconIndex());
        // Without this, a missing icon resource would make both sides of the next comparison null
        // and let it pass.
        ASSERT_NE(nullptr, ModuleIcon(c.firstIcon));
        EXPECT_EQ(ModuleIcon(c.firstIcon), IconOf(IDC_STATUS_ICON));
        if (!c.secondIcon) {
            PumpFor(1200);
            EXPECT_EQ(0, view.GetStatusIcon().GetIconIndex());
            EXPECT_EQ(ModuleIcon(c.firstIcon), IconOf(IDC_STATUS_ICON));
            continue;
        }
        // Every 500 ms the other icon.
        EXPECT_TRUE(PumpMessagesUntil([&] { return view.GetStatusIcon().GetIconIndex() == 1; }, 1500));
        EXPECT_EQ(ModuleIcon(c.secondIcon), IconOf(IDC_STATUS_ICON));
        // The same record again does not start the list anew.
        view.SetViewStatus(record.get(), nullptr);
        // The list is in its second phase here, so a restart would show as index 0. The wait that
        // follows shows that the timer kept running too and brings the first icon back.
        EXPECT_EQ(1, view.GetStatusIcon().GetIconIndex());
        EXPECT_TRUE(PumpMessagesUntil([&] { return view.GetStatusIcon().GetIconIndex() == 0; }, 1500));
        EXPECT_EQ(ModuleIcon(c.firstIcon), IconOf(IDC_STATUS_ICON));
    }
}

TEST_F(StatusViewTest, ANewIconOrOverlayRestartsTheIconList) {
    CStatusView& view = View();
    // The common start of both cases: a blinking icon without an overlay. Each case changes just
    // one of these, the icon or the overlay, and either must be enough for a restart.
    const auto ink = MakeRecord(kStatusReady, Appearance(IDB_STATUS_ERROR, IDI_STATUS_INK, 0, 1));
    const struct {
        const char* label;
        APPEARANCE_ROW appearance;
        int firstIcon;
    } cases[] = {
        {"another icon", Appearance(IDB_STATUS_ERROR, IDI_STATUS_ERROR, 0, 1), IDI_STATUS_ERROR},
        {"the same icon with a new overlay", Appearance(IDB_STATUS_ERROR, IDI_STATUS_INK, IDI_OVERLAY_PAPER_OUT, 1),
         IDI_STATUS_INK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        view.SetViewStatus(ink.get(), nullptr);
        // The list has to reach its second icon first; from index 0 a restart could not be told
        // from no restart. In the second pass the view still shows the first case's icon, so
        // setting this record begins the list again.
        ASSERT_TRUE(PumpMessagesUntil([&] { return view.GetStatusIcon().GetIconIndex() == 1; }, 1500));
        const auto record = MakeRecord(kStatusReady, c.appearance);
        view.SetViewStatus(record.get(), nullptr);
        // No messages are pumped between SetViewStatus and this check, so the timer cannot have
        // moved the index: 0 can only come from the restart itself.
        EXPECT_EQ(0, view.GetStatusIcon().GetIconIndex());
        EXPECT_EQ(ModuleIcon(c.firstIcon), IconOf(IDC_STATUS_ICON));
    }
}

TEST_F(StatusViewTest, OverlayBlinksUntilRelease) {
    CStatusView& view = View();
    CMessageLog log(GetCurrentThreadId());
    ASSERT_TRUE(log.IsInstalled());
    const auto plain = MakeRecord(kStatusReady, Appearance(IDB_STATUS_NORMAL, IDI_STATUS_READY, 0, 0));
    const auto paperOut = Record(kStatusPaperOut, nullptr);
    APPEARANCE_ROW appearance;
    paperOut->GetAppearance(&appearance);
    // This record comes from the table and not from MakeRecord. Should its row lose the overlay,
    // the test stops here instead of blaming the animation.
    ASSERT_NE(0, appearance.nOverlayIcon);

    view.SetViewStatus(plain.get(), nullptr);
    EXPECT_EQ(0u, TimerTicks(log, IDC_STATUS_PICTURE, 1200)) << "no overlay, no animation";
    view.SetViewStatus(paperOut.get(), nullptr);
    EXPECT_GE(TimerTicks(log, IDC_STATUS_PICTURE, 1200), 1u) << "the overlay blinks";
    // Release ends the animation but not the view's use: the status set afterwards must start the
    // timer again on the same object.
    view.Release();
    EXPECT_EQ(0u, TimerTicks(log, IDC_STATUS_PICTURE, 1200)) << "Release stops it";
    // The next record starts it again.
    view.SetViewStatus(paperOut.get(), nullptr);
    EXPECT_GE(TimerTicks(log, IDC_STATUS_PICTURE, 1200), 1u);
}

TEST_F(StatusViewTest, MissingPictureAndIconLeaveTheControlsEmpty) {
    CStatusView& view = View();
    // None of the three numbers has a resource. The view must take the record all the same and go
    // on painting and handling timers.
    const auto record = MakeRecord(kStatusReady, Appearance(9999, 9998, 9997, 0));
    view.SetViewStatus(record.get(), nullptr);
    EXPECT_EQ(nullptr, IconOf(IDC_STATUS_ICON));
    PumpFor(1200);  // paints, and blinks an overlay that is not there
    // The picture reports the ID it was given, not whether a bitmap was found for it, so this
    // value cannot be used to tell that something is drawn.
    EXPECT_EQ(9999u, view.GetPicture().GetBitmapId());
    EXPECT_EQ(nullptr, IconOf(IDC_STATUS_ICON));
    EXPECT_TRUE(IsWindow(Item(IDC_STATUS_PICTURE)));
}

TEST_F(StatusViewTest, DocumentNameComesFromTheJobAndIsFitted) {
    // 63 characters are the longest name that leaves room for the terminating NUL in the 64
    // character field. W is wide, so this one must be cut, while 64 narrow letters i fit and test
    // the missing NUL by itself.
    const std::string longName(63, 'W');
    PROGRESS_INFO unterminated = Job(7, nullptr);
    std::memset(unterminated.szDocument, 'i', sizeof(unterminated.szDocument));
    const struct {
        const char* label;
        bool withJob;
        PROGRESS_INFO info;
        std::string full;  // the name before fitting; "" shows nothing
        bool cut;          // too wide for the label
    } cases[] = {
        {"a short name", true, Job(3, "letter.txt"), "letter.txt", false},
        {"a name wider than the label", true, Job(3, longName.c_str()), longName, true},
        {"all 64 characters without an end", true, unterminated, std::string(64, 'i'), false},
        {"no job ID", true, Job(0, "letter.txt"), "", false},
        {"no job", false, Job(0, nullptr), "", false},
    };
    CStatusView& view = View();
    const auto record = Record(kStatusReady, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // An old text in the label, so that the rows without a job or with job ID 0 pass only if
        // the view really clears it.
        SetDlgItemTextA(Dialog(), IDC_DOCUMENT_TEXT, "old");
        const CCurrentJob job = CurrentJob(c.info);
        view.SetViewStatus(record.get(), c.withJob ? &job : nullptr);
        const std::string shown = Text(IDC_DOCUMENT_TEXT);
        if (c.full.empty()) {
            EXPECT_EQ("", shown);
            continue;
        }
        // Either the whole name, or a prefix of it followed by "...", that fits.
        EXPECT_EQ(c.cut, shown != c.full) << "\"" << shown << "\"";
        if (shown != c.full) {
            // At least one character of the name has to stand before the dots; bare dots would not
            // count as a fitted name.
            ASSERT_GT(shown.size(), 3u);
            EXPECT_EQ("...", shown.substr(shown.size() - 3));
            // Position 0 means that the part before the dots is the beginning of the name and not
            // a piece from its middle.
            EXPECT_EQ(0u, c.full.find(shown.substr(0, shown.size() - 3)));
        }
        HWND label = Item(IDC_DOCUMENT_TEXT);
        RECT client;
        GetClientRect(label, &client);
        HDC dc = GetDC(label);
        // A fresh DC has the system font selected. The label's own font is needed for the width it
        // really draws, and the old one goes back before the DC is released.
        HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(label, WM_GETFONT, 0, 0)));
        SIZE extent = {0, 0};
        GetTextExtentPoint32A(dc, shown.c_str(), static_cast<int>(shown.size()), &extent);
        SelectObject(dc, old);
        ReleaseDC(label, dc);
        // Strictly less: a text exactly as wide as the label counts as too wide. The client
        // rectangle starts at 0, so its right edge is its width.
        EXPECT_LT(extent.cx, client.right) << "\"" << shown << "\" fits";
    }
}

TEST_F(StatusViewTest, SupportKindShowsTheActionButton) {
    const struct {
        int kind, shown, active;
        bool visible, enabled;
    } cases[] = {
        {SUPPORT_NONE, 1, 1, false, false},        {SUPPORT_HTML, 1, 1, true, true},
        {SUPPORT_LOCAL_UTILITY, 1, 1, true, true}, {SUPPORT_NETWORK_UTILITY, 1, 0, true, false},
        {SUPPORT_RESOURCE, 0, 0, false, false},    {SUPPORT_NONE, 0, 0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + " shown " + std::to_string(c.shown) + " active " +
                     std::to_string(c.active));
        CStatusView& view = View(STATUS_LAYOUT_COMPACT, c.shown, c.active);
        // A record with support first, so that a kind of 0 must take the button away.
        const auto before = MakeRecord(kStatusReady, Appearance(IDB_STATUS_NORMAL, 0, 0, 0), SUPPORT_HTML);
        view.SetViewStatus(before.get(), nullptr);
        const auto record = MakeRecord(kStatusReady, Appearance(IDB_STATUS_NORMAL, 0, 0, 0), c.kind);
        view.SetViewStatus(record.get(), nullptr);
        // The kind is kept whatever the flags are. With SUPPORT_RESOURCE on a hidden, inactive
        // view nothing shows yet, but the kind is there for the flags to act on.
        EXPECT_EQ(c.kind, view.GetSupportKind());
        for (int id : {IDC_SUPPORT_BTN, IDC_SUPPORT_MARK}) {
            EXPECT_EQ(c.visible, Visible(id)) << "control " << id;
            EXPECT_EQ(c.enabled, Enabled(id)) << "control " << id;
        }
        // The flags keep to the kind.
        view.SetShown(1);
        view.SetActive(1);
        // Turning both flags on must show the button for each kind but SUPPORT_NONE, with no new
        // record. A view that only remembered what was visible would lose the button of the
        // SUPPORT_RESOURCE row.
        EXPECT_EQ(c.kind != SUPPORT_NONE, Visible(IDC_SUPPORT_BTN));
        EXPECT_EQ(c.kind != SUPPORT_NONE, Enabled(IDC_SUPPORT_BTN));
    }
}

TEST_F(StatusViewTest, ControlStateWordsAreGatedByTheFlags) {
    const int listed[] = {IDC_OK_BTN,        IDC_STATUS_PICTURE, IDC_STATUS_TEXT, IDC_SUPPORT_BTN, IDC_SUPPORT_MARK,
                          IDC_DOCUMENT_TEXT, IDC_PRNCANCEL_BTN,  IDC_SUB_BTN,     IDC_STATUS_ICON, IDC_MESSAGE_TEXT};
    const struct {
        int shown, active, written, read;
    } cases[] = {
        {1, 1, CONTROL_ENABLED | CONTROL_VISIBLE, CONTROL_ENABLED | CONTROL_VISIBLE},
        {1, 1, CONTROL_VISIBLE, CONTROL_VISIBLE},
        {1, 1, CONTROL_ENABLED, CONTROL_ENABLED},
        {1, 1, 0, 0},
        {1, 0, CONTROL_ENABLED | CONTROL_VISIBLE, CONTROL_VISIBLE},
        {0, 1, CONTROL_ENABLED | CONTROL_VISIBLE, CONTROL_ENABLED},
        {0, 0, CONTROL_ENABLED | CONTROL_VISIBLE, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("shown " + std::to_string(c.shown) + " active " + std::to_string(c.active) + " word " +
                     std::to_string(c.written));
        CStatusView& view = View(STATUS_LAYOUT_COMPACT, c.shown, c.active);
        for (int id : listed) {
            view.SetControlState(id, c.written);
            // What is read back is the written word cut down to what the flags allow. Enabled and
            // visible written to an active but hidden view reads as enabled alone. The two checks
            // below hold the word against the window's real state.
            EXPECT_EQ(c.read, view.GetControlState(id)) << "control " << id;
            EXPECT_EQ((c.read & CONTROL_VISIBLE) != 0, Visible(id)) << "control " << id;
            EXPECT_EQ((c.read & CONTROL_ENABLED) != 0, Enabled(id)) << "control " << id;
        }
    }

    // Controls of other views read as 0 and are left alone.
    CStatusView& view = View();
    for (int id : {IDC_PRNSTOP_BTN, IDC_SUPPORT_PAGE_BTN, IDC_MARK_INK}) {
        const bool visible = Visible(id);
        const bool enabled = Enabled(id);
        EXPECT_EQ(0, view.GetControlState(id)) << "control " << id;
        // Writes the opposite of what the control shows now, so a write that got through would be
        // seen: 0 for a visible control, both bits for a hidden one.
        view.SetControlState(id, visible ? 0 : CONTROL_VISIBLE | CONTROL_ENABLED);
        EXPECT_EQ(visible, Visible(id)) << "control " << id;
        EXPECT_EQ(enabled, Enabled(id)) << "control " << id;
    }
}

TEST_F(StatusViewTest, WritingOkOrSubStoresTheirEnabledState) {
    const struct {
        int control;
        int written;
        bool enabledAfterReactivation;
    } cases[] = {
        {IDC_OK_BTN, CONTROL_VISIBLE, false},
        {IDC_SUB_BTN, CONTROL_VISIBLE, false},
        {IDC_OK_BTN, CONTROL_VISIBLE | CONTROL_ENABLED, true},
        {IDC_SUB_BTN, CONTROL_VISIBLE | CONTROL_ENABLED, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("control " + std::to_string(c.control) + " word " + std::to_string(c.written));
        CStatusView& view = View();
        // Stores both buttons as enabled. The rows that write only the visible bit therefore have
        // to overwrite a stored state, not merely leave it alone.
        view.SetButtons(IDS_STOP, IDS_BUTTON_SUB);
        // Written while inactive: the word's bit is stored, not what the flag allowed.
        view.SetActive(0);
        view.SetControlState(c.control, c.written);
        EXPECT_FALSE(Enabled(c.control));
        view.SetActive(1);
        // The first two rows wrote no enabled bit, so activation leaves the button disabled. The
        // last two wrote it while it could not take effect, and activation has to make up for
        // that.
        EXPECT_EQ(c.enabledAfterReactivation, Enabled(c.control));
        EXPECT_TRUE(Visible(c.control));
        const int other = c.control == IDC_OK_BTN ? IDC_SUB_BTN : IDC_OK_BTN;
        EXPECT_TRUE(Enabled(other)) << "the other button keeps its state";
        // SetButtons sets the stored state anew.
        view.SetButtons(IDS_STOP, IDS_BUTTON_SUB);
        EXPECT_TRUE(Enabled(c.control));
    }
}

TEST_F(StatusViewTest, CaptionsCanBeSetForTheButtonsOnly) {
    CStatusView& view = View();
    const struct {
        int control;
        int result;
    } cases[] = {
        {IDC_OK_BTN, 1},      {IDC_SUPPORT_BTN, 1},  {IDC_PRNCANCEL_BTN, 1}, {IDC_SUB_BTN, 1},
        {IDC_STATUS_TEXT, 0}, {IDC_MESSAGE_TEXT, 0}, {IDC_DOCUMENT_TEXT, 0}, {IDC_PRNSTOP_BTN, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("control " + std::to_string(c.control));
        // A known caption first, so that a refused call can be seen to have left the control's
        // text alone. IDC_PRNSTOP_BTN is a button too, but of another view, and is refused like
        // the text controls.
        SetDlgItemTextA(Dialog(), c.control, "before");
        EXPECT_EQ(c.result, view.SetControlText(c.control, "after"));
        EXPECT_EQ(c.result ? "after" : "before", Text(c.control));
    }
    // A null text is accepted: it clears the caption and still counts as success.
    EXPECT_EQ(1, view.SetControlText(IDC_OK_BTN, nullptr));
    EXPECT_EQ("", Text(IDC_OK_BTN));
}

TEST_F(StatusViewTest, OnTypeChangedFocusesTheLayoutsButton) {
    const struct {
        const char* label;
        int layout, shown, active;
        UINT okId, subId;
        int result;
        int focused;  // 0: the focus stays where it was
    } cases[] = {
        {"compact: the sub button", STATUS_LAYOUT_COMPACT, 1, 1, IDS_STOP, IDS_BUTTON_SUB, 1, IDC_SUB_BTN},
        {"compact without a sub button", STATUS_LAYOUT_COMPACT, 1, 1, IDS_STOP, 0, 0, 0},
        {"full: the OK button", STATUS_LAYOUT_FULL, 1, 1, IDS_BUTTON_OK, IDS_BUTTON_SUB, 1, IDC_OK_BTN},
        {"full without an OK caption", STATUS_LAYOUT_FULL, 1, 1, kMissingString, IDS_BUTTON_SUB, 0, 0},
        {"inactive", STATUS_LAYOUT_COMPACT, 1, 0, IDS_STOP, IDS_BUTTON_SUB, 0, 0},
        {"hidden", STATUS_LAYOUT_FULL, 0, 1, IDS_BUTTON_OK, IDS_BUTTON_SUB, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        CStatusView& view = View(c.layout, c.shown, c.active);
        view.SetButtons(static_cast<int>(c.okId), static_cast<int>(c.subId));
        // The cancel button is no candidate in either layout, so a moved focus and one left alone
        // look different.
        SetFocus(Item(IDC_PRNCANCEL_BTN));
        // Read back instead of assumed, so the rows that expect no move compare with where the
        // focus really was.
        HWND before = GetFocus();
        // There is no falling back to the other button. The compact row without a sub button has a
        // usable OK, and the full row without an OK caption has a usable sub button, yet both
        // return 0 and move nothing.
        EXPECT_EQ(c.result, view.OnTypeChanged());
        EXPECT_EQ(c.focused ? Item(c.focused) : before, GetFocus());
    }
}

TEST_F(StatusViewTest, OnTypeChangedKeepsTheFocusOffAStopOrResetBesideTheSubButton) {
    // layout                 OK caption      sub caption      focused
    const struct {
        const char* label;
        int layout;
        UINT okId, subId;
        int focused;
    } cases[] = {
        {"full: reset beside the sub button", STATUS_LAYOUT_FULL, IDS_INK_CANCEL, IDS_BUTTON_SUB, IDC_SUB_BTN},
        {"full: stop beside the sub button", STATUS_LAYOUT_FULL, IDS_STOP, IDS_BUTTON_SUB, IDC_SUB_BTN},
        {"full: reset alone", STATUS_LAYOUT_FULL, IDS_INK_CANCEL, 0, IDC_OK_BTN},
        {"full: eject paper beside the sub button", STATUS_LAYOUT_FULL, IDS_DISCHARGE_PAPER, IDS_BUTTON_SUB,
         IDC_OK_BTN},
        {"compact: the sub button", STATUS_LAYOUT_COMPACT, IDS_INK_CANCEL, IDS_BUTTON_SUB, IDC_SUB_BTN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        CStatusView& view = View(c.layout, 1, 1);
        // The choice depends on the caption's ID. In the full layout OK gives way only when it
        // carries IDS_STOP or IDS_INK_CANCEL and there is a sub button to go to; alone, or as
        // IDS_DISCHARGE_PAPER, it keeps the focus.
        view.SetButtons(static_cast<int>(c.okId), static_cast<int>(c.subId));
        SetFocus(Item(IDC_SUPPORT_BTN));
        EXPECT_EQ(1, view.OnTypeChanged());
        EXPECT_EQ(Item(c.focused), GetFocus());
        // The default push button went with the focus: Enter presses that one.
        EXPECT_TRUE(SendMessageA(Item(c.focused), WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON);
        const int other = c.focused == IDC_OK_BTN ? IDC_SUB_BTN : IDC_OK_BTN;
        // The other button must have lost the default style as well. Giving the style to one
        // button does not by itself take it from another, and with two of them it would be unclear
        // which one Enter presses.
        EXPECT_FALSE(SendMessageA(Item(other), WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON);
    }
}

TEST_F(StatusViewTest, ANullRecordShowsNothingNew) {
    CStatusView& view = View();
    // Before any record.
    EXPECT_EQ(1, view.SetViewStatus(nullptr, nullptr));
    EXPECT_EQ("", Text(IDC_STATUS_TEXT));
    EXPECT_EQ(nullptr, IconOf(IDC_STATUS_ICON));
    EXPECT_EQ(0u, view.GetPicture().GetBitmapId());

    // After one: what it showed stays.
    const auto record = MakeRecord(kStatusInkOut, Appearance(IDB_STATUS_ERROR, IDI_STATUS_INK, 0, 0), SUPPORT_HTML);
    view.SetViewStatus(record.get(), nullptr);
    // Taken from the controls and not from the resources: what matters is that the call with a
    // null record leaves them exactly as they were.
    const std::string status = Text(IDC_STATUS_TEXT);
    const std::string message = Text(IDC_MESSAGE_TEXT);
    ASSERT_FALSE(status.empty());
    const CCurrentJob job = CurrentJob(Job(9, "photo.jpg"));
    // Only the job is given. The name appears because View binds the compact layout by default;
    // the full layout hides that label.
    EXPECT_EQ(1, view.SetViewStatus(nullptr, &job));
    EXPECT_EQ(status, Text(IDC_STATUS_TEXT));
    EXPECT_EQ(message, Text(IDC_MESSAGE_TEXT));
    EXPECT_EQ(ModuleIcon(IDI_STATUS_INK), IconOf(IDC_STATUS_ICON));
    EXPECT_EQ(static_cast<UINT>(IDB_STATUS_ERROR), view.GetPicture().GetBitmapId());
    EXPECT_EQ(SUPPORT_HTML, view.GetSupportKind());
    EXPECT_TRUE(Visible(IDC_SUPPORT_BTN));
    // The job is an input of its own: its name is shown.
    EXPECT_EQ("photo.jpg", Text(IDC_DOCUMENT_TEXT));
}
