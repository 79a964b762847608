// The status window's support links: the support target that the printer's
// software registers, the support page button (386) with its question and
// failure boxes, and the tips' help button (320). The support targets here are
// copies of a small recorder program, so that ShellExecuteA really starts
// them; WinHelpA is replaced by a recorder (a missing help file makes Wine's
// help viewer wait for the user).
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "foundation/Handle.h"
#include "foundation/RegistryKey.h"
#include "foundation/Thread.h"
#include "resources/DetailIds.h"
#include "resources/StatusTextIds.h"
#include "tests/support/Registry.h"
#include "tests/support/TempFolder.h"
#include "tests/window/DetailWindowTest.h"
#include "window/SupportLinks.h"
#include "window/views/TipsView.h"

namespace {

// The doubled backslashes keep the reply's control characters as escapes in the scenario text, so
// that the reply stays on one line; only the last "\n" is a real line end.
const char kReadyLine[] = "Status = @BDC ST\\r\\nST:04;\\f\n";

// The suffix is joined straight to the driver name, so it has to bring its own leading space, as "
// PSolver" does.
std::string VendorKey(const char* suffix) { return std::string("software\\VESKA\\") + kDriver + suffix; }
std::string DriverKey() { return std::string("software\\VESKA\\PRW3\\Driver\\") + kDriver; }

struct HELP_CALL {
    HWND hOwner;
    std::string strFile;
    UINT nCommand;
    ULONG_PTR dwData;
};

CCriticalSection g_helpLock;  // the window's thread records, the test reads
std::vector<HELP_CALL> g_helpCalls;

BOOL WINAPI RecordWinHelp(HWND owner, LPCSTR file, UINT command, ULONG_PTR data) {
    CLock lock(g_helpLock);
    g_helpCalls.push_back({owner, file ? file : "<none>", command, data});
    return TRUE;
}

// Hands out a copy made under the lock, so a test can go through the calls while the window's
// thread adds another.
std::vector<HELP_CALL> HelpCalls() {
    CLock lock(g_helpLock);
    return g_helpCalls;
}

// A message box of this process, as it was shown.
struct SEEN_BOX {
    std::string strCaption;
    std::string strText;
    bool bYesNo;  // it offers Yes and No (else it has OK only)

    // EXPECT_EQ on two vectors of boxes needs this comparison, and the stream operator below lets
    // a failed one print readable boxes instead of raw bytes.
    bool operator==(const SEEN_BOX& other) const {
        return strCaption == other.strCaption && strText == other.strText && bYesNo == other.bYesNo;
    }
};

std::ostream& operator<<(std::ostream& out, const SEEN_BOX& box) {
    return out << "{\"" << box.strCaption << "\", \"" << box.strText << "\", " << (box.bYesNo ? "Yes/No" : "OK") << "}";
}

// EnumWindows callback that adds to the vector behind param. The class "#32770" is common to all
// standard dialogs, so the text control 0xFFFF is what tells a message box from another dialog.
// The process check keeps boxes of other programs from being answered. Returning TRUE lets the
// enumeration go on to the next window.
BOOL CALLBACK CollectBoxes(HWND hwnd, LPARAM param) {
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    char name[16] = "";
    GetClassNameA(hwnd, name, sizeof(name));
    if (pid == GetCurrentProcessId() && std::string(name) == "#32770" && GetDlgItem(hwnd, 0xFFFF) &&
        IsWindowVisible(hwnd))
        reinterpret_cast<std::vector<HWND>*>(param)->push_back(hwnd);
    return TRUE;
}

// Answers every message box of this process: a Yes/No question with the given
// answer, any other box with OK; keeps what each box showed.
class CBoxAnswerer {
public:
    explicit CBoxAnswerer(int answer) : m_answer(answer) {
        // The thread is started in the constructor's body, when the members declared after
        // m_thread are already built; Loop() uses them at once.
        m_thread.Start([this] { Loop(); });
    }
    ~CBoxAnswerer() {
        // The flag has to be set before the join, as Loop() ends only when it sees it. The join
        // comes before the members are destroyed, because the loop still works with the lock and
        // both vectors.
        m_stop = true;
        m_thread.Join(5000);
    }
    std::vector<SEEN_BOX> Boxes() const {
        CLock lock(m_lock);
        return m_boxes;
    }

private:
    // Looks for boxes about every 30 ms. A box that is still open on the next pass gets its answer
    // again, but its handle in m_seen keeps it from being recorded twice, so Boxes() has one entry
    // for it, in the order of appearance.
    void Loop() {
        while (!m_stop) {
            std::vector<HWND> boxes;
            EnumWindows(CollectBoxes, reinterpret_cast<LPARAM>(&boxes));
            for (HWND box : boxes) {
                const bool yesNo = GetDlgItem(box, IDYES) && GetDlgItem(box, IDNO);
                {
                    // The lock covers the check and both insertions together and is released
                    // before the answer is posted.
                    CLock lock(m_lock);
                    bool seen = false;
                    for (HWND h : m_seen) seen = seen || h == box;
                    if (!seen) {
                        m_seen.push_back(box);
                        m_boxes.push_back({WindowText(box), ControlText(box, 0xFFFF), yesNo});
                    }
                }
                // Sends what a click on the button would send. It is posted, so this thread does
                // not wait for the box to handle it.
                PostMessageA(box, WM_COMMAND, yesNo ? m_answer : IDOK, 0);
            }
            Sleep(30);
        }
    }

    const int m_answer;
    CThread m_thread;
    std::atomic<bool> m_stop{false};
    mutable CCriticalSection m_lock;
    std::vector<HWND> m_seen;
    std::vector<SEEN_BOX> m_boxes;
};

class SupportTest : public DetailWindowTest {
protected:
    // The registry entries and the global call list outlive a single test, so both are emptied
    // here before the first window can look at them.
    void SetUp() override {
        DetailWindowTest::SetUp();
        ClearLinks();
        {
            CLock lock(g_helpLock);
            g_helpCalls.clear();
        }
        SetWinHelpFunction(RecordWinHelp);
    }
    void TearDown() override {
        SetWinHelpFunction(nullptr);
        ClearLinks();
        // Only a key that the test itself made is removed; a ".htm" that was there before stays.
        if (m_createdHtm) RegDeleteKeyA(HKEY_CLASSES_ROOT, ".htm");
        DetailWindowTest::TearDown();
    }

    static void ClearLinks() {
        DeleteRegistryTree(HKEY_LOCAL_MACHINE, VendorKey(" PSolver"));
        DeleteRegistryTree(HKEY_LOCAL_MACHINE, VendorKey(" TS_URL"));
    }
    static void RegisterSolver(const char* subkey, const std::string& file) {
        // A failed ASSERT leaves only this helper, not the test that called it; the failure is
        // still reported.
        ASSERT_TRUE(WriteRegistryString(HKEY_LOCAL_MACHINE, VendorKey(" PSolver") + "\\" + subkey, "KeyFile", file));
    }
    static void RegisterUrl(const char* subkey, const std::string& url) {
        ASSERT_TRUE(WriteRegistryString(HKEY_LOCAL_MACHINE, VendorKey(" TS_URL") + "\\" + subkey, "TSupportURL", url));
    }
    // HKEY_CLASSES_ROOT ".htm" made for the test when the prefix has none.
    void EnsureHtm() {
        HKEY key = nullptr;
        DWORD disposition = 0;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CLASSES_ROOT, ".htm", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                                 &key, &disposition));
        RegCloseKey(key);
        // The flag is only ever raised here. A second call finds the key already there and gets
        // another disposition, which must not make TearDown forget that the test created it.
        m_createdHtm = m_createdHtm || disposition == REG_CREATED_NEW_KEY;
    }
    // A copy of the recorder program under the name given; it logs each start.
    std::string Recorder(const char* name) const {
        // The recorder names its log after its own path, so each copy has a separate log and a
        // test can tell which of two programs ran.
        const std::string path = m_dir.Path(name);
        EXPECT_TRUE(CopyFileA("pwshellrecorder.exe", path.c_str(), FALSE)) << GetLastError();
        return path;
    }
    static bool Started(const std::string& program) { return FileExists(program + ".log"); }

    CTempDir m_dir;
    bool m_createdHtm = false;
};

}  // namespace

// Within one kind of link, a non-empty value under "E" is taken first and untested. Otherwise the
// remaining subkeys are walked: a problem solver must name an existing file, a URL need not. The
// URLs count only when no solver is usable, so {"A", missing} gives way to the URL while {"E",
// missing} does not.
TEST_F(SupportTest, LookupPrefersTheProblemSolverAndTestsFilesOutsideSubkeyE) {
    const std::string present = m_dir.Path("solver.exe"), missing = m_dir.Path("missing.exe");
    ASSERT_TRUE(WriteWholeFile(present, "x"));
    // problem solver entries (subkey, KeyFile), URL entries (subkey, TSupportURL)
    struct ENTRY {
        const char* subkey;
        std::string value;
    };
    const struct {
        std::vector<ENTRY> solvers;
        std::vector<ENTRY> urls;
        std::string target;
        int kind;
        const char* label;
    } cases[] = {
        {{}, {}, "", SUPPORT_LINK_NONE, "nothing registered"},
        {{{"E", missing}}, {}, missing, SUPPORT_LINK_PROBLEM_SOLVER, "E names a missing file: used as it stands"},
        {{{"A", missing}}, {}, "", SUPPORT_LINK_NONE, "another subkey naming a missing file: skipped"},
        {{{"A", missing}, {"B", present}}, {}, present, SUPPORT_LINK_PROBLEM_SOLVER, "the first file that exists"},
        {{{"E", ""}, {"F", present}}, {}, present, SUPPORT_LINK_PROBLEM_SOLVER, "an empty E: the walk"},
        {{{"E", missing}}, {{"E", "http://e.example/"}}, missing, SUPPORT_LINK_PROBLEM_SOLVER, "both: the solver"},
        {{{"A", missing}}, {{"E", "http://e.example/"}}, "http://e.example/", SUPPORT_LINK_URL, "no usable solver"},
        {{}, {{"X", "http://x.example/"}}, "http://x.example/", SUPPORT_LINK_URL, "a URL outside E: no file test"},
        {{}, {{"E", ""}, {"Q", "http://q.example/"}}, "http://q.example/", SUPPORT_LINK_URL, "an empty E: the walk"},
    };
    for (const auto& c : cases) {
        ClearLinks();
        for (const ENTRY& e : c.solvers) RegisterSolver(e.subkey, e.value);
        for (const ENTRY& e : c.urls) RegisterUrl(e.subkey, e.value);
        const SUPPORT_LINK link = FindSupportLink(kDriver);
        EXPECT_EQ(c.target, link.strTarget.c_str()) << c.label;
        EXPECT_EQ(c.kind, link.nKind) << c.label;
    }
    // A solver key of another driver is not this printer's.
    ClearLinks();
    // The key differs only in the driver name. ClearLinks() does not cover it, so it is deleted by
    // hand below.
    ASSERT_TRUE(
        WriteRegistryString(HKEY_LOCAL_MACHINE, "software\\VESKA\\Other Driver PSolver\\E", "KeyFile", present));
    EXPECT_EQ(SUPPORT_LINK_NONE, FindSupportLink(kDriver).nKind);
    DeleteRegistryTree(HKEY_LOCAL_MACHINE, "software\\VESKA\\Other Driver PSolver");
}

TEST_F(SupportTest, TipHelpOpensOnePointInTheInstallPathAtTheTipsContext) {
    SetUpPrinter(std::string(kReadyLine) + "LanguageValue = ONEPOINT=V_ONEPT.HLP\n");
    const std::string setup = SetupFile(), driverKey = DriverKey();
    // 3 + 250 = 253 characters; with the backslash and the 11 of "V_ONEPT.HLP" the path would have
    // 265. The buffer holds 259 and the terminator, so the expected path ends in "\V_ONE".
    const std::string longDirectory = "C:\\" + std::string(250, 'd');
    // InstallPath ("<none>": the value is missing), expected help file
    const struct {
        std::string installPath;
        std::string file;
        const char* label;
    } paths[] = {
        {"C:\\Prw\\Help", "C:\\Prw\\Help\\V_ONEPT.HLP", "install path and a backslash"},
        {"", "V_ONEPT.HLP", "an empty install path: the bare name"},
        {"<none>", "V_ONEPT.HLP", "no install path"},
        {longDirectory, (longDirectory + "\\V_ONEPT.HLP").substr(0, MAX_PATH - 1), "cut to fit MAX_PATH"},
    };
    for (const auto& p : paths) {
        CRegistryKey key(HKEY_LOCAL_MACHINE, driverKey.c_str(), TRUE);
        ASSERT_TRUE(key.IsOpen());
        // The value of the row before is still in the registry, so "no install path" needs a real
        // deletion; an empty string is a case of its own.
        if (p.installPath == "<none>")
            key.DeleteValue("InstallPath");
        else
            ASSERT_TRUE(key.WriteString("InstallPath", p.installPath.c_str()));
        char path[MAX_PATH];
        ASSERT_EQ(1, GetTipHelpPath(setup.c_str(), driverKey.c_str(), path)) << p.label;
        EXPECT_EQ(p.file, path) << p.label;
    }

    // The tip's topic string as the tips view reads it, through to WinHelp.
    ASSERT_TRUE(WriteRegistryString(HKEY_LOCAL_MACHINE, driverKey, "InstallPath", "C:\\Prw"));
    // "0x1A" is 1 * 16 + 10 = 26, in either letter case. A bad hex digit makes the whole topic 0,
    // not 1, and context 0 still opens the help; only a negative one is refused.
    const struct {
        const char* topic;
        int context;  // -1: no help opened
    } topics[] = {
        {"0x1A", 26}, {"0X1a", 26}, {"0x1G", 0}, {"42", 42}, {"-5", -1},
    };
    for (const auto& t : topics) {
        // The recorded calls add up over the rows, so each row is measured against the count
        // before it.
        const size_t before = HelpCalls().size();
        const int result = OpenTipHelp(CTipsView::ParseTipTopic(t.topic), setup.c_str(), driverKey.c_str());
        const std::vector<HELP_CALL> calls = HelpCalls();
        if (t.context < 0) {
            EXPECT_EQ(0, result) << t.topic;
            EXPECT_EQ(before, calls.size()) << t.topic << ": a negative context opens nothing";
            continue;
        }
        EXPECT_EQ(1, result) << t.topic;
        ASSERT_EQ(before + 1, calls.size()) << t.topic;
        EXPECT_EQ(GetDesktopWindow(), calls.back().hOwner);
        EXPECT_EQ("C:\\Prw\\V_ONEPT.HLP", calls.back().strFile);
        EXPECT_EQ(static_cast<UINT>(HELP_CONTEXT), calls.back().nCommand);
        EXPECT_EQ(static_cast<ULONG_PTR>(t.context), calls.back().dwData) << t.topic;
    }

    // Without "ONEPOINT" nothing opens.
    SetUpPrinter(kReadyLine);
    const size_t before = HelpCalls().size();
    char path[MAX_PATH];
    EXPECT_EQ(0, GetTipHelpPath(setup.c_str(), driverKey.c_str(), path));
    // 26 opened the help above, so the refusal here comes from the missing "ONEPOINT" alone.
    EXPECT_EQ(0, OpenTipHelp(26, setup.c_str(), driverKey.c_str()));
    EXPECT_EQ(before, HelpCalls().size());
}

TEST_F(SupportTest, TipHelpButtonOpensTheShownTipsTopic) {
    CTempDir install;
    std::string directory = install.Path();
    // The trailing backslash is dropped because the help path gets one of its own between
    // directory and file name.
    directory.pop_back();
    Prepare(std::string(kReadyLine) + "LanguageValue = ONEPOINT=V_ONEPT.HLP\nInstallPath = " + directory + "\n");
    HWND window = Run(REQUEST_DETAIL).WaitForVisibleWindow(5000);
    ASSERT_NE(nullptr, window);
    DWORD index = 0;
    // The window shows one of several tips; its index in the registry tells the test which topic
    // to expect.
    ASSERT_TRUE(ReadTargetDword("TipIndex", &index));
    PostMessageA(window, WM_COMMAND, IDC_TIP_HELP_BTN, 0);
    EXPECT_TRUE(WaitUntil([] { return !HelpCalls().empty(); }, 3000));
    Close(window);
    const std::vector<HELP_CALL> calls = HelpCalls();
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ(GetDesktopWindow(), calls[0].hOwner);
    EXPECT_EQ(install.Path("V_ONEPT.HLP"), calls[0].strFile);
    EXPECT_EQ(static_cast<UINT>(HELP_CONTEXT), calls[0].nCommand);
    const DWORD topic = CTipsView::ParseTipTopic(ResourceString(IDS_TIP_TOPIC_FIRST + index).c_str());
    // Without this check a topic that cannot be parsed would give 0 on both sides, and the
    // comparison below would prove nothing.
    EXPECT_NE(0u, topic) << "tip " << index << " has a topic";
    EXPECT_EQ(static_cast<ULONG_PTR>(topic), calls[0].dwData) << "the topic of tip " << index;
}

TEST_F(SupportTest, SupportButtonIsShownForATargetAndEnabledWhenHtmlCanBeOpened) {
    const std::string solver = m_dir.Path("solver.exe");
    // Read before EnsureHtm() can create the key, so it tells whether the prefix had one of its
    // own. Such a key is not deleted for the "no HTML" row; that row is reported as a failure
    // instead of being passed over.
    const bool htmBefore = RegistryKeyExists(HKEY_CLASSES_ROOT, ".htm");
    const struct {
        bool target;
        bool html;
        const char* label;
    } cases[] = {
        {true, true, "a target, HTML available"},
        {true, false, "a target, no HTML"},
        {false, true, "no target"},
    };
    for (const auto& c : cases) {
        if (!c.html && htmBefore) {
            ADD_FAILURE() << c.label << ": the prefix has .htm of its own; case not run";
            continue;
        }
        Prepare(kReadyLine);
        ClearLinks();
        // The file solver.exe is never created in this test: under "E" the name is enough to make
        // a target.
        if (c.target) RegisterSolver("E", solver);
        if (c.html) {
            EnsureHtm();
        } else if (m_createdHtm) {
            // The first row created ".htm", so the second has to take it away again; lowering the
            // flag keeps TearDown from deleting it once more.
            RegDeleteKeyA(HKEY_CLASSES_ROOT, ".htm");
            m_createdHtm = false;
        }
        HWND window = Run(REQUEST_DETAIL).WaitForVisibleWindow(5000);
        ASSERT_NE(nullptr, window) << c.label;
        EXPECT_EQ(c.target ? SUPPORT_LINK_PROBLEM_SOLVER : SUPPORT_LINK_NONE, m_detail->GetSupportKind()) << c.label;
        EXPECT_EQ(c.target, ControlVisible(window, IDC_SUPPORT_PAGE_BTN)) << c.label;
        if (c.target) {
            EXPECT_EQ(c.html, ControlEnabled(window, IDC_SUPPORT_PAGE_BTN)) << c.label;
        }
        Close(window);
    }
}

TEST_F(SupportTest, SupportPageOpensTheTargetAskingFirstForAWebPage) {
    // Both are copies of the recorder, so the "web page" is really a local program path, and its
    // log shows whether it was opened.
    const std::string solver = Recorder("solver.exe"), page = Recorder("page.exe");
    const std::string missing = m_dir.Path("missing.exe");
    const SEEN_BOX question = {ResourceString(IDS_SUPPORT_ASK_CAPTION), ResourceString(IDS_SUPPORT_ASK), true};
    const std::string failed = ResourceString(IDS_OPERATION_FAILED);
    const std::string failedCaption = ResourceString(IDS_SUPPORT_FAILED_CAPTION);
    ASSERT_FALSE(failed.empty());
    const struct {
        std::string solverE;  // empty: none registered
        std::string urlE;
        int answer;
        std::string started;  // the program that runs, or empty
        std::vector<SEEN_BOX> boxes;
        const char* label;
    } cases[] = {
        {solver, "", IDYES, solver, {}, "a problem solver opens without a question"},
        {solver, page, IDYES, solver, {}, "both registered: the problem solver, no question"},
        {"", page, IDNO, "", {question}, "a web page, the user says No: nothing opens"},
        {"", page, IDYES, page, {question}, "a web page, the user says Yes: it opens"},
        {missing, "", IDYES, "", {{failedCaption, failed + " 3", false}}, "a problem solver that fails: 3"},
        {"", missing, IDYES, "", {question, {failedCaption, failed + " 4", false}}, "a web page that fails: 4"},
    };
    for (const auto& c : cases) {
        Prepare(kReadyLine);
        ClearLinks();
        // A log left by an earlier row would count as a start in this one: the first row leaves
        // solver.exe.log, and the rows with only a page expect none.
        DeleteFileA((solver + ".log").c_str());
        DeleteFileA((page + ".log").c_str());
        if (!c.solverE.empty()) RegisterSolver("E", c.solverE);
        if (!c.urlE.empty()) RegisterUrl("E", c.urlE);
        HWND window = Run(REQUEST_DETAIL).WaitForVisibleWindow(5000);
        ASSERT_NE(nullptr, window) << c.label;
        // Created before the button is pressed, so that a question or failure box is answered as
        // soon as it appears and does not hold up the window.
        CBoxAnswerer answerer(c.answer);
        PostMessageA(window, WM_COMMAND, IDC_SUPPORT_PAGE_BTN, 0);
        if (!c.started.empty()) {
            EXPECT_TRUE(WaitUntil([&] { return Started(c.started); }, 5000)) << c.label;
        } else {
            // The result is not checked here, since the comparison of the boxes below gives the
            // verdict. A row without a started program has to wait out a fixed time as well,
            // because nothing signals that a program did not start.
            WaitUntil([&] { return answerer.Boxes().size() >= c.boxes.size(); }, 5000);
            Sleep(1000);  // time for a program to start that should not
        }
        Close(window);
        // Compares the whole list, so a box too many or in the wrong order fails too, as does a
        // question in a row that expects none.
        EXPECT_EQ(c.boxes, answerer.Boxes()) << c.label;
        // With an empty c.started both comparisons are false, so neither program may have left a
        // log.
        EXPECT_EQ(c.started == solver, Started(solver)) << c.label;
        EXPECT_EQ(c.started == page, Started(page)) << c.label;
    }
}

TEST_F(SupportTest, PrStartViewLooksUpTheSupportTargetUnderItsDriverName) {
    SetUpPrinter(kReadyLine);
    CreateTarget();
    RegisterSolver("E", m_dir.Path("solver.exe"));
    EnsureHtm();
    // This window comes from StartView and not from Run, so the test holds its thread itself and
    // has to close the window and join the thread at the end.
    std::unique_ptr<CWindowThread> thread = StartView(REQUEST_DETAIL);
    HWND window = thread->WaitForVisibleWindow(5000);
    ASSERT_NE(nullptr, window);
    EXPECT_TRUE(ControlVisible(window, IDC_SUPPORT_PAGE_BTN));
    // Enabled only because EnsureHtm() has provided ".htm"; the solver entry alone would make the
    // button visible but grey.
    EXPECT_TRUE(ControlEnabled(window, IDC_SUPPORT_PAGE_BTN));
    PostMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(thread->Join(5000));
}
