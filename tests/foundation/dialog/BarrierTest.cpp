// The exception barrier of the shared dialog procedures and of the subclassed
// controls: an exception thrown inside a handler is caught there and traced,
// and the window and the message loop it runs in go on.
#include <gtest/gtest.h>

#include <type_traits>

#include "DialogTestIds.h"
#include "TestWindow.h"
#include "foundation/dialog/AnimIconCtrl.h"
#include "foundation/dialog/BarCtrl.h"
#include "foundation/dialog/IconButton.h"
#include "foundation/dialog/ModalDialog.h"
#include "foundation/dialog/ModelessDialog.h"
#include "foundation/dialog/PictureCtrl.h"
#include "tests/support/ThrowingHandlers.h"

namespace {

constexpr int kClosedCode = 7;
constexpr UINT kCheckMessage = WM_APP + 1;

// Checks its own barrier once its loop runs, then closes with kClosedCode.
template <class Base>
class CBarrierDialog : public Base {
public:
    CBarrierDialog(const CThrowingHandlers& handlers, const char* procedure)
        : Base(IDD_TEST_DIALOG, nullptr), m_handlers(handlers), m_procedure(procedure) {
        this->SetTemplateModule(TestModule());
    }
    int DialogProc(HWND hwnd, UINT message, WPARAM, LPARAM) override {
        if (message == WM_INITDIALOG) {
            PostMessageA(hwnd, kCheckMessage, 0, 0);
            return TRUE;
        }
        if (message != kCheckMessage) return FALSE;
        ExpectBarrierHolds(m_handlers, hwnd, m_procedure);
        EndDialog(hwnd, kClosedCode);
        if (std::is_same<Base, CModelessDialog>::value) PostQuitMessage(kClosedCode);
        return TRUE;
    }

private:
    const CThrowingHandlers& m_handlers;
    const char* m_procedure;
};

class BarrierTest : public ::testing::Test {
protected:
    void SetUp() override { DiscardQuit(); }
    void TearDown() override {
        PumpMessages();
        DiscardQuit();
    }
    CThrowingHandlers m_handlers;
};

TEST_F(BarrierTest, DialogProceduresCatchAndTraceAHandlersException) {
    CBarrierDialog<CModelessDialog> modeless(m_handlers, "SharedDialogProc");
    EXPECT_EQ(kClosedCode, modeless.Run()) << "the dialog's loop ended otherwise";
    CBarrierDialog<CModalDialog> modal(m_handlers, "SharedModalDialogProc");
    EXPECT_EQ(kClosedCode, modal.DoModal()) << "the dialog's loop ended otherwise";
}

TEST_F(BarrierTest, SubclassedControlsCatchAndTraceAHandlersException) {
    CTestHost host(200, 80);
    CBarCtrl bar;
    CPictureCtrl picture;
    CAnimIconCtrl icons;
    CIconButton button;
    bar.SubclassControl(host.AddChild("STATIC", SS_LEFT, 0, 0, 40, 20));
    picture.SubclassControl(host.AddChild("STATIC", SS_LEFT, 50, 0, 40, 20));
    icons.SubclassControl(host.AddChild("STATIC", SS_ICON, 100, 0, 32, 32));
    button.SubclassControl(host.AddChild("BUTTON", BS_OWNERDRAW, 150, 0, 40, 20));
    const struct {
        HWND window;
        const char* procedure;
    } cases[] = {
        {bar.GetHwnd(), "CBarCtrl"},
        {picture.GetHwnd(), "CPictureCtrl"},
        {icons.GetHwnd(), "CAnimIconCtrl"},
        {button.GetHwnd(), "CIconButton"},
    };
    for (const auto& c : cases) ExpectBarrierHolds(m_handlers, c.window, c.procedure);
}

}  // namespace
