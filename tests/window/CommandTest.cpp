// The printer and job commands of the status window, pressed on the real
// window over the simulated printer: the bytes that reach the printer
// (the simulated printer keeps a record of them), the trace lines, the buttons disabled and enabled
// again, the job requests the progress meter is left with, the ink replacement
// utility's call and the service call message.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/AppContext.h"
#include "resources/ResourceIds.h"
#include "sim/RecorderDefs.h"
#include "status/DialogCondition.h"
#include "tests/support/TempFolder.h"
#include "tests/window/TracedDetailTest.h"
#include "tests/window/WindowReplies.h"

namespace {

// Status replies and what the window shows for them (status number: text, OK
// button).
const char kInkLowReply[] = "@BDC ST\\r\\nST:00;ER:05;IQ:0A4B4B4B4B4B4B;\\f";  // 3: IDS_STOP, support
const UINT kInkLowText = 3021;

// A message box of the thread, as a user sees it.
struct MESSAGE_BOX {
    HWND hwnd;
    HWND owner;
    std::string caption;
    std::string text;
};

BOOL CALLBACK FindBox(HWND hwnd, LPARAM param) {
    char name[16] = {0};
    GetClassNameA(hwnd, name, sizeof(name));
    if (std::string(name) != "#32770" || !GetDlgItem(hwnd, 0xFFFF)) return TRUE;
    *reinterpret_cast<HWND*>(param) = hwnd;
    return FALSE;
}

// Waits for a message box on the thread, closes it with OK and tells what it was.
bool CloseMessageBox(DWORD threadId, DWORD ms, MESSAGE_BOX* box) {
    HWND found = nullptr;
    if (!WaitUntil(
            [&] {
                EnumThreadWindows(threadId, FindBox, reinterpret_cast<LPARAM>(&found));
                return found != nullptr && IsWindowVisible(found);
            },
            ms))
        return false;
    box->hwnd = found;
    box->owner = GetWindow(found, GW_OWNER);
    box->caption = WindowText(found);
    box->text = ControlText(found, 0xFFFF);
    PostMessageA(found, WM_COMMAND, IDOK, 0);
    return WaitUntil([&] { return !IsWindow(found); }, 3000);
}

class CommandTest : public TracedDetailTest {
protected:
    void SetUp() override {
        TracedDetailTest::SetUp();
        m_ink = m_dir.Path("ink.txt");
        SetEnvironmentVariableA(SIM_INK_RECORD_ENV, m_ink.c_str());
    }
    void TearDown() override {
        m_thread.reset();
        m_detail.reset();
        SetEnvironmentVariableA(SIM_INK_RECORD_ENV, nullptr);
        TracedDetailTest::TearDown();
    }

    // The printer, with its command channel's attributes
    // first, so that they are the ones selected; a "Timer" of a minute, so that
    // only the ticks a test asks for come.
    void Prepare(const std::string& lines, const char* commandAttributes = "0x0003") {
        m_lines = "Channel = 0x10000005, " + std::string(commandAttributes) + "\n" +
                  "LanguageValue = TSS001=1\nLanguageValue = UTILITY=INKUTIL.DLL\nDefault = DRVNAME=PX-T Series\n";
        ApplyScenario(PrinterScenario(m_lines + lines));
        CreateTarget();
        UnloadLibrary();
        WriteTargetDword(nullptr, "Timer", 60);
        // Each case starts with empty records.
        m_sentBefore = m_printer.SentCommands().size();
        for (const std::string* file : {&m_ink, &m_trace}) DeleteFileA(file->c_str());
    }
    void ChangeStatus(const std::string& lines) { RewriteScenario(PrinterScenario(m_lines + lines)); }

    HWND Open(const std::string& lines, UINT text, const char* commandAttributes = "0x0003") {
        Prepare(lines, commandAttributes);
        return OpenPrepared(text);
    }
    HWND OpenPrepared(UINT text) {
        HWND window = StartDetail();
        if (window) {
            EXPECT_TRUE(ShowsStatus(window, text));
        } else {
            ADD_FAILURE() << "no window; StartView gave " << m_thread->Result() << ", the trace ends with:\n"
                          << ReadWholeFile(m_trace).substr(
                                 ReadWholeFile(m_trace).size() > 3000 ? ReadWholeFile(m_trace).size() - 3000 : 0);
        }
        return window;
    }

    // Gives the window a job to show and has it check its layout at once.
    ::testing::AssertionResult ShowJob(HWND window, DWORD jobStatus, int expectedType) {
        PROGRESS_INFO job = {};
        job.dwJobId = kJobId;
        job.dwParam = 1;
        lstrcpynA(job.szDocument, "Quarterly report.doc", sizeof(job.szDocument));
        job.dwJobStatus = jobStatus;
        job.dwProgressMax = 100;
        Ask(window, WM_TEST_SETJOB, 0, reinterpret_cast<LPARAM>(&job));
        return TickTo(window, expectedType);
    }
    // One status tick now (as after the device ID reader), then the layout.
    ::testing::AssertionResult TickTo(HWND window, int expectedType) {
        PostMessageA(window, WM_STATUS_READ, 0, 0);
        if (WaitUntil([&] { return Ask(window, WM_TEST_GETTYPE) == expectedType; }, 3000))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "dialog type " << Ask(window, WM_TEST_GETTYPE) << " instead of " << expectedType;
    }

    bool TraceHas(const std::string& line, DWORD ms = 3000) {
        return WaitUntil([&] { return Trace().find(line) != std::string::npos; }, ms);
    }
    // What went to the printer, but for the cartridge status request that the
    // detail layout sends by itself on its cartridge channel.
    // Each as its bytes in hexadecimal, "70 65 01 00 01".
    std::vector<std::string> Sent() const { return SentAfter(m_printer.SentCommands(), m_sentBefore); }
    static std::vector<std::string> Lines(const std::string& path) {
        std::vector<std::string> lines;
        const std::string text = ReadWholeFile(path);
        size_t start = 0;
        for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
            lines.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        return lines;
    }
    // The trace from the handler's scope on.
    std::string TraceFrom(const std::string& scopeName) const {
        const std::string text = Trace();
        const size_t at = text.rfind(scopeName);
        return at == std::string::npos ? std::string() : text.substr(at);
    }

    std::string m_ink, m_lines;
    size_t m_sentBefore = 0;  // commands recorded before the case began
};

}  // namespace

TEST_F(CommandTest, SubButtonSendsPaperOutRecoveryAndOnlyARecoveryReplyEnablesTheButtons) {
    // The printer answers after the command's own wait (200 ms) is over: the
    // answer comes as WM_ZBAPI_READ.
    const struct {
        const char* reply;
        bool enabledAgain;
        const char* label;
    } cases[] = {
        {"pe:01:OK", true, "paper out recovery taken"},
        {"pj:01:OK", true, "paper jam recovery taken"},
        {"pe:02:NG", false, "refused: the buttons stay off"},
    };
    for (const auto& c : cases) {
        HWND window = Open(StatusLine(kPaperOutReply) + "Reply = pe, 800, " + c.reply + "\n", kPaperOutText);
        ASSERT_NE(nullptr, window) << c.label;
        ASSERT_TRUE(ControlVisible(window, IDC_SUB_BTN)) << c.label;
        ASSERT_TRUE(ControlEnabled(window, IDC_SUB_BTN)) << c.label;

        Press(window, IDC_SUB_BTN);
        EXPECT_TRUE(TraceHas("ReturnFromPaperOut : Command Reply : (null)\n")) << c.label;
        EXPECT_EQ(std::vector<std::string>{kPaperOutRecovery}, Sent()) << c.label;
        EXPECT_FALSE(ControlEnabled(window, IDC_OK_BTN)) << c.label;
        EXPECT_FALSE(ControlEnabled(window, IDC_SUB_BTN)) << c.label;
        EXPECT_NE(std::string::npos, TraceFrom("IDC_SUB_BTN").find("ReturnFromPaperOut"))
            << "not in the button's scope:\n"
            << Trace();

        EXPECT_TRUE(TraceHas(std::string("Buffer : ") + c.reply + "\n")) << c.label;
        // The window's thread enables OK, then sub: wait for both.
        EXPECT_EQ(
            c.enabledAgain,
            WaitUntil([&] { return ControlEnabled(window, IDC_OK_BTN) && ControlEnabled(window, IDC_SUB_BTN); }, 500))
            << c.label;
        EXPECT_EQ(c.enabledAgain, ControlEnabled(window, IDC_OK_BTN)) << c.label;
        EXPECT_EQ(c.enabledAgain, ControlEnabled(window, IDC_SUB_BTN)) << c.label;
        End(window);
    }
}

TEST_F(CommandTest, InkCancelInTheDetailLayoutResetsThePrinterWithoutAJobCommand) {
    HWND window = Open(StatusLine(kPaperOutReply) + "Reply = rs, 0, rs:01:OK\n", kPaperOutText);
    ASSERT_NE(nullptr, window);
    ASSERT_EQ(ResourceString(IDS_INK_CANCEL), ControlText(window, IDC_OK_BTN));
    Press(window, IDC_OK_BTN);
    EXPECT_TRUE(TraceHas("Printer Reset : Command Reply : rs:01:OK\n"));
    EXPECT_EQ(std::vector<std::string>{kReset}, Sent());
    EXPECT_FALSE(ControlEnabled(window, IDC_OK_BTN));
    EXPECT_FALSE(ControlEnabled(window, IDC_SUB_BTN));
    const std::string trace = TraceFrom("IDOK");
    EXPECT_NE(std::string::npos, trace.find("ButtonType : IDS_INK_CANCEL\n")) << trace;
    EXPECT_EQ(std::string::npos, trace.find("Job Cancel")) << trace;
    EXPECT_EQ(JOB_REQUEST_NONE, m_detail->GetProgressMeter().GetRequest().dwKind);
    EXPECT_FALSE(m_thread->IsDone());
    End(window);
}

TEST_F(CommandTest, OkButtonInThePopupSendsItsCommandAndCancelsTheJob) {
    // The popup comes with a shown job and a status to be notified of (notify
    // item 12); a status that arrives in it keeps its command button.
    const struct {
        const char* reply;  // nullptr: stay with paper out
        UINT text;
        UINT caption;
        const char* sent;  // nullptr: nothing
        const char* traced;
        bool jobCancelled;
    } cases[] = {
        // clang-format off
        {nullptr,        kPaperOutText, IDS_INK_CANCEL,      kReset,            "Printer Reset : Command Reply : rs-ack\n",      true},
        {kPaperJamReply, kPaperJamText, IDS_DISCHARGE_PAPER, kPaperJamRecovery, "ReturnFromPaperJam : Command Reply : pj-ack\n", false},
        {kInkLowReply,   kInkLowText,   IDS_STOP,            nullptr,           "ButtonType : IDS_STOP\n",                      true},
        // clang-format on
    };
    for (const auto& c : cases) {
        const std::string label = ResourceString(c.caption);
        const std::string replies = "Reply = rs, 0, rs-ack\nReply = pj, 0, pj-ack\n";
        Prepare(StatusLine(kPaperOutReply) + replies);
        WriteTargetDword("Notify", "012", 1);
        HWND window = OpenPrepared(kPaperOutText);
        ASSERT_NE(nullptr, window) << label;
        ASSERT_TRUE(ShowJob(window, 0, DIALOG_TYPE_POPUP)) << label;
        if (c.reply) ChangeStatus(StatusLine(c.reply) + replies);
        ASSERT_TRUE(ShowsStatus(window, c.text)) << label;
        ASSERT_TRUE(WaitUntil([&] { return ControlText(window, IDC_OK_BTN) == label; }, 3000))
            << "the OK button reads " << ControlText(window, IDC_OK_BTN);
        ASSERT_EQ(DIALOG_TYPE_POPUP, Ask(window, WM_TEST_GETTYPE)) << label;

        Press(window, IDC_OK_BTN);
        EXPECT_TRUE(TraceHas(c.traced)) << label;
        EXPECT_TRUE(WaitUntil([&] { return !ControlEnabled(window, IDC_OK_BTN); }, 2000)) << label;
        EXPECT_EQ(c.sent ? std::vector<std::string>{c.sent} : std::vector<std::string>{}, Sent()) << label;
        const JOB_REQUEST request = m_detail->GetProgressMeter().GetRequest();
        const std::string trace = TraceFrom("IDOK");
        if (c.jobCancelled) {
            const size_t cancel = trace.find("Job Cancel\n");
            EXPECT_NE(std::string::npos, cancel) << trace;
            EXPECT_LT(trace.find(c.traced), cancel) << "the command goes first:\n" << trace;
            EXPECT_NE(std::string::npos, trace.find("  Job ID : 0x0000004D\n")) << trace;
            EXPECT_EQ(kJobId, request.dwJobId) << label;
            EXPECT_EQ(JOB_REQUEST_COMMAND, request.dwKind) << label;
            EXPECT_EQ(JOB_COMMAND_STOP, request.dwValue) << label;
            EXPECT_EQ(0, Ask(window, WM_TEST_GETFOLLOW)) << label << ": the job is no longer followed";
        } else {
            EXPECT_EQ(std::string::npos, trace.find("Job Cancel")) << trace;
            EXPECT_EQ(JOB_REQUEST_NONE, request.dwKind) << label;
            EXPECT_EQ(1, Ask(window, WM_TEST_GETFOLLOW)) << label;
        }
        End(window);
    }
}

TEST_F(CommandTest, StopOutsideThePopupOnlyDisablesTheButtons) {
    // The stop button reaches the progress layout from the popup; there the OK
    // command (the Enter key of the hidden button) sends nothing.
    Prepare(StatusLine(kPaperOutReply));
    WriteTargetDword("Notify", "012", 1);
    HWND window = OpenPrepared(kPaperOutText);
    ASSERT_NE(nullptr, window);
    ASSERT_TRUE(ShowJob(window, 0, DIALOG_TYPE_POPUP));
    ChangeStatus(StatusLine(kInkLowReply));
    ASSERT_TRUE(WaitUntil([&] { return ControlText(window, IDC_OK_BTN) == ResourceString(IDS_STOP); }, 3000));
    WriteTargetDword("Notify", "012", 0);
    ASSERT_TRUE(TickTo(window, DIALOG_TYPE_PROGRESS));

    PostMessageA(window, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(TraceHas("ButtonType : IDS_STOP\n"));
    Sleep(300);
    EXPECT_EQ(std::string::npos, TraceFrom("IDOK").find("Job Cancel"));
    EXPECT_EQ(JOB_REQUEST_NONE, m_detail->GetProgressMeter().GetRequest().dwKind);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(1, Ask(window, WM_TEST_GETFOLLOW));
    EXPECT_FALSE(m_thread->IsDone());
    End(window);
}

TEST_F(CommandTest, PlainOkWithNoJobListedEndsWithOne) {
    HWND window = Open(StatusLine(kReadyReply), kReadyText);
    ASSERT_NE(nullptr, window);
    ASSERT_EQ(ResourceString(IDS_BUTTON_OK), ControlText(window, IDC_OK_BTN));
    Press(window, IDC_OK_BTN);
    ASSERT_TRUE(m_thread->Join(5000));
    EXPECT_EQ(1, m_thread->Result());
    EXPECT_TRUE(Sent().empty());
}

TEST_F(CommandTest, JobButtonsRequestTheJobCommandsAtTheMeter) {
    // job status   button             scope                 request             value
    const struct {
        DWORD jobStatus;
        int button;
        bool press;  // false: the command comes without a click (the button is in a hidden band)
        const char* scope;
        int kind;
        DWORD value;
        bool stopsFollowing;
    } cases[] = {
        // clang-format off
        {0,    IDC_PRNSTOP_BTN,   true,  "IDC_PRNSTOP_BTN",   JOB_REQUEST_COMMAND, JOB_COMMAND_STOP, true},
        {0,    IDC_PRNCANCEL_BTN, false, "IDC_PRNCANCEL_BTN", JOB_REQUEST_COMMAND, JOB_COMMAND_STOP, true},
        {0,    IDC_PRNPAUSE_BTN,  true,  "IDC_PRNPAUSE_BTN",  JOB_REQUEST_PAUSE,   0,                  false},
        {0x10, IDC_PRNPAUSE_BTN,  true,  "IDC_PRNPAUSE_BTN",  JOB_REQUEST_RESUME,  0,                  false},
        // clang-format on
    };
    for (const auto& c : cases) {
        const std::string label = std::string(c.scope) + (c.jobStatus ? " (paused job)" : "");
        HWND window = Open(StatusLine(kReadyReply), kReadyText);
        ASSERT_NE(nullptr, window) << label;
        ASSERT_TRUE(ShowJob(window, c.jobStatus, DIALOG_TYPE_PROGRESS)) << label;
        ASSERT_TRUE(ControlEnabled(window, IDC_PRNPAUSE_BTN)) << label;
        ASSERT_TRUE(ControlEnabled(window, IDC_PRNSTOP_BTN)) << label;
        if (c.press) {
            ASSERT_TRUE(ControlVisible(window, c.button)) << label;
            Press(window, c.button);
        } else {
            PostMessageA(window, WM_COMMAND, static_cast<WPARAM>(c.button), 0);
        }
        ASSERT_TRUE(WaitUntil([&] { return m_detail->GetProgressMeter().GetRequest().dwKind != 0; }, 3000)) << label;
        const JOB_REQUEST request = m_detail->GetProgressMeter().GetRequest();
        EXPECT_EQ(kJobId, request.dwJobId) << label;
        EXPECT_EQ(c.kind, request.dwKind) << label;
        EXPECT_EQ(c.value, request.dwValue) << label;
        EXPECT_FALSE(ControlEnabled(window, IDC_PRNPAUSE_BTN)) << label;
        EXPECT_EQ(!c.stopsFollowing, ControlEnabled(window, IDC_PRNSTOP_BTN)) << label << ": stop and cancel";
        EXPECT_EQ(c.stopsFollowing ? 0 : 1, Ask(window, WM_TEST_GETFOLLOW)) << label;
        EXPECT_TRUE(TraceHas(c.scope)) << label;
        EXPECT_TRUE(Sent().empty()) << label << ": job commands do not go to the printer";
        End(window);
    }
}

TEST_F(CommandTest, SupportButtonCallsTheInkReplacementUtility) {
    // Status 3 (ink low) offers the utility: its value 1 for a printer reached
    // over the network (the command channel's bit 15).
    const std::string local =
        std::string("UtInkReplacement\t") + kPrinter + "\tPX-T Series\t" + kPrinter + "\t" + kProfile;
    const std::string network =
        std::string("WndInkReplacement\t") + kPrinter + "\tPX-T Series\t" + kPrinter + "\t" + kProfile + "\t1";
    const struct {
        const char* attributes;
        const char* installPath;       // nullptr: the world's (the programs' folder)
        const char* installPathLater;  // written after the status came, before the click
        const char* expected;          // the utility's record, nullptr: not called
        const char* label;
    } cases[] = {
        {"0x0003", nullptr, nullptr, local.c_str(), "local printer"},
        {"0x8003", nullptr, nullptr, network.c_str(), "network printer, with the value"},
        // Emptied once the window is open: at its start the window's sound player
        // asks for the installation directory, which writes "InstallPath" back.
        {"0x0003", nullptr, "", local.c_str(), "no InstallPath: the bare name, found on the search path"},
        {"0x0003", nullptr, "C:\\Printwatch\\NoSuchFolder", nullptr, "the utility gone by the time of the click"},
    };
    for (const auto& c : cases) {
        Prepare(StatusLine(kInkLowReply), c.attributes);
        const std::string driverKey = std::string("software\\VESKA\\PRW3\\Driver\\") + kDriver;
        auto writeInstallPath = [&](const char* value) {
            HKEY key = nullptr;
            ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_LOCAL_MACHINE, driverKey.c_str(), 0, KEY_SET_VALUE, &key));
            RegSetValueExA(key, "InstallPath", 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                           static_cast<DWORD>(strlen(value) + 1));
            RegCloseKey(key);
        };
        if (c.installPath) writeInstallPath(c.installPath);
        HWND window = OpenPrepared(kInkLowText);
        ASSERT_NE(nullptr, window) << c.label;
        ASSERT_TRUE(WaitUntil([&] { return ControlEnabled(window, IDC_SUPPORT_BTN); }, 2000)) << c.label;
        if (c.installPathLater) writeInstallPath(c.installPathLater);
        const size_t ticks = Count(Trace(), "Status Timer\n");

        Press(window, IDC_SUPPORT_BTN);
        if (c.expected) {
            ASSERT_TRUE(WaitUntil([&] { return !Lines(m_ink).empty(); }, 3000)) << c.label;
            EXPECT_EQ(std::vector<std::string>{c.expected}, Lines(m_ink)) << c.label;
        }
        // Polling comes back at once (100 ms), not after the minute of "Timer".
        EXPECT_TRUE(WaitUntil([&] { return Count(Trace(), "Status Timer\n") > ticks; }, 2000)) << c.label;
        if (!c.expected) {
            EXPECT_TRUE(Lines(m_ink).empty()) << c.label;
        }
        EXPECT_FALSE(m_thread->IsDone()) << c.label;
        End(window);
    }
}

TEST_F(CommandTest, ServiceCallShowsTheTextStoredForThePrinter) {
    const std::string longText(300, 'x');
    const struct {
        const char* text;  // nullptr: no value
        bool shown;
        const char* label;
    } cases[] = {
        {"Service call E-10: contact your dealer.", true, "a text"},
        {"", false, "an empty text"},
        {nullptr, false, "no value"},
        {longText.c_str(), false, "longer than 260 bytes"},
    };
    const char key[] = "software\\VESKA\\PRW3\\PRWData";
    for (const auto& c : cases) {
        HWND window = Open(StatusLine(kReadyReply), kReadyText);
        ASSERT_NE(nullptr, window) << c.label;
        HKEY data = nullptr;
        ASSERT_EQ(ERROR_SUCCESS,
                  RegCreateKeyExA(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &data, nullptr));
        if (c.text)
            RegSetValueExA(data, kPrinter, 0, REG_SZ, reinterpret_cast<const BYTE*>(c.text),
                           static_cast<DWORD>(strlen(c.text) + 1));
        else
            RegDeleteValueA(data, kPrinter);

        PostMessageA(window, WM_COMMAND, IDC_SERVICE_CALL, 0);
        MESSAGE_BOX box = {};
        const bool found = CloseMessageBox(m_thread->ThreadId(), c.shown ? 5000 : 700, &box);
        EXPECT_EQ(c.shown, found) << c.label;
        if (found && c.shown) {
            EXPECT_EQ(c.text, box.text);
            EXPECT_EQ("Service Call Error!", box.caption);
            EXPECT_EQ(window, box.owner);
        }
        RegDeleteValueA(data, kPrinter);
        RegCloseKey(data);
        EXPECT_FALSE(m_thread->IsDone()) << c.label;
        PostMessageA(window, WM_CLOSE, 0, 0);
        EXPECT_TRUE(m_thread->Join(5000)) << c.label;
    }
}
