// The simulated companion programs run as the library runs them. zbapiset.exe,
// the bidirectional library's setup program, switches the monitoring agent and
// answers with message 0x40A to the window named on its command line, bit 0 of
// lParam set on success. V_PICON2.EXE, the tray icon program, records its line
// and the command file it was given, deleting an /F file and keeping an /A
// file. Every wait here is bounded.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "foundation/Handle.h"
#include "sim/CompanionRecord.h"
#include "sim/SimDefs.h"

namespace {

// The same number is printed in hex as 40a into the command line and checked in the window
// procedure, so the two cannot drift apart.
const UINT kAnswerMessage = 0x40A;

// The folder of the running test executable, with its trailing backslash: C:\bin\t.exe gives
// C:\bin\. The companion programs are looked for there. A path without a backslash gives an empty
// string, since npos + 1 is 0.
std::string ProgramDirectory() {
    char path[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, path, sizeof path);
    std::string directory = path;
    return directory.substr(0, directory.find_last_of('\\') + 1);
}

// The answers that reached the window: their lParam values.
std::vector<LPARAM> g_answers;

// Runs on the thread that created the window, while that thread takes its messages. So g_answers
// needs no lock, but nothing arrives unless Pump is called.
LRESULT CALLBACK AnswerWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kAnswerMessage) {
        g_answers.push_back(lParam);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Empties the queue without blocking. The null window filter takes messages for every window of
// this thread.
void Pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
}

// Starts a program, waits (at most 20 s) for it to end while this thread takes
// its messages, then takes what it posted. The exit code, or -1.
long RunAndWait(const std::string& program, const std::string& commandLine) {
    // CreateProcessA takes a non-const command line, so the text is copied into a writable buffer,
    // which needs its own terminator.
    std::vector<char> line(commandLine.begin(), commandLine.end());
    line.push_back('\0');
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    // The null environment argument lets the child inherit this process's variables. The tests
    // pass record paths and the failure switch that way, so they must be set before this call.
    if (!CreateProcessA(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
        return -1;
    CloseHandle(info.hThread);
    CKernelHandle process(info.hProcess);
    const DWORD deadline = GetTickCount() + 20000;
    for (;;) {
        const DWORD now = GetTickCount();
        // The signed difference stays right when the tick count wraps. Started at 0xFFFFF000, the
        // deadline is 0x3E20, and the subtraction still gives 20000 ms. Past the deadline it turns
        // negative and the wait becomes 0.
        const DWORD left = static_cast<LONG>(deadline - now) > 0 ? deadline - now : 0;
        // Wakes for the process ending or for new input. Input returns WAIT_OBJECT_0 + 1, which
        // matches neither test below, so the loop waits again with the time that is left.
        const DWORD woke = MsgWaitForMultipleObjects(1, &info.hProcess, FALSE, left, QS_ALLINPUT);
        Pump();
        if (woke == WAIT_OBJECT_0) break;
        if (woke == WAIT_TIMEOUT) return -1;
    }
    // A message posted before the program ended is in the queue by now.
    Pump();
    DWORD code = 0;
    return GetExitCodeProcess(process.Get(), &code) ? static_cast<long>(code) : -1;
}

// GetTempPathA ends its result with a backslash, so the name can follow directly. The process id
// keeps test runs going on at the same time from sharing a file.
std::string TempPath(const char* name) {
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    return std::string(temp) + name + std::to_string(GetCurrentProcessId());
}

// Binary mode keeps \r\n as written, so the contents can be compared byte for byte. ASSERT_NE
// needs a void function and leaves only this one, not the calling test.
void WriteBytes(const std::string& path, const std::string& bytes) {
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(nullptr, f) << path;
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Gives each test its own answer window, an empty answer list, a record path and an agent state
// with both keys removed.
class LibrarySetupTest : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = AnswerWindowProc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "PwSetupAnswer";
        // The class stays registered between tests, so a later registration fails harmlessly and
        // the result is not checked.
        RegisterClassA(&windowClass);
        // A message-only window: it is never shown and gets no broadcasts, yet can be reached by
        // its handle.
        m_window = CreateWindowExA(0, "PwSetupAnswer", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                   GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(nullptr, m_window);
        g_answers.clear();
        m_record = TempPath("pw_setup_") + ".rec";
        SetEnvironmentVariableA(SIM_SETUP_RECORD_ENV, m_record.c_str());
        ResetAgent();
    }
    void TearDown() override {
        SetEnvironmentVariableA(SIM_SETUP_RECORD_ENV, nullptr);
        SetEnvironmentVariableA(SIM_SETUP_FAIL_ENV, nullptr);
        DeleteFileA(m_record.c_str());
        // TearDown also runs when SetUp fails its assertion, so the window may be null here.
        if (m_window) DestroyWindow(m_window);
        ResetAgent();
    }

    static void ResetAgent() {
        RegDeleteKeyA(HKEY_LOCAL_MACHINE, SIM_AGENT_KEY);
        RegDeleteKeyA(HKEY_LOCAL_MACHINE, SIM_AGENT2_KEY);
    }
    // AllowMonitoring, or -1 when missing.
    static long long AllowMonitoring() {
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, SIM_AGENT2_KEY, 0, KEY_READ, &key) != ERROR_SUCCESS) return -1;
        DWORD value = 0;
        DWORD size = sizeof value;
        DWORD type = 0;
        const LONG r = RegQueryValueExA(key, SIM_AGENT2_VALUE, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
        RegCloseKey(key);
        return r == ERROR_SUCCESS && type == REG_DWORD ? static_cast<long long>(value) : -1;
    }
    static bool AgentKeyExists() {
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, SIM_AGENT_KEY, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
        RegCloseKey(key);
        return true;
    }

    // The preferences' command line for this window.
    std::string CommandLine(const char* agent) const {
        char options[128];
        // Window and message go out in hex without a prefix: handle 0x5041A gives
        // /Ret=WM:5041a;40a. Window handles carry only 32 significant bits, so the cast loses
        // nothing on 64-bit Windows.
        snprintf(options, sizeof options, " /Act=Ch /ZBP=A:NC /Ret=WM:%x;%x /Agt=%s",
                 static_cast<unsigned>(reinterpret_cast<ULONG_PTR>(m_window)), kAnswerMessage, agent);
        return "\"" + ProgramDirectory() + "zbapiset.exe\"" + options;
    }

    // Runs the program, waits (at most 20 s) for it to end while this thread
    // takes its messages, then takes what it posted. The exit code, or -1.
    long Run(const std::string& commandLine) { return RunAndWait(ProgramDirectory() + "zbapiset.exe", commandLine); }
    HWND m_window = nullptr;
    std::string m_record;
};

}  // namespace

TEST_F(LibrarySetupTest, AnswersWithMessage0x40A) {
    struct Case {
        const char* agent;
        bool fail;
        long exitCode;
        LPARAM answer;
        long long allow;
        bool agentKey;
        const char* label;
    };
    // The order matters, because the agent state carries over from row to row. The failing On
    // follows Off, so a change it made would show, and the last On has to switch from off again.
    const Case cases[] = {
        // clang-format off
        // agent  fail   exit  answer  allow  SAgent
        { "On",   false, 0,    1,      1,     true,  "switched on" },
        { "Off",  false, 0,    1,      0,     false, "switched off" },
        { "On",   true,  1,    0,      0,     false, "failing: nothing changes" },
        { "on",   false, 0,    1,      1,     true,  "either case" },
        // clang-format on
    };
    for (const Case& c : cases) {
        // A null value removes the variable, so a failing row does not affect the next one.
        SetEnvironmentVariableA(SIM_SETUP_FAIL_ENV, c.fail ? "1" : nullptr);
        g_answers.clear();
        const long long allowBefore = AllowMonitoring();
        const bool keyBefore = AgentKeyExists();
        const std::string line = CommandLine(c.agent);
        EXPECT_EQ(c.exitCode, Run(line)) << c.label;
        // Compares the whole list, so a second answer fails as surely as a missing one.
        EXPECT_EQ(std::vector<LPARAM>{c.answer}, g_answers) << c.label;
        // A failing run is held against the state read just before it, not against the row's
        // columns.
        EXPECT_EQ(c.fail ? allowBefore : c.allow, AllowMonitoring()) << c.label;
        EXPECT_EQ(c.fail ? keyBefore : c.agentKey, AgentKeyExists()) << c.label;

        CompanionRecord record;
        ASSERT_TRUE(ReadCompanionRecord(m_record.c_str(), &record)) << c.label;
        EXPECT_EQ(line, record["commandline"]) << c.label;
    }
}

TEST_F(LibrarySetupTest, AnswersNothingToALineItDoesNotUnderstand) {
    struct Case {
        std::string options;
        long exitCode;
        const char* label;
    };
    char window[16];
    snprintf(window, sizeof window, "%x", static_cast<unsigned>(reinterpret_cast<ULONG_PTR>(m_window)));
    const std::string w = window;
    // Each row departs from a valid line in one respect. The nine digits of 123456789 exceed the
    // eight that a 32-bit handle needs. The last row is well formed, so it exits with 0, but its
    // handle names no window.
    const Case cases[] = {
        // clang-format off
        { " /Act=Ch /ZBP=A:NC /Ret=WM:" + w + ";40a /Agt=Maybe",  2, "unknown agent state" },
        { " /Act=Ch /ZBP=A:NC /Ret=WM:" + w + ";40a",             2, "no agent state" },
        { " /Act=Rm /ZBP=A:NC /Ret=WM:" + w + ";40a /Agt=On",     2, "another action" },
        { " /Act=Ch /ZBP=A:NC /Ret=WM:" + w + " /Agt=On",         2, "no message" },
        { " /Act=Ch /ZBP=A:NC /Ret=WM:xyz;40a /Agt=On",           2, "window not in hex" },
        { " /Act=Ch /ZBP=A:NC /Ret=WM:123456789;40a /Agt=On",     2, "window too long" },
        { " /Act=Ch /ZBP=A:NC /Ret=WM:1;40a /Agt=On",             0, "no such window: switched, unanswered" },
        // clang-format on
    };
    for (const Case& c : cases) {
        g_answers.clear();
        EXPECT_EQ(c.exitCode, Run("\"" + ProgramDirectory() + "zbapiset.exe\"" + c.options)) << c.label;
        // Run has emptied the queue after the program ended, so an answer posted to this window
        // would be in the list by now.
        EXPECT_TRUE(g_answers.empty()) << c.label;
    }
}

TEST(TrayIconProgram, RecordsItsLineAndTheCommandFile) {
    const std::string program = ProgramDirectory() + "V_PICON2.EXE";
    const std::string record = TempPath("pw_tray_") + ".rec";
    const std::string file = TempPath("V_P") + ".tmp";
    const std::string contents = "/P \"Office\"\r\n/R\r\n";
    SetEnvironmentVariableA(SIM_TRAY_RECORD_ENV, record.c_str());
    struct Case {
        std::string options;
        const char* option;  // "" when no command file is named
        bool kept;
        const char* label;
    };
    // In the last row /F stands in quotes as the value after /O2 and must not be taken for the
    // option that deletes a file.
    const Case cases[] = {
        {" /A \"" + file + "\"", "A", true, "an /A file is kept"},
        {" /F \"" + file + "\"", "F", false, "an /F file is deleted"},
        {" /P6 \"Office\" /O2 \"/F\" /M \"PX1\" ", "", true, "a line of options names no file"},
    };
    for (const Case& c : cases) {
        // Written anew for each row, since the /F row deletes it. The last row needs it too, to
        // show that it is left alone.
        WriteBytes(file, contents);
        // Without this, a record left by the previous row could satisfy the checks.
        DeleteFileA(record.c_str());
        const std::string line = "\"" + program + "\"" + c.options;
        EXPECT_EQ(0, RunAndWait(program, line)) << c.label;
        CompanionRecord read;
        ASSERT_TRUE(ReadCompanionRecord(record.c_str(), &read)) << c.label;
        EXPECT_EQ(line, read["commandline"]) << c.label;
        // The comparison is case sensitive, so the program name above must keep its spelling.
        EXPECT_EQ(program, read["module"]) << c.label;
        EXPECT_EQ(c.option, read["option"]) << c.label;
        EXPECT_EQ(c.option[0] ? contents : "", read["contents"]) << c.label;
        EXPECT_EQ(c.kept, Exists(file)) << c.label;
    }
    SetEnvironmentVariableA(SIM_TRAY_RECORD_ENV, nullptr);
    DeleteFileA(file.c_str());
    DeleteFileA(record.c_str());
}
