// The progress band: the job's texts, settings, bar and pause state as the view
// shows them in the status window's template, and the paper names it asks
// from a printer driver.
#include "tests/window/views/ViewFixture.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "resources/DetailIds.h"
#include "resources/StatusTextIds.h"
#include "tests/support/MessageCounter.h"
#include "foundation/dialog/DialogConstants.h"
#include "tests/controls/ControlTestSupport.h"
#include "window/views/PaperNames.h"
#include "window/views/ProgressView.h"

namespace {

// The format text with its integer conversions replaced by the values, in
// order: what the view must show for a resource text of plain conversions.
std::string Filled(std::string format, std::vector<unsigned> values) {
    std::string out;
    size_t next = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            out += format[i];
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        size_t end = format.find_first_of("diu", i);
        if (end == std::string::npos || next >= values.size()) return "<bad format " + format + ">";
        out += std::to_string(values[next++]);
        i = end;
    }
    return out;
}

}  // namespace

class ProgressViewTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_EQ(1, m_view.Init(Dialog(), Module(), "", ""));
        m_view.SetShown(1);
        m_view.SetActive(1);
    }
    void TearDown() override {
        m_view.Release();
        ViewTest::TearDown();
    }

    void Show(const PROGRESS_INFO& info) {
        CCurrentJob job = CurrentJob(info);
        ASSERT_EQ(1, m_view.SetViewStatus(nullptr, &job));
        PumpMessages();
    }

    // The settings text for a media string and a paper name.
    std::string Settings(UINT mediaId, const std::string& paper) const {
        return String(IDS_MEDIA_TYPE) + " : " + String(mediaId) + "\r\n" + String(IDS_PAPER_SIZE) + " : " + paper +
               "\r\n";
    }

    // The control's pixels as the screen shows them. Other window tests may
    // stand over the dialog: it is raised, and the copy taken only while every
    // corner and the middle of the control are the dialog's own.
    ::testing::AssertionResult Capture(HWND control, CClientPixels* out) const {
        for (int attempt = 0; attempt < 20; ++attempt) {
            SetWindowPos(Dialog(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            PaintNow(control);
            if (Uncovered(control)) {
                CClientPixels pixels(control);
                if (Uncovered(control)) {
                    *out = pixels;
                    return ::testing::AssertionSuccess();
                }
            }
            PumpFor(50);
        }
        return ::testing::AssertionFailure() << "control " << GetDlgCtrlID(control) << " stays covered";
    }
    bool Uncovered(HWND control) const {
        RECT rc;
        if (!GetWindowRect(control, &rc)) return false;
        const POINT points[] = {{rc.left, rc.top},
                                {rc.right - 1, rc.top},
                                {rc.left, rc.bottom - 1},
                                {rc.right - 1, rc.bottom - 1},
                                {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2}};
        for (const POINT& point : points)
            if (GetAncestor(WindowFromPoint(point), GA_ROOT) != Dialog()) return false;
        return true;
    }

    // Pixels of the bar's colour in the middle row of the bar; -1 when it
    // cannot be seen.
    int BarPixels() const {
        CClientPixels pixels(nullptr);
        if (!Capture(Item(IDC_PROGRESS_BAR), &pixels)) return -1;
        int count = 0;
        for (int x = 0; x < pixels.Width(); ++x)
            if (pixels.At(x, pixels.Height() / 2) == GetSysColor(COLOR_ACTIVECAPTION)) ++count;
        return count;
    }
    int BarWidth() const {
        RECT client;
        GetClientRect(Item(IDC_PROGRESS_BAR), &client);
        return client.right;
    }

    CProgressView m_view;
};

TEST_F(ProgressViewTest, BandRunsFromItsMarkerToTheWindowBottomAndMovesItsControls) {
    RECT window;
    GetWindowRect(Dialog(), &window);
    const int frame = GetSystemMetrics(SM_CYDLGFRAME);
    int width = 0, height = 0;
    m_view.GetViewSize(&width, &height);
    const int top = m_view.GetViewY();
    EXPECT_EQ(window.bottom - window.top - frame - top, height);
    EXPECT_EQ(window.right - window.left - 2 * frame, width);
    EXPECT_FALSE(Visible(IDC_MARK_PROGRESS));

    const int ids[] = {IDC_PROGRESS_DOCUMENT, IDC_PROGRESS_PAGES,   IDC_PROGRESS_TIME,
                       IDC_PROGRESS_LABEL,    IDC_PROGRESS_PICTURE, IDC_PROGRESS_BAR,
                       IDC_PROGRESS_SETTINGS, IDC_PRNSTOP_BTN,      IDC_PRNPAUSE_BTN};
    std::vector<int> tops;
    for (int id : ids) tops.push_back(WindowTop(id));
    m_view.SetViewPos(m_view.GetViewX(), top - 50);
    for (size_t i = 0; i < tops.size(); ++i) EXPECT_EQ(tops[i] - 50, WindowTop(ids[i])) << "control " << ids[i];
}

TEST_F(ProgressViewTest, RemainingTimeInMinutesFromAMinuteOnElseInSeconds) {
    const struct {
        DWORD bTimeValid;
        DWORD dwTime;
        UINT stringId;  // 0: empty
        unsigned value;
    } kCases[] = {
        // valid  time        string                minutes or seconds
        {1, 59, IDS_PROGRESS_SECONDS, 59},
        {1, 61, IDS_PROGRESS_MINUTES, 1},
        {1, 60, IDS_PROGRESS_MINUTES, 1},
        {1, 0, IDS_PROGRESS_SECONDS, 0},
        {1, 3599, IDS_PROGRESS_MINUTES, 59},
        {1, 0xFFFFFFFF, IDS_PROGRESS_MINUTES, 71582788},  // unsigned division
        {0, 120, 0, 0},
    };
    for (const auto& c : kCases) {
        PROGRESS_INFO info = Job(1, "doc");
        info.bTimeValid = c.bTimeValid;
        info.dwTime = c.dwTime;
        Show(info);
        const std::string expected = c.stringId ? Filled(String(c.stringId), {c.value}) : "";
        EXPECT_EQ(expected, Text(IDC_PROGRESS_TIME)) << "time " << c.dwTime << " valid " << c.bTimeValid;
    }
}

TEST_F(ProgressViewTest, PageCountersAndDocumentName) {
    PROGRESS_INFO info = Job(1, "Report.doc");
    info.dwPageInfo[0] = 3;
    info.dwPageInfo[1] = 12;
    Show(info);
    EXPECT_EQ(Filled(String(IDS_PROGRESS_PAGES), {3, 12}), Text(IDC_PROGRESS_PAGES));
    EXPECT_EQ("Report.doc", Text(IDC_PROGRESS_DOCUMENT));

    // A name that fills the whole field, without a NUL, and is wider than the
    // label: cut with "...", and nothing read past the field.
    std::memset(info.szDocument, 'W', sizeof(info.szDocument));
    Show(info);
    const std::string shown = Text(IDC_PROGRESS_DOCUMENT);
    ASSERT_GE(shown.size(), 3u);
    EXPECT_LE(shown.size(), sizeof(info.szDocument));
    EXPECT_EQ("...", shown.substr(shown.size() - 3));
    EXPECT_EQ(std::string(shown.size() - 3, 'W'), shown.substr(0, shown.size() - 3));
}

TEST_F(ProgressViewTest, MediaNameOfTheSecondSettingsCode) {
    const struct {
        WORD code;
        UINT stringId;
    } kCases[] = {
        // code  string
        {1, 1562},   {2, 1567},   {257, 1563}, {258, 1565}, {259, 1566}, {260, 1564}, {261, 1568},    {262, 1569},
        {264, 1571}, {266, 1573}, {267, 1574}, {268, 1575}, {271, 1578}, {272, 1581}, {283, 1582},    {285, 1583},
        {263, 1561}, {0, 1561},   {3, 1561},   {256, 1561}, {265, 1561}, {286, 1561}, {0xFFFF, 1561},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(static_cast<int>(c.stringId), MediaNameId(c.code)) << "code " << c.code;
        PROGRESS_INFO info = Job(1, "doc");
        info.wPrintSettings[1] = c.code;
        Show(info);
        // No printer names: the paper is unknown.
        EXPECT_EQ(Settings(c.stringId, String(IDS_PAPER_SIZE_UNKNOWN)), Text(IDC_PROGRESS_SETTINGS))
            << "code " << c.code;
    }
}

TEST_F(ProgressViewTest, SettingsTextIsSetOnlyWhenTheCodesAndTheTextChange) {
    HWND edit = Item(IDC_PROGRESS_SETTINGS);
    CMessageCounter setText(edit, WM_SETTEXT);

    PROGRESS_INFO info = Job(1, "doc");
    info.wPrintSettings[1] = 257;
    info.wPrintSettings[2] = 9;
    Show(info);
    EXPECT_EQ(1, setText.Count());
    EXPECT_EQ(Settings(IDS_MEDIA_INKJET, String(IDS_PAPER_SIZE_UNKNOWN)), Text(IDC_PROGRESS_SETTINGS));

    // The same codes: nothing is built or set, even over a text changed since.
    SetWindowTextA(edit, "changed");
    setText.Reset();
    Show(info);
    EXPECT_EQ(0, setText.Count());
    EXPECT_EQ("changed", Text(IDC_PROGRESS_SETTINGS));

    // Other codes whose text is the one shown: not set again.
    info.wPrintSettings[0] = 4;
    Show(info);
    EXPECT_EQ(1, setText.Count()) << "the text differed from the control's";
    setText.Reset();
    info.wPrintSettings[2] = 11;  // also unknown: the same text
    Show(info);
    EXPECT_EQ(0, setText.Count());
    info.wPrintSettings[1] = 1;
    Show(info);
    EXPECT_EQ(1, setText.Count());
    EXPECT_EQ(Settings(IDS_MEDIA_PLAIN, String(IDS_PAPER_SIZE_UNKNOWN)), Text(IDC_PROGRESS_SETTINGS));
}

TEST_F(ProgressViewTest, BarShowsThePositionInItsRange) {
    const int width = BarWidth();
    ASSERT_GT(width, 10);
    const auto filled = [width](long long position, long long maximum) {
        return position <= 0 ? 0 : static_cast<int>(position * (width - 1) / maximum) + 1;
    };
    const struct {
        DWORD dwProgress;
        DWORD dwProgressMax;
        int expected;
    } kCases[] = {
        // position    maximum      bar pixels
        {30, 120, filled(30, 120)},
        {50, 0, 0},  // no maximum: 0 to 100 at 0
        {100, 100, width},
        {0, 100, 0},
        {20, 10, width},  // past the end: full
        {0x40000000, 0x80000000, filled(0x20000000, 0x40000000)},
        {0x80000000, 0xFFFFFFFF, filled(0x40000000, 0x7FFFFFFF)},
    };
    for (const auto& c : kCases) {
        PROGRESS_INFO info = Job(1, "doc");
        info.dwProgress = c.dwProgress;
        info.dwProgressMax = c.dwProgressMax;
        Show(info);
        EXPECT_EQ(c.expected, BarPixels()) << c.dwProgress << " of " << c.dwProgressMax;
    }
    // The rest of the bar is white.
    PROGRESS_INFO info = Job(1, "doc");
    info.dwProgress = 1;
    info.dwProgressMax = 4;
    Show(info);
    CClientPixels pixels(nullptr);
    ASSERT_TRUE(Capture(Item(IDC_PROGRESS_BAR), &pixels));
    EXPECT_EQ(0xFFFFFFu, pixels.At(pixels.Width() - 1, pixels.Height() / 2) & 0xFFFFFF);
}

// The bar's name (its window text, which a screen reader reads) gives the
// progress in whole percent; the drawing stays as above.
TEST_F(ProgressViewTest, BarIsNamedByItsProgressInPercent) {
    const struct {
        DWORD dwProgress;
        DWORD dwProgressMax;
        const char* name;
    } kCases[] = {
        {45, 100, "Progress: 45 %"},
        {30, 120, "Progress: 25 %"},
        {50, 0, "Progress: 0 %"},
        {20, 10, "Progress: 100 %"},
        {0x80000000, 0xFFFFFFFF, "Progress: 50 %"},
    };
    for (const auto& c : kCases) {
        PROGRESS_INFO info = Job(1, "doc");
        info.dwProgress = c.dwProgress;
        info.dwProgressMax = c.dwProgressMax;
        Show(info);
        char text[64] = "";
        GetWindowTextA(Item(IDC_PROGRESS_BAR), text, sizeof text);
        EXPECT_STREQ(c.name, text) << c.dwProgress << " of " << c.dwProgressMax;
    }
}

TEST_F(ProgressViewTest, ThePictureAnimatesOnlyWhileTheBandIsShown) {
    HWND picture = Item(IDC_PROGRESS_PICTURE);
    // KillTimer answers whether the picture's timer ran (and ends it).
    m_view.SetShown(0);
    EXPECT_FALSE(KillTimer(picture, kControlTimerId)) << "hidden band";
    m_view.SetShown(1);
    EXPECT_TRUE(KillTimer(picture, kControlTimerId)) << "shown again";
}

// A view bound to the template but not yet shown, as every band starts.
using ProgressViewStartTest = ViewTest;

TEST_F(ProgressViewStartTest, ABandThatWasNeverShownRunsNoTimer) {
    CProgressView view;
    ASSERT_EQ(1, view.Init(Dialog(), Module(), "", ""));
    HWND picture = Item(IDC_PROGRESS_PICTURE);
    EXPECT_FALSE(KillTimer(picture, kControlTimerId)) << "before the first show";
    view.SetShown(1);
    EXPECT_TRUE(KillTimer(picture, kControlTimerId)) << "shown";
    view.Release();
}

TEST_F(ProgressViewTest, APausedJobTurnsThePauseButtonIntoResumeAndShowsThePausedSign) {
    HWND picture = Item(IDC_PROGRESS_PICTURE);
    // The sign's middle, between its two bars, is blue.
    const auto signShown = [this, picture]() {
        // It blinks: watch a little longer than one period.
        for (int i = 0; i < 8; ++i) {
            CClientPixels pixels(nullptr);
            EXPECT_TRUE(Capture(picture, &pixels));
            const COLORREF c = pixels.At(48, 16);
            if (GetBValue(c) > 140 && GetRValue(c) < 110 && GetGValue(c) < 180) return true;
            PumpFor(90);
        }
        return false;
    };
    PROGRESS_INFO info = Job(1, "doc");
    Show(info);
    EXPECT_EQ(String(IDS_BUTTON_PAUSE), Text(IDC_PRNPAUSE_BTN));
    EXPECT_FALSE(signShown());

    info.dwJobStatus = 0x10;
    Show(info);
    EXPECT_EQ(String(IDS_BUTTON_RESUME), Text(IDC_PRNPAUSE_BTN));
    EXPECT_TRUE(signShown());

    info.dwJobStatus = 0x01;
    Show(info);
    EXPECT_EQ(String(IDS_BUTTON_PAUSE), Text(IDC_PRNPAUSE_BTN));
    EXPECT_FALSE(signShown());
}

TEST_F(ProgressViewTest, ACaptionChangeEnablesPauseOnlyBesideAnEnabledStop) {
    PROGRESS_INFO info = Job(1, "doc");
    Show(info);

    // Stop enabled, pause disabled (a command was sent): the caption's change brings pause back.
    EnableWindow(Item(IDC_PRNPAUSE_BTN), FALSE);
    info.dwJobStatus = 0x10;
    Show(info);
    EXPECT_TRUE(Enabled(IDC_PRNPAUSE_BTN));

    // No change of caption: pause stays as it is.
    EnableWindow(Item(IDC_PRNPAUSE_BTN), FALSE);
    Show(info);
    EXPECT_FALSE(Enabled(IDC_PRNPAUSE_BTN));

    // Stop disabled too: pause stays disabled.
    EnableWindow(Item(IDC_PRNSTOP_BTN), FALSE);
    info.dwJobStatus = 0;
    Show(info);
    EXPECT_EQ(String(IDS_BUTTON_PAUSE), Text(IDC_PRNPAUSE_BTN));
    EXPECT_FALSE(Enabled(IDC_PRNPAUSE_BTN));

    // An inactive view enables nothing.
    m_view.SetActive(0);
    EnableWindow(Item(IDC_PRNSTOP_BTN), TRUE);
    info.dwJobStatus = 0x10;
    Show(info);
    EXPECT_FALSE(Enabled(IDC_PRNPAUSE_BTN));
}

TEST_F(ProgressViewTest, ANewJobEnablesStopAndPauseFromTheSecondUpdateOn) {
    const auto disableButtons = [this]() {
        EnableWindow(Item(IDC_PRNSTOP_BTN), FALSE);
        EnableWindow(Item(IDC_PRNPAUSE_BTN), FALSE);
    };
    // The first update remembers its job: nothing is enabled.
    disableButtons();
    Show(Job(5, "first"));
    EXPECT_FALSE(Enabled(IDC_PRNSTOP_BTN));
    EXPECT_FALSE(Enabled(IDC_PRNPAUSE_BTN));

    // The same job again: still nothing.
    Show(Job(5, "first"));
    EXPECT_FALSE(Enabled(IDC_PRNSTOP_BTN));
    EXPECT_FALSE(Enabled(IDC_PRNPAUSE_BTN));

    // Another job: both come back.
    Show(Job(6, "second"));
    EXPECT_TRUE(Enabled(IDC_PRNSTOP_BTN));
    EXPECT_TRUE(Enabled(IDC_PRNPAUSE_BTN));

    // A job ending (ID 0) is a change too.
    disableButtons();
    Show(Job(0, ""));
    EXPECT_TRUE(Enabled(IDC_PRNSTOP_BTN));
    EXPECT_TRUE(Enabled(IDC_PRNPAUSE_BTN));

    // Not while the view is inactive.
    m_view.SetActive(0);
    Show(Job(7, "third"));
    EXPECT_FALSE(Enabled(IDC_PRNSTOP_BTN));
    EXPECT_FALSE(Enabled(IDC_PRNPAUSE_BTN));
    EXPECT_EQ(7u, m_view.GetShownJob().dwJobId);
}

TEST_F(ProgressViewTest, NoJobShowsAnEmptyRecord) {
    // Texts of an earlier job first, so that the empty record must replace them.
    PROGRESS_INFO info = Job(3, "earlier");
    info.dwPageInfo[0] = 2;
    info.dwPageInfo[1] = 5;
    info.bTimeValid = 1;
    info.dwTime = 30;
    info.dwProgress = 50;
    info.dwProgressMax = 100;
    info.dwJobStatus = 0x10;
    info.wPrintSettings[1] = 1;
    Show(info);

    ASSERT_EQ(1, m_view.SetViewStatus(nullptr, nullptr));
    PumpMessages();
    EXPECT_EQ("", Text(IDC_PROGRESS_DOCUMENT));
    EXPECT_EQ(Filled(String(IDS_PROGRESS_PAGES), {0, 0}), Text(IDC_PROGRESS_PAGES));
    EXPECT_EQ("", Text(IDC_PROGRESS_TIME));
    EXPECT_EQ(0, BarPixels());
    EXPECT_EQ(String(IDS_BUTTON_PAUSE), Text(IDC_PRNPAUSE_BTN));
    EXPECT_EQ(Settings(IDS_MEDIA_OTHER, String(IDS_PAPER_SIZE_UNKNOWN)), Text(IDC_PROGRESS_SETTINGS));
    const PROGRESS_INFO& shown = m_view.GetShownJob();
    EXPECT_EQ(0u, shown.dwJobId);
    EXPECT_EQ(0u, shown.dwJobStatus);
}

TEST_F(ProgressViewTest, EveryControlFollowsTheShownAndActiveFlags) {
    const int ids[] = {IDC_PROGRESS_DOCUMENT, IDC_PROGRESS_PAGES,   IDC_PROGRESS_TIME,
                       IDC_PROGRESS_LABEL,    IDC_PROGRESS_PICTURE, IDC_PROGRESS_BAR,
                       IDC_PROGRESS_SETTINGS, IDC_PRNSTOP_BTN,      IDC_PRNPAUSE_BTN};
    EXPECT_EQ(1, m_view.SetShown(0));
    EXPECT_EQ(1, m_view.SetActive(0));
    for (int id : ids) {
        EXPECT_FALSE(Visible(id)) << id;
        EXPECT_FALSE(Enabled(id)) << id;
    }
    EXPECT_EQ(0, m_view.GetControlState(IDC_PRNSTOP_BTN));
    // A state word is written only as far as the view is active and shown.
    m_view.SetControlState(IDC_PRNPAUSE_BTN, CONTROL_ENABLED | CONTROL_VISIBLE);
    EXPECT_EQ(0, m_view.GetControlState(IDC_PRNPAUSE_BTN));

    m_view.SetShown(1);
    m_view.SetActive(1);
    for (int id : ids) {
        EXPECT_TRUE(Visible(id)) << id;
        EXPECT_TRUE(Enabled(id)) << id;
    }
    EXPECT_EQ(CONTROL_ENABLED | CONTROL_VISIBLE, m_view.GetControlState(IDC_PRNSTOP_BTN));
    m_view.SetControlState(IDC_PRNPAUSE_BTN, CONTROL_VISIBLE);
    EXPECT_EQ(CONTROL_VISIBLE, m_view.GetControlState(IDC_PRNPAUSE_BTN));
    EXPECT_FALSE(Enabled(IDC_PRNPAUSE_BTN));
    // Only the two buttons have a state word here.
    EXPECT_EQ(0, m_view.GetControlState(IDC_PROGRESS_BAR));
}

// ---------------------------------------------------------------- resource formats

// ---------------------------------------------------------------- paper names

namespace {

const char kPaperPort[] = "FILE:";
const char kDriverDir[] = "C:\\windows\\system32\\spool\\drivers\\w32x86\\3";
const char kPrintersKey[] = "System\\CurrentControlSet\\Control\\Print\\Printers";
const char kDriversKey[] =
    "System\\CurrentControlSet\\Control\\Print\\Environments\\Windows NT x86\\Drivers\\Version-3";

const char kPpdHead[] =
    "*PPD-Adobe: \"4.3\"\r\n"
    "*FormatVersion: \"4.3\"\r\n"
    "*LanguageVersion: English\r\n"
    "*ModelName: \"PwProgressView\"\r\n"
    "*NickName: \"PwProgressView\"\r\n"
    "*LanguageLevel: \"2\"\r\n"
    "*ColorDevice: True\r\n"
    "*DefaultResolution: 300dpi\r\n"
    "*DefaultFont: Courier\r\n"
    "*Font Courier: Standard \"(002.004S)\" Standard ROM\r\n"
    "*OpenUI *InputSlot: PickOne\r\n"
    "*DefaultInputSlot: Upper\r\n"
    "*InputSlot Upper/Upper Tray: \"<</MediaPosition 0>>setpagedevice\"\r\n"
    "*InputSlot Lower/Lower Tray: \"<</MediaPosition 1>>setpagedevice\"\r\n"
    "*CloseUI: *InputSlot\r\n"
    "*OpenUI *PageSize: PickOne\r\n"
    "*DefaultPageSize: A4\r\n";

// One *PageSize with its dimension and area lines.
std::string PageSize(const std::string& name, const std::string& title, int width, int height) {
    const std::string size = std::to_string(width) + " " + std::to_string(height);
    return "*PageSize " + name + "/" + title + ": \"<</PageSize[" + size + "]>>setpagedevice\"\r\n" +
           "*PaperDimension " + name + ": \"" + size + "\"\r\n" + "*ImageableArea " + name + ": \"10 10 " +
           std::to_string(width - 10) + " " + std::to_string(height - 10) + "\"\r\n";
}

// Two sources and three papers: A4 (code 9), Letter (1) and one of the
// printer's own, which the driver numbers from 256. With `extraPapers` more
// papers of its own after them.
std::string Ppd(int extraPapers) {
    std::string text = kPpdHead;
    text += PageSize("A4", "A4 Sheet", 595, 842);
    text += PageSize("Letter", "US Letter", 612, 792);
    text += PageSize("PwCard", "Test Card", 283, 420);
    for (int i = 0; i < extraPapers; ++i)
        text += PageSize("PwExtra" + std::to_string(i), "Extra " + std::to_string(i), 200 + i, 300 + i);
    text += "*CloseUI: *PageSize\r\n";
    return text;
}

// A printer of the spooler whose driver (Wine's PostScript driver) reads a PPD
// of the test's own; all of it is taken away again at the end. Each test has
// its own names: tests may run side by side in one prefix.
class CPpdPrinter {
public:
    CPpdPrinter(const std::string& name, const std::string& ppd)
        : m_printer(name + " Printer"), m_driver(name + " Driver"), m_ppdName(name + ".ppd"),
          m_ppdPath(std::string(kDriverDir) + "\\" + m_ppdName) {
        CreateDirectoryA("C:\\windows\\system32\\spool", nullptr);
        CreateDirectoryA("C:\\windows\\system32\\spool\\drivers", nullptr);
        CreateDirectoryA("C:\\windows\\system32\\spool\\drivers\\w32x86", nullptr);
        CreateDirectoryA(kDriverDir, nullptr);
        FILE* file = std::fopen(m_ppdPath.c_str(), "wb");
        m_ok = file != nullptr;
        if (file) {
            m_ok = std::fwrite(ppd.data(), 1, ppd.size(), file) == ppd.size();
            std::fclose(file);
        }
        const std::string driver = DriverKey();
        m_ok = m_ok && WriteRegistryString(HKEY_LOCAL_MACHINE, driver, "Driver", "wineps.drv") &&
               WriteRegistryString(HKEY_LOCAL_MACHINE, driver, "Configuration File", "wineps.drv") &&
               WriteRegistryString(HKEY_LOCAL_MACHINE, driver, "Data File", m_ppdName) &&
               WriteRegistryDword(HKEY_LOCAL_MACHINE, driver, "Version", 3);
        // OpenPrinterA needs Port, Print Processor and Datatype.
        const std::string printer = PrinterKey();
        m_ok = m_ok && WriteRegistryString(HKEY_LOCAL_MACHINE, printer, "Name", m_printer) &&
               WriteRegistryString(HKEY_LOCAL_MACHINE, printer, "Port", kPaperPort) &&
               WriteRegistryString(HKEY_LOCAL_MACHINE, printer, "Print Processor", "winprint") &&
               WriteRegistryString(HKEY_LOCAL_MACHINE, printer, "Datatype", "RAW") &&
               WriteRegistryString(HKEY_LOCAL_MACHINE, printer, "Printer Driver", m_driver);
    }
    ~CPpdPrinter() {
        DeleteRegistryTree(HKEY_LOCAL_MACHINE, PrinterKey());
        DeleteRegistryTree(HKEY_LOCAL_MACHINE, DriverKey());
        DeleteFileA(m_ppdPath.c_str());
    }
    CPpdPrinter(const CPpdPrinter&) = delete;
    CPpdPrinter& operator=(const CPpdPrinter&) = delete;

    bool Installed() const { return m_ok; }
    const char* Name() const { return m_printer.c_str(); }
    // Whether any of the printer of that name is still there.
    static bool AnyLeft(const std::string& name) {
        return RegistryKeyExists(HKEY_LOCAL_MACHINE, std::string(kPrintersKey) + "\\" + name + " Printer") ||
               RegistryKeyExists(HKEY_LOCAL_MACHINE, std::string(kDriversKey) + "\\" + name + " Driver") ||
               GetFileAttributesA((std::string(kDriverDir) + "\\" + name + ".ppd").c_str()) != INVALID_FILE_ATTRIBUTES;
    }

private:
    std::string PrinterKey() const { return std::string(kPrintersKey) + "\\" + m_printer; }
    std::string DriverKey() const { return std::string(kDriversKey) + "\\" + m_driver; }
    std::string m_printer;
    std::string m_driver;
    std::string m_ppdName;
    std::string m_ppdPath;
    bool m_ok = false;
};

}  // namespace

TEST(PaperNamesTest, ThePaperCodeResolvesToTheNameTheDriverGivesIt) {
    const char kName[] = "PwProgressView Names";
    {
        CPpdPrinter printer(kName, Ppd(0));
        ASSERT_TRUE(printer.Installed());
        const struct {
            WORD code;
            const char* name;  // null: not listed
        } kCases[] = {
            // code  name
            {9, "A4 Sheet"}, {1, "US Letter"}, {256, "Test Card"}, {5, nullptr}, {0, nullptr}, {257, nullptr},
        };
        for (const auto& c : kCases) {
            CRefString name;
            const int found = FindPaperName(printer.Name(), kPaperPort, c.code, &name);
            EXPECT_EQ(c.name ? 1 : 0, found) << "code " << c.code;
            if (c.name) {
                EXPECT_STREQ(c.name, name.c_str()) << "code " << c.code;
            }
        }
        CRefString name;
        EXPECT_EQ(0, FindPaperName("PwProgressView Missing", kPaperPort, 9, &name));
        EXPECT_EQ(0, FindPaperName("", kPaperPort, 9, &name));
        EXPECT_EQ(0, FindPaperName(nullptr, nullptr, 9, &name));
        EXPECT_EQ(1, FindPaperName(printer.Name(), nullptr, 9, &name)) << "no port";
    }
    // The printer's driver and PPD go with it.
    EXPECT_FALSE(CPpdPrinter::AnyLeft(kName));
}

TEST(PaperNamesTest, ADriverListingMorePapersThanTheBoundIsNotRead) {
    // 3 + 1030 papers: above the 1024 names of 64 characters the lookup reads.
    CPpdPrinter printer("PwProgressView Many", Ppd(1030));
    ASSERT_TRUE(printer.Installed());
    ASSERT_EQ(1033, DeviceCapabilitiesA(printer.Name(), kPaperPort, DC_PAPERS, nullptr, nullptr));
    CRefString name;
    EXPECT_EQ(0, FindPaperName(printer.Name(), kPaperPort, 9, &name));
}

class ProgressViewPaperTest : public ProgressViewTest {};

TEST_F(ProgressViewPaperTest, TheSettingsShowThePaperNameOfTheDriverOrUnknown) {
    CPpdPrinter printer("PwProgressView Settings", Ppd(0));
    ASSERT_TRUE(printer.Installed());
    m_view.SetPrinterNames(printer.Name(), kPaperPort);
    PROGRESS_INFO info = Job(1, "doc");
    info.wPrintSettings[1] = 260;
    info.wPrintSettings[2] = 9;
    Show(info);
    EXPECT_EQ(Settings(IDS_MEDIA_PHOTO, "A4 Sheet"), Text(IDC_PROGRESS_SETTINGS));
    info.wPrintSettings[2] = 256;
    Show(info);
    EXPECT_EQ(Settings(IDS_MEDIA_PHOTO, "Test Card"), Text(IDC_PROGRESS_SETTINGS));
    info.wPrintSettings[2] = 5;
    Show(info);
    EXPECT_EQ(Settings(IDS_MEDIA_PHOTO, String(IDS_PAPER_SIZE_UNKNOWN)), Text(IDC_PROGRESS_SETTINGS));
}
