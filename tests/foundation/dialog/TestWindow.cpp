/*
 * Creates real windows for the control tests and reads back what they show on screen. A host
 * registers its window class on first use, creates itself visible and owns the children added to
 * it, which go when it is destroyed. Tests paint first and read pixels afterwards, since reading a
 * pixel does not trigger painting.
 */
#include "TestWindow.h"
#include "foundation/Handle.h"

namespace {

const char kHostClass[] = "PwDialogTestHost";

// The flag is set only on success, so a failed registration is tried again by the next host.
void RegisterHostClass() {
    static bool registered = false;
    if (registered) return;
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kHostClass;
    wc.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));
    registered = RegisterClassA(&wc) != 0;
}

}  // namespace

CTestHost::CTestHost(int width, int height) : m_hwnd(nullptr) {
    RegisterHostClass();
    m_hwnd = CreateWindowExA(0, kHostClass, "host", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr, nullptr,
                             GetModuleHandleA(nullptr), nullptr);
}

CTestHost::~CTestHost() {
    if (m_hwnd) DestroyWindow(m_hwnd);
    PumpMessages();
}

HWND CTestHost::AddChild(const char* className, DWORD style, int x, int y, int width, int height, int id) const {
    return CreateWindowExA(0, className, "", WS_CHILD | WS_VISIBLE | style, x, y, width, height, m_hwnd,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr), nullptr);
}

void PaintNow(HWND hwnd) {
    // Nothing is invalidated here: only areas already marked for repainting are drawn, so a
    // control that forgets to invalidate itself keeps its old pixels and the test notices.
    RedrawWindow(hwnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpMessages();
}

COLORREF PixelAt(HWND hwnd, int x, int y) {
    CWindowDC dc(hwnd);
    return GetPixel(dc.Get(), x, y);
}

SIZE ClientSize(HWND hwnd) {
    RECT rc = {};
    GetClientRect(hwnd, &rc);
    return SIZE{rc.right - rc.left, rc.bottom - rc.top};
}

HINSTANCE TestModule() { return GetModuleHandleA(nullptr); }

void DiscardQuit() {
    MSG msg;
    // The filter admits WM_QUIT alone, so other messages stay queued.
    while (PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {}
}
