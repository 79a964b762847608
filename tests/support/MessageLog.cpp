/*
 * Two thread hooks write the messages of one thread into a log shared by the whole process, and a
 * matcher walks a filtered copy of it beside an expected sequence. CallProc and GetProc append
 * under the lock; Sequence takes the same lock and returns copies, so a test can compare while
 * messages still arrive. MatchesSequence touches no shared state: it pairs entries with Matches
 * and prints them with Describe when the pairing fails.
 */
#include "tests/support/MessageLog.h"

#include "foundation/Handle.h"

#include <cstdio>
#include <string>
#include <utility>

namespace {

// Guards g_log: the hooks run on the logged thread, the test reads on its own.
CCriticalSection g_logLock;
std::vector<LOGGED_MESSAGE> g_log;

// Names for the messages tests look at; the others print as numbers.
std::string MessageName(UINT message) {
    static const struct {
        UINT nMessage;
        const char* pszName;
    } kNames[] = {
        {WM_COMMAND, "WM_COMMAND"},
        {WM_COPYDATA, "WM_COPYDATA"},
        {WM_TIMER, "WM_TIMER"},
        {WM_CLOSE, "WM_CLOSE"},
        {WM_WINDOWPOSCHANGED, "WM_WINDOWPOSCHANGED"},
    };
    for (const auto& entry : kNames)
        if (entry.nMessage == message) return entry.pszName;
    char text[32];
    // The offset is taken from WM_USER, so 0x0405 prints as WM_USER+0x05, while an unnamed system
    // message such as 0x0005 prints as 0x0005.
    if (message >= WM_USER)
        snprintf(text, sizeof text, "WM_USER+0x%02x", message - WM_USER);
    else
        snprintf(text, sizeof text, "0x%04x", message);
    return text;
}

std::string Describe(const LOGGED_MESSAGE& m) {
    char text[64];
    snprintf(text, sizeof text, " wParam 0x%lx lParam 0x%lx", static_cast<unsigned long>(m.wParam),
             static_cast<unsigned long>(m.lParam));
    return MessageName(m.message) + text + (m.bPosted ? " posted" : " sent");
}

// Prints just the parts its flags make the matcher compare: {WM_COMMAND, MSG_LOWORD_WPARAM, 214}
// gives "WM_COMMAND LOWORD(wParam) 214", with no word on lParam or on how it came.
std::string Describe(const EXPECTED_MESSAGE& m) {
    std::string text = MessageName(m.message);
    char part[48];
    if (m.flags & MSG_WPARAM) {
        snprintf(part, sizeof part, " wParam 0x%lx", static_cast<unsigned long>(m.wParam));
        text += part;
    }
    if (m.flags & MSG_LOWORD_WPARAM) {
        snprintf(part, sizeof part, " LOWORD(wParam) %u", static_cast<unsigned>(LOWORD(m.wParam)));
        text += part;
    }
    if (m.flags & MSG_LPARAM) {
        snprintf(part, sizeof part, " lParam 0x%lx", static_cast<unsigned long>(m.lParam));
        text += part;
    }
    if (m.flags & MSG_SENT) text += " sent";
    if (m.flags & MSG_POSTED) text += " posted";
    if (m.flags & MSG_OPTIONAL) text += " (optional)";
    return text;
}

bool Matches(const LOGGED_MESSAGE& actual, const EXPECTED_MESSAGE& expected) {
    if (actual.message != expected.message) return false;
    if ((expected.flags & MSG_WPARAM) && actual.wParam != expected.wParam) return false;
    // The high word of a WM_COMMAND carries the notification code, so wParam 0x000100D6 still
    // matches an expected ID of 214 (0xD6).
    if ((expected.flags & MSG_LOWORD_WPARAM) && LOWORD(actual.wParam) != LOWORD(expected.wParam)) return false;
    if ((expected.flags & MSG_LPARAM) && actual.lParam != expected.lParam) return false;
    if ((expected.flags & MSG_SENT) && actual.bPosted) return false;
    if ((expected.flags & MSG_POSTED) && !actual.bPosted) return false;
    return true;
}

}  // namespace

CMessageLog::CMessageLog(DWORD threadId) {
    // The log outlives a single CMessageLog, so the entries of an earlier one go before the hooks
    // can add new ones.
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
        // lParam points to a WINDOWPOS that belongs to the sender and may be gone once the call
        // returns, so its flags are copied now; the logged lParam must not be followed later.
        if ((cwp->message == WM_WINDOWPOSCHANGED || cwp->message == WM_WINDOWPOSCHANGING) && cwp->lParam)
            flags = reinterpret_cast<const WINDOWPOS*>(cwp->lParam)->flags;
        CLock lock(g_logLock);
        g_log.push_back(LOGGED_MESSAGE{cwp->hwnd, cwp->message, cwp->wParam, cwp->lParam, flags});
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK CMessageLog::GetProc(int code, WPARAM wParam, LPARAM lParam) {
    // A peek with PM_NOREMOVE leaves the message in the queue, where the hook meets it again
    // later; counting removals alone logs it once.
    if (code == HC_ACTION && wParam == PM_REMOVE) {
        const MSG* msg = reinterpret_cast<const MSG*>(lParam);
        CLock lock(g_logLock);
        g_log.push_back(LOGGED_MESSAGE{msg->hwnd, msg->message, msg->wParam, msg->lParam, 0, true});
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

std::vector<LOGGED_MESSAGE> CMessageLog::Messages(UINT message) const { return Sequence({message}); }

std::vector<LOGGED_MESSAGE> CMessageLog::Sequence(const std::vector<UINT>& messages, HWND window) const {
    CLock lock(g_logLock);
    std::vector<LOGGED_MESSAGE> out;
    for (const LOGGED_MESSAGE& m : g_log) {
        if (window && m.hwnd != window) continue;
        // A number given twice in messages would add the same entry twice.
        for (UINT wanted : messages)
            if (m.message == wanted) out.push_back(m);
    }
    return out;
}

void CMessageLog::Clear() {
    CLock lock(g_logLock);
    g_log.clear();
}

::testing::AssertionResult MatchesSequence(const std::vector<LOGGED_MESSAGE>& actual,
                                           const std::vector<EXPECTED_MESSAGE>& expected) {
    // Pairs of (expected, actual) in step; an optional message that is not
    // there pairs with nothing.
    std::vector<std::pair<int, int>> rows;
    size_t a = 0, e = 0;
    // An entry that matches takes the message, optional or not, and there is no going back: an
    // optional WM_TIMER followed by a required one fails against a single WM_TIMER, because the
    // optional entry has used it up.
    while (e < expected.size()) {
        if (a < actual.size() && Matches(actual[a], expected[e])) {
            rows.emplace_back(static_cast<int>(e++), static_cast<int>(a++));
        } else if (expected[e].flags & MSG_OPTIONAL) {
            rows.emplace_back(static_cast<int>(e++), -1);
        } else {
            break;
        }
    }
    if (a == actual.size() && e == expected.size()) return ::testing::AssertionSuccess();

    // first counts actual messages and mismatch counts rows; a skipped optional entry sets them
    // apart, as with one match and one skip, where they are 1 and 2.
    const size_t first = a;
    const size_t mismatch = rows.size();
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    failure << "the sequences differ at #" << first << "\n";
    // Pairs the leftovers by position without comparing them. At least one side has something left
    // here, so the marked row exists.
    while (e < expected.size() || a < actual.size())
        rows.emplace_back(e < expected.size() ? static_cast<int>(e++) : -1,
                          a < actual.size() ? static_cast<int>(a++) : -1);
    for (size_t i = 0; i < rows.size(); ++i) {
        const std::string want = rows[i].first >= 0 ? Describe(expected[rows[i].first]) : std::string("(nothing)");
        const std::string got = rows[i].second >= 0 ? Describe(actual[rows[i].second]) : std::string("(nothing)");
        failure << (i == mismatch ? "=> " : "   ") << "#" << i << " expected " << want << "\n"
                << "      actual   " << got << "\n";
    }
    return failure;
}
