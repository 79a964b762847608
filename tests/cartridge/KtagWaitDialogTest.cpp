// The cartridge chip check with real windows over the simulated printer: what
// it sends, what the user sees and chooses, and what it ends with.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "cartridge/KtagWaitDialog.h"
#include "foundation/Trace.h"
#include "resources/CartridgeIds.h"
#include "resources/ResourceIds.h"
#include "tests/cartridge/KtagFixture.h"

namespace {

typedef std::vector<std::string> Commands;

// The dialog's default button, drawn as such.
bool IsDefaultButton(HWND dialog, int id) {
    const LRESULT defId = SendMessageA(dialog, DM_GETDEFID, 0, 0);
    return HIWORD(defId) == DC_HASDEFID && LOWORD(defId) == id &&
           (GetWindowLongA(GetDlgItem(dialog, id), GWL_STYLE) & BS_DEFPUSHBUTTON) != 0;
}

// What the user saw of the result dialog.
struct SEEN {
    bool bWait = false;    // the wait was shown with its text
    bool bResult = false;  // the result dialog was shown
    std::string strCaption;
    std::string strFirstPage;
    std::string strSecondPage;
    bool bFirstPageButtons = false;   // accept and next shown, decline hidden, second text hidden
    bool bSecondPageButtons = false;  // decline shown, accept and next hidden, first text hidden
};

// How the user answers the result dialog.
enum ANSWER {
    ANSWER_NONE,          // the dialog must not come up
    ANSWER_ACCEPT,        // first page: print anyway
    ANSWER_DECLINE,       // second page: pause the job
    ANSWER_CLOSE_SECOND,  // second page: the close box
    ANSWER_CLOSE_FIRST,   // first page: the close box
};

class KtagWaitDialogTest : public KtagTest {
protected:
    // Runs the check on this thread; the user answers the result dialog as told.
    int RunCheck(ANSWER answer, SEEN* seen, const char* printer = kKtagPrinter) {
        int page = 0;
        CKtagDriver driver([&] {
            KTAG_WINDOWS w = FindKtagWindows();
            if (w.hWait && !seen->bWait) seen->bWait = ControlText(w.hWait, IDC_KTAG_SECOND_TEXT) != "";
            if (!w.hResult) return false;
            seen->bResult = true;
            if (page == 0) {
                seen->strCaption = WindowTextOf(w.hResult);
                seen->strFirstPage = ControlText(w.hResult, IDC_KTAG_FIRST_TEXT);
                seen->bFirstPageButtons =
                    OwnVisible(w.hResult, IDC_KTAG_ACCEPT_BTN) && OwnVisible(w.hResult, IDC_KTAG_NEXT_BTN) &&
                    !OwnVisible(w.hResult, IDC_KTAG_DECLINE_BTN) && OwnVisible(w.hResult, IDC_KTAG_FIRST_TEXT) &&
                    !OwnVisible(w.hResult, IDC_KTAG_SECOND_TEXT);
                page = 1;
                switch (answer) {
                case ANSWER_ACCEPT: Click(w.hResult, IDC_KTAG_ACCEPT_BTN); return true;
                case ANSWER_CLOSE_FIRST: PostMessageA(w.hResult, WM_CLOSE, 0, 0); return true;
                default: Click(w.hResult, IDC_KTAG_NEXT_BTN); return false;
                }
            }
            if (!OwnVisible(w.hResult, IDC_KTAG_DECLINE_BTN)) return false;
            seen->strSecondPage = ControlText(w.hResult, IDC_KTAG_SECOND_TEXT);
            seen->bSecondPageButtons =
                !OwnVisible(w.hResult, IDC_KTAG_ACCEPT_BTN) && !OwnVisible(w.hResult, IDC_KTAG_NEXT_BTN) &&
                !OwnVisible(w.hResult, IDC_KTAG_FIRST_TEXT) && OwnVisible(w.hResult, IDC_KTAG_SECOND_TEXT) &&
                IsDefaultButton(w.hResult, IDC_KTAG_DECLINE_BTN) &&
                // The focus shows only while the dialog is active: with tests
                // running side by side, another process's window may be.
                (GetForegroundWindow() != w.hResult || GetFocus() == GetDlgItem(w.hResult, IDC_KTAG_DECLINE_BTN));
            if (answer == ANSWER_CLOSE_SECOND)
                PostMessageA(w.hResult, WM_CLOSE, 0, 0);
            else
                Click(w.hResult, IDC_KTAG_DECLINE_BTN);
            return true;
        });
        CKtagWaitDialog check;
        const int result = check.Start(printer, SetupFile().c_str());
        EXPECT_FALSE(driver.TimedOut()) << "the check did not end";
        m_nState = check.GetState();
        std::memcpy(m_cartridges, check.GetCartridges(), sizeof m_cartridges);
        return result;
    }

    static std::string WindowTextOf(HWND window) {
        char text[512] = {0};
        GetWindowTextA(window, text, sizeof text);
        return text;
    }

    int m_nState = -1;
    KTAG_INFO m_cartridges[2];
};

TEST_F(KtagWaitDialogTest, PassingPairSendsTheChipCheckAndGoesOn) {
    // At once, and later than the sender waits (the replies then come as
    // WM_ZBAPI_READ, to "ii" and to "ex").
    for (const char* delay : {"CartridgeDelay = 0\n", "CartridgeDelay = 700\n"}) {
        SCOPED_TRACE(delay);
        WritePrinter(std::string(kPassingPair) + delay);
        SEEN seen;
        EXPECT_EQ(KTAG_CHECK_GO_ON, RunCheck(ANSWER_NONE, &seen));
        EXPECT_FALSE(seen.bResult) << "no result dialog for cartridges that pass";
        EXPECT_EQ(Commands({"ii", "ex"}), SentCommands());
        EXPECT_EQ(KTAG_STATE_DECODED, m_nState);
        EXPECT_EQ(10, m_cartridges[0].wIC1);
        EXPECT_EQ(20, m_cartridges[1].wIC1);
    }
}

TEST_F(KtagWaitDialogTest, FailingCartridgesShowWhichOneAndTheUserDecides) {
    const struct {
        const char* label;
        const char* cartridges;
        int code;  // the texts shown: IDS_KTAG_FIRST + code, IDS_KTAG_SECOND + code
    } kFailures[] = {
        {"black IC2 is not the LangID", kFailingBlack, 1},
        {"black log of another make",
         "Cartridge = IC1:10, IC2:3, IK2:5, LOG:VESK black\nCartridge = IC1:20, IC2:3, IK2:6, LOG:VESKA\n", 1},
        {"black IK2 of another entry",
         "Cartridge = IC1:10, IC2:3, IK2:6, LOG:VESKA\nCartridge = IC1:20, IC2:3, IK2:6, LOG:VESKA\n", 1},
        {"color IC1 unknown",
         "Cartridge = IC1:10, IC2:3, IK2:5, LOG:VESKA\nCartridge = IC1:21, IC2:3, IK2:6, LOG:VESKA\n", 2},
        {"both of another make", "Cartridge = IC1:10, IC2:3, IK2:5, LOG:x\nCartridge = IC1:20, IC2:3, IK2:6, LOG:y\n",
         0},
    };
    const struct {
        ANSWER answer;
        int result;
        Commands sent;
    } kAnswers[] = {
        {ANSWER_ACCEPT, KTAG_CHECK_GO_ON, {"ii", "ex"}},
        {ANSWER_DECLINE, KTAG_CHECK_DECLINED, {"ii"}},
        {ANSWER_CLOSE_SECOND, KTAG_CHECK_DECLINED, {"ii"}},
        {ANSWER_CLOSE_FIRST, KTAG_CHECK_DECLINED, {"ii"}},
    };
    for (const auto& f : kFailures) {
        for (const auto& a : kAnswers) {
            SCOPED_TRACE(std::string(f.label) + ", answer " + std::to_string(a.answer));
            WritePrinter(f.cartridges);
            SEEN seen;
            EXPECT_EQ(a.result, RunCheck(a.answer, &seen));
            ASSERT_TRUE(seen.bResult);
            EXPECT_EQ(String(IDS_CAPTION), seen.strCaption);
            EXPECT_EQ(String(IDS_KTAG_FIRST + f.code), seen.strFirstPage);
            EXPECT_TRUE(seen.bFirstPageButtons);
            if (a.answer == ANSWER_DECLINE || a.answer == ANSWER_CLOSE_SECOND) {
                EXPECT_EQ(String(IDS_KTAG_SECOND + f.code), seen.strSecondPage);
                EXPECT_TRUE(seen.bSecondPageButtons);
            }
            EXPECT_EQ(a.sent, SentCommands());
        }
    }
}

TEST_F(KtagWaitDialogTest, PrinterThatNeverAnswersWaitsUntilTheUserClosesTheWait) {
    WritePrinter(std::string(kPassingPair) + "Reply = ii, none\n");
    DWORD shownAt = 0;
    bool waited = false;
    CKtagDriver driver([&] {
        KTAG_WINDOWS w = FindKtagWindows();
        if (!w.hWait) return false;
        if (!shownAt) shownAt = GetTickCount();
        // Well past the sender's own wait: the check is still there.
        if (GetTickCount() - shownAt < 1500) return false;
        waited = OwnVisible(w.hWait, IDC_KTAG_SECOND_TEXT) && !ControlText(w.hWait, IDC_KTAG_SECOND_TEXT).empty();
        PostMessageA(w.hWait, WM_CLOSE, 0, 0);
        return true;
    });
    CKtagWaitDialog check;
    EXPECT_EQ(KTAG_CHECK_GO_ON, check.Start(kKtagPrinter, SetupFile().c_str()));
    EXPECT_FALSE(driver.TimedOut());
    EXPECT_TRUE(waited) << "the wait showed its text until it was closed";
    EXPECT_EQ(KTAG_STATE_AWAITING, check.GetState());
    EXPECT_EQ(Commands({"ii"}), SentCommands());
}

// The status window's own end (its WM_QUIT) can come while the check runs: the
// check then decides nothing, sends nothing more and leaves the quit, with its
// code, to the loop it belongs to.
TEST_F(KtagWaitDialogTest, QuitOfAnOuterLoopEndsTheCheckUndecided) {
    const struct {
        const char* label;
        const char* lines;
        bool result;  // the quit comes while the result dialog is up, else during the wait
    } kCases[] = {
        {"while the result dialog is up", kFailingBlack, true},
        {"while the printer is awaited", "Cartridge = LOG:VESKA\nReply = ii, none\n", false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.label);
        WritePrinter(c.lines);
        CKtagDriver driver([&] {
            KTAG_WINDOWS w = FindKtagWindows();
            if (!(c.result ? w.hResult : w.hWait)) return false;
            PostQuitMessage(7);
            return true;
        });
        CKtagWaitDialog check;
        EXPECT_EQ(KTAG_CHECK_GO_ON, check.Start(kKtagPrinter, SetupFile().c_str()));
        EXPECT_TRUE(driver.Done());
        EXPECT_FALSE(driver.TimedOut());
        int code = 0;
        EXPECT_TRUE(TakeQuit(&code)) << "the quit is left for the loop it belongs to";
        EXPECT_EQ(7, code);
        EXPECT_EQ(Commands({"ii"}), SentCommands()) << "no chip check sent";
        EXPECT_FALSE(FindKtagWindows().hWait || FindKtagWindows().hResult) << "no window left";
    }
}

TEST_F(KtagWaitDialogTest, PrintersThatCannotBeAskedLetThePrintingGoOn) {
    const struct {
        const char* label;
        const char* printer;
        const char* lines;
    } kCases[] = {
        {"no local printer name", "", kFailingBlack},
        {"a printer the library does not know", "PX-OTHER", kFailingBlack},
        {"on the network", kKtagPrinter, "Channel = 0x10000005, 0x8003\n"},
        {"no command attribute", kKtagPrinter, "Channel = 0x10000005, 0x0001\n"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.label);
        const std::string world = "[World]\nReceiveWait = 300\n";
        if (std::strncmp(c.lines, "Channel", 7) == 0)
            ASSERT_TRUE(m_scenario.Write(world + "[Printer]\nName = " + kKtagPrinter + "\n" + c.lines + kFailingBlack));
        else
            WritePrinter(c.lines);
        SEEN seen;
        EXPECT_EQ(KTAG_CHECK_GO_ON, RunCheck(ANSWER_NONE, &seen, c.printer));
        EXPECT_FALSE(seen.bWait || seen.bResult) << "nothing is shown";
        EXPECT_EQ(Commands(), SentCommands());
    }
}

TEST_F(KtagWaitDialogTest, HostileRepliesAreDecodedWithinTheirBytes) {
    const std::string longLog(3000, 'v');
    const struct {
        const char* label;
        std::string reply;  // the "ii" reply, scenario escapes
        int answer;         // ANSWER_NONE: the pair passes; else the result dialog's code + 1
        const char* log0;   // what the first record keeps of its vendor text
    } kCases[] = {
        {"not a cartridge reply", "@BDC ST\\r\\nST:04;\\f", 1, ""},
        {"cut inside the fixed part", "@BDC PS\\r\\nII:0", 1, ""},
        {"binary bytes", "\\xFF\\x00\\x0C\\xFE@BDC PS\\r\\nII:00;", 1, ""},
        {"vendor text without its semicolon", "@BDC PS\\r\\nII:02;IC1:000A;IC2:0003;IK2:05;LOG:VESKA", 1, ""},
        {"vendor text of 3000 bytes", "@BDC PS\\r\\nII:02;IC1:000A;LOG:VESKA" + longLog + ";\\f", 1, nullptr},
        {"zero byte inside the vendor text",
         "@BDC PS\\r\\nII:02;IC1:000A;IC2:0003;IK2:05;LOG:VESKA\\0junk;IC1:0014;IC2:0003;IK2:06;LOG:VESKA;", 0,
         "VESKA"},
        {"a good pair, then garbage without end",
         "@BDC PS\\r\\nII:02;IC1:000A;IC2:0003;IK2:05;LOG:VESKA;IC1:0014;IC2:0003;IK2:06;LOG:VESKA;IC1:zz;LOG:", 0,
         "VESKA"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.label);
        WritePrinter("Reply = ii, 0, " + c.reply + "\nReply = ex, 0, ex:01:\n");
        SEEN seen;
        const int result = RunCheck(c.answer ? ANSWER_DECLINE : ANSWER_NONE, &seen);
        if (c.answer) {
            EXPECT_EQ(KTAG_CHECK_DECLINED, result);
            EXPECT_EQ(String(IDS_KTAG_FIRST + c.answer - 1), seen.strFirstPage);
            EXPECT_EQ(Commands({"ii"}), SentCommands());
        } else {
            EXPECT_EQ(KTAG_CHECK_GO_ON, result);
            EXPECT_FALSE(seen.bResult);
            EXPECT_EQ(Commands({"ii", "ex"}), SentCommands());
        }
        const std::string kept = m_cartridges[0].strLog;
        if (c.log0) {
            EXPECT_EQ(c.log0, kept);
        } else {
            EXPECT_EQ(static_cast<size_t>(kKtagLogSize - 1), kept.size()) << "the vendor text is kept bounded";
            EXPECT_EQ(0u, kept.find("VESKAvvv"));
        }
    }
}

TEST_F(KtagWaitDialogTest, TracesTheEntriesTheResultsAndTheReplies) {
    const std::string trace = m_dir.Path("trace.log");
    const std::string oldPath = GetTraceFilePath();
    SetTraceFilePath(trace.c_str());
    SetTraceSwitch(1);
    WriteSetupFile(std::string(kKtagSection) + "BLACK01=11,,7,8\r\n");
    WritePrinter(std::string(kFailingBlack) + "CartridgeDelay = 700\n");
    SEEN seen;
    const int result = RunCheck(ANSWER_ACCEPT, &seen);
    SetTraceSwitch(0);
    SetTraceFilePath(oldPath.c_str());
    EXPECT_EQ(KTAG_CHECK_GO_ON, result);

    // The log is a text file: its line ends are "\r\n", and a reply's own
    // "\r\n" becomes "\r\r\n". Compared without the carriage returns.
    std::string log = ReadWholeFile(trace);
    log.erase(std::remove(log.begin(), log.end(), '\r'), log.end());
    // In this order, each in its scope.
    const char* const kLines[] = {
        "CKtagWaitDialog::OnInitDialog()",
        "CKtagWaitDialog::OnZBAPIRead()",
        "Buffer : @BDC PS\nII:02;IC1:000A;IC2:0063;IK2:05;LOG:VESKA black ink;",
        "CKtagWaitDialog::CheckKTAG()",
        "CKtagWaitDialog::GetInfoFileKTAGData()",
        "KeyName : BLACK00\n",
        "IC1 : 10\n",
        "IC2 : 99\n",
        "IK2 : 5\n",
        "KeyName : BLACK01\n",
        "IC1 : 11\n",
        "IC2 : \n",
        "IK2 : 7,8\n",
        "KeyName : BLACK02\n",
        "KeyName : COLOR00\n",
        "IC1 : 20\n",
        "KeyName : COLOR01\n",
        "  *** Black ink : Error ***\n",
        "  *** Color ink : Ok    ***\n",
        "CKtagWaitDialog::OnZBAPIRead()",
        "Buffer : (null)\n",
    };
    size_t at = 0;
    for (const char* line : kLines) {
        const size_t found = log.find(line, at);
        ASSERT_NE(std::string::npos, found) << "missing after offset " << at << ": " << line << "\nlog:\n" << log;
        at = found + std::strlen(line);
    }
}

}  // namespace
