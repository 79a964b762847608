// CModelessDialog, CModalDialog and the shared dialog procedure, with real
// dialogs from the test executable's own templates.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "DialogTestIds.h"
#include "TestWindow.h"
#include "foundation/AppContext.h"
#include "foundation/dialog/ModalDialog.h"
#include "foundation/dialog/ModelessDialog.h"
#include "foundation/dialog/SharedDialogProc.h"

namespace {

// A dialog that never closes ends the run with this code after a few seconds,
// so a broken loop fails the test instead of hanging it.
constexpr int kWatchdogCode = -999;
// The ID lets DialogProc tell the watchdog from other WM_TIMER messages.
constexpr UINT_PTR kWatchdogTimer = 99;
constexpr UINT kWatchdogMs = 5000;

// What a test dialog saw while it ran.
struct DIALOG_LOG {
    // Filled in by the callbacks and read by the tests after the run, when the window no longer
    // exists. ownerEnabledWhileShown starts as TRUE, so a dialog that never reaches Close fails
    // the test that expects a disabled owner.
    std::vector<std::string> events;
    HWND hwndAtAttach = nullptr;
    HWND memberAtAttach = nullptr;
    LONG_PTR userAtInit = 0;
    RECT rectAtInit = {};
    BOOL ownerEnabledWhileShown = TRUE;
};

// Closes itself right after WM_INITDIALOG, through a posted IDOK as a user would.
template <class Base>
class CClosingDialog : public Base {
public:
    // The calls need "this->" because Base is a template parameter: the compiler does not look up
    // unqualified names in a base class that depends on it.
    CClosingDialog(UINT templateId, HWND owner, int code) : Base(templateId, owner), m_code(code) {
        this->SetTemplateModule(TestModule());
    }
    DIALOG_LOG log;

    void OnAttach(HWND hwnd) override {
        log.events.push_back("OnAttach");
        log.hwndAtAttach = hwnd;
        log.memberAtAttach = this->m_hWnd;
    }
    // WM_INITDIALOG posts IDOK, the message loop brings it back as WM_COMMAND, and Close then ends
    // the run with m_code. If that chain breaks, the timer ends it with kWatchdogCode, which no
    // test expects as a result.
    int DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM) override {
        switch (message) {
        case WM_INITDIALOG: return OnInitDialog(hwnd);
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK) {
                Close(hwnd, m_code);
                return TRUE;
            }
            break;
        case WM_TIMER:
            if (wParam == kWatchdogTimer) {
                Close(hwnd, kWatchdogCode);
                return TRUE;
            }
            break;
        }
        return FALSE;
    }

private:
    int OnInitDialog(HWND hwnd) {
        log.events.push_back("WM_INITDIALOG");
        log.userAtInit = GetWindowLongPtrA(hwnd, DWLP_USER);
        // The rectangle is taken here, so the centring tests check the position the dialog already
        // has at WM_INITDIALOG.
        GetWindowRect(hwnd, &log.rectAtInit);
        SetTimer(hwnd, kWatchdogTimer, kWatchdogMs, nullptr);
        // Posted, not sent: a sent message would close the dialog while WM_INITDIALOG is still
        // being handled, before the message loop had any part in it.
        PostMessageA(hwnd, WM_COMMAND, IDOK, 0);
        return TRUE;
    }
    // Defined only by the two specialisations below, since modeless and modal dialogs end
    // differently. They must stand before the first use that would instantiate the member.
    void Close(HWND hwnd, int code);
    int m_code;
};

template <>
void CClosingDialog<CModelessDialog>::Close(HWND hwnd, int code) {
    // Sampled before EndDialog, because ending the dialog may enable the owner again. Without an
    // owner the value stays TRUE.
    log.ownerEnabledWhileShown = m_hOwner ? IsWindowEnabled(m_hOwner) : TRUE;
    KillTimer(hwnd, kWatchdogTimer);
    EndDialog(hwnd, code);
    // The modeless loop ends on WM_QUIT, so this code becomes the result of Run.
    PostQuitMessage(code);
}

template <>
void CClosingDialog<CModalDialog>::Close(HWND hwnd, int code) {
    log.ownerEnabledWhileShown = m_hOwner ? IsWindowEnabled(m_hOwner) : TRUE;
    KillTimer(hwnd, kWatchdogTimer);
    // The system's modal loop ends through EndDialog alone. A quit message posted here would stay
    // in the queue and end the next message loop of the thread.
    EndDialog(hwnd, code);
}

using CTestModeless = CClosingDialog<CModelessDialog>;
using CTestModal = CClosingDialog<CModalDialog>;

// A thread timer that ends a message loop which should never have started.
VOID CALLBACK QuitLoop(HWND, UINT, UINT_PTR, DWORD) { PostQuitMessage(kWatchdogCode); }

// The tests share one thread and its message queue. A WM_QUIT left by one test would end the next
// dialog's loop at once, so it is discarded both before and after each test; pending messages are
// pumped first.
class DialogTest : public ::testing::Test {
protected:
    void SetUp() override { DiscardQuit(); }
    void TearDown() override {
        PumpMessages();
        DiscardQuit();
    }
};

void ExpectCentred(const RECT& rc, const char* label) {
    const int width = rc.right - rc.left;
    const int height = rc.bottom - rc.top;
    // Catches a rectangle that was never filled in: all zeros would mean that WM_INITDIALOG did
    // not arrive.
    EXPECT_GT(width, 0) << label;
    // Integer division drops the half pixel: on a screen 1024 wide, a dialog of 301 is expected at
    // 723 / 2 = 361.
    EXPECT_EQ((GetSystemMetrics(SM_CXSCREEN) - width) / 2, rc.left) << label;
    EXPECT_EQ((GetSystemMetrics(SM_CYSCREEN) - height) / 2, rc.top) << label;
}

TEST_F(DialogTest, RunReturnsTheCodeGivenToPostQuitMessage) {
    // The code travels in the wParam of WM_QUIT, which is unsigned, so -7 checks that the sign
    // survives the way back.
    for (int code : {0, 1, 2, 12345, -7}) {
        CTestModeless dialog(IDD_TEST_DIALOG, nullptr, code);
        EXPECT_EQ(code, dialog.Run()) << "quit code " << code;
        // Uses the handle saved at OnAttach, so the check does not depend on what the object keeps
        // after the run.
        EXPECT_FALSE(IsWindow(dialog.log.hwndAtAttach)) << "window destroyed after Run, code " << code;
    }
}

TEST_F(DialogTest, RunDisablesAnEnabledOwnerOnlyWhileItRuns) {
    struct Case {
        bool ownerEnabled;
        const char* label;
    } cases[] = {
        {true, "enabled owner"},
        {false, "disabled owner"},
    };
    // Both cases expect a disabled owner during the run but different states after it: an owner
    // that was disabled beforehand must not be enabled by the dialog.
    for (const Case& c : cases) {
        CTestHost owner(200, 100);
        EnableWindow(owner.Get(), c.ownerEnabled);
        CTestModeless dialog(IDD_TEST_DIALOG, owner.Get(), 3);
        ASSERT_EQ(3, dialog.Run()) << c.label;
        EXPECT_FALSE(dialog.log.ownerEnabledWhileShown) << c.label << ": owner disabled while the dialog runs";
        EXPECT_EQ(c.ownerEnabled, IsWindowEnabled(owner.Get()) != FALSE) << c.label << ": owner state after Run";
    }
}

TEST_F(DialogTest, RunReturnsMinusOneAtOnceWhenNoDialogCanBeMade) {
    struct Case {
        UINT templateId;
        const char* label;
    } cases[] = {
        {0, "template ID 0"},
        {IDD_MISSING, "template missing from the module"},
    };
    for (const Case& c : cases) {
        CTestHost owner(200, 100);
        // Code 5 would come back only if the dialog had really run, so it cannot be confused with
        // the expected -1.
        CTestModeless dialog(c.templateId, owner.Get(), 5);
        // If Run entered its loop anyway, this ends it with the watchdog code.
        const UINT_PTR guard = SetTimer(nullptr, 0, 2000, QuitLoop);
        const DWORD start = GetTickCount();
        const int result = dialog.Run();
        // A timer without a window gets its ID from SetTimer, so the returned value is the one to
        // kill. Left running, it would post a quit message into a later test.
        KillTimer(nullptr, guard);
        EXPECT_EQ(-1, result) << c.label;
        // The limit lies below the 2000 ms of the guard timer, so a loop ended by the guard fails
        // here too. The unsigned subtraction stays right when the tick count wraps.
        EXPECT_LT(GetTickCount() - start, 1000u) << c.label;
        EXPECT_TRUE(IsWindowEnabled(owner.Get())) << c.label << ": owner enabled again";
        EXPECT_TRUE(dialog.log.events.empty()) << c.label;
    }
}

TEST_F(DialogTest, NullTemplateModuleMeansTheResourceInstance) {
    const HINSTANCE saved = GetResourceInstance();
    SetResourceInstance(TestModule());
    CTestModeless dialog(IDD_TEST_DIALOG, nullptr, 4);
    // Undoes the module set by the constructor, so that only the resource instance can supply the
    // template.
    dialog.SetTemplateModule(nullptr);
    const int result = dialog.Run();
    // Restored before the checks. The last one still expects the test module, so the null has to
    // be resolved and stored while the test's instance is in force.
    SetResourceInstance(saved);
    EXPECT_EQ(4, result);
    EXPECT_EQ(TestModule(), dialog.GetTemplateModule());
}

TEST_F(DialogTest, DialogsAreCentredOnTheScreen) {
    CTestModeless modeless(IDD_TEST_DIALOG, nullptr, 1);
    ASSERT_EQ(1, modeless.Run());
    ExpectCentred(modeless.log.rectAtInit, "modeless");

    CTestModal modal(IDD_TEST_DIALOG, nullptr, 1);
    ASSERT_EQ(1, modal.DoModal());
    ExpectCentred(modal.log.rectAtInit, "modal");
}

TEST_F(DialogTest, OnAttachRunsBeforeDialogProcSeesWmInitDialog) {
    CTestModeless dialog(IDD_TEST_DIALOG, nullptr, 1);
    ASSERT_EQ(1, dialog.Run());
    // The whole list is compared, so a second OnAttach or a repeated WM_INITDIALOG fails as well
    // as a wrong order.
    const std::vector<std::string> expected = {"OnAttach", "WM_INITDIALOG"};
    EXPECT_EQ(expected, dialog.log.events);
    EXPECT_NE(nullptr, dialog.log.hwndAtAttach);
    EXPECT_EQ(dialog.log.hwndAtAttach, dialog.log.memberAtAttach) << "window handle set before OnAttach";
    EXPECT_EQ(reinterpret_cast<LONG_PTR>(&dialog), dialog.log.userAtInit) << "object bound in DWLP_USER";
}

TEST_F(DialogTest, DoModalReturnsTheEndDialogResult) {
    CTestModal dialog(IDD_TEST_DIALOG, nullptr, 42);
    EXPECT_EQ(42, dialog.DoModal());
    const std::vector<std::string> expected = {"OnAttach", "WM_INITDIALOG"};
    EXPECT_EQ(expected, dialog.log.events);

    // The object is given code 42 but has no template: -1 and an empty log show that the failure
    // comes from creation, not from a closed dialog.
    CTestModal noTemplate(0, nullptr, 42);
    EXPECT_EQ(-1, noTemplate.DoModal());
    EXPECT_TRUE(noTemplate.log.events.empty());
}

// Before WM_INITDIALOG a dialog window has no object in DWLP_USER; such
// messages are answered without touching anything.
TEST_F(DialogTest, MessagesBeforeWmInitDialogReturnMinusOne) {
    // "#32770" is the system's dialog class. A window made directly from it has the DWLP_USER slot
    // but never goes through the dialog manager's creation, so nothing is bound to it.
    HWND unbound = CreateWindowExA(0, "#32770", "", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, TestModule(), nullptr);
    ASSERT_NE(nullptr, unbound);
    ASSERT_EQ(0, GetWindowLongPtrA(unbound, DWLP_USER));
    struct Case {
        UINT message;
        const char* label;
    } cases[] = {
        {WM_SETFONT, "WM_SETFONT"},
        {WM_COMMAND, "WM_COMMAND"},
        {WM_TIMER, "WM_TIMER"},
        {WM_DESTROY, "WM_DESTROY"},
    };
    // The procedures are called directly with the message numbers; even WM_DESTROY is only passed
    // as a value here, and the window lives until the end of the test.
    for (const Case& c : cases) {
        EXPECT_EQ(-1, SharedDialogProc(unbound, c.message, 0, 0)) << "modeless, " << c.label;
        EXPECT_EQ(-1, SharedModalDialogProc(unbound, c.message, 0, 0)) << "modal, " << c.label;
    }
    DestroyWindow(unbound);
}

// The template's font (DS_SETFONT) is sent before WM_INITDIALOG; the object
// must first hear of its dialog through OnAttach. (The centring's
// WM_WINDOWPOSCHANGING and WM_WINDOWPOSCHANGED do reach DialogProc before
// WM_INITDIALOG: the object is bound before the dialog is moved.)
TEST_F(DialogTest, ObjectHearsNothingBeforeOnAttach) {
    struct CRecordingDialog : CModelessDialog {
        CRecordingDialog() : CModelessDialog(IDD_TEST_DIALOG, nullptr) { SetTemplateModule(TestModule()); }
        std::vector<UINT> messages;
        bool attached = false;
        void OnAttach(HWND) override { attached = true; }
        int DialogProc(HWND hwnd, UINT message, WPARAM, LPARAM) override {
            // Only messages that come before OnAttach are kept, so whatever the dialog receives
            // later does not matter.
            if (!attached) messages.push_back(message);
            // Posted so that the dialog closes from the message loop, after its creation is
            // complete.
            if (message == WM_INITDIALOG) PostMessageA(hwnd, WM_CLOSE, 0, 0);
            if (message == WM_CLOSE) {
                EndDialog(hwnd, 0);
                PostQuitMessage(8);
                return TRUE;
            }
            return FALSE;
        }
    } dialog;
    // The code 8 shows that the dialog was created and ran to its end; otherwise the empty list
    // below would prove nothing.
    EXPECT_EQ(8, dialog.Run());
    EXPECT_TRUE(dialog.messages.empty()) << "messages reached DialogProc before OnAttach: " << dialog.messages.size();
}

}  // namespace
