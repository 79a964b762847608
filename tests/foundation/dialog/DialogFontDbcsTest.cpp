// FixDialogFont on a double-byte system: this program runs under a Japanese
// locale (code page 932), set up by the test bed for it alone.
#include <gtest/gtest.h>
#include "DialogTestIds.h"
#include "TestWindow.h"
#include "foundation/dialog/ModelessDialog.h"

namespace {

HFONT FontOf(HWND hwnd) { return reinterpret_cast<HFONT>(SendMessageA(hwnd, WM_GETFONT, 0, 0)); }

LOGFONTA LogFontOf(HGDIOBJ font) {
    LOGFONTA lf = {};
    GetObjectA(font, sizeof(lf), &lf);
    return lf;
}

// Records the fonts in place when the dialog's own WM_INITDIALOG handling starts.
struct CFontDialog : CModelessDialog {
    explicit CFontDialog(UINT templateId) : CModelessDialog(templateId, nullptr) { SetTemplateModule(TestModule()); }
    // Wine's dialog manager keeps answering WM_GETFONT with the template font
    // after WM_SETFONT, so the dialog's own font says nothing here; its
    // controls show what was set.
    HFONT objectFont = nullptr, dialogFont = nullptr, labelFont = nullptr;
    LOGFONTA labelLogFont = {};
    int DialogProc(HWND hwnd, UINT message, WPARAM, LPARAM) override {
        if (message != WM_INITDIALOG) return FALSE;
        objectFont = GetDialogFont();
        dialogFont = FontOf(hwnd);
        labelFont = FontOf(GetDlgItem(hwnd, IDC_TEST_LABEL));
        labelLogFont = LogFontOf(labelFont);
        EndDialog(hwnd, 0);
        PostQuitMessage(0);
        return TRUE;
    }
};

TEST(DialogFontDbcsTest, SansSerifDialogsGetTheStockGuiFontInEveryControl) {
    ASSERT_NE(0, GetSystemMetrics(SM_DBCSENABLED)) << "the test bed should run this under a double-byte code page";
    const LOGFONTA stock = LogFontOf(GetStockObject(DEFAULT_GUI_FONT));
    HDC screen = GetDC(nullptr);
    const LONG tenPoints = -MulDiv(10, GetDeviceCaps(screen, LOGPIXELSY), 72);
    ReleaseDC(nullptr, screen);
    struct Case {
        UINT templateId;
        bool replaced;
        bool stockHeight;
        const char* label;
    } cases[] = {
        {IDD_TEST_DIALOG, true, true, "MS Sans Serif 8: stock height"},
        {IDD_SANS_10, true, false, "MS Sans Serif 10: scaled to 10 points"},
        {IDD_TAHOMA_8, false, false, "Tahoma: kept"},
    };
    for (const Case& c : cases) {
        CFontDialog dialog(c.templateId);
        ASSERT_EQ(0, dialog.Run()) << c.label;
        if (!c.replaced) {
            EXPECT_EQ(nullptr, dialog.objectFont) << c.label;
            EXPECT_EQ(dialog.dialogFont, dialog.labelFont) << c.label << ": label keeps the template font";
            EXPECT_STREQ("Tahoma", dialog.labelLogFont.lfFaceName) << c.label;
            continue;
        }
        ASSERT_NE(nullptr, dialog.objectFont) << c.label;
        EXPECT_EQ(dialog.objectFont, dialog.labelFont) << c.label << ": set into the label";
        EXPECT_STREQ(stock.lfFaceName, dialog.labelLogFont.lfFaceName) << c.label;
        EXPECT_EQ(c.stockHeight ? stock.lfHeight : tenPoints, dialog.labelLogFont.lfHeight) << c.label;
        EXPECT_EQ(nullptr, dialog.GetDialogFont()) << c.label << ": released with the window";
        EXPECT_EQ(0u, static_cast<unsigned>(GetObjectType(dialog.objectFont))) << c.label << ": deleted at WM_DESTROY";
    }
}

}  // namespace
