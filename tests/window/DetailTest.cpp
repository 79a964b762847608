// The status window run by a CDetail of the test's own, over the simulated
// printer: its start, layout, identification, polling and ends.
#include <gtest/gtest.h>

#include <vector>

#include "controls/ControlClasses.h"
#include "foundation/AppContext.h"
#include "foundation/Trace.h"
#include "prefs/WindowTable.h"
#include "sim/SimWorld.h"
#include "tests/support/TempFolder.h"
#include "tests/progress/RequestBlockBuilder.h"
#include "tests/window/DetailWindowTest.h"
#include "tests/window/WindowFixture.h"
#include "resources/ResourceIds.h"
#include "window/Detail.h"

namespace {

// Runs a CDetail against a scripted printer and checks what shows from outside: controls and
// texts, system menu, window position, registry values, logged messages and the code that
// StartView returns. Apart from the first test, which calls StartView on its own thread, the tests
// keep one order: scenario and target first, then registry values, then Run, and at the end Close
// or Join. The registry values have to be there before Run, since the window may read them as soon
// as its thread starts. The CDetail outlives its thread until the next Run, so its getters can be
// read after the window has ended.
const UINT kReady = 3004, kPrinting = 3002, kPaperOut = 3012, kWrongModel = 3025, kNoStatus = 2002;

// The line carries its own newline, so callers can put other scenario lines before or after it by
// plain concatenation.
std::string StatusLine(const char* reply) { return std::string("Status = ") + reply + "\n"; }

class DetailTest : public DetailWindowTest {
protected:
    // The detail window, with its thread's messages logged from its start;
    // null when the log or the window did not come.
    HWND OpenLoggedDetail(std::unique_ptr<CMessageLog>* log) {
        CWindowThread& thread = Run(REQUEST_DETAIL, nullptr, false);
        log->reset(new CMessageLog(thread.ThreadId()));
        if (!(*log)->IsInstalled()) return nullptr;
        thread.Go();
        return thread.WaitForVisibleWindow(5000);
    }
};

// GetMenuState answers -1 for an item that is not in the menu; its return type is unsigned, hence
// the cast. FALSE asks GetSystemMenu for the window's current menu, where TRUE would reset it to
// the default one.
bool HasSysMenuItem(HWND window, UINT id) {
    return GetMenuState(GetSystemMenu(window, FALSE), id, MF_BYCOMMAND) != static_cast<UINT>(-1);
}

// For a missing item the result has all bits set, so masking it with MF_GRAYED gives a nonzero
// value. A test for zero therefore proves both that the item exists and that it is not grayed.
UINT SysMenuState(HWND window, UINT id) { return GetMenuState(GetSystemMenu(window, FALSE), id, MF_BYCOMMAND); }

}  // namespace

TEST_F(DetailTest, PrinterUnknownToTheSpoolerWarnsAndGivesTwo) {
    Prepare(StatusLine(kReadyReply));
    CMessageBoxCloser closer;
    CDetail detail(nullptr);
    detail.SetResourceModule(m_hResources);
    EXPECT_EQ(2, detail.StartView("No Such Printer", "No Such Printer", kProfile, SetupFile().c_str(), 0));
    EXPECT_TRUE(GetDriverKeyText().IsEmpty());
    WaitUntil([&] { return !closer.Texts().empty(); }, 2000);
    ASSERT_EQ(1u, closer.Texts().size());
    EXPECT_EQ(ResourceString(IDS_NO_DRIVER), closer.Texts()[0]);
}

TEST_F(DetailTest, DetailRequestShowsTheDetailLayoutCentred) {
    Prepare(StatusLine(kReadyReply));
    CWindowThread& thread = Run(REQUEST_DETAIL);
    HWND window = thread.WaitForVisibleWindow(5000);
    ASSERT_NE(nullptr, window);
    EXPECT_EQ("software\\VESKA\\PRW3\\Driver\\" + std::string(kDriver), GetDriverKeyText().c_str());
    EXPECT_EQ(ResourceString(IDS_CAPTION) + " : " + kPrinter, WindowText(window));
    EXPECT_TRUE(ShowsStatus(window, kReady));

    // System menu: the version item, no sizing or maximising.
    char item[64] = {0};
    GetMenuStringA(GetSystemMenu(window, FALSE), IDM_VERSION, item, sizeof(item), MF_BYCOMMAND);
    EXPECT_EQ(ResourceString(IDS_VERSION_MENU), item);
    EXPECT_FALSE(HasSysMenuItem(window, SC_SIZE));
    EXPECT_FALSE(HasSysMenuItem(window, SC_MAXIMIZE));
    EXPECT_EQ(0u, SysMenuState(window, SC_CLOSE) & MF_GRAYED) << "the plain OK button leaves the close box on";

    // Detail layout: status, ink with its information row, support; no progress, no tips.
    const struct {
        int id;
        bool visible;
        const char* name;
    } controls[] = {
        // clang-format off
        {IDC_STATUS_TEXT, true, "status text"},     {IDC_MESSAGE_TEXT, true, "message text"},
        {IDC_OK_BTN, true, "OK button"},            {IDC_BLACK_METER, true, "black ink meter"},
        {IDC_INKINFO_BTN, true, "ink information"}, {IDC_SUPPORT_PAGE_BTN, false, "support page (no target)"},
        {IDC_INK_LABEL, false, "short ink label"},  {IDC_SUB_BTN, false, "sub button (no sub ID)"},
        {IDC_PROGRESS_BAR, false, "progress bar"},  {IDC_PRNPAUSE_BTN, false, "pause button"},
        {IDC_TIP_TEXT, false, "tip"},               {IDC_MARK_INK, false, "marker"},
        {IDC_SUPPORT_BTN, false, "help (Ready offers no support)"},
        {IDC_PRNCANCEL_BTN, false, "job cancel (no job)"},
        // clang-format on
    };
    for (const auto& c : controls) EXPECT_EQ(c.visible, ControlVisible(window, c.id)) << c.name;
    EXPECT_EQ(ResourceString(IDS_BUTTON_OK), ControlText(window, IDC_OK_BTN));
    EXPECT_TRUE(ControlEnabled(window, IDC_OK_BTN));

    // The bands are stacked: the support band (its button hidden while no support
    // target is registered) below the ink information row, the window ends below
    // the support band, centred on the screen.
    RECT ink, support, client, frame;
    GetWindowRect(GetDlgItem(window, IDC_INKINFO_BTN), &ink);
    GetWindowRect(GetDlgItem(window, IDC_SUPPORT_PAGE_BTN), &support);
    GetWindowRect(window, &frame);
    GetClientRect(window, &client);
    EXPECT_GT(support.top, ink.bottom - 1);
    EXPECT_LT(support.bottom, frame.bottom);
    EXPECT_LT(frame.bottom - support.bottom, 40) << "no empty band below the support page";
    EXPECT_NEAR((GetSystemMetrics(SM_CXSCREEN) - (frame.right - frame.left)) / 2, frame.left, 1);
    EXPECT_NEAR((GetSystemMetrics(SM_CYSCREEN) - (frame.bottom - frame.top)) / 2, frame.top, 1);

    Close(window);
    // The slot in the window table is free again.
    CKernelHandle table;
    HWND existing = nullptr;
    EXPECT_EQ(WINDOW_TABLE_REGISTERED, RegisterWindow(kPrinter, kPrinter, 1, GetDesktopWindow(), &existing, table));
    UnregisterWindow(table, kPrinter, kPrinter, 1, 0);
}

// The comparison is exact in case and length: px-t and PX-T2 both count as the wrong model
// although the printer reports that it is ready. An ID without MDL: names no model to compare, and
// ends as "no status" rather than "wrong model".
TEST_F(DetailTest, ModelNameMustEqualTheProfileName) {
    const struct {
        const char* deviceId;
        UINT text;
        const char* label;
    } cases[] = {
        {"MFG:VESKA;MDL:PX-T;CLS:PRINTER;", kReady, "same model"},
        {"MFG:VESKA;MDL:px-t;CLS:PRINTER;", kWrongModel, "differs in letter case only"},
        {"MFG:VESKA;MDL:PX-T2;CLS:PRINTER;", kWrongModel, "another model"},
        {"MFG:VESKA;CLS:PRINTER;", kNoStatus, "no MDL: in the device ID"},
    };
    for (const auto& c : cases) {
        Prepare(std::string("DeviceID = ") + c.deviceId + "\n" + StatusLine(kReadyReply));
        CWindowThread& thread = Run(REQUEST_DETAIL);
        HWND window = thread.WaitForVisibleWindow(5000);
        ASSERT_NE(nullptr, window) << c.label;
        EXPECT_TRUE(ShowsStatus(window, c.text)) << c.label;
        Close(window);
    }
}

TEST_F(DetailTest, PrintingMarkerTakesTheStatusFromTheRegistry) {
    // The printer itself says "Printing"; the host left "Ready" in the registry.
    Prepare(StatusLine(kPrintingReply));
    WriteTargetBinary("Status", "@BDC ST\r\nST:04;\f");
    WriteTargetDword(nullptr, "Channel", 4);
    // ComStatus goes in as 1 together with the status; the window sets it to 2 once it has taken
    // the status, and the wait below looks for that change.
    WriteTargetDword(nullptr, "ComStatus", 1);
    // A minute is far longer than any wait in this test, so a change of status seen within 3 s
    // cannot come from the ordinary timer.
    WriteTargetDword(nullptr, "Timer", 60);
    // The marker has to exist before Run, so that the very first status already comes from the
    // registry. The handle keeps it alive until Reset.
    CKernelHandle marker(SimCreateMarker(kPrinter));
    ASSERT_TRUE(marker) << SimLastError();

    CWindowThread& thread = Run(REQUEST_DETAIL);
    HWND window = thread.WaitForVisibleWindow(5000);
    ASSERT_NE(nullptr, window);
    EXPECT_TRUE(ShowsStatus(window, kReady));
    DWORD comStatus = 0;
    EXPECT_TRUE(WaitUntil([&] { return ReadTargetDword("ComStatus", &comStatus) && comStatus == 2; }, 2000))
        << "ComStatus is " << comStatus;
    // Nothing new in the registry: the window keeps what it read, whatever the printer says.
    Sleep(1500);
    // With a wait of 0 the text must be right at this moment, after the 1.5 s in which the
    // printer's own "Printing" could have replaced it.
    EXPECT_TRUE(ShowsStatus(window, kReady, 0));

    // Once the job is gone the window asks the printer within a second, not after "Timer".
    marker.Reset();
    EXPECT_TRUE(ShowsStatus(window, kPrinting, 3000));
    Close(window);
}

TEST_F(DetailTest, PopupRequestClosesUnlessTheStatusIsNotified) {
    // The printer does not answer: the status is "no status" (21, notify item 11).
    const struct {
        bool notify;
        int result;
        const char* label;
    } cases[] = {
        {false, 2, "nothing to notify: the automatic window closes by itself"},
        {true, 1, "notified: the window stays until OK"},
    };
    for (const auto& c : cases) {
        Prepare("Step = 0, lost\n");
        // "Notify" is a subkey here and "011" the value in it, the item number 11 written with
        // three digits; the other settings pass nullptr for the subkey.
        if (c.notify) WriteTargetDword("Notify", "011", 1);
        CWindowThread& thread = Run(REQUEST_POPUP);
        // The window has to come up in both cases. Without the notification it then ends by
        // itself, so that branch joins the thread without sending anything to the window.
        HWND window = thread.WaitForVisibleWindow(5000);
        ASSERT_NE(nullptr, window) << c.label;
        if (!c.notify) {
            EXPECT_TRUE(thread.Join(5000)) << c.label;
            EXPECT_EQ(c.result, thread.Result()) << c.label;
            continue;
        }
        EXPECT_TRUE(ShowsStatus(window, kNoStatus)) << c.label;
        // That the window stays can only be shown by waiting: after one second the automatic close
        // of the first case would have ended the thread.
        Sleep(1000);
        EXPECT_FALSE(thread.IsDone()) << c.label;
        // Placed at the default popup position, which is stored for next time.
        DWORD x = 0, y = 0;
        ASSERT_TRUE(ReadTargetDword("PopupPOSX", &x) && ReadTargetDword("PopupPOSY", &y)) << c.label;
        RECT frame;
        GetWindowRect(window, &frame);
        EXPECT_EQ(static_cast<LONG>(x), frame.left);
        EXPECT_EQ(static_cast<LONG>(y), frame.top);
        // The OK command ends the window with 1, while WM_CLOSE, as sent by Close, ends it with 2;
        // the result tells the two ways out apart.
        PostMessageA(window, WM_COMMAND, IDOK, 0);
        EXPECT_TRUE(thread.Join(5000)) << c.label;
        EXPECT_EQ(c.result, thread.Result()) << c.label;
    }
}

TEST_F(DetailTest, CloseBoxFollowsTheStatusButton) {
    Prepare(StatusLine(kPaperOutReply));
    CWindowThread& thread = Run(REQUEST_DETAIL);
    HWND window = thread.WaitForVisibleWindow(5000);
    ASSERT_NE(nullptr, window);
    ASSERT_TRUE(ShowsStatus(window, kPaperOut));
    EXPECT_EQ(ResourceString(IDS_INK_CANCEL), ControlText(window, IDC_OK_BTN));
    EXPECT_NE(0u, SysMenuState(window, SC_CLOSE) & MF_GRAYED);
    PostMessageA(window, WM_CLOSE, 0, 0);
    Sleep(700);
    EXPECT_FALSE(thread.IsDone()) << "WM_CLOSE with the close box off";
    EXPECT_TRUE(IsWindowVisible(window));

    // The printer recovers; the plain OK button brings the close box back.
    RewriteScenario(PrinterScenario("Channel = 0x10000005, 0x0003\n" + StatusLine(kReadyReply)));
    EXPECT_TRUE(ShowsStatus(window, kReady));
    EXPECT_EQ(ResourceString(IDS_BUTTON_OK), ControlText(window, IDC_OK_BTN));
    Close(window);
}

// A timer of 0 in the table means that no Timer value is written. The last row differs from the
// first only in bit 0x8000 of the channel's second number, and that takes the interval from the
// default 10 to 30.
TEST_F(DetailTest, PollingIntervalComesFromTimerOrTheDefault) {
    const struct {
        const char* channel;
        DWORD timer;
        int interval;
        const char* label;
    } cases[] = {
        {"Channel = 0x00000004, 0x0007\n", 0, 10, "no Timer: the default"},
        {"Channel = 0x00000004, 0x0007\n", 25, 25, "Timer 25"},
        {"Channel = 0x00000004, 0x8007\n", 0, 30, "printer on the network: three times as long"},
    };
    for (const auto& c : cases) {
        // The first channel line of a printer wins, so the case's line goes first.
        ApplyScenario(std::string("[World]\nSetupDir = C:\\Printwatch\\Test\\\nReceiveWait = 200\n\n[Printer]\n") +
                      "Name = " + kPrinter + "\nType = 1\nDriver = " + kDriver + "\nProfile = " + kProfile +
                      "\nDeviceID = " + kDeviceId + "\n" + c.channel + "Channel = 0x10000005, 0x0003\n" +
                      StatusLine(kReadyReply));
        // These two calls complete by hand what Prepare does after setting up the printer; Prepare
        // itself is not used because the channel line must come before the fixture's own.
        CreateTarget();
        UnloadLibrary();
        if (c.timer) WriteTargetDword(nullptr, "Timer", c.timer);
        CWindowThread& thread = Run(REQUEST_DETAIL);
        HWND window = thread.WaitForVisibleWindow(5000);
        ASSERT_NE(nullptr, window) << c.label;
        EXPECT_TRUE(ShowsStatus(window, kReady)) << c.label;
        Close(window);
        // Read after Close has joined the thread, so the window no longer changes the value while
        // the test looks at it.
        EXPECT_EQ(c.interval, m_detail->GetPollingInterval()) << c.label;
    }
}

TEST_F(DetailTest, ProgressRequestReadsItsBlock) {
    // The vectors stand outside the loop because the table keeps pointers to them and CDetail is
    // given the raw data; they have to live as long as the window's thread. The address of this
    // one also marks the job case at the end of the loop.
    std::vector<unsigned char> job = JobBlock("1234", "2");
    std::vector<unsigned char> detailOnly = BuildRequestBlock({{11, "3", false}});
    const struct {
        int request;
        const std::vector<unsigned char>* block;
        std::vector<EXPECTED_MESSAGE> requests;  // what the block leads to
        bool showsDetail;                        // ends up as a visible detail window
        const char* label;
    } cases[] = {
        {REQUEST_PROGRESS,
         &job,
         {{WM_USERADDJOB, MSG_WPARAM | MSG_LPARAM, 2, 1234}},
         false,
         "a job: followed, the hidden window closes when none is listed"},
        {REQUEST_PROGRESS, &detailOnly, {{WM_USERDETAIL}}, true, "no job: the window becomes a detail window"},
        {REQUEST_PROGRESS, nullptr, {}, false, "request 3 without a block asks for nothing"},
        {REQUEST_PROGRESS_NOBLOCK, nullptr, {}, false, "request 4"},
    };
    // The option travels in wParam and the job ID in lParam: the block made from "1234" and "2" is
    // expected as a message with 2 and 1234, and the progress meter must then hold the same two
    // numbers. An empty list means that neither message may appear.
    for (const auto& c : cases) {
        Prepare(StatusLine(kReadyReply));
        // The thread is held back until Go. The log needs the thread's ID to be installed, and
        // messages from the window's creation would be missed if the thread were already running.
        CWindowThread& thread = Run(c.request, c.block ? c.block->data() : nullptr, false);
        CMessageLog log(thread.ThreadId());
        ASSERT_TRUE(log.IsInstalled());
        thread.Go();
        if (c.showsDetail) {
            HWND window = thread.WaitForVisibleWindow(5000);
            ASSERT_NE(nullptr, window) << c.label;
            EXPECT_TRUE(ShowsStatus(window, kReady)) << c.label;
            EXPECT_TRUE(ControlVisible(window, IDC_OK_BTN)) << c.label;
            Close(window);
        } else {
            // No WM_CLOSE is sent in these cases; the hidden window has to end by itself.
            EXPECT_TRUE(thread.Join(5000)) << c.label;
            EXPECT_EQ(2, thread.Result()) << c.label;
            // Looks through every logged position change instead of the final state, so a window
            // that was shown for an instant and hidden again is caught too.
            for (const LOGGED_MESSAGE& m : log.Messages(WM_WINDOWPOSCHANGED))
                EXPECT_EQ(0u, m.posFlags & SWP_SHOWWINDOW) << c.label << ": the hidden progress window was shown";
        }
        EXPECT_TRUE(MatchesSequence(log.Sequence({WM_USERADDJOB, WM_USERDETAIL}), c.requests)) << c.label;
        if (c.block == &job) {
            EXPECT_EQ(1234u, m_detail->GetProgressMeter().GetLastJobId());
            EXPECT_EQ(2u, m_detail->GetProgressMeter().GetLastOption());
        }
    }
}

TEST_F(DetailTest, InstallationErrorBoxesComeOnceWhenThePrinterCannotBeIdentified) {
    // No model in the device ID: every tick fails to identify the printer.
    Prepare("DeviceID = MFG:VESKA;CLS:PRINTER;\n" + StatusLine(kReadyReply));
    // A tick each second lets several failed identifications fit into the short sleep below.
    WriteTargetDword(nullptr, "Timer", 1);
    const char common[] = "software\\VESKA\\PRW3\\PRWCommon";
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS,
              RegCreateKeyExA(HKEY_LOCAL_MACHINE, common, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr));
    // value            set
    const struct {
        const char* name;
        DWORD value;
    } values[] = {
        {"RST_FREPLACE", 1},
        {"ERR_ZBAPIINUSE", 0},
        {"ERR_OTHERS", 1},
    };
    // The flags decide which boxes come: the two values set to 1 each ask for one, and
    // ERR_ZBAPIINUSE at 0 asks for none.
    for (const auto& v : values)
        RegSetValueExA(key, v.name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v.value), sizeof(DWORD));
    RegCloseKey(key);

    // Made before Run, so that it is already watching when the window thread raises its first box.
    CMessageBoxCloser closer;
    CWindowThread& thread = Run(REQUEST_DETAIL);
    HWND window = thread.WaitForVisibleWindow(5000);
    ASSERT_NE(nullptr, window);
    EXPECT_TRUE(ShowsStatus(window, kNoStatus));
    Sleep(3500);  // three more ticks, each failing again
    const std::vector<std::string> expected = {ResourceString(IDS_RST_FREPLACE), ResourceString(IDS_ERR_OTHERS)};
    // Comparing the whole list checks three things at once: the order of the boxes, that the zero
    // flag brought none, and that the later ticks did not repeat them.
    EXPECT_EQ(expected, closer.Texts());
    EXPECT_FALSE(thread.IsDone());
    Close(window);
    // The values lie in a key outside the printer's target, so they are deleted here lest they
    // raise boxes in other tests. The key is opened anew because the first handle was closed after
    // writing.
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, common, 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
        for (const auto& v : values) RegDeleteValueA(key, v.name);
        RegCloseKey(key);
    }
}

TEST_F(DetailTest, CartridgeReplyArrivesThroughTheReadNotification) {
    // In the detail layout the window asks the cartridge channel for "IR:" once;
    // the library announces the reply with WM_ZBAPI_READ on that channel's
    // handle. The reply here reads like a command's recovery answer, which only
    // the command channel's replies may act on.
    Prepare("Reply = ir, 1500, pe:01:\n" + StatusLine(kReadyReply));
    CTempDir dir;
    const std::string trace = dir.Path("trace.log");
    SetTraceFilePath(trace.c_str());
    SetTraceSwitch(1);
    std::unique_ptr<CMessageLog> log;
    HWND window = OpenLoggedDetail(&log);
    ASSERT_NE(nullptr, window);
    EXPECT_TRUE(ShowsStatus(window, kReady));
    EnableWindow(GetDlgItem(window, IDC_OK_BTN), FALSE);
    const bool read =
        WaitUntil([&] { return ReadWholeFile(trace).find("Buffer : pe:01:") != std::string::npos; }, 5000);
    const bool okEnabled = ControlEnabled(window, IDC_OK_BTN);
    Close(window);
    SetTraceSwitch(0);
    ASSERT_TRUE(read) << "the reply was not taken:\n" << ReadWholeFile(trace);
    EXPECT_FALSE(okEnabled) << "a cartridge reply acted as a command's answer";
    EXPECT_EQ(1u, log->Sequence({WM_ZBAPI_READ}, window).size()) << "one request, one reply";
    // The reply is traced in the handler's own scope.
    const std::string text = ReadWholeFile(trace);
    const size_t scope = text.rfind("WM_ZBAPI_READ", text.find("Buffer : pe:01:"));
    EXPECT_NE(std::string::npos, scope) << text;
}

TEST_F(DetailTest, PopupPositionComesBackOnTheScreen) {
    const int areaWidth = GetSystemMetrics(SM_CXFULLSCREEN);
    // SM_CYFULLSCREEN is the client height of a maximised window and leaves out the title bar, so
    // the caption height is added to get the height of the work area.
    const int areaHeight = GetSystemMetrics(SM_CYFULLSCREEN) + GetSystemMetrics(SM_CYCAPTION);
    // stored x and y (binary: values of the wrong type); each coordinate that
    // would leave the window off the screen is replaced by the default, centred
    // in the work area, and then both are written back
    const struct {
        bool store;
        bool binary;
        DWORD x;
        DWORD y;
        bool keepX;
        bool keepY;
        const char* label;
    } cases[] = {
        {false, false, 0, 0, false, false, "nothing stored: the default, written back"},
        {true, false, 100, 120, true, true, "a place on the screen is kept"},
        {true, false, 5000, 120, false, true, "off the screen to the right: the default x"},
        {true, false, 100, static_cast<DWORD>(-2000), true, false, "above the screen: the default y"},
        {true, true, 100, 120, false, false, "values of the wrong type read as missing"},
    };
    for (const auto& c : cases) {
        Prepare("Step = 0, lost\n");
        // Without this notification the popup would close by itself before its position could be
        // measured.
        WriteTargetDword("Notify", "011", 1);
        if (c.store && c.binary) {
            // The same four bytes are stored and only the value type differs, so a reader that
            // ignored the type would place the window at 100, 120 and fail the row. The length is
            // passed because the bytes contain zeros, which would end a plain C string.
            WriteTargetBinary("PopupPOSX", std::string(reinterpret_cast<const char*>(&c.x), sizeof(c.x)));
            WriteTargetBinary("PopupPOSY", std::string(reinterpret_cast<const char*>(&c.y), sizeof(c.y)));
        } else if (c.store) {
            WriteTargetDword(nullptr, "PopupPOSX", c.x);
            WriteTargetDword(nullptr, "PopupPOSY", c.y);
        }
        CWindowThread& thread = Run(REQUEST_POPUP);
        HWND window = thread.WaitForVisibleWindow(5000);
        ASSERT_NE(nullptr, window) << c.label;
        EXPECT_TRUE(ShowsStatus(window, kNoStatus)) << c.label;
        RECT frame;
        GetWindowRect(window, &frame);
        const LONG defaultX = (areaWidth - (frame.right - frame.left)) / 2;
        const LONG defaultY = (areaHeight - (frame.bottom - frame.top)) / 2;
        // Each axis is judged alone: a stored 5000, 120 gives the default x but keeps y at 120.
        // With a work area 1024 wide and a window 400 wide the default x is 312.
        EXPECT_EQ(c.keepX ? static_cast<LONG>(c.x) : defaultX, frame.left) << c.label;
        EXPECT_EQ(c.keepY ? static_cast<LONG>(c.y) : defaultY, frame.top) << c.label;
        DWORD x = 0, y = 0;
        ASSERT_TRUE(ReadTargetDword("PopupPOSX", &x) && ReadTargetDword("PopupPOSY", &y)) << c.label;
        EXPECT_EQ(static_cast<LONG>(x), frame.left) << c.label;
        EXPECT_EQ(static_cast<LONG>(y), frame.top) << c.label;
        Close(window, 2);
    }
}

TEST_F(DetailTest, DraggedWindowKeepsItsSizeAndItsPlaceIsRemembered) {
    Prepare("Step = 0, lost\n");
    WriteTargetDword("Notify", "011", 1);
    CWindowThread& thread = Run(REQUEST_POPUP);
    HWND window = thread.WaitForVisibleWindow(5000);
    ASSERT_NE(nullptr, window);
    RECT frame;
    GetWindowRect(window, &frame);
    // Only 60 by 20, on purpose smaller than the window, so that the handler must correct the
    // size.
    RECT dragged = {200, 150, 260, 170};
    // WM_MOVING passes a pointer to the rectangle, which the window may rewrite. It is sent, not
    // posted, so the corrected values are there when the call returns; the pointer is valid for
    // the window thread because both share one process.
    SendMessageA(window, WM_MOVING, WMSZ_TOPLEFT, reinterpret_cast<LPARAM>(&dragged));
    EXPECT_EQ(200, dragged.left);
    EXPECT_EQ(150, dragged.top);
    EXPECT_EQ(200 + frame.right - frame.left, dragged.right) << "the layout's width";
    EXPECT_EQ(150 + frame.bottom - frame.top, dragged.bottom) << "the layout's height";

    // SWP_NOSIZE makes the two zeros for the size count for nothing; only the position changes.
    SetWindowPos(window, nullptr, 210, 160, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    DWORD x = 0, y = 0;
    // Waits for the value 210 itself, since a position was already stored when the window was
    // first placed.
    EXPECT_TRUE(WaitUntil([&] { return ReadTargetDword("PopupPOSX", &x) && x == 210; }, 3000));
    EXPECT_TRUE(ReadTargetDword("PopupPOSY", &y));
    EXPECT_EQ(160u, y);

    // The tips button switches the tip row and remembers it.
    DWORD tips = 7;
    PostMessageA(window, WM_COMMAND, IDC_TIPS_BTN, 0);
    // The first press must store 0 and the second 1, so the tip row starts switched on. Each press
    // is awaited before the next, otherwise the 0 in between could be missed.
    EXPECT_TRUE(WaitUntil([&] { return ReadTargetDword("DisplayTips", &tips) && tips == 0; }, 3000)) << tips;
    PostMessageA(window, WM_COMMAND, IDC_TIPS_BTN, 0);
    EXPECT_TRUE(WaitUntil([&] { return ReadTargetDword("DisplayTips", &tips) && tips == 1; }, 3000)) << tips;
    Close(window, 2);
}

// Zero leaves each message to the default dialog handling; the probe dialog is there only to be
// measured.
INT_PTR CALLBACK ProbeDialogProc(HWND, UINT, WPARAM, LPARAM) { return 0; }

TEST_F(DetailTest, ProgressWindowWithoutAStoredPlaceGoesToTheBottomRightCorner) {
    // The window's width, from the template as the window makes it.
    RegisterControlClasses(m_hResources);
    // The control classes have to be registered first, because a dialog whose template names an
    // unknown class is not created.
    HWND probe = CreateDialogParamA(m_hResources, MAKEINTRESOURCEA(IDD_DETAIL), nullptr, ProbeDialogProc, 0);
    ASSERT_NE(nullptr, probe);
    RECT rc;
    GetWindowRect(probe, &rc);
    DestroyWindow(probe);
    // Done after the probe is destroyed, since Windows does not unregister a class that still has
    // windows, and before Run, where the window registers the classes for itself.
    UnregisterControlClasses(m_hResources);
    const LONG width = rc.right - rc.left;

    // Request 4: the hidden progress layout, placed although it is not shown; with
    // no job it ends by itself.
    Prepare(StatusLine(kReadyReply));
    CWindowThread& thread = Run(REQUEST_PROGRESS_NOBLOCK);
    // Joins without waiting for a visible window, because this one is never shown; its position is
    // read from the registry instead.
    ASSERT_TRUE(thread.Join(5000));
    DWORD x = 0, y = 0;
    ASSERT_TRUE(ReadTargetDword("PopupPOSX", &x) && ReadTargetDword("PopupPOSY", &y));
    const LONG areaWidth = GetSystemMetrics(SM_CXFULLSCREEN);
    const LONG areaHeight = GetSystemMetrics(SM_CYFULLSCREEN) + GetSystemMetrics(SM_CYCAPTION);
    // With a work area 1024 wide and a window 400 wide, x must be exactly 624.
    EXPECT_EQ(areaWidth - width, static_cast<LONG>(x)) << "against the right edge of the work area";
    // The probe supplies only the width, so y is checked by range: in a work area 768 high it must
    // lie from 385 to 767.
    EXPECT_GT(static_cast<LONG>(y), areaHeight / 2) << "in the lower half";
    EXPECT_LT(static_cast<LONG>(y), areaHeight);
}

namespace {

// WM_SETTEXT messages to the window's controls among those logged.
// The messages of these numbers sent to the window's controls.
size_t ControlMessages(const CMessageLog& log, HWND window, const std::vector<UINT>& messages) {
    size_t count = 0;
    for (const LOGGED_MESSAGE& m : log.Sequence(messages))
        if (IsChild(window, m.hwnd)) ++count;
    return count;
}

// Every poll shows the status again, but a control's text is set, and a
// control shown, hidden, enabled or disabled, only when that changes: over
// polls of an unchanged status no control gets a text, a move or a cancel,
// with the ink levels in the reply (the "IR:" text shown) or without them
// (hidden), and a new status still shows.
TEST_F(DetailTest, PollsOfAnUnchangedStatusLeaveTheControlsAlone) {
    const std::string replies[] = {kReadyReply, "@BDC ST\\r\\nST:04;IQ:4B3C50645A4664;\\f"};
    for (const std::string& reply : replies) {
        SCOPED_TRACE(reply);
        Prepare(StatusLine(reply.c_str()));
        WriteTargetDword(nullptr, "Timer", 1);
        std::unique_ptr<CMessageLog> log;
        HWND window = OpenLoggedDetail(&log);
        ASSERT_NE(nullptr, window);
        ASSERT_TRUE(ShowsStatus(window, kReady));
        Sleep(300);  // past the update that showed it
        log->Clear();
        Sleep(2300);  // two polls of one second
        const size_t unchanged = ControlMessages(*log, window, {WM_SETTEXT});
        const size_t moved = ControlMessages(*log, window, {WM_WINDOWPOSCHANGING});
        const size_t enabled = ControlMessages(*log, window, {WM_CANCELMODE, WM_ENABLE});
        RewriteScenario(PrinterScenario("Channel = 0x10000005, 0x0003\n" + StatusLine(kPaperOutReply)));
        EXPECT_TRUE(ShowsStatus(window, kPaperOut));
        const size_t afterChange = ControlMessages(*log, window, {WM_SETTEXT});
        RewriteScenario(PrinterScenario("Channel = 0x10000005, 0x0003\n" + StatusLine(reply.c_str())));
        EXPECT_TRUE(ShowsStatus(window, kReady));
        Close(window);
        EXPECT_EQ(0u, unchanged) << "texts set again over two polls of the same status";
        EXPECT_EQ(0u, moved) << "controls shown or hidden again over two polls of the same status";
        EXPECT_EQ(0u, enabled) << "controls enabled or disabled again over two polls of the same status";
        EXPECT_GT(afterChange, unchanged) << "the new status set its texts";
    }
}

}  // namespace
