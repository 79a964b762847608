/*
 * Runs a window's blocking call on a thread of its own, dismisses message boxes from another
 * thread, and reads the texts and states of windows and controls. A CWindowThread publishes its
 * thread id, waits for its go flag, runs the body and then sets the result and the done flag; the
 * waiting methods and Join poll these atomics from the test's thread. CMessageBoxCloser scans the
 * process's windows until it is destroyed. Both pick windows by the same two checks, dialog class
 * and message box text, which keeps the two kinds apart.
 */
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

}  // namespace

CWindowThread::CWindowThread(std::function<int()> body, bool startNow) : m_go(startNow) {
    m_thread.Start([this, body] {
        // A message queue first, so that hooks and posted messages find the thread.
        MSG msg;
        PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
        // Set only after the queue exists, and the constructor waits for it, so that callers can
        // use ThreadId right away.
        m_threadId = GetCurrentThreadId();
        while (!m_go) Sleep(1);
        // -100 means the body has not returned, -101 that it threw.
        int result = -100;
        try {
            result = body();
        } catch (...) {
            result = -101;
        }
        m_result = result;
        // Last, so that whoever sees the thread done also reads its final result.
        m_done = true;
    });
    WaitUntil([this] { return m_threadId != 0; }, 5000);
}

CWindowThread::~CWindowThread() {
    // A thread still parked would not reach its end; release it before joining.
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
    WaitUntil(
        [&] {
            window = Window();
            return (window && IsWindowVisible(window)) || m_done;
        },
        ms);
    // The wait also ends on the timeout or with the thread, so visibility is asked again.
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
    // The outcome of the first wait: a thread that ended only after WM_QUIT still gives false.
    return ended;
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
                // The closing command is posted, so the same box can turn up in the next scan; its
                // text is kept once, while the command is posted again.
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
    // The marker tells a missing control from one with an empty text.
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
    // As a data file the library is mapped for its resources only and none of its code runs; when
    // it cannot be loaded the result is an empty string.
    HMODULE module = LoadLibraryExA("PWRES.DLL", nullptr, LOAD_LIBRARY_AS_DATAFILE);
    char text[1024] = {0};
    if (module) {
        LoadStringA(module, id, text, sizeof(text));
        FreeLibrary(module);
    }
    return text;
}
