/*
 * Runs a wait dialog under test and lets a script act on it from inside the dialog's own message
 * loop. RunWaitDialog stores the script, starts a watchdog timer and calls Start, which blocks.
 * When the dialog reports its handle to the hidden status window, StatusProc posts itself a
 * message, and the script runs when that loop dispatches it. If the dialog is still running after
 * 5 seconds, the timer posts a quit. The script is a global shared with StatusProc, so dialogs
 * have to run one at a time.
 */
#include "tests/progress/WaitDialogFixture.h"

#include "progress/ProgressMessages.h"
#include "progress/ProgressWaitDialog.h"
#include "tests/support/Wait.h"

namespace {

const char kStatusClass[] = "PwProgressTestStatus";
// Posted by the status window to itself when the dialog says it is shown: the
// script then runs from the dialog's loop, not inside the dialog's SendMessage.
const UINT WM_RUN_SCRIPT = WM_APP + 1;
const UINT kWatchdogMs = 5000;

std::function<void(HWND)> g_script;

LRESULT CALLBACK StatusProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SETWAITDIALOG && lParam) PostMessageA(hwnd, WM_RUN_SCRIPT, 0, lParam);
    if (message == WM_RUN_SCRIPT && g_script) {
        // Copied and cleared before the call, so a second report that arrives while the script
        // runs cannot start it again.
        std::function<void(HWND)> script = g_script;
        g_script = nullptr;
        script(reinterpret_cast<HWND>(lParam));
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

void CALLBACK Watchdog(HWND, UINT, UINT_PTR id, DWORD) {
    // Thread timers repeat; without this a quit would be posted every 5 seconds.
    KillTimer(nullptr, id);
    PostQuitMessage(kWatchdogQuit);
}

}  // namespace

UINT_PTR StartWatchdog() { return SetTimer(nullptr, 0, kWatchdogMs, Watchdog); }

void ProgressDialogTest::SetUp() {
    m_hLibrary = LoadLibraryA("PWRES.DLL");
    ASSERT_NE(nullptr, m_hLibrary) << "PWRES.DLL beside the test";
    WNDCLASSA wc = {};
    wc.lpfnWndProc = StatusProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = kStatusClass;
    // Fails from the second test on, as the class stays registered for the process; the window is
    // then created from the existing class.
    RegisterClassA(&wc);
    // Hidden, as the status window is while the notice is shown.
    m_hStatus = CreateWindowExA(0, kStatusClass, "status", WS_POPUP | WS_CAPTION, 200, 150, 320, 240, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(nullptr, m_hStatus);
    m_meter.m_hTarget = m_hStatus;
    m_log.reset(new CMessageLog(GetCurrentThreadId()));
    ASSERT_TRUE(m_log->IsInstalled());
}

void ProgressDialogTest::TearDown() {
    m_log.reset();
    g_script = nullptr;
    if (m_hStatus) DestroyWindow(m_hStatus);
    PumpMessages();
    int code;
    // Discards a leftover quit, which would end a loop in the next test.
    TakeQuit(&code);
    if (m_hLibrary) FreeLibrary(m_hLibrary);
}

std::string ProgressDialogTest::String(HMODULE module, UINT id) const {
    char text[4096] = {0};
    return LoadStringA(module, id, text, sizeof text) > 0 ? text : "";
}

int ProgressDialogTest::RunWaitDialog(HMODULE module, DWORD reason, DWORD jobId,
                                      const std::function<void(HWND)>& script) {
    g_script = script;
    CProgressWaitDialog dialog;
    dialog.SetTemplateModule(module);
    dialog.SetStatusWindow(m_hStatus);
    const UINT_PTR watchdog = StartWatchdog();
    const int result = dialog.Start(reason, &m_meter, jobId);
    KillTimer(nullptr, watchdog);
    g_script = nullptr;
    return result;
}

bool ProgressDialogTest::TakeQuit(int* code) {
    MSG msg;
    if (!PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) return false;
    *code = static_cast<int>(msg.wParam);
    return true;
}

std::string WindowText(HWND window) {
    char text[4096] = {0};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

bool OwnVisible(HWND window) { return window && (GetWindowLongA(window, GWL_STYLE) & WS_VISIBLE) != 0; }
