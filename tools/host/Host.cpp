// pwhost: drives V_PMON02.DLL the way a printer driver does. It starts a
// monitor session, asks for the channels once, then reads the device ID and the
// status every polling interval and prints one line per poll, and ends the
// session. Without arguments it sets up a simulated printer and plays it, with
// the status window open: when the printer runs out of paper the host presses
// the window's Resume button, as a user would, and the printer recovers. A
// print job of the scenario is announced to the window the way a driver does
// it (PrStartView with request 3 and the job's request block, which the open
// window takes over), and the host reports what the window shows of the job
// and answers its wait notice. It says what it does for a person (an
// introduction, a legend, the meaning of each number, a summary, a picture of
// the window at each state change with --shots) or, with --json, for a
// program: one JSON object per poll and per event (tools/host/HostReport.h).
#include <windows.h>

#include <winspool.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "exports/ExportTypes.h"
#include "foundation/Handle.h"
#include "foundation/Thread.h"
#include "prefs/MonitoringTarget.h"
#include "resources/DetailIds.h"
#include "resources/ProgressIds.h"
#include "sim/ScenarioParser.h"
#include "sim/SimWorld.h"
#include "status/StatusReply.h"
#include "status/StatusTable.h"
#include "tools/host/DefaultScenario.h"
#include "tools/host/HostReport.h"
#include "tools/host/JobAnnouncement.h"
#include "tools/host/WindowShot.h"

namespace {

struct OPTIONS {
    std::string scenario;   // a scenario file to apply, empty: the built-in one
    bool simulated = true;  // false: a printer that is set up already
    std::string localName;
    std::string driverName;
    std::string networkName;
    std::string profileName;
    std::string setupFile;
    std::string resourceLibrary = "PWRES.DLL";
    int polls = 20;
    int intervalMs = 0;          // 0: the printer's polling interval
    int viewRequest = -1;        // 1 to 4: open the status window with this request; 0 not; -1 as fits
    bool press = true;           // press the window's sub button when it shows
    std::string playedScenario;  // the scenario file of the simulated world, when one plays
    std::string screenshotsDir;  // --screenshots: render the status window's pictures there
    bool preferences = false;    // --preferences 1: open the printer's preferences dialog instead
    bool hasJob = false;         // the scenario has a print job for the printer
    SIM_JOB job;                 // its first one
    bool json = false;           // --json: one JSON object per poll and per event
    std::string shotsDir;        // --shots: a picture of the window at each state change there
};

using EXPORTS = HOST_EXPORTS;

void Usage() {
    printf(
        "usage: pwhost [options]\n"
        "  with no options: plays a built-in simulated printer (ready, printing,\n"
        "  ink low, paper out until the status window's Resume button is pressed,\n"
        "  ready, communication lost) with the status window open (--view 2)\n"
        "  --scenario FILE     play this scenario file on the simulated printer world\n"
        "  --printer NAME      monitor a printer that is set up already (local name)\n"
        "  --network NAME      its network name\n"
        "  --driver NAME       its driver name\n"
        "  --profile NAME      its profile name\n"
        "  --setup FILE        its setup file (default: from the registry)\n"
        "  --resdll FILE       the resource library (default PWRES.DLL)\n"
        "  --polls N           number of status reads (default 20)\n"
        "  --interval MS       milliseconds between reads (default: the polling interval)\n"
        "  --view N            open the status window (PrStartView) with request N while\n"
        "                      the printer is polled; it is closed after the last poll:\n"
        "                        1  the popup: opens with the status last stored and then\n"
        "                           lets the condition table choose its layout; for a ready\n"
        "                           printer with no job the table hides it (there is nothing\n"
        "                           to tell), and it shows once the status needs attention\n"
        "                        2  the detail window, shown at once (the default for the\n"
        "                           built-in printer)\n"
        "                        3  the progress meter of the scenario's job, with the job's\n"
        "                           request block; hidden until the job's progress shows\n"
        "                        4  the progress meter without a request block (hidden)\n"
        "                        0  no window (the default with --scenario or --printer)\n"
        "  --press 0|1         press the window's sub button (Resume) whenever it shows,\n"
        "                      and close a job's wait notice, as a user would (default 1)\n"
        "  --shots DIR         save a picture of the status window at each state change\n"
        "                      into DIR (it must exist) and print each file's path\n"
        "  --json              print one JSON object per line instead of text: one per\n"
        "                      poll and one per event (docs/api.md has the schema); a\n"
        "                      failure gives one object of type \"error\" and exit code 1\n"
        "  --preferences 1     open the printer's preferences dialog (PrStartPreference)\n"
        "                      and end when it closes\n"
        "  --screenshots DIR   write the status window's pictures for a table of printer\n"
        "                      states into DIR (pwshots.exe beside this program), and\n"
        "                      nothing else\n"
        "  --help              this text\n");
}

// -> true when the options are good; false with *error empty for --help, or
// with the reason.
bool ParseOptions(int argc, char** argv, OPTIONS* options, std::string* error) {
    static const char* const kTakesValue[] = {"--scenario", "--printer",     "--network",     "--driver",   "--profile",
                                              "--setup",    "--resdll",      "--polls",       "--interval", "--view",
                                              "--press",    "--screenshots", "--preferences", "--shots"};
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") return false;
        if (arg == "--json") {
            options->json = true;
            continue;
        }
        bool known = false;
        for (const char* name : kTakesValue) known = known || arg == name;
        if (!known) {
            *error = "unknown option " + arg;
            return false;
        }
        if (i + 1 >= argc) {
            *error = arg + " needs a value";
            return false;
        }
        std::string value = argv[++i];
        if (arg == "--scenario")
            options->scenario = value;
        else if (arg == "--printer") {
            options->localName = value;
            options->simulated = false;
        } else if (arg == "--network")
            options->networkName = value;
        else if (arg == "--driver")
            options->driverName = value;
        else if (arg == "--profile")
            options->profileName = value;
        else if (arg == "--setup")
            options->setupFile = value;
        else if (arg == "--resdll")
            options->resourceLibrary = value;
        else if (arg == "--polls")
            options->polls = atoi(value.c_str());
        else if (arg == "--interval")
            options->intervalMs = atoi(value.c_str());
        else if (arg == "--view")
            options->viewRequest = atoi(value.c_str());
        else if (arg == "--press")
            options->press = atoi(value.c_str()) != 0;
        else if (arg == "--screenshots")
            options->screenshotsDir = value;
        else if (arg == "--preferences")
            options->preferences = atoi(value.c_str()) != 0;
        else if (arg == "--shots")
            options->shotsDir = value;
    }
    if (!options->simulated && (options->driverName.empty() || options->profileName.empty())) {
        *error = "--printer needs --driver and --profile";
        return false;
    }
    // The built-in printer shows its recovery through the status window.
    if (options->viewRequest < 0) options->viewRequest = options->simulated && options->scenario.empty() ? 2 : 0;
    if (options->viewRequest > 4) {
        *error = "--view takes 0 to 4";
        return false;
    }
    if (options->polls <= 0) {
        *error = "--polls needs a number above 0";
        return false;
    }
    return true;
}

// Runs pwshots.exe from this program's folder with the folder to write into and
// waits for it (bounded: it draws about twenty windows). -> its exit code.
int RunScreenshots(const std::string& dir) {
    char path[MAX_PATH] = {0};
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof(path));
    if (length == 0 || length >= sizeof(path)) return 1;
    std::string program(path, length);
    const size_t slash = program.find_last_of("\\/");
    program = (slash == std::string::npos ? std::string() : program.substr(0, slash + 1)) + "pwshots.exe";
    std::string command = "\"" + program + "\" \"" + dir + "\"";
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(program.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        printf("cannot start %s (error %lu)\n", program.c_str(), static_cast<unsigned long>(GetLastError()));
        return 1;
    }
    CKernelHandle processHandle(process.hProcess);
    CKernelHandle threadHandle(process.hThread);
    const DWORD kScreenshotsTimeoutMs = 120000;
    if (WaitForSingleObject(processHandle.Get(), kScreenshotsTimeoutMs) != WAIT_OBJECT_0) {
        printf("pwshots.exe did not finish in %lu s\n", static_cast<unsigned long>(kScreenshotsTimeoutMs / 1000));
        TerminateProcess(processHandle.Get(), 1);
        return 1;
    }
    DWORD code = 1;
    GetExitCodeProcess(processHandle.Get(), &code);
    return static_cast<int>(code);
}

// Writes the scenario (the built-in one unless a file was given) and applies it.
bool SetUpSimulatedWorld(OPTIONS* options, CHostReport& report) {
    std::string path = options->scenario;
    if (path.empty()) {
        CreateDirectoryA("C:\\Printwatch", nullptr);
        CreateDirectoryA("C:\\Printwatch\\Demo", nullptr);
        path = "C:\\Printwatch\\Demo\\demo.scn";
        if (SimWriteScenario(path.c_str(), kDefaultScenario) != 0) {
            report.Error("cannot write the scenario " + path + ": " + SimLastError());
            return false;
        }
    }
    if (SimApplyWorld(path.c_str()) != 0) {
        report.Error(std::string("cannot set up the simulated printer: ") + SimLastError());
        return false;
    }
    // The first printer of the scenario is the one the host monitors.
    std::string text;
    {
        CFileHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                     OPEN_EXISTING, 0, nullptr));
        if (!file) {
            report.Error("cannot read the scenario " + path);
            return false;
        }
        char chunk[4096];
        DWORD got = 0;
        while (ReadFile(file.Get(), chunk, sizeof(chunk), &got, nullptr) && got > 0) text.append(chunk, got);
    }
    SIM_SCENARIO scenario;
    std::string error;
    if (!ParseScenario(text.data(), text.size(), &scenario, &error) || scenario.printers.empty()) {
        report.Error("scenario " + path + ": " + (error.empty() ? std::string("no printer") : error));
        return false;
    }
    options->playedScenario = path;
    const SIM_PRINTER& printer = scenario.printers.front();
    if (printer.nType == 1) {
        options->localName = printer.strName;
        options->networkName = printer.strName;
    } else {
        options->localName = "";
        options->networkName = printer.strName;
    }
    options->driverName = printer.strDriver.empty() ? printer.strName : printer.strDriver;
    options->profileName = printer.strProfile;
    options->setupFile = SimSetupFilePath(scenario, printer);
    for (const SIM_JOB& job : scenario.jobs) {
        if (SimQueueName(job.strPrinter) != SimQueueName(printer.strName)) continue;
        options->job = job;
        options->hasJob = true;
        break;
    }
    return true;
}

// The status text of a status number, through the record the library uses.
std::string StatusText(HMODULE resources, DWORD channelId, int statusNo) {
    int kind = GetChannelKind(channelId);
    int index = FindStatusRecord(static_cast<uint16_t>(kind), statusNo);
    if (index < 0) index = FindStatusRecord(static_cast<uint16_t>(kind), -1);
    if (index < 0 || !resources) return "?";
    char text[256] = {0};
    LoadStringA(resources, static_cast<UINT>(StatusRecord(index).nStatusText), text, sizeof(text));
    return text;
}

// Ink levels (the reply's IQ values) from the reply the library left under the
// printer's monitoring target; empty when there is none.
std::vector<int> InkLevels(const OPTIONS& options) {
    const bool network = options.localName.empty();
    char keyPath[MAX_PATH] = {0};
    if (FindTarget(network ? options.networkName.c_str() : options.localName.c_str(), network ? 1 : 0, keyPath) != 0)
        return {};
    CRegKeyHandle key;
    HKEY raw = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, keyPath, 0, KEY_READ, &raw) != ERROR_SUCCESS) return {};
    key.Reset(raw);
    BYTE data[1024];
    DWORD size = sizeof(data), type = 0;
    if (RegQueryValueExA(key.Get(), "Status", nullptr, &type, data, &size) != ERROR_SUCCESS || type != REG_BINARY)
        return {};
    StatusReply reply;
    if (!ParseStatusReply(&reply, reinterpret_cast<const char*>(data), static_cast<int>(size))) return {};
    std::vector<int> inks;
    for (int i = 0; i < reply.IQNum && i < 7; ++i) inks.push_back(reply.IQ[i]);
    return inks;
}

// The button's caption as the user reads it: without its mnemonic marks.
std::string Caption(HWND button) {
    char text[64] = {0};
    GetWindowTextA(button, text, sizeof(text));
    std::string caption;
    for (const char* p = text; *p; ++p)
        if (*p != '&' || p[1] == '&') caption += *p;
    return caption.empty() ? "the sub button" : caption;
}

// PrStartView on a thread of its own: the status window has its own message loop.
class CViewThread {
public:
    ~CViewThread() {
        if (m_thread.IsStarted() && !Close()) m_thread.Detach();
    }

    void Start(const OPTIONS& options, const EXPORTS& pr) {
        m_thread.Start([this, &options, &pr] {
            m_threadId = GetCurrentThreadId();
            const char* setup = options.setupFile.empty() ? nullptr : options.setupFile.c_str();
            m_result = pr.StartView(options.viewRequest, options.localName.c_str(), options.driverName.c_str(),
                                    options.networkName.c_str(), options.profileName.c_str(), setup,
                                    options.resourceLibrary.c_str(), nullptr, 9);
            m_done = true;
        });
    }

    bool IsRunning() const { return m_thread.IsStarted(); }
    int Result() const { return m_result; }

    // The status window, once the thread has made it.
    HWND FindWindow() const {
        FIND find = {m_threadId, nullptr};
        if (find.threadId) EnumThreadWindows(find.threadId, FindDialog, reinterpret_cast<LPARAM>(&find));
        return find.window;
    }

    // The window's sub button, whichever of its views holds it; null when the
    // window or the button is not there.
    HWND FindSubButton() const {
        HWND window = FindWindow();
        if (!window) return nullptr;
        FIND find = {0, nullptr};
        EnumChildWindows(window, FindSub, reinterpret_cast<LPARAM>(&find));
        return find.window;
    }

    // The wait notice of a print job, while it shows.
    HWND FindWaitNotice() const {
        FIND find = {m_threadId, nullptr};
        if (find.threadId) EnumThreadWindows(find.threadId, FindNotice, reinterpret_cast<LPARAM>(&find));
        return find.window;
    }

    bool WaitForWindow(DWORD ms) const {
        for (DWORD start = GetTickCount(); GetTickCount() - start < ms && !m_done; Sleep(50))
            if (FindWindow()) return true;
        return false;
    }

    // Asks the window to close like its close box does; a window whose close box
    // is disabled (while it shows a job) is ended by ending its message loop.
    // A wait notice that comes up meanwhile runs a loop of its own inside the
    // window's: it is answered with its close button, and the asks are made
    // again until the thread ends, as a user would repeat them. -> false when
    // the window's thread has not ended within kCloseMs (it is then left);
    // *quits: how many WM_QUIT were posted.
    bool Close(int* quits = nullptr) {
        int posted = 0;
        const DWORD kCloseMs = 20000, kQuitAfterMs = 3000, kRepeatMs = 1000;
        const DWORD start = GetTickCount();
        DWORD lastAsk = 0;
        bool asked = false;
        while (!m_done && GetTickCount() - start < kCloseMs) {
            const DWORD now = GetTickCount() - start;
            if (!asked || now - lastAsk >= kRepeatMs) {
                if (HWND notice = FindWaitNotice()) {
                    DWORD_PTR answer = 0;
                    SendMessageTimeoutA(GetDlgItem(notice, IDC_WAIT_CLOSE_BTN), BM_CLICK, 0, 0, SMTO_ABORTIFHUNG, 3000,
                                        &answer);
                }
                if (HWND window = FindWindow()) PostMessageA(window, WM_CLOSE, 0, 0);
                if (now >= kQuitAfterMs && m_threadId && PostThreadMessageA(m_threadId, WM_QUIT, 2, 0)) ++posted;
                asked = true;
                lastAsk = now;
            }
            Sleep(50);
        }
        if (quits) *quits = posted;
        return m_thread.Join(m_done ? INFINITE : 0);
    }

private:
    struct FIND {
        DWORD threadId;
        HWND window;
    };
    static bool IsDialog(HWND hwnd) {
        char name[16] = {0};
        GetClassNameA(hwnd, name, sizeof(name));
        return strcmp(name, "#32770") == 0;
    }
    // The status window: the thread's dialog that is not the wait notice.
    static BOOL CALLBACK FindDialog(HWND hwnd, LPARAM param) {
        if (!IsDialog(hwnd) || GetDlgItem(hwnd, IDC_WAIT_NOTICE)) return TRUE;
        reinterpret_cast<FIND*>(param)->window = hwnd;
        return FALSE;
    }
    static BOOL CALLBACK FindNotice(HWND hwnd, LPARAM param) {
        if (!IsDialog(hwnd) || !GetDlgItem(hwnd, IDC_WAIT_NOTICE) || !IsWindowVisible(hwnd)) return TRUE;
        reinterpret_cast<FIND*>(param)->window = hwnd;
        return FALSE;
    }

    static BOOL CALLBACK FindSub(HWND hwnd, LPARAM param) {
        char name[16] = {0};
        GetClassNameA(hwnd, name, sizeof(name));
        if (GetDlgCtrlID(hwnd) != IDC_SUB_BTN || lstrcmpiA(name, "Button") != 0) return TRUE;
        FIND* find = reinterpret_cast<FIND*>(param);
        // A visible one wins over a hidden one of another view.
        if (!find->window || IsWindowVisible(hwnd)) find->window = hwnd;
        return !IsWindowVisible(hwnd);
    }

    CThread m_thread;
    std::atomic<DWORD> m_threadId{0};
    std::atomic<bool> m_done{false};
    std::atomic<int> m_result{-1};
};

double Seconds(DWORD start) { return (GetTickCount() - start) / 1000.0; }

// What a user does when the window shows the sub button (Resume, for paper
// out): click it once. The click goes through the real button, so the window
// sees the same notification a mouse click gives. Bounded: a window that does
// not take the click within the time is left alone.
void PressSubButton(const CViewThread& view, DWORD start, bool* pressed, CHostReport& report) {
    HWND button = view.FindSubButton();
    if (!button || !IsWindowVisible(button)) {
        *pressed = false;
        return;
    }
    if (*pressed || !IsWindowEnabled(button)) return;
    const std::string caption = Caption(button);
    const UINT kClickTimeoutMs = 10000;
    DWORD_PTR answer = 0;
    const bool taken = SendMessageTimeoutA(button, BM_CLICK, 0, 0, SMTO_ABORTIFHUNG, kClickTimeoutMs, &answer) != 0;
    *pressed = true;
    report.Event(Seconds(start), "button pressed",
                 CJsonObject()
                     .Text("window", "status")
                     .Number("id", GetDlgCtrlID(button))
                     .Text("caption", AnsiToUtf8(caption))
                     .Bool("taken", taken),
                 "pressed " + caption + " in the status window" +
                     (taken ? std::string() : ": the window did not take the click"));
}

// The spooler's view of the job (the host runs with the simulated world's
// spooler, which lists the scenario's jobs): false when it does not list it.
bool SpooledJob(const std::string& printerName, DWORD jobId, DWORD* pagesPrinted, DWORD* totalPages) {
    if (printerName.empty()) return false;
    HANDLE printer = nullptr;
    if (!OpenPrinterA(const_cast<char*>(printerName.c_str()), &printer, nullptr)) return false;
    DWORD needed = 0;
    GetJobA(printer, jobId, 1, nullptr, 0, &needed);
    bool listed = false;
    if (needed >= sizeof(JOB_INFO_1A) && needed < 64 * 1024) {
        std::vector<BYTE> record(needed);
        if (GetJobA(printer, jobId, 1, record.data(), needed, &needed)) {
            const JOB_INFO_1A* job = reinterpret_cast<const JOB_INFO_1A*>(record.data());
            *pagesPrinted = job->PagesPrinted;
            *totalPages = job->TotalPages;
            listed = true;
        }
    }
    ClosePrinter(printer);
    return listed;
}

// What a driver does once it has spooled a job: PrStartView with request 3
// and the job's request block. The status window already open for the
// printer takes the block over (WM_COPYDATA), and this call returns at once.
void AnnounceJob(const OPTIONS& options, const EXPORTS& pr, DWORD start, CHostReport& report) {
    const DWORD kOption = 2;  // shown by the window's progress view while nonzero
    std::vector<unsigned char> block = BuildJobBlock(options.job.dwJobId, kOption);
    const char* setup = options.setupFile.empty() ? nullptr : options.setupFile.c_str();
    const int result = pr.StartView(3, options.localName.c_str(), options.driverName.c_str(),
                                    options.networkName.c_str(), options.profileName.c_str(), setup,
                                    options.resourceLibrary.c_str(), block.data(), static_cast<DWORD>(block.size()));
    char text[512];
    snprintf(text, sizeof text,
             "job %lu \"%s\" is spooled: the host announces it with PrStartView(3) and its request block: %d",
             static_cast<unsigned long>(options.job.dwJobId), options.job.strDocument.c_str(), result);
    report.Event(Seconds(start), "job announced",
                 CJsonObject()
                     .Number("job", options.job.dwJobId)
                     .Text("document", AnsiToUtf8(options.job.strDocument))
                     .Number("result", result),
                 text);
}

std::string ControlText(HWND window, int id) {
    char text[256] = {0};
    GetDlgItemTextA(window, id, text, sizeof(text));
    return text;
}

// The window's visible buttons, in the order of its child windows.
BOOL CALLBACK CollectButton(HWND hwnd, LPARAM param) {
    char name[16] = {0};
    GetClassNameA(hwnd, name, sizeof(name));
    if (lstrcmpiA(name, "Button") != 0 || !IsWindowVisible(hwnd)) return TRUE;
    const LONG style = GetWindowLongA(hwnd, GWL_STYLE) & BS_TYPEMASK;
    if (style == BS_GROUPBOX) return TRUE;
    HOST_BUTTON button;
    button.nId = GetDlgCtrlID(hwnd);
    button.strCaption = Caption(hwnd);
    button.bEnabled = IsWindowEnabled(hwnd) != FALSE;
    reinterpret_cast<std::vector<HOST_BUTTON>*>(param)->push_back(button);
    return TRUE;
}

// What the status window shows now.
HOST_WINDOW ReadWindow(const CViewThread& view) {
    HOST_WINDOW shown;
    HWND window = view.FindWindow();
    if (!window) return shown;
    shown.bOpen = true;
    shown.bVisible = IsWindowVisible(window) != FALSE;
    char title[256] = {0};
    GetWindowTextA(window, title, sizeof(title));
    shown.strTitle = title;
    HWND status = GetDlgItem(window, IDC_STATUS_TEXT);
    if (status && IsWindowVisible(status)) shown.strStatus = ControlText(window, IDC_STATUS_TEXT);
    HWND document = GetDlgItem(window, IDC_PROGRESS_DOCUMENT);
    if (document && IsWindowVisible(document) && !ControlText(window, IDC_PROGRESS_DOCUMENT).empty()) {
        shown.strJobDocument = ControlText(window, IDC_PROGRESS_DOCUMENT);
        shown.strJobPages = ControlText(window, IDC_PROGRESS_PAGES);
        shown.strJobTime = ControlText(window, IDC_PROGRESS_TIME);
    }
    if (shown.bVisible) EnumChildWindows(window, CollectButton, reinterpret_cast<LPARAM>(&shown.buttons));
    return shown;
}

// One event when what the window's progress view shows of the job differs
// from the last one; and one when the window no longer shows the job.
void ReportWindowJob(const CViewThread& view, DWORD start, std::string* last, bool* ended, CHostReport& report) {
    HWND window = view.FindWindow();
    // A window hidden (behind a wait notice, say) shows nothing.
    if (!window || !IsWindowVisible(window)) return;
    const HOST_WINDOW shown = ReadWindow(view);
    std::string line;
    if (!shown.strJobDocument.empty())
        line = "\"" + shown.strJobDocument + "\"  " + shown.strJobPages + "  " + shown.strJobTime;
    if (line == *last) return;
    if (line.empty()) {
        *ended = true;
        report.Event(Seconds(start), "window job done", CJsonObject(),
                     "the job is done: the window's progress view no longer shows it");
    } else {
        report.Event(Seconds(start), "window job",
                     CJsonObject()
                         .Text("document", AnsiToUtf8(shown.strJobDocument))
                         .Text("pages", AnsiToUtf8(shown.strJobPages))
                         .Text("timeText", AnsiToUtf8(shown.strJobTime)),
                     "the window shows the job: " + line);
    }
    *last = line;
}

// What a user does when a job's wait notice comes up: read it and close it
// with its close button, so that the job goes on. Bounded like the Resume press.
void AnswerWaitNotice(const CViewThread& view, DWORD start, CHostReport& report) {
    HWND notice = view.FindWaitNotice();
    HWND close = notice ? GetDlgItem(notice, IDC_WAIT_CLOSE_BTN) : nullptr;
    if (!close || !IsWindowEnabled(close)) return;
    // The notice's first sentence is enough for the timeline.
    char text[512] = {0};
    GetDlgItemTextA(notice, IDC_WAIT_NOTICE, text, sizeof(text));
    for (char* p = text; *p; ++p) {
        if (*p == '\r' || *p == '\n') *p = ' ';
        if (*p == '.') {
            p[1] = '\0';
            break;
        }
    }
    report.Event(Seconds(start), "wait notice", CJsonObject().Text("text", AnsiToUtf8(text)),
                 std::string("the job waits, and the window shows a notice: ") + text);
    const std::string caption = Caption(close);
    const UINT kClickTimeoutMs = 10000;
    DWORD_PTR answer = 0;
    const bool taken = SendMessageTimeoutA(close, BM_CLICK, 0, 0, SMTO_ABORTIFHUNG, kClickTimeoutMs, &answer) != 0;
    report.Event(
        Seconds(start), "button pressed",
        CJsonObject()
            .Text("window", "wait notice")
            .Number("id", IDC_WAIT_CLOSE_BTN)
            .Text("caption", AnsiToUtf8(caption))
            .Bool("taken", taken),
        "pressed " + caption + " in the wait notice" + (taken ? std::string() : ": the notice did not take the click"));
}

// A picture of the window for a new state, when pictures are asked for.
void ShootState(const OPTIONS& options, const CViewThread& view, int shot, int statusNo, DWORD start,
                CHostReport& report) {
    if (options.shotsDir.empty()) return;
    HWND window = view.FindWindow();
    char name[64];
    snprintf(name, sizeof name, "%02d-status-%d.png", shot, statusNo);
    std::string path = options.shotsDir;
    if (!path.empty() && path.back() != '\\' && path.back() != '/') path += '\\';
    path += name;
    if (!window || !IsWindowVisible(window)) {
        report.Event(Seconds(start), "screenshot", CJsonObject().Null("path").Text("reason", "the window is hidden"),
                     "no picture of status " + std::to_string(statusNo) + ": the window is hidden");
        return;
    }
    std::string error;
    if (SaveWindowShot(window, path, &error))
        report.Event(Seconds(start), "screenshot", CJsonObject().Text("path", AnsiToUtf8(path)),
                     "picture of the window: " + path);
    else
        report.Event(Seconds(start), "screenshot", CJsonObject().Null("path").Text("reason", error),
                     "no picture of status " + std::to_string(statusNo) + ": " + error);
}

int Run(const OPTIONS& options, const EXPORTS& pr, CHostReport& report) {
    const DWORD kLookMs = 250;
    const char* setup = options.setupFile.empty() ? nullptr : options.setupFile.c_str();
    const bool wantWindow = options.viewRequest >= 1 && options.viewRequest <= 4;
    report.Introduction(options.localName.empty() ? options.networkName : options.localName, options.playedScenario,
                        options.simulated && options.scenario.empty(), wantWindow ? options.viewRequest : 0,
                        options.shotsDir);
    report.Say("printer \"%s\" (driver \"%s\", profile \"%s\")\n", options.localName.c_str(),
               options.driverName.c_str(), options.profileName.c_str());

    int result;
    if (options.simulated) {
        // What the printer's installer does once: the user's defaults from the
        // setup file, the notification switches among them.
        result = pr.SetRegDefaultValue(options.localName.c_str(), options.driverName.c_str(),
                                       options.networkName.c_str(), options.profileName.c_str(), setup);
        report.Say("PrSetRegDefaultValue: %d (the user's notification defaults from the setup file)\n", result);
    }
    result = pr.MonitoringStart(0, options.localName.c_str(), options.driverName.c_str(), options.networkName.c_str(),
                                options.profileName.c_str(), setup, options.resourceLibrary.c_str(), nullptr);
    report.Event(0, "session started", CJsonObject().Number("result", result),
                 "PrMonitoringStart: " + std::to_string(result) + (result == 0 ? " (the session is open)" : ""));
    if (result != 0) {
        report.Error("PrMonitoringStart failed: " + std::to_string(result));
        return 1;
    }

    DWORD mainId = 0, subId = 0;
    result = pr.GetChannel(&mainId, &subId);
    report.Say("PrGetChannel: %d  main channel %08lx  sub channel %08lx\n", result, static_cast<unsigned long>(mainId),
               static_cast<unsigned long>(subId));

    int network = 0;
    int interval = pr.GetTimerValue(mainId, &network);
    report.Say("PrGetTimerValue: %d s (%s): the host polls once per interval\n", interval,
               network ? "network" : "local");
    DWORD waitMs = options.intervalMs > 0 ? static_cast<DWORD>(options.intervalMs)
                   : interval > 0         ? static_cast<DWORD>(interval) * 1000u
                                          : 1000u;

    // The window runs on a thread of its own, with its own message loop. The
    // polls start once it is up, so that no export is called from two threads
    // at once while it sets itself up.
    CViewThread view;
    if (wantWindow) {
        if (!pr.StartView) {
            report.Error("V_PMON02.DLL has no export PrStartView");
        } else {
            report.Say("PrStartView(%d) on a thread of its own...\n", options.viewRequest);
            view.Start(options, pr);
            const bool open = view.WaitForWindow(10000);
            report.Event(0, "window opened", CJsonObject().Number("request", options.viewRequest).Bool("open", open),
                         open ? "status window open" : "status window not open");
        }
    }

    CModule resources(LoadLibraryExA(options.resourceLibrary.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));

    // While the polls run, the simulated world holds the printing marker during
    // the scenario's printing steps, as a printing job would.
    CThread markers;
    if (!options.playedScenario.empty()) {
        const DWORD playMs = waitMs * static_cast<DWORD>(options.polls) + 1000u;
        markers.Start([&options, playMs] { SimPlayMarkers(options.playedScenario.c_str(), playMs); });
    }
    report.Say("\n");
    report.Legend();
    DWORD start = GetTickCount();
    bool pressed = false;  // pressed while the button shows; again once it has gone and come back
    const bool followJob = options.hasJob && view.IsRunning() && pr.StartView;
    bool announced = false, jobShown = false, jobEnded = false;
    std::string jobLine, lastShown;
    int lastStatus = -1, shots = 0;
    bool lastSpooled = false;
    for (int poll = 0; poll < options.polls; ++poll) {
        if (poll > 0) {
            // Between polls the host looks at the window as often as a user
            // would notice a change: the job's progress and its wait notice.
            for (DWORD slept = 0; slept < waitMs; slept += kLookMs) {
                Sleep(waitMs - slept < kLookMs ? waitMs - slept : kLookMs);
                if (!followJob || !announced) continue;
                ReportWindowJob(view, start, &jobLine, &jobEnded, report);
                jobShown = jobShown || !jobLine.empty();
                if (!jobLine.empty()) lastShown = jobLine;
                if (options.press) AnswerWaitNotice(view, start, report);
            }
        }
        HOST_POLL record;
        record.nPoll = poll + 1;
        record.bHasJob = options.hasJob;
        if (options.hasJob) {
            record.dwJobId = options.job.dwJobId;
            record.strDocument = options.job.strDocument;
            record.bJobSpooled =
                SpooledJob(options.localName, options.job.dwJobId, &record.dwPagesPrinted, &record.dwTotalPages);
            lastSpooled = lastSpooled || record.bJobSpooled;
        }
        if (followJob && !announced && record.bJobSpooled) {
            AnnounceJob(options, pr, start, report);
            announced = true;
        }
        char deviceId[512] = {0};
        int size = 0;
        pr.GetDeviceID(nullptr, &size);
        if (size > 0 && size < static_cast<int>(sizeof(deviceId))) {
            size = sizeof(deviceId);  // room for the ID and its NUL
            pr.GetDeviceID(deviceId, &size);
        }

        record.nResult = pr.GetStatus(0, &record.nNotify, &record.nSound, &record.nPrintState, &record.nStatusNo,
                                      &record.nNotifyClass);
        record.dSeconds = Seconds(start);
        if (record.nResult > 0) {
            // A substituted status (the printer did not answer) comes with status
            // number 0 and only its notify class.
            record.strStatusText = record.nStatusNo != 0 ? StatusText(resources.Get(), mainId, record.nStatusNo)
                                                         : "(no answer: communication lost)";
            if (record.nStatusNo != 0) record.inks = InkLevels(options);
        }
        record.bHasWindow = view.IsRunning();
        if (record.bHasWindow) record.window = ReadWindow(view);
        report.Poll(record);
        if (record.nResult > 0 && record.nStatusNo != lastStatus) {
            lastStatus = record.nStatusNo;
            if (view.IsRunning()) ShootState(options, view, ++shots, record.nStatusNo, start, report);
        }
        if (options.press && view.IsRunning()) PressSubButton(view, start, &pressed, report);
    }

    if (view.IsRunning()) {
        int quits = 0;
        if (!view.Close(&quits)) {
            // Its thread still runs in the library: the process ends here,
            // before the library could be freed under it.
            report.Error("the status window did not end within 20 s of being asked to close");
            ExitProcess(1);
        }
        // A window that shows a job has its close box disabled: its message
        // loop is ended instead (once; more than once when a quit was lost to
        // a wait notice that came up meanwhile).
        report.Event(
            Seconds(start), "window closed", CJsonObject().Number("result", view.Result()).Number("quitsPosted", quits),
            "status window closed: PrStartView returned " + std::to_string(view.Result()) +
                (quits == 0   ? std::string()
                 : quits == 1 ? std::string(" (its message loop ended: the close box is disabled during a job)")
                              : " (after " + std::to_string(quits) + " WM_QUIT posts)"));
    }
    markers.Join(INFINITE);

    result = pr.MonitoringEnd();
    report.Event(Seconds(start), "session ended", CJsonObject().Number("result", result),
                 "PrMonitoringEnd: " + std::to_string(result));

    std::string jobEnd;
    if (!options.hasJob)
        jobEnd = "the scenario has none";
    else {
        char text[256];
        snprintf(text, sizeof text, "%lu \"%s\": ", static_cast<unsigned long>(options.job.dwJobId),
                 options.job.strDocument.c_str());
        jobEnd = text;
        if (!lastSpooled)
            jobEnd += "never spooled during the polls";
        else if (jobEnded)
            jobEnd += "the window followed it to its end (last shown: " + lastShown + ")";
        else if (jobShown)
            jobEnd += "the window still showed it at the end (" + lastShown + ")";
        else if (announced)
            jobEnd += "announced to the window, which did not show its progress";
        else
            jobEnd += "spooled; no window followed it";
    }
    report.Summary(jobEnd);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    setvbuf(stdout, nullptr, _IONBF, 0);
    // Before any thread of ours starts: the spooler behind the simulated one.
    SimLoadSpooler();
    OPTIONS options;
    std::string error;
    if (!ParseOptions(argc, argv, &options, &error)) {
        if (error.empty()) {
            Usage();
            return 0;
        }
        if (options.json) {
            CHostReport(true).Error(error);
        } else {
            fprintf(stderr, "pwhost: %s\n", error.c_str());
            fprintf(stderr, "pwhost --help lists the options\n");
        }
        return 2;
    }
    CHostReport report(options.json);
    if (!options.screenshotsDir.empty()) return RunScreenshots(options.screenshotsDir);
    if (options.simulated && !SetUpSimulatedWorld(&options, report)) return 1;

    CModule library(LoadLibraryA("V_PMON02.DLL"));
    if (!library) {
        report.Error("cannot load V_PMON02.DLL (error " + std::to_string(GetLastError()) + ")");
        return 1;
    }
    EXPORTS pr;
    if (const char* missing = ResolveHostExports(library.Get(), &pr)) {
        report.Error(std::string("V_PMON02.DLL has no export ") + missing);
        return 1;
    }
    if (options.preferences) {
        PFN_PrStartPreference startPreference = nullptr;
        if (!ResolveExport(library.Get(), "PrStartPreference", &startPreference)) {
            report.Error("V_PMON02.DLL has no export PrStartPreference");
            return 1;
        }
        const int result =
            startPreference(options.localName.c_str(), options.driverName.c_str(), options.networkName.c_str(),
                            options.profileName.c_str(), nullptr, options.resourceLibrary.c_str());
        report.Event(0, "preferences closed", CJsonObject().Number("result", result),
                     "PrStartPreference: " + std::to_string(result));
        return result == 0 || result == 1 ? 0 : 1;
    }
    return Run(options, pr, report);
}
