// What the status window tests share: a thread that runs a window to its end,
// a closer for message boxes, and reading what a user sees of a window. The
// message log and the waits are in tests/support.
#pragma once
#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "foundation/Handle.h"
#include "foundation/Thread.h"
#include "tests/support/MessageLog.h"
#include "tests/support/Wait.h"

// Runs `body` (which shows a window and returns its result) on a thread of its own.
class CWindowThread {
public:
    // With startNow false the body waits for Go(), so that hooks can be put
    // on the thread before its window exists.
    explicit CWindowThread(std::function<int()> body, bool startNow = true);
    void Go() { m_go = true; }
    ~CWindowThread();
    CWindowThread(const CWindowThread&) = delete;
    CWindowThread& operator=(const CWindowThread&) = delete;

    DWORD ThreadId() const { return m_threadId; }
    bool IsDone() const { return m_done; }
    int Result() const { return m_result; }
    // The thread's dialog window (class #32770 that is not a message box), or null.
    HWND Window() const;
    HWND WaitForWindow(DWORD ms) const;
    HWND WaitForVisibleWindow(DWORD ms) const;
    // Waits for the thread; false (and the loop is ended) when it runs on.
    bool Join(DWORD ms);

private:
    CThread m_thread;
    std::atomic<DWORD> m_threadId{0};
    std::atomic<bool> m_go{false};
    std::atomic<bool> m_done{false};
    std::atomic<int> m_result{-100};
};

// Closes every message box of this process with its default button and keeps
// their texts, until destroyed.
class CMessageBoxCloser {
public:
    CMessageBoxCloser();
    ~CMessageBoxCloser();
    std::vector<std::string> Texts() const;

private:
    void Loop();
    CThread m_thread;
    std::atomic<bool> m_stop{false};
    mutable CCriticalSection m_lock;  // guards m_texts and m_seen: the closer's thread writes, the test reads
    std::vector<std::string> m_texts;
    std::vector<HWND> m_seen;
};

std::string WindowText(HWND hwnd);
std::string ControlText(HWND dialog, int id);
bool ControlVisible(HWND dialog, int id);
bool ControlEnabled(HWND dialog, int id);
// A string of the resource library, as the window loads it.
std::string ResourceString(UINT id);
