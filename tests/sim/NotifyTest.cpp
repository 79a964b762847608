// The notifications of the simulated library, seen by a real window: a status
// change posts WM_ZBAPI_STATUS, a command reply that is ready WM_ZBAPI_READ,
// each with the channel handle in lParam; and what ZBGetStatus answers a
// notified window with StatusOnChange.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "sim/CommandLog.h"
#include "tests/sim/SimTestSupport.h"
#include "tests/support/Wait.h"

namespace {

const char kClassName[] = "SimNotifyTestWindow";

struct RECEIVED {
    UINT uMsg;
    LPARAM lParam;
};

std::vector<RECEIVED> g_received;

LRESULT CALLBACK TestWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_ZBAPI_STATUS || msg == WM_ZBAPI_READ) {
        g_received.push_back(RECEIVED{msg, lParam});
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

class ZbapiNotify : public ::testing::Test {
protected:
    void SetUp() override {
        g_received.clear();
        WNDCLASSA wc = {};
        wc.lpfnWndProc = TestWndProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = kClassName;
        RegisterClassA(&wc);  // may exist from an earlier test of this process
        m_window.Reset(CreateWindowExA(0, kClassName, "notify", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                                       GetModuleHandleA(nullptr), nullptr));
        ASSERT_TRUE(m_window.IsValid()) << "CreateWindowEx failed: " << GetLastError();
        ASSERT_TRUE(m_scenario.Write(Scenario("Status = ready\n")));
        ASSERT_TRUE(m_zb.IsComplete());
        ASSERT_EQ(0, m_zb.Initialize());
        m_handle = m_zb.OpenChannel(1, "PX-700", 0x00000004);
        ASSERT_GT(m_handle, 0);
    }
    void TearDown() override { m_zb.Release(); }

    static std::string Scenario(const std::string& status) {
        return "[Printer]\nName = PX-700\nChannel = 0x00000004, 0x0007\nReply = ii, 100, II:ok\n" + status;
    }

    // Pumps messages for up to ms; true as soon as the message for our channel came.
    bool WaitFor(UINT msg, DWORD ms) {
        return PumpMessagesUntil(
            [&] {
                for (const RECEIVED& r : g_received)
                    if (r.uMsg == msg && r.lParam == m_handle) return true;
                return false;
            },
            ms);
    }

    // Both calls of the exchange: the text, "none" for 0 or the failure result.
    std::string Read() {
        int size = 0;
        const int first = m_zb.GetStatus(m_handle, nullptr, &size);
        if (first == 0) return "none";
        if (first != ZBR_MORE_DATA) return std::to_string(first);
        std::string buffer(static_cast<size_t>(size) + 1, '\0');
        const int second = m_zb.GetStatus(m_handle, &buffer[0], &size);
        if (second < 0) return "data call " + std::to_string(second);
        return buffer.substr(0, static_cast<size_t>(second));
    }

    int Register(int option) {
        DWORD value = static_cast<DWORD>(reinterpret_cast<UINT_PTR>(m_window.Get()));
        return m_zb.SetOption(m_handle, option, &value);
    }

    CWindowHandle m_window;
    CTestScenario m_scenario;
    CZbapi m_zb;
    int m_handle = 0;
};

TEST_F(ZbapiNotify, StatusChangeOfARewrittenScenarioIsPosted) {
    ASSERT_GE(Register(ZB_OPTION_STATUS_WINDOW), 0);
    EXPECT_FALSE(WaitFor(WM_ZBAPI_STATUS, 300)) << "no change yet, nothing to announce";

    // The same status written again is no change.
    ASSERT_TRUE(m_scenario.Write(Scenario("Status = ready\n")));
    EXPECT_FALSE(WaitFor(WM_ZBAPI_STATUS, 300));

    ASSERT_TRUE(m_scenario.Write(Scenario("Status = @BDC ST\\r\\nST:02;\\f\n")));
    EXPECT_TRUE(WaitFor(WM_ZBAPI_STATUS, 2000));
    EXPECT_EQ(WM_ZBAPI_STATUS, g_received.empty() ? 0u : g_received[0].uMsg);
    EXPECT_EQ(1u, g_received.size()) << "one change, one message";
}

TEST_F(ZbapiNotify, TimelineStepsArePostedWithoutARewrite) {
    // The timeline starts at the file's write time; on a busy machine the
    // registration may come after the step, so the step's time is checked from
    // the write on, not a quiet spell after the registration.
    const DWORD written = GetTickCount();
    ASSERT_TRUE(m_scenario.Write(Scenario("Step = 300, status, ready\nStep = 0, lost\n")));
    ASSERT_GE(Register(ZB_OPTION_STATUS_WINDOW), 0);
    EXPECT_TRUE(WaitFor(WM_ZBAPI_STATUS, 2000)) << "the step to \"lost\" after 300 ms";
    // Less the tick counter's and the file time's granularity.
    EXPECT_GE(GetTickCount() - written, 250u) << "posted before the step was due";
    int size = 0;
    EXPECT_EQ(-1, m_zb.GetStatus(m_handle, nullptr, &size));
}

TEST_F(ZbapiNotify, ReadyReplyIsPostedToTheReadWindow) {
    ASSERT_GE(Register(ZB_OPTION_READ_WINDOW), 0);
    const unsigned char ii[] = {0x69, 0x69, 0x01, 0x00, 0x01};
    ASSERT_GE(m_zb.Send(m_handle, ii, sizeof ii), 0);
    EXPECT_TRUE(WaitFor(WM_ZBAPI_READ, 2000));
    char buffer[16] = {};
    int size = sizeof buffer;
    EXPECT_EQ(5, m_zb.Receive(m_handle, buffer, &size, 0)) << "ready: no wait needed";
    EXPECT_STREQ("II:ok", buffer);
    EXPECT_FALSE(WaitFor(WM_ZBAPI_STATUS, 100)) << "a read window gets no status messages";
}

TEST_F(ZbapiNotify, RecoveryByCommandIsPostedWithItsReply) {
    // The command channel is the status channel here: one handle gets both.
    ASSERT_TRUE(
        m_scenario.Write(Scenario("Step = until pe, status, paper out\nStep = 0, status, ready\n"
                                  "Reply = pe, 300, pe:01:\n")));
    ASSERT_GE(Register(ZB_OPTION_STATUS_WINDOW), 0);
    ASSERT_GE(Register(ZB_OPTION_READ_WINDOW), 0);
    EXPECT_FALSE(WaitFor(WM_ZBAPI_STATUS, 200)) << "paper out lasts until pe";
    const unsigned char pe[] = {0x70, 0x65, 0x01, 0x00, 0x01};
    const DWORD sent = GetTickCount();
    ASSERT_GE(m_zb.Send(m_handle, pe, sizeof pe), 0);
    EXPECT_TRUE(WaitFor(WM_ZBAPI_STATUS, 2000)) << "the printer is ready once it has answered";
    EXPECT_GE(GetTickCount() - sent, 250u) << "posted before the reply was due";
    EXPECT_TRUE(WaitFor(WM_ZBAPI_READ, 2000));
    char buffer[16] = {};
    int size = sizeof buffer;
    EXPECT_EQ(6, m_zb.Receive(m_handle, buffer, &size, 0));
    EXPECT_STREQ("pe:01:", buffer);
    size = sizeof buffer;
    EXPECT_EQ(5, m_zb.GetStatus(m_handle, buffer, &size));
    EXPECT_STREQ("ready", buffer);
}

// The watcher sleeps without a bound while nothing is due: what other
// processes change in the scenario's directory must wake it.
TEST_F(ZbapiNotify, ChangesFromOutsideWakeTheSleepingWatcher) {
    const struct {
        const char* pszLabel;
        const char* pszStatus;  // the scenario's timeline
        bool bRewrite;          // rewritten by simworld.exe, else a command recorded
    } kCases[] = {
        {"the scenario rewritten by another process", "Status = ready\n", true},
        {"a command recorded by another process", "Step = until pe, status, paper out\nStep = 0, status, ready\n",
         false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pszLabel);
        ASSERT_TRUE(m_scenario.Write(Scenario(c.pszStatus)));
        ASSERT_GE(Register(ZB_OPTION_STATUS_WINDOW), 0);
        // What the watcher posted for the write before the registration.
        PumpMessages();
        g_received.clear();
        // Long enough for the watcher's looks after the registration to be over.
        EXPECT_FALSE(WaitFor(WM_ZBAPI_STATUS, 500)) << "nothing changed yet";
        if (c.bRewrite) {
            // simworld takes the text with \n escapes.
            std::string text;
            for (char ch : Scenario("Status = busy\n")) text += ch == '\n' ? std::string("\\n") : std::string(1, ch);
            std::string command = "simworld.exe write \"" + m_scenario.Path() + "\" \"" + text + "\"";
            STARTUPINFOA si = {};
            si.cb = sizeof si;
            PROCESS_INFORMATION pi = {};
            ASSERT_TRUE(CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
                << GetLastError();
            CKernelHandle process(pi.hProcess), thread(pi.hThread);
            ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(process.Get(), 20000));
            DWORD code = 99;
            GetExitCodeProcess(process.Get(), &code);
            ASSERT_EQ(0u, code);
        } else {
            // What a library loaded in another process appends for a "pe" it sent.
            SIM_SENT_COMMAND other;
            FILETIME now;
            GetSystemTimeAsFileTime(&now);
            other.qwTime = (static_cast<uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
            other.nType = 1;
            other.strPrinter = "PX-700";
            other.dwChannel = 0x00000004;
            other.dwLength = 5;
            other.strBytes = std::string("pe\x01\x00\x01", 5);
            ASSERT_TRUE(AppendCommandLog(SimCommandLogPath(m_scenario.Path().c_str()).c_str(), other));
        }
        // Well within the 5 s that the watcher once looked at the latest.
        EXPECT_TRUE(WaitFor(WM_ZBAPI_STATUS, 2000)) << "the watcher slept through the change";
        char buffer[16] = {};
        int size = sizeof buffer;
        EXPECT_LT(0, m_zb.GetStatus(m_handle, buffer, &size));
        EXPECT_STREQ(c.bRewrite ? "busy" : "ready", buffer);
    }
}

// StatusOnChange = 1: a channel with a status window is given only news.
TEST_F(ZbapiNotify, StatusOnChangeGivesANotifiedWindowOnlyNews) {
    // Each case is a script of steps on the fixture's channel:
    //   write TEXT     the scenario becomes [World] TEXT's first line, printer the rest
    //   register       the status window is registered (again); "other": a second window; "clear": none
    //   read EXPECTED  size call, then data call: the text, "none" (0) or the result
    //   size EXPECTED  the size call alone: its result
    //   notified       WM_ZBAPI_STATUS arrives for the channel
    struct STEP {
        const char* pszDo;
        const char* pszArg;
    };
    const struct {
        const char* pszLabel;
        std::vector<STEP> steps;
    } kCases[] = {
        {"a registered channel gets the status once, then none",
         {{"write", "StatusOnChange = 1|Status = ready"},
          {"register", ""},
          {"read", "ready"},
          {"read", "none"},
          {"read", "none"}}},
        {"a changed status comes once more, with its notification",
         {{"write", "StatusOnChange = 1|Status = ready"},
          {"register", ""},
          {"read", "ready"},
          {"read", "none"},
          {"write", "StatusOnChange = 1|Status = busy"},
          {"notified", ""},
          {"read", "busy"},
          {"read", "none"}}},
        {"the size call alone gives nothing away",
         {{"write", "StatusOnChange = 1|Status = ready"},
          {"register", ""},
          {"size", "-4"},
          {"size", "-4"},
          {"read", "ready"},
          {"size", "0"}}},
        {"failure results repeat, and the status after one comes again",
         {{"write", "StatusOnChange = 1|Status = ready"},
          {"register", ""},
          {"read", "ready"},
          {"write", "StatusOnChange = 1|Step = 0, lost"},
          {"read", "-1"},
          {"read", "-1"},
          {"write", "StatusOnChange = 1|Step = 0, result, -17"},
          {"read", "-17"},
          {"read", "-17"},
          {"write", "StatusOnChange = 1|Status = ready"},
          {"read", "ready"},
          {"read", "none"}}},
        {"faults repeat, and the status after them comes again",
         {{"write", "StatusOnChange = 1|Status = ready"},
          {"register", ""},
          {"read", "ready"},
          {"write", "StatusOnChange = 1\nFault = ZBGetStatus, -17, 2|Status = ready"},
          {"read", "-17"},
          {"read", "-17"},
          {"read", "ready"},
          {"read", "none"}}},
        {"a channel without a status window always gets it",
         {{"write", "StatusOnChange = 1|Status = ready"}, {"read", "ready"}, {"read", "ready"}, {"read", "ready"}}},
        {"option 0 always gets it",
         {{"write", "StatusOnChange = 0|Status = ready"}, {"register", ""}, {"read", "ready"}, {"read", "ready"}}},
        {"without the option every call gets it",
         {{"write", "ReceiveWait = 5000|Status = ready"}, {"register", ""}, {"read", "ready"}, {"read", "ready"}}},
        {"registering again gets it once",
         {{"write", "StatusOnChange = 1|Status = ready"},
          {"register", ""},
          {"read", "ready"},
          {"read", "none"},
          {"register", ""},
          {"read", "ready"},
          {"read", "none"}}},
        {"another window gets it once",
         {{"write", "StatusOnChange = 1|Status = ready"},
          {"register", ""},
          {"read", "ready"},
          {"register", "other"},
          {"read", "ready"},
          {"read", "none"}}},
        {"a cleared registration gets it every time",
         {{"write", "StatusOnChange = 1|Status = ready"},
          {"register", ""},
          {"read", "ready"},
          {"read", "none"},
          {"register", "clear"},
          {"read", "ready"},
          {"read", "ready"}}},
    };
    CWindowHandle other(CreateWindowExA(0, kClassName, "other", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                                        GetModuleHandleA(nullptr), nullptr));
    ASSERT_TRUE(other.IsValid());
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pszLabel);
        // A fresh channel for each case: its own registration and history.
        m_zb.CloseChannel(m_handle);
        m_handle = m_zb.OpenChannel(1, "PX-700", 0x00000004);
        ASSERT_GT(m_handle, 0);
        g_received.clear();
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const STEP& step = c.steps[i];
            const std::string what = step.pszDo;
            SCOPED_TRACE("step " + std::to_string(i + 1) + ": " + what + " " + step.pszArg);
            if (what == "write") {
                const std::string text = step.pszArg;
                const size_t bar = text.find('|');
                ASSERT_TRUE(
                    m_scenario.Write("[World]\n" + text.substr(0, bar) + "\n" + Scenario(text.substr(bar + 1) + "\n")));
            } else if (what == "register") {
                HWND window = std::strcmp(step.pszArg, "other") == 0   ? other.Get()
                              : std::strcmp(step.pszArg, "clear") == 0 ? nullptr
                                                                       : m_window.Get();
                DWORD value = static_cast<DWORD>(reinterpret_cast<UINT_PTR>(window));
                ASSERT_EQ(0, m_zb.SetOption(m_handle, ZB_OPTION_STATUS_WINDOW, &value));
            } else if (what == "notified") {
                EXPECT_TRUE(WaitFor(WM_ZBAPI_STATUS, 2000));
                g_received.clear();
            } else if (what == "size") {
                int size = 0;
                EXPECT_EQ(step.pszArg, std::to_string(m_zb.GetStatus(m_handle, nullptr, &size)));
            } else {
                ASSERT_EQ("read", what);
                EXPECT_EQ(step.pszArg, Read());
            }
        }
    }
}

TEST_F(ZbapiNotify, OptionNeedsAWindowValue) {
    EXPECT_LT(m_zb.SetOption(m_handle, ZB_OPTION_STATUS_WINDOW, nullptr), 0);
    DWORD value = 0;
    EXPECT_LT(m_zb.SetOption(m_handle, 5, &value), 0) << "only options 3 and 4 exist";
}

}  // namespace
