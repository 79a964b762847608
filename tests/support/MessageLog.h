// The messages that reach one thread's windows, in arrival order, and a matcher
// that compares them with an expected sequence written as data:
//
//   EXPECT_TRUE(MatchesSequence(log.Sequence({WM_COMMAND, WM_USERDETAIL}, window),
//                               {{WM_COMMAND, MSG_SENT | MSG_WPARAM, IDC_HANDOVER_DETAIL, 0},
//                                {WM_TIMER, MSG_POSTED | MSG_OPTIONAL}, {WM_USERDETAIL}}));
//
// as Wine's message tests write theirs (comctl32/tests/msg.h: sent, posted,
// optional, wparam, lparam).
// On a mismatch it prints the expected and the actual sequence side by side.
#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

struct LOGGED_MESSAGE {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    UINT posFlags;         // WM_WINDOWPOSCHANGING/CHANGED: the WINDOWPOS flags when it arrived
    bool bPosted = false;  // taken from the queue (WH_GETMESSAGE), else sent (WH_CALLWNDPROC)
};

// Records the messages sent (WH_CALLWNDPROC) and posted (WH_GETMESSAGE) to the
// windows of one thread of this process. One log at a time.
class CMessageLog {
public:
    explicit CMessageLog(DWORD threadId);
    ~CMessageLog();
    CMessageLog(const CMessageLog&) = delete;
    CMessageLog& operator=(const CMessageLog&) = delete;

    bool IsInstalled() const { return m_hCallHook && m_hGetHook; }
    std::vector<LOGGED_MESSAGE> Messages(UINT message) const;
    // Messages of any of these numbers, in arrival order; with a window, only those to it.
    std::vector<LOGGED_MESSAGE> Sequence(const std::vector<UINT>& messages, HWND window = nullptr) const;
    void Clear();

private:
    static LRESULT CALLBACK CallProc(int code, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK GetProc(int code, WPARAM wParam, LPARAM lParam);
    HHOOK m_hCallHook;
    HHOOK m_hGetHook;
};

// What of a message the matcher compares besides its number.
enum : unsigned {
    MSG_NUMBER_ONLY = 0,
    MSG_WPARAM = 1,         // wParam must equal
    MSG_LPARAM = 2,         // lParam must equal
    MSG_LOWORD_WPARAM = 4,  // only the low word of wParam (a WM_COMMAND ID) must equal
    MSG_SENT = 8,           // it must have been sent
    MSG_POSTED = 16,        // it must have been posted
    MSG_OPTIONAL = 32,      // it may be missing: the next expected one is tried instead
};

struct EXPECTED_MESSAGE {
    UINT message;
    unsigned flags = MSG_NUMBER_ONLY;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

// Success when `actual` is `expected`, message for message, where an optional
// expected message that does not match is passed over.
::testing::AssertionResult MatchesSequence(const std::vector<LOGGED_MESSAGE>& actual,
                                           const std::vector<EXPECTED_MESSAGE>& expected);
