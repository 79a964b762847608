// pwhost: drives V_PMON02.DLL the way a printer driver does. It starts a
// monitor session, asks for the channels once, then reads the device ID and the
// status every polling interval and prints one line per poll, and ends the
// session. Without arguments it sets up a simulated printer and plays it, with
// the status window open: when the printer runs out of paper the host presses
// the window's Resume button, as a user would, and the printer recovers. A
// print job of the scenario is announced to the window the way a driver does
// it (PrStartView with request 3 and the job's request block, which the open
// window takes over), and the host reports what the window shows of the job
// and answers its wait notice.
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
#include "tools/host/JobAnnouncement.h"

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
        "  --view N            open the status window with request N (1 to 4) while\n"
        "                      the printer is polled; it is closed after the last poll\n"
        "                      (0: no window; the default for the built-in printer is 2)\n"
        "  --press 0|1         press the window's sub button (Resume) whenever it shows,\n"
        "                      as a user would (default 1)\n"
        "  --preferences 1     open the printer's preferences dialog (PrStartPreference)\n"
        "                      and end when it closes\n"
        "  --screenshots DIR   write the status window's pictures for a table of printer\n"
        "                      states into DIR (pwshots.exe beside this program), and\n"
        "                      nothing else\n");
}

bool ParseOptions(int argc, char** argv, OPTIONS* options) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") return false;
        if (i + 1 >= argc) return false;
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
        else
            return false;
    }
    if (!options->simulated && (options->driverName.empty() || options->profileName.empty())) return false;
    // The built-in printer shows its recovery through the status window.
    if (options->viewRequest < 0) options->viewRequest = options->simulated && options->scenario.empty() ? 2 : 0;
    return options->polls > 0;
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
bool SetUpSimulatedWorld(OPTIONS* options) {
    std::string path = options->scenario;
    if (path.empty()) {
        CreateDirectoryA("C:\\Printwatch", nullptr);
        CreateDirectoryA("C:\\Printwatch\\Demo", nullptr);
        path = "C:\\Printwatch\\Demo\\demo.scn";
        if (SimWriteScenario(path.c_str(), kDefaultScenario) != 0) {
            printf("cannot write the scenario %s: %s\n", path.c_str(), SimLastError());
            return false;
        }
    }
    if (SimApplyWorld(path.c_str()) != 0) {
        printf("cannot set up the simulated printer: %s\n", SimLastError());
        return false;
    }
    // The first printer of the scenario is the one the host monitors.
    std::string text;
    {
        CFileHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                     OPEN_EXISTING, 0, nullptr));
        if (!file) return false;
        char chunk[4096];
        DWORD got = 0;
        while (ReadFile(file.Get(), chunk, sizeof(chunk), &got, nullptr) && got > 0) text.append(chunk, got);
    }
    SIM_SCENARIO scenario;
    std::string error;
    if (!ParseScenario(text.data(), text.size(), &scenario, &error) || scenario.printers.empty()) {
        printf("scenario %s: %s\n", path.c_str(), error.c_str());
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

// Ink levels from the reply the library left under the printer's monitoring target.
std::string InkLevels(const OPTIONS& options) {
    const bool network = options.localName.empty();
    char keyPath[MAX_PATH] = {0};
    if (FindTarget(network ? options.networkName.c_str() : options.localName.c_str(), network ? 1 : 0, keyPath) != 0)
        return "";
    CRegKeyHandle key;
    HKEY raw = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, keyPath, 0, KEY_READ, &raw) != ERROR_SUCCESS) return "";
    key.Reset(raw);
    BYTE data[1024];
    DWORD size = sizeof(data), type = 0;
    if (RegQueryValueExA(key.Get(), "Status", nullptr, &type, data, &size) != ERROR_SUCCESS || type != REG_BINARY)
        return "";
    StatusReply reply;
    if (!ParseStatusReply(&reply, reinterpret_cast<const char*>(data), static_cast<int>(size))) return "";
    static const char* const kInks[7] = {"K", "C", "M", "Y", "LC", "LM", "DY"};
    std::string out = "ink";
    for (int i = 0; i < reply.IQNum && i < 7; ++i) {
        char item[16];
        int v = reply.IQ[i];
        if (v == 0xFF)
            snprintf(item, sizeof(item), " %s --", kInks[i]);
        else if (v == 0xFE)
            snprintf(item, sizeof(item), " %s ??", kInks[i]);
        else
            snprintf(item, sizeof(item), " %s %d%%", kInks[i], v);
        out += item;
    }
    return out;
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
        if (m_thread.IsStarted()) Close();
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
    // is disabled is ended by ending its message loop.
    void Close() {
        // A wait notice runs a message loop of its own inside the window's:
        // it is closed first, with its close button.
        if (HWND notice = FindWaitNotice()) {
            DWORD_PTR answer = 0;
            SendMessageTimeoutA(GetDlgItem(notice, IDC_WAIT_CLOSE_BTN), BM_CLICK, 0, 0, SMTO_ABORTIFHUNG, 3000,
                                &answer);
        }
        if (HWND window = FindWindow()) PostMessageA(window, WM_CLOSE, 0, 0);
        for (DWORD start = GetTickCount(); GetTickCount() - start < 3000 && !m_done;) Sleep(50);
        if (!m_done && m_threadId) PostThreadMessageA(m_threadId, WM_QUIT, 2, 0);
        m_thread.Join(INFINITE);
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

// What a user does when the window shows the sub button (Resume, for paper
// out): click it once. The click goes through the real button, so the window
// sees the same notification a mouse click gives. Bounded: a window that does
// not take the click within the time is left alone.
void PressSubButton(const CViewThread& view, DWORD start, bool* pressed) {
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
    const double seconds = (GetTickCount() - start) / 1000.0;
    if (taken)
        printf("%6.1fs  pressed %s\n", seconds, caption.c_str());
    else
        printf("%6.1fs  pressed %s: the window did not take the click\n", seconds, caption.c_str());
    fflush(stdout);
}

// Whether the spooler lists the job in the printer's queue (the host runs
// with the simulated world's spooler, which lists the scenario's jobs).
bool IsJobSpooled(const std::string& printerName, DWORD jobId) {
    if (printerName.empty()) return false;
    HANDLE printer = nullptr;
    if (!OpenPrinterA(const_cast<char*>(printerName.c_str()), &printer, nullptr)) return false;
    DWORD needed = 0;
    GetJobA(printer, jobId, 1, nullptr, 0, &needed);
    ClosePrinter(printer);
    return needed != 0;
}

// What a driver does once it has spooled a job: PrStartView with request 3
// and the job's request block. The status window already open for the
// printer takes the block over (WM_COPYDATA), and this call returns at once.
void AnnounceJob(const OPTIONS& options, const EXPORTS& pr, DWORD start) {
    const DWORD kOption = 2;  // shown by the window's progress view while nonzero
    std::vector<unsigned char> block = BuildJobBlock(options.job.dwJobId, kOption);
    const char* setup = options.setupFile.empty() ? nullptr : options.setupFile.c_str();
    const int result = pr.StartView(3, options.localName.c_str(), options.driverName.c_str(),
                                    options.networkName.c_str(), options.profileName.c_str(), setup,
                                    options.resourceLibrary.c_str(), block.data(), static_cast<DWORD>(block.size()));
    printf("%6.1fs  job %lu \"%s\" spooled: PrStartView(3) with its request block: %d\n",
           (GetTickCount() - start) / 1000.0, static_cast<unsigned long>(options.job.dwJobId),
           options.job.strDocument.c_str(), result);
    fflush(stdout);
}

std::string ControlText(HWND window, int id) {
    char text[256] = {0};
    GetDlgItemTextA(window, id, text, sizeof(text));
    return text;
}

// One line of what the window's progress view shows of the job, when it
// differs from the last line; and one when the window no longer shows the job.
void ReportWindowJob(const CViewThread& view, DWORD start, std::string* last) {
    HWND window = view.FindWindow();
    // A window hidden (behind a wait notice, say) shows nothing.
    if (!window || !IsWindowVisible(window)) return;
    HWND document = GetDlgItem(window, IDC_PROGRESS_DOCUMENT);
    const bool shown = document && IsWindowVisible(document) && !ControlText(window, IDC_PROGRESS_DOCUMENT).empty();
    std::string line;
    if (shown)
        line = "\"" + ControlText(window, IDC_PROGRESS_DOCUMENT) + "\"  " + ControlText(window, IDC_PROGRESS_PAGES) +
               "  " + ControlText(window, IDC_PROGRESS_TIME);
    else if (!last->empty())
        line = "the job is done: the progress view no longer shows it";
    if (line.empty() || line == *last) return;
    *last = shown ? line : std::string();
    printf("%6.1fs  window: %s\n", (GetTickCount() - start) / 1000.0, line.c_str());
    fflush(stdout);
}

// What a user does when a job's wait notice comes up: read it and close it
// with its close button, so that the job goes on. Bounded like the Resume press.
void AnswerWaitNotice(const CViewThread& view, DWORD start) {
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
    printf("%6.1fs  wait notice: %s\n", (GetTickCount() - start) / 1000.0, text);
    const std::string caption = Caption(close);
    const UINT kClickTimeoutMs = 10000;
    DWORD_PTR answer = 0;
    const bool taken = SendMessageTimeoutA(close, BM_CLICK, 0, 0, SMTO_ABORTIFHUNG, kClickTimeoutMs, &answer) != 0;
    printf("%6.1fs  pressed %s%s\n", (GetTickCount() - start) / 1000.0, caption.c_str(),
           taken ? "" : ": the notice did not take the click");
    fflush(stdout);
}

int Run(const OPTIONS& options, const EXPORTS& pr) {
    const DWORD kLookMs = 250;
    printf("printer \"%s\" (driver \"%s\", profile \"%s\")\n", options.localName.c_str(), options.driverName.c_str(),
           options.profileName.c_str());
    const char* setup = options.setupFile.empty() ? nullptr : options.setupFile.c_str();

    // The window is up before the session starts, so that its own set-up of the
    // printer profile is over when the polls begin: the exports keep no locks.
    CViewThread view;
    if (options.viewRequest >= 1 && options.viewRequest <= 4) {
        if (!pr.StartView) {
            printf("V_PMON02.DLL has no export PrStartView\n");
        } else {
            printf("PrStartView(%d) on a thread of its own...\n", options.viewRequest);
            view.Start(options, pr);
            printf("status window %s\n", view.WaitForWindow(10000) ? "open" : "not open");
        }
    }
    int result;
    if (options.simulated) {
        // What the printer's installer does once: the user's defaults from the
        // setup file, the notification switches among them.
        result = pr.SetRegDefaultValue(options.localName.c_str(), options.driverName.c_str(),
                                       options.networkName.c_str(), options.profileName.c_str(), setup);
        printf("PrSetRegDefaultValue: %d\n", result);
    }
    result = pr.MonitoringStart(0, options.localName.c_str(), options.driverName.c_str(), options.networkName.c_str(),
                                options.profileName.c_str(), setup, options.resourceLibrary.c_str(), nullptr);
    printf("PrMonitoringStart: %d\n", result);
    if (result != 0) return 1;

    DWORD mainId = 0, subId = 0;
    result = pr.GetChannel(&mainId, &subId);
    printf("PrGetChannel: %d  main channel %08lx  sub channel %08lx\n", result, static_cast<unsigned long>(mainId),
           static_cast<unsigned long>(subId));

    int network = 0;
    int interval = pr.GetTimerValue(mainId, &network);
    printf("PrGetTimerValue: %d s (%s)\n", interval, network ? "network" : "local");
    DWORD waitMs = options.intervalMs > 0 ? static_cast<DWORD>(options.intervalMs)
                   : interval > 0         ? static_cast<DWORD>(interval) * 1000u
                                          : 1000u;

    CModule resources(LoadLibraryExA(options.resourceLibrary.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));

    // While the polls run, the simulated world holds the printing marker during
    // the scenario's printing steps, as a printing job would.
    CThread markers;
    if (!options.playedScenario.empty()) {
        const DWORD playMs = waitMs * static_cast<DWORD>(options.polls) + 1000u;
        markers.Start([&options, playMs] { SimPlayMarkers(options.playedScenario.c_str(), playMs); });
    }
    printf("\n  time  status  text                                    notify sound class  print\n");
    DWORD start = GetTickCount();
    bool pressed = false;  // pressed while the button shows; again once it has gone and come back
    const bool followJob = options.hasJob && view.IsRunning() && pr.StartView;
    bool announced = false;
    std::string jobLine;
    for (int poll = 0; poll < options.polls; ++poll) {
        if (poll > 0) {
            // Between polls the host looks at the window as often as a user
            // would notice a change: the job's progress and its wait notice.
            for (DWORD slept = 0; slept < waitMs; slept += kLookMs) {
                Sleep(waitMs - slept < kLookMs ? waitMs - slept : kLookMs);
                if (!followJob || !announced) continue;
                ReportWindowJob(view, start, &jobLine);
                if (options.press) AnswerWaitNotice(view, start);
            }
        }
        if (followJob && !announced && IsJobSpooled(options.localName, options.job.dwJobId)) {
            AnnounceJob(options, pr, start);
            announced = true;
        }
        char deviceId[512] = {0};
        int size = 0;
        pr.GetDeviceID(nullptr, &size);
        if (size > 0 && size < static_cast<int>(sizeof(deviceId))) {
            size = sizeof(deviceId);  // room for the ID and its NUL
            pr.GetDeviceID(deviceId, &size);
        }

        int notify = 0, sound = 0, printState = 0, statusNo = 0, notifyClass = 0;
        result = pr.GetStatus(0, &notify, &sound, &printState, &statusNo, &notifyClass);
        double seconds = (GetTickCount() - start) / 1000.0;
        if (result == 0) {
            printf("%6.1fs  (no status from the printer)\n", seconds);
            continue;
        }
        if (result < 0) {
            printf("%6.1fs  PrGetStatus failed (%d)\n", seconds, result);
            continue;
        }
        // A substituted status (the printer did not answer) comes with status
        // number 0 and only its notify class.
        std::string text =
            statusNo != 0 ? StatusText(resources.Get(), mainId, statusNo) : "(no answer: communication lost)";
        printf("%6.1fs  %6d  %-40s %6d %5d %5d  %5d  %s\n", seconds, statusNo, text.c_str(), notify, sound, notifyClass,
               printState, statusNo != 0 ? InkLevels(options).c_str() : "");
        fflush(stdout);
        if (options.press && view.IsRunning()) PressSubButton(view, start, &pressed);
    }

    if (view.IsRunning()) {
        view.Close();
        printf("\nPrStartView: %d\n", view.Result());
    }
    markers.Join(INFINITE);

    result = pr.MonitoringEnd();
    printf("\nPrMonitoringEnd: %d\n", result);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    setvbuf(stdout, nullptr, _IONBF, 0);
    // Before any thread of ours starts: the spooler behind the simulated one.
    SimLoadSpooler();
    OPTIONS options;
    if (!ParseOptions(argc, argv, &options)) {
        Usage();
        return 2;
    }
    if (!options.screenshotsDir.empty()) return RunScreenshots(options.screenshotsDir);
    if (options.simulated && !SetUpSimulatedWorld(&options)) return 1;

    CModule library(LoadLibraryA("V_PMON02.DLL"));
    if (!library) {
        printf("cannot load V_PMON02.DLL (error %lu)\n", static_cast<unsigned long>(GetLastError()));
        return 1;
    }
    EXPORTS pr;
    if (const char* missing = ResolveHostExports(library.Get(), &pr)) {
        printf("V_PMON02.DLL has no export %s\n", missing);
        return 1;
    }
    if (options.preferences) {
        PFN_PrStartPreference startPreference = nullptr;
        if (!ResolveExport(library.Get(), "PrStartPreference", &startPreference)) {
            printf("V_PMON02.DLL has no export PrStartPreference\n");
            return 1;
        }
        const int result =
            startPreference(options.localName.c_str(), options.driverName.c_str(), options.networkName.c_str(),
                            options.profileName.c_str(), nullptr, options.resourceLibrary.c_str());
        printf("PrStartPreference: %d\n", result);
        return result == 0 || result == 1 ? 0 : 1;
    }
    return Run(options, pr);
}
