// Dialog font replacement and GetWindowTextString.
#include <gtest/gtest.h>
#include <string>
#include "DialogTestIds.h"
#include "TestWindow.h"
#include "foundation/Handle.h"
#include "foundation/dialog/DialogFont.h"
#include "foundation/dialog/ModelessDialog.h"

namespace {

// A modeless dialog of the test templates, shown without a loop of its own.
class CShownDialog {
public:
    // PlainProc handles the window instead of the shared dialog procedure, so its font is still
    // the template's when a test calls a font function on it. A failed creation leaves the handle
    // null, which the tests check through Get() before they use it.
    explicit CShownDialog(UINT templateId)
        : m_hwnd(CreateDialogParamA(TestModule(), MAKEINTRESOURCEA(templateId), nullptr, PlainProc, 0)) {}
    ~CShownDialog() {
        if (m_hwnd) DestroyWindow(m_hwnd);
    }
    HWND Get() const { return m_hwnd; }

private:
    // TRUE for WM_INITDIALOG lets the dialog manager set the default focus; FALSE for the rest
    // leaves each message to its default handling.
    static INT_PTR CALLBACK PlainProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }
    HWND m_hwnd;
};

// A null result means the window was given no font and draws with the system font.
HFONT FontOf(HWND hwnd) { return reinterpret_cast<HFONT>(SendMessageA(hwnd, WM_GETFONT, 0, 0)); }

LOGFONTA LogFontOf(HGDIOBJ font) {
    LOGFONTA lf = {};
    GetObjectA(font, sizeof(lf), &lf);
    return lf;
}

int ScreenPixelsPerInchY() {
    CWindowDC dc(nullptr);
    return GetDeviceCaps(dc.Get(), LOGPIXELSY);
}

TEST(DialogFontTest, SingleByteSystemKeepsEveryFont) {
    // SM_DBCSENABLED is a property of the running system that the test cannot change, so the test
    // skips itself where the expectation does not apply.
    if (GetSystemMetrics(SM_DBCSENABLED) != 0) GTEST_SKIP() << "this system has double-byte support";

    // Through the shared dialog procedure, as every dialog of the product is made.
    struct CFontDialog : CModelessDialog {
        CFontDialog() : CModelessDialog(IDD_TEST_DIALOG, nullptr) { SetTemplateModule(TestModule()); }
        HFONT templateFont = nullptr, labelFont = nullptr, buttonFont = nullptr, objectFont = nullptr;
        int DialogProc(HWND hwnd, UINT message, WPARAM, LPARAM) override {
            // The fonts are read at WM_INITDIALOG and stored in the object, because the windows
            // are gone by the time Run returns.
            if (message != WM_INITDIALOG) return FALSE;
            templateFont = FontOf(hwnd);
            labelFont = FontOf(GetDlgItem(hwnd, IDC_TEST_LABEL));
            buttonFont = FontOf(GetDlgItem(hwnd, IDC_TEST_BUTTON));
            objectFont = GetDialogFont();
            // EndDialog alone does not stop the loop inside Run. The quit message does, and its
            // code 0 is the result asserted below.
            EndDialog(hwnd, 0);
            PostQuitMessage(0);
            return TRUE;
        }
    } dialog;
    ASSERT_EQ(0, dialog.Run());
    ASSERT_NE(nullptr, dialog.templateFont);
    EXPECT_EQ(nullptr, dialog.objectFont) << "no dialog font created";
    EXPECT_EQ(dialog.templateFont, dialog.labelFont) << "label keeps the template font";
    EXPECT_EQ(dialog.templateFont, dialog.buttonFont) << "button keeps the template font";

    // The second half calls FixDialogFont directly on a dialog that PlainProc serves, so its null
    // result does not depend on the shared procedure.
    CShownDialog shown(IDD_TEST_DIALOG);
    ASSERT_NE(nullptr, shown.Get());
    const HFONT before = FontOf(shown.Get());
    EXPECT_EQ(nullptr, FixDialogFont(shown.Get()));
    EXPECT_EQ(before, FontOf(shown.Get())) << "dialog keeps its font";
}

// What a double-byte system would get; the replacement itself does not depend
// on the system's code page.
TEST(DialogFontTest, ReplacementFollowsFaceAndPointSize) {
    const LOGFONTA stock = LogFontOf(GetStockObject(DEFAULT_GUI_FONT));
    // A negative lfHeight asks for a character height without internal leading. At 96 pixels per
    // inch, MulDiv(10, 96, 72) rounds 13.33 to 13, so the expected height is -13.
    const LONG tenPoints = -MulDiv(10, ScreenPixelsPerInchY(), 72);
    struct Case {
        UINT templateId;
        bool replaced;
        bool stockHeight;  // else 10 points
        const char* label;
    } cases[] = {
        {IDD_TEST_DIALOG, true, true, "MS Sans Serif 8: stock font, stock height"},
        {IDD_SANS_10, true, false, "MS Sans Serif 10: stock font scaled to 10 points"},
        {IDD_HELV_8, true, true, "Helv 8: stock font, stock height"},
        {IDD_TAHOMA_8, false, false, "Tahoma: kept"},
        {IDD_SANS_LOWERCASE, false, false, "ms sans serif: kept (face compared case-sensitively)"},
    };
    for (const Case& c : cases) {
        CShownDialog shown(c.templateId);
        ASSERT_NE(nullptr, shown.Get()) << c.label;
        CGdiObject font(CreateReplacementDialogFont(shown.Get()));
        // A kept face is reported as a null font, which has no LOGFONT to compare, so the loop
        // goes on to the next template.
        if (!c.replaced) {
            EXPECT_FALSE(font) << c.label;
            continue;
        }
        ASSERT_TRUE(font) << c.label;
        const LOGFONTA made = LogFontOf(font.Get());
        EXPECT_STREQ(stock.lfFaceName, made.lfFaceName) << c.label;
        EXPECT_EQ(c.stockHeight ? stock.lfHeight : tenPoints, made.lfHeight) << c.label;
    }
}

TEST(GetWindowTextStringTest, ReadsTextsOfAnyLength) {
    CTestHost host(300, 50);
    HWND label = host.AddChild("STATIC", SS_LEFT, 0, 0, 200, 20);
    ASSERT_NE(nullptr, label);
    // Lengths around the 64-byte steps in which the buffer grows.
    for (int length : {0, 1, 62, 63, 64, 127, 300}) {
        std::string text;
        // The letters repeat every 26 characters, which does not divide 64: index 64 holds 'm',
        // not 'a'. A piece lost or read twice at a buffer step therefore changes the text.
        for (int i = 0; i < length; ++i) text += static_cast<char>('a' + i % 26);
        ASSERT_TRUE(SetWindowTextA(label, text.c_str()));
        // The string starts with other contents so that length 0 is a real check: an empty window
        // text has to replace "stale" instead of leaving it there.
        CRefString read("stale");
        GetWindowTextString(label, read);
        // With the terminator, 63 characters fill 64 bytes exactly and 64 characters need one
        // more. The length and the characters are compared separately, so a wrong stored length
        // shows even when the text is right.
        EXPECT_EQ(length, read.GetLength()) << "length " << length;
        EXPECT_EQ(text, std::string(read.c_str())) << "length " << length;
    }
}

}  // namespace
