#include "tests/window/WindowTestSupport.h"

#include <cstring>

namespace {

bool IsMessageBox(HWND hwnd) {
    // A message box's text is the static control 0xFFFF; the status window has none.
    return GetDlgItem(hwnd, 0xFFFF) != nullptr;
}

bool IsDialogClass(HWND hwnd) {
    char name[16] = {0};
    GetClassNameA(hwnd, name, sizeof(name));
    return strcmp(name, "#32770") == 0;
}

struct FIND_DIALOG {
    HWND window;
};

BOOL CALLBACK FindDialogOfThread(HWND hwnd, LPARAM param) {
    if (!IsDialogClass(hwnd) || IsMessageBox(hwnd)) return TRUE;
    reinterpret_cast<FIND_DIALOG*>(param)->window = hwnd;
    return FALSE;
}

CCriticalSection g_logLock;
std::vector<LOGGED_MESSAGE> g_log;

}  // namespace

bool WaitUntil(const std::function<bool()>& condition, DWORD ms) {
    const DWORD start = GetTickCount();
    for (;;) {
        if (condition()) return true;
        if (GetTickCount() - start >= ms) return condition();
        Sleep(20);
    }
}

CWindowThread::CWindowThread(std::function<int()> body, bool startNow) : m_go(startNow) {
    m_thread.Start([this, body] {
        // A message queue first, so that hooks and posted messages find the thread.
        MSG msg;
        PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
        m_threadId = GetCurrentThreadId();
        while (!m_go) Sleep(1);
        int result = -100;
        try {
            result = body();
        } catch (...) {
            result = -101;
        }
        m_result = result;
        m_done = true;
    });
    WaitUntil([this] { return m_threadId != 0; }, 5000);
}

CWindowThread::~CWindowThread() {
    m_go = true;
    if (m_thread.IsStarted()) Join(10000);
}

HWND CWindowThread::Window() const {
    FIND_DIALOG find = {nullptr};
    if (m_threadId && !m_done) EnumThreadWindows(m_threadId, FindDialogOfThread, reinterpret_cast<LPARAM>(&find));
    return find.window;
}

HWND CWindowThread::WaitForWindow(DWORD ms) const {
    HWND window = nullptr;
    WaitUntil([&] { return (window = Window()) != nullptr || m_done; }, ms);
    return window;
}

HWND CWindowThread::WaitForVisibleWindow(DWORD ms) const {
    HWND window = nullptr;
    WaitUntil([&] { window = Window(); return (window && IsWindowVisible(window)) || m_done; }, ms);
    return window && IsWindowVisible(window) ? window : nullptr;
}

bool CWindowThread::Join(DWORD ms) {
    if (!m_thread.IsStarted()) return true;
    bool ended = WaitUntil([this] { return m_done.load(); }, ms);
    if (!ended) {
        // Never leave a test hanging on a window that does not end.
        PostThreadMessageA(m_threadId, WM_QUIT, 99, 0);
        WaitUntil([this] { return m_done.load(); }, 5000);
    }
    if (!m_done || !m_thread.Join(5000)) m_thread.Detach();
    return ended;
}

CMessageLog::CMessageLog(DWORD threadId) {
    Clear();
    m_hCallHook = SetWindowsHookExA(WH_CALLWNDPROC, CallProc, nullptr, threadId);
    m_hGetHook = SetWindowsHookExA(WH_GETMESSAGE, GetProc, nullptr, threadId);
}

CMessageLog::~CMessageLog() {
    if (m_hCallHook) UnhookWindowsHookEx(m_hCallHook);
    if (m_hGetHook) UnhookWindowsHookEx(m_hGetHook);
}

LRESULT CALLBACK CMessageLog::CallProc(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION) {
        const CWPSTRUCT* cwp = reinterpret_cast<const CWPSTRUCT*>(lParam);
        UINT flags = 0;
        if ((cwp->message == WM_WINDOWPOSCHANGED || cwp->message == WM_WINDOWPOSCHANGING) && cwp->lParam)
            flags = reinterpret_cast<const WINDOWPOS*>(cwp->lParam)->flags;
        CLock lock(g_logLock);
        g_log.push_back(LOGGED_MESSAGE{cwp->hwnd, cwp->message, cwp->wParam, cwp->lParam, flags});
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK CMessageLog::GetProc(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION && wParam == PM_REMOVE) {
        const MSG* msg = reinterpret_cast<const MSG*>(lParam);
        CLock lock(g_logLock);
        g_log.push_back(LOGGED_MESSAGE{msg->hwnd, msg->message, msg->wParam, msg->lParam, 0});
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

std::vector<LOGGED_MESSAGE> CMessageLog::Messages(UINT message) const {
    return Sequence({message});
}

std::vector<LOGGED_MESSAGE> CMessageLog::Sequence(const std::vector<UINT>& messages) const {
    CLock lock(g_logLock);
    std::vector<LOGGED_MESSAGE> out;
    for (const LOGGED_MESSAGE& m : g_log)
        for (UINT wanted : messages)
            if (m.message == wanted) out.push_back(m);
    return out;
}

void CMessageLog::Clear() {
    CLock lock(g_logLock);
    g_log.clear();
}

namespace {

struct BOX_SEARCH {
    DWORD processId;
    std::vector<HWND> boxes;
};

BOOL CALLBACK FindBoxes(HWND hwnd, LPARAM param) {
    BOX_SEARCH* search = reinterpret_cast<BOX_SEARCH*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    if (pid == search->processId && IsDialogClass(hwnd) && IsMessageBox(hwnd) && IsWindowVisible(hwnd))
        search->boxes.push_back(hwnd);
    return TRUE;
}

}  // namespace

CMessageBoxCloser::CMessageBoxCloser() {
    m_thread.Start([this] { Loop(); });
}

CMessageBoxCloser::~CMessageBoxCloser() {
    m_stop = true;
    m_thread.Join(INFINITE);
}

void CMessageBoxCloser::Loop() {
    while (!m_stop) {
        BOX_SEARCH search = {GetCurrentProcessId(), {}};
        EnumWindows(FindBoxes, reinterpret_cast<LPARAM>(&search));
        for (HWND box : search.boxes) {
            std::string text = ControlText(box, 0xFFFF);
            {
                CLock lock(m_lock);
                bool seen = false;
                for (HWND h : m_seen) seen = seen || h == box;
                if (!seen) {
                    m_seen.push_back(box);
                    m_texts.push_back(text);
                }
            }
            PostMessageA(box, WM_COMMAND, IDOK, 0);
        }
        Sleep(50);
    }
}

std::vector<std::string> CMessageBoxCloser::Texts() const {
    CLock lock(m_lock);
    return m_texts;
}

std::string WindowText(HWND hwnd) {
    char text[1024] = {0};
    GetWindowTextA(hwnd, text, sizeof(text));
    return text;
}

std::string ControlText(HWND dialog, int id) {
    HWND control = GetDlgItem(dialog, id);
    return control ? WindowText(control) : std::string("<no control>");
}

bool ControlVisible(HWND dialog, int id) {
    HWND control = GetDlgItem(dialog, id);
    return control && IsWindowVisible(control);
}

bool ControlEnabled(HWND dialog, int id) {
    HWND control = GetDlgItem(dialog, id);
    return control && IsWindowEnabled(control);
}

std::string ResourceString(UINT id) {
    HMODULE module = LoadLibraryExA("PWRES.DLL", nullptr, LOAD_LIBRARY_AS_DATAFILE);
    char text[1024] = {0};
    if (module) {
        LoadStringA(module, id, text, sizeof(text));
        FreeLibrary(module);
    }
    return text;
}
