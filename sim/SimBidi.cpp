#include "sim/SimBidi.h"

#include <cstring>
#include <new>
#include <utility>

#include "foundation/Thread.h"
#include "sim/CommandLog.h"
#include "sim/SimDefs.h"
#include "sim/StepChange.h"

extern HINSTANCE g_hSimInstance;

namespace {

const DWORD kEveryCall = MAXDWORD;

// Bounds of ZBRelease's wait for the watcher, in ms (see StopWatcher).
const DWORD kLeaveWait = 5000;
const DWORD kEndWait = 500;

// The watcher looks at least this often (ms) when nothing wakes it and one of
// its notifications is missing (the scenario key's could not be made) or no
// scenario loaded (its key or directory may be made anew, which a notification
// made before does not follow). With both notifications and a scenario it
// sleeps until something wakes it.
const DWORD kWatchIdle = 5000;

// The two-call exchange: without a buffer, or with one too small, the caller
// learns the size; otherwise the bytes are copied (and ended with NUL when the
// buffer has room) and their count is returned.
// A padded reply has NUL bytes after `bytes` up to `total`.
int CopyOut(const std::string& bytes, void* buffer, int* size, size_t total = 0) {
    if (total < bytes.size()) total = bytes.size();
    int need = static_cast<int>(total);
    if (!buffer || *size < need) {
        *size = need;
        return ZBR_MORE_DATA;
    }
    if (!bytes.empty()) std::memcpy(buffer, bytes.data(), bytes.size());
    if (total > bytes.size()) std::memset(static_cast<char*>(buffer) + bytes.size(), 0, total - bytes.size());
    if (*size > need) static_cast<char*>(buffer)[need] = '\0';
    *size = need;
    return need;
}

struct WATCHER_START {
    HANDLE hStop;     // set by StopWatcher; the thread's own duplicate
    HANDLE hLeft;     // set by the thread once it has left its loop; its own duplicate
    HANDLE hRunning;  // set by the thread first thing; its own duplicate
    HANDLE hWake;     // set when what the watcher waits for has changed; its own duplicate
    bool bPoll;       // look every period, without notifications
};

bool PollingAsked() {
    char value[8] = "";
    const DWORD n = GetEnvironmentVariableA(SIM_WATCH_POLL_ENV, value, sizeof value);
    return n > 0 && n < sizeof value && value[0] == '1';
}

// The watcher's notification of changes in the scenario's directory: the file
// rewritten or renamed over, the record of sent commands beside it appended to.
class CDirectoryWatch {
public:
    CDirectoryWatch() : m_h(INVALID_HANDLE_VALUE) {}
    ~CDirectoryWatch() { Close(); }
    CDirectoryWatch(const CDirectoryWatch&) = delete;
    CDirectoryWatch& operator=(const CDirectoryWatch&) = delete;

    bool Open(const std::string& directory) {
        Close();
        m_strDirectory = directory;
        if (directory.empty()) return false;
        m_h = FindFirstChangeNotificationA(
            directory.c_str(), FALSE,
            FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_SIZE);
        return IsOpen();
    }
    // Asks for the next change; false when the notification is lost.
    bool Rearm() {
        if (IsOpen() && FindNextChangeNotification(m_h)) return true;
        Close();
        return false;
    }
    void Close() {
        if (IsOpen()) FindCloseChangeNotification(m_h);
        m_h = INVALID_HANDLE_VALUE;
    }
    bool IsOpen() const { return m_h != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return m_h; }
    const std::string& Directory() const { return m_strDirectory; }

private:
    HANDLE m_h;
    std::string m_strDirectory;
};

// The watcher's notification of a change of the registry key that names the
// scenario file (simworld apply): a value of the key set or deleted, the key
// made or deleted (a change of its parent's subkeys; a notification on the
// key itself does not come when the key is deleted). One event for both.
class CScenarioKeyWatch {
public:
    CScenarioKeyWatch()
        : m_parent(nullptr), m_key(nullptr), m_event(CreateEventA(nullptr, TRUE, FALSE, nullptr)), m_bArmed(false) {}
    ~CScenarioKeyWatch() {
        Close();
        if (m_event) CloseHandle(m_event);
    }
    CScenarioKeyWatch(const CScenarioKeyWatch&) = delete;
    CScenarioKeyWatch& operator=(const CScenarioKeyWatch&) = delete;

    // Asks for the next change; false when it cannot. A key that does not
    // exist (yet) needs no notification of its own: its making shows in the
    // parent's, which is asked for first.
    bool Arm() {
        m_bArmed = false;
        if (!m_event) return false;
        ResetEvent(m_event);
        if (Notify(&m_parent, ParentPath().c_str(), REG_NOTIFY_CHANGE_NAME) != ERROR_SUCCESS) return false;
        const LONG rc = Notify(&m_key, SIM_REGISTRY_KEY, REG_NOTIFY_CHANGE_LAST_SET | REG_NOTIFY_CHANGE_NAME);
        m_bArmed = rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND;
        return m_bArmed;
    }
    void Close() {
        m_bArmed = false;
        for (HKEY* key : {&m_parent, &m_key}) {
            if (*key) RegCloseKey(*key);
            *key = nullptr;
        }
    }
    // Null when not armed.
    HANDLE Get() const { return m_bArmed ? m_event : nullptr; }

private:
    static std::string ParentPath() {
        const std::string path = SIM_REGISTRY_KEY;
        const size_t slash = path.rfind('\\');
        return slash == std::string::npos ? std::string() : path.substr(0, slash);
    }
    // Opens *key when it is not open and asks for its next change; a key that
    // was deleted in the meantime is opened again. On failure *key is closed
    // and the error returned (ERROR_FILE_NOT_FOUND: the key does not exist).
    LONG Notify(HKEY* key, const char* path, DWORD filter) {
        LONG rc = ERROR_SUCCESS;
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (!*key) {
                rc = RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, KEY_NOTIFY, key);
                if (rc != ERROR_SUCCESS) {
                    *key = nullptr;
                    return rc;
                }
            }
            rc = RegNotifyChangeKeyValue(*key, FALSE, filter, m_event, TRUE);
            if (rc == ERROR_SUCCESS) return rc;
            RegCloseKey(*key);
            *key = nullptr;
        }
        return rc;
    }

    HKEY m_parent;
    HKEY m_key;
    HANDLE m_event;
    bool m_bArmed;
};

// Sleeps until the stop event, a wake-up, a change of the scenario's directory
// or of the key that names it, or the moment that WatchOnce names; each look
// re-arms the notifications first, so that a change during the look shows in
// the next wait. With both notifications armed and a scenario loaded nothing
// else can change unseen, and with nothing due the wait is unbounded.
void WatchUntilStopped(const WATCHER_START& start) {
    CDirectoryWatch directory;
    CScenarioKeyWatch key;
    // A look found no scenario: once one loads, both notifications are made
    // anew, as its directory or key may have been deleted and made again.
    bool remake = false;
    DWORD wait = 0;
    for (;;) {
        HANDLE handles[4] = {start.hStop, start.hWake};
        DWORD count = 2;
        const DWORD directoryIndex = directory.IsOpen() ? count : MAXDWORD;
        if (directory.IsOpen()) handles[count++] = directory.Get();
        const DWORD keyIndex = key.Get() ? count : MAXDWORD;
        if (key.Get()) handles[count++] = key.Get();
        const DWORD woken = WaitForMultipleObjects(count, handles, FALSE, wait);
        if (woken == WAIT_OBJECT_0) return;
        if (woken == WAIT_FAILED) Sleep(SIM_WATCH_PERIOD);  // never spin
        if (woken == WAIT_OBJECT_0 + directoryIndex) directory.Rearm();
        if (woken == WAIT_OBJECT_0 + keyIndex) key.Arm();
        SIM_WATCH_LOOK look;
        try {
            look = CSimBidi::Instance().WatchOnce();
        } catch (...) {
            look = SIM_WATCH_LOOK();
            look.dwWait = SIM_WATCH_PERIOD;
        }
        wait = look.dwWait;
        if (!start.bPoll) {
            if (!look.bLoaded) {
                remake = true;
            } else if (remake) {
                remake = false;
                directory.Close();
                key.Close();
            }
            // A change between that look and a new notification would go
            // unseen: look once more right after.
            if (!key.Get() && key.Arm()) wait = 0;
            if (!directory.IsOpen() || directory.Directory() != look.strDirectory) {
                if (directory.Open(look.strDirectory)) wait = 0;
            }
        }
        // Without a notification the watcher polls as it always did.
        if (!directory.IsOpen() && wait > SIM_WATCH_PERIOD) wait = SIM_WATCH_PERIOD;
        if ((!key.Get() || !look.bLoaded) && wait > kWatchIdle) wait = kWatchIdle;
    }
}

unsigned __stdcall WatcherProc(void* param) {
    WATCHER_START start = *static_cast<WATCHER_START*>(param);
    delete static_cast<WATCHER_START*>(param);
    SetEvent(start.hRunning);
    CloseHandle(start.hRunning);
    WatchUntilStopped(start);
    CloseHandle(start.hStop);
    CloseHandle(start.hWake);
    // From here on the thread needs nothing but the loader lock to end.
    SetEvent(start.hLeft);
    CloseHandle(start.hLeft);
    // The thread holds its own reference on the module (see StartWatcher).
    FreeLibraryAndExitThread(g_hSimInstance, 0);
    return 0;
}

HANDLE DuplicateForThread(HANDLE h) {
    HANDLE copy = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), h, GetCurrentProcess(), &copy, 0, FALSE, DUPLICATE_SAME_ACCESS))
        return nullptr;
    return copy;
}

}  // namespace

CSimBidi& CSimBidi::Instance() {
    static CSimBidi instance;
    return instance;
}

CSimBidi::CSimBidi()
    : m_szPath(), m_bLoaded(false), m_stamp(), m_szLogPath(), m_bLogStamp(false), m_logStamp(), m_nInitCount(0),
      m_nNextHandle(1) {}

CSimBidi::~CSimBidi() {}

bool CSimBidi::RefreshLocked() {
    bool loaded = RefreshScenarioLocked();
    RefreshCommandLogLocked();
    return loaded;
}

void CSimBidi::RefreshCommandLogLocked() {
    char path[MAX_PATH];
    if (!m_szPath[0] || !CommandLogPath(m_szPath, path, sizeof path)) {
        m_szLogPath[0] = '\0';
        m_bLogStamp = false;
        m_sent.clear();
        return;
    }
    SIM_FILE_STAMP stamp;
    bool exists = GetFileStamp(path, &stamp);
    if (std::strcmp(path, m_szLogPath) == 0 && exists == m_bLogStamp && (!exists || SameFileStamp(stamp, m_logStamp)))
        return;
    std::strcpy(m_szLogPath, path);
    m_bLogStamp = exists;
    if (exists) m_logStamp = stamp;
    // The stamp is taken before reading: a line added in between is read next time.
    if (!exists || !ReadCommandLog(path, &m_sent)) m_sent.clear();
}

bool CSimBidi::RefreshScenarioLocked() {
    char path[MAX_PATH];
    if (!FindScenarioPath(path, sizeof path)) {
        // The watcher no longer has a scenario to watch.
        if (m_szPath[0]) WakeWatcherLocked();
        m_bLoaded = false;
        m_szPath[0] = '\0';
        m_scenario = SIM_SCENARIO();
        return false;
    }
    SIM_FILE_STAMP stamp;
    bool samePath = std::strcmp(path, m_szPath) == 0;
    if (samePath && GetFileStamp(path, &stamp) && SameFileStamp(stamp, m_stamp)) return m_bLoaded;

    // Another file: the watcher watches another directory from now on.
    if (!samePath) WakeWatcherLocked();
    std::strcpy(m_szPath, path);
    std::string error;
    SIM_SCENARIO scenario;
    if (LoadScenario(path, &scenario, &m_stamp, &error)) {
        m_scenario = scenario;
        m_bLoaded = true;
    } else {
        // A broken scenario leaves no printers rather than the old ones, so that
        // the mistake shows at once.
        m_scenario = SIM_SCENARIO();
        m_bLoaded = false;
        OutputDebugStringA(("ZBAPI simulation: " + error + "\n").c_str());
    }
    m_faultLeft.clear();
    for (const SIM_FAULT& f : m_scenario.faults) m_faultLeft.push_back(f.dwCount ? f.dwCount : kEveryCall);
    return m_bLoaded;
}

bool CSimBidi::TakeFaultLocked(const char* entry, int* result) {
    for (size_t i = 0; i < m_scenario.faults.size() && i < m_faultLeft.size(); ++i) {
        if (m_scenario.faults[i].strEntry != entry || m_faultLeft[i] == 0) continue;
        if (m_faultLeft[i] != kEveryCall) --m_faultLeft[i];
        *result = m_scenario.faults[i].nResult;
        return true;
    }
    return false;
}

CSimBidi::OPEN_CHANNEL* CSimBidi::FindChannelLocked(int handle) {
    for (OPEN_CHANNEL& c : m_channels)
        if (c.nHandle == handle) return &c;
    return nullptr;
}

const SIM_PRINTER* CSimBidi::PrinterOfLocked(const OPEN_CHANNEL& channel) const {
    return FindPrinter(m_scenario, channel.nType, channel.strPrinter.c_str());
}

const SIM_STEP* CSimBidi::CurrentStepLocked(const SIM_PRINTER& printer) const {
    const uint64_t origin =
        (static_cast<uint64_t>(m_stamp.ftWrite.dwHighDateTime) << 32) | m_stamp.ftWrite.dwLowDateTime;
    const std::vector<SIM_COMMAND_EVENT> events = CommandEvents(printer, m_sent, origin);
    return FindStep(printer, ElapsedSince(m_stamp.ftWrite), nullptr, &events);
}

std::string CSimBidi::StatusSignatureLocked(const OPEN_CHANNEL& channel) const {
    const SIM_PRINTER* printer = PrinterOfLocked(channel);
    if (!printer) return "gone";
    return StepSignature(CurrentStepLocked(*printer));
}

std::string CSimBidi::StepSignature(const SIM_STEP* step) {
    if (!step || step->nKind == SIM_STEP_NOSTATUS) return "none";
    if (step->nKind == SIM_STEP_RESULT) return "result " + std::to_string(step->nResult);
    return "reply " + std::to_string(StepReplySize(*step)) + " " + step->strReply;
}

// Every entry below starts the same way: take the lock, look at the file,
// refuse when not initialised, then let a configured fault answer instead.
// SIM_ENTER_THEN runs onFault, under the lock, before a fault answers.
#define SIM_ENTER_THEN(name, onFault)         \
    CLock lock(m_cs);                         \
    RefreshLocked();                          \
    if (m_nInitCount <= 0) return ZBR_FAILED; \
    {                                         \
        int forced = 0;                       \
        if (TakeFaultLocked(name, &forced)) { \
            onFault;                          \
            return forced;                    \
        }                                     \
    }
#define SIM_ENTER(name) SIM_ENTER_THEN(name, (void)0)

int CSimBidi::Initialize() {
    CLock lock(m_cs);
    if (!RefreshLocked()) return ZBR_FAILED;
    int forced = 0;
    if (TakeFaultLocked("ZBInitialize", &forced)) return forced;
    ++m_nInitCount;
    return ZBR_OK;
}

int CSimBidi::Release() {
    bool stop = false;
    {
        SIM_ENTER("ZBRelease");
        if (--m_nInitCount == 0) {
            m_channels.clear();
            stop = true;
        }
    }
    if (stop) StopWatcher();
    return ZBR_OK;
}

int CSimBidi::GetAvailableChannel(int type, const char* name, void* buffer, int* size) {
    SIM_ENTER("ZBGetAvailableChannel");
    if (!name || !size) return ZBR_BAD_ARGUMENT;
    const SIM_PRINTER* printer = FindPrinter(m_scenario, type, name);
    if (!printer) return ZBR_NO_PRINTER;
    // channel ID (4 bytes), attribute word (2), two unused bytes; little-endian
    std::string list;
    for (const SIM_CHANNEL& c : printer->channels) {
        const unsigned char entry[8] = {
            static_cast<unsigned char>(c.dwId),
            static_cast<unsigned char>(c.dwId >> 8),
            static_cast<unsigned char>(c.dwId >> 16),
            static_cast<unsigned char>(c.dwId >> 24),
            static_cast<unsigned char>(c.wAttributes),
            static_cast<unsigned char>(c.wAttributes >> 8),
            0,
            0,
        };
        list.append(reinterpret_cast<const char*>(entry), sizeof entry);
    }
    int result = CopyOut(list, buffer, size);
    return result < 0 ? result : static_cast<int>(printer->channels.size());
}

int CSimBidi::GetDeviceID(int type, const char* name, char* buffer, int* size) {
    SIM_ENTER("ZBGetDeviceID");
    if (!name || !size) return ZBR_BAD_ARGUMENT;
    const SIM_PRINTER* printer = FindPrinter(m_scenario, type, name);
    if (!printer) return ZBR_NO_PRINTER;
    if (!printer->bHasDeviceId) return ZBR_NO_DEVICE_ID;
    return CopyOut(printer->strDeviceId, buffer, size);
}

int CSimBidi::OpenChannel(int type, const char* name, DWORD channelId) {
    SIM_ENTER("ZBOpenChannel");
    if (!name) return ZBR_BAD_ARGUMENT;
    const SIM_PRINTER* printer = FindPrinter(m_scenario, type, name);
    if (!printer) return ZBR_NO_PRINTER;
    bool offered = false;
    for (const SIM_CHANNEL& c : printer->channels)
        if (c.dwId == channelId) offered = true;
    if (!offered) return ZBR_NO_CHANNEL;
    if (m_nNextHandle >= 0x7FFFFFFF) return ZBR_FAILED;
    OPEN_CHANNEL channel{
        m_nNextHandle++, type, printer->strName, channelId, nullptr, nullptr, std::string(), std::string(),
        false,           0,    std::string(),    false,     false};
    m_channels.push_back(channel);
    return channel.nHandle;
}

int CSimBidi::CloseChannel(int handle) {
    SIM_ENTER("ZBCloseChannel");
    for (size_t i = 0; i < m_channels.size(); ++i) {
        if (m_channels[i].nHandle == handle) {
            m_channels.erase(m_channels.begin() + i);
            return ZBR_OK;
        }
    }
    return ZBR_BAD_HANDLE;
}

int CSimBidi::SetOption(int handle, int option, const void* value) {
    {
        SIM_ENTER("ZBSetOption");
        OPEN_CHANNEL* channel = FindChannelLocked(handle);
        if (!channel) return ZBR_BAD_HANDLE;
        if (!value || (option != ZB_OPTION_READ_WINDOW && option != ZB_OPTION_STATUS_WINDOW)) return ZBR_BAD_ARGUMENT;
        HWND hwnd = reinterpret_cast<HWND>(static_cast<UINT_PTR>(*static_cast<const DWORD*>(value)));
        if (option == ZB_OPTION_READ_WINDOW) {
            channel->hwndRead = hwnd;
        } else {
            channel->hwndStatus = hwnd;
            // Only later changes are announced: the window reads the status
            // it has now by itself, which it gets even when it was given it
            // before (StatusOnChange).
            channel->strLastStatus = StatusSignatureLocked(*channel);
            channel->strGiven.clear();
        }
        if (!hwnd) return ZBR_OK;
    }
    StartWatcher();
    return ZBR_OK;
}

int CSimBidi::ReceiveCancel(int handle) {
    SIM_ENTER("ZBReceiveCancel");
    OPEN_CHANNEL* channel = FindChannelLocked(handle);
    if (!channel) return ZBR_BAD_HANDLE;
    channel->bCancel = true;
    channel->bPending = false;
    channel->strReply.clear();
    return ZBR_OK;
}

// With StatusOnChange a channel that has a status window gets only news: a
// status it was given last is no status (0). Failures come every time, and
// after one the status comes again.
void CSimBidi::ForgetGivenLocked(int handle) {
    if (OPEN_CHANNEL* channel = FindChannelLocked(handle)) channel->strGiven.clear();
}

int CSimBidi::GetStatus(int handle, void* buffer, int* size) {
    // A slow printer: the wait is outside the lock, as a library's wait on
    // its port would be.
    DWORD delay = 0;
    {
        CLock lock(m_cs);
        RefreshLocked();
        delay = m_scenario.dwStatusDelay;
    }
    if (delay) Sleep(delay);
    SIM_ENTER_THEN("ZBGetStatus", ForgetGivenLocked(handle));
    if (!size) return ZBR_BAD_ARGUMENT;
    OPEN_CHANNEL* channel = FindChannelLocked(handle);
    if (!channel) return ZBR_BAD_HANDLE;
    const SIM_PRINTER* printer = PrinterOfLocked(*channel);
    if (!printer) {
        channel->strGiven.clear();
        return ZBR_NO_PRINTER;
    }
    const SIM_STEP* step = CurrentStepLocked(*printer);
    if (!step || step->nKind == SIM_STEP_NOSTATUS) return ZBR_OK;  // no status
    if (step->nKind == SIM_STEP_RESULT) {
        channel->strGiven.clear();
        return step->nResult;
    }
    // Without StatusOnChange nothing is kept: every status read stays as cheap
    // as it was.
    if (!m_scenario.bStatusOnChange || !channel->hwndStatus) {
        channel->strGiven.clear();
        return CopyOut(step->strReply, buffer, size, StepReplySize(*step));
    }
    std::string signature = StepSignature(step);
    if (signature == channel->strGiven) return ZBR_OK;
    const int result = CopyOut(step->strReply, buffer, size, StepReplySize(*step));
    if (result >= 0) channel->strGiven = std::move(signature);
    return result;
}

int CSimBidi::Receive(int handle, void* buffer, int* size, int timeout) {
    DWORD start = GetTickCount();
    DWORD wait = 0;
    {
        SIM_ENTER("ZBReceive");
        if (!size) return ZBR_BAD_ARGUMENT;
        OPEN_CHANNEL* channel = FindChannelLocked(handle);
        if (!channel) return ZBR_BAD_HANDLE;
        channel->bCancel = false;
        wait = timeout > 0 ? static_cast<DWORD>(timeout) : 0;
        if (wait > m_scenario.dwReceiveWait) wait = m_scenario.dwReceiveWait;
    }
    for (;;) {
        {
            CLock lock(m_cs);
            OPEN_CHANNEL* channel = FindChannelLocked(handle);
            if (!channel) return ZBR_BAD_HANDLE;  // closed while we waited
            if (channel->bCancel) return ZBR_NO_REPLY;
            DWORD now = GetTickCount();
            if (channel->bPending && static_cast<int>(now - channel->dwReadyTick) >= 0) {
                int result = CopyOut(channel->strReply, buffer, size);
                if (result >= 0) {
                    channel->bPending = false;
                    channel->strReply.clear();
                }
                return result;
            }
            if (now - start >= wait) return ZBR_NO_REPLY;
        }
        Sleep(5);
    }
}

int CSimBidi::Send(int handle, const void* data, int length) {
    SIM_ENTER("ZBSend");
    OPEN_CHANNEL* channel = FindChannelLocked(handle);
    if (!channel) return ZBR_BAD_HANDLE;
    if (!data || length < 2) return ZBR_BAD_ARGUMENT;
    const SIM_PRINTER* printer = PrinterOfLocked(*channel);
    if (!printer) return ZBR_NO_PRINTER;
    const SIM_REPLY* reply = FindReply(*printer, static_cast<const char*>(data), static_cast<size_t>(length));
    RecordLocked(*channel, static_cast<const char*>(data), length);
    // A new command supersedes a reply that was never collected.
    channel->bPending = reply && !reply->bNone;
    channel->bReadPosted = false;
    channel->strReply = channel->bPending ? reply->strReply : std::string();
    channel->dwReadyTick = GetTickCount() + (reply ? reply->dwDelay : 0);
    // The reply's moment is one the watcher must wake for.
    if (channel->bPending && channel->hwndRead) WakeWatcherLocked();
    return length;
}

void CSimBidi::RecordLocked(const OPEN_CHANNEL& channel, const char* data, int length) {
    SIM_SENT_COMMAND command;
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    command.qwTime = (static_cast<uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    command.nType = channel.nType;
    command.strPrinter = channel.strPrinter;
    command.dwChannel = channel.dwId;
    command.dwLength = static_cast<uint32_t>(length);
    // Only what is kept is read: the caller's buffer holds length bytes, but
    // the record takes no more than its bound of them.
    command.strBytes.assign(data,
                            static_cast<size_t>(length) < SIM_SENT_KEEP ? static_cast<size_t>(length) : SIM_SENT_KEEP);
    char path[MAX_PATH];
    if (!CommandLogPath(m_szPath, path, sizeof path) || !AppendCommandLog(path, command))
        OutputDebugStringA("ZBAPI simulation: the command was not recorded\n");
    // Read back at once, with whatever other processes added meanwhile.
    RefreshCommandLogLocked();
}

SIM_WATCH_LOOK CSimBidi::WatchOnce() {
    std::vector<POST> posts;
    SIM_WATCH_LOOK look;
    const uint64_t kNothingDue = UINT64_MAX;
    uint64_t wait = kNothingDue;
    {
        CLock lock(m_cs);
        look.bLoaded = RefreshLocked();
        const char* end = std::strrchr(m_szPath, '\\');
        if (end)
            look.strDirectory.assign(m_szPath, static_cast<size_t>(end - m_szPath) + 1);
        else
            look.strDirectory.assign(m_szPath[0] ? "." : "");
        DWORD now = GetTickCount();
        const uint64_t elapsed = ElapsedSince(m_stamp.ftWrite);
        const uint64_t origin =
            (static_cast<uint64_t>(m_stamp.ftWrite.dwHighDateTime) << 32) | m_stamp.ftWrite.dwLowDateTime;
        for (OPEN_CHANNEL& c : m_channels) {
            if (c.hwndStatus) {
                std::string signature = StatusSignatureLocked(c);
                if (signature != c.strLastStatus) {
                    c.strLastStatus = signature;
                    posts.push_back(POST{c.hwndStatus, WM_ZBAPI_STATUS, c.nHandle});
                }
                // Wake when the timeline moves on by itself; one ms late, so
                // that the step has surely changed by then.
                if (const SIM_PRINTER* printer = PrinterOfLocked(c)) {
                    const std::vector<SIM_COMMAND_EVENT> events = CommandEvents(*printer, m_sent, origin);
                    const uint64_t change = NextStepChange(*printer, elapsed, &events);
                    if (change != SIM_NO_CHANGE && change - elapsed + 1 < wait) wait = change - elapsed + 1;
                }
            }
            if (c.hwndRead && c.bPending && !c.bReadPosted) {
                if (static_cast<int>(now - c.dwReadyTick) >= 0) {
                    c.bReadPosted = true;
                    posts.push_back(POST{c.hwndRead, WM_ZBAPI_READ, c.nHandle});
                } else if (c.dwReadyTick - now < wait) {
                    wait = c.dwReadyTick - now;
                }
            }
        }
    }
    for (const POST& p : posts) PostMessageA(p.hwnd, p.uMsg, 0, static_cast<LPARAM>(p.nHandle));
    if (wait != kNothingDue) look.dwWait = wait < INFINITE ? static_cast<DWORD>(wait) : INFINITE - 1;
    return look;
}

void CSimBidi::WakeWatcherLocked() {
    if (m_hWake) SetEvent(m_hWake.Get());
}

void CSimBidi::StartWatcher() {
    CLock lock(m_cs);
    if (m_hWatcher) {
        // A window more to tell: the watcher works out its next moment again.
        WakeWatcherLocked();
        return;
    }
    // The thread keeps the DLL loaded while it runs, so that its code stays in
    // place when ZBRelease could not wait for its end (see StopWatcher).
    HMODULE self = nullptr;
    if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCSTR>(&WatcherProc), &self))
        return;
    CKernelHandle stop(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    CKernelHandle left(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    CKernelHandle running(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    CKernelHandle wake(CreateEventA(nullptr, FALSE, FALSE, nullptr));
    WATCHER_START* start = new (std::nothrow) WATCHER_START{nullptr, nullptr, nullptr, nullptr, PollingAsked()};
    if (start && stop && left && running && wake) {
        start->hStop = DuplicateForThread(stop.Get());
        start->hLeft = DuplicateForThread(left.Get());
        start->hRunning = DuplicateForThread(running.Get());
        start->hWake = DuplicateForThread(wake.Get());
    }
    CThread thread;
    if (!start || !start->hStop || !start->hLeft || !start->hRunning || !start->hWake ||
        !thread.Start(WatcherProc, start)) {
        if (start && start->hStop) CloseHandle(start->hStop);
        if (start && start->hLeft) CloseHandle(start->hLeft);
        if (start && start->hRunning) CloseHandle(start->hRunning);
        if (start && start->hWake) CloseHandle(start->hWake);
        delete start;
        FreeLibrary(self);
        return;
    }
    m_hStop.Reset(stop.Release());
    m_hLeft.Reset(left.Release());
    m_hWake.Reset(wake.Release());
    m_hWatcher.Reset(thread.Release());
    // A thread begins only once it has the loader lock (its attach): one that
    // had not begun when a DLL's detach (which holds that lock) calls ZBRelease
    // could not leave its loop, and StopWatcher would wait out its bound. So the
    // watcher has begun before the call that made it returns (bounded).
    WaitForSingleObject(running.Get(), kLeaveWait);
}

void CSimBidi::StopWatcher() {
    CKernelHandle thread, stop, left, wake;
    {
        CLock lock(m_cs);
        thread.Reset(m_hWatcher.Release());
        stop.Reset(m_hStop.Release());
        left.Reset(m_hLeft.Release());
        wake.Reset(m_hWake.Release());
    }
    if (!thread) return;
    SetEvent(stop.Get());
    // Every wait is bounded. Leaving the loop needs no lock but ours, so the
    // first wait only covers a period's work in progress. Ending the thread
    // needs the loader lock: from ZBRelease called in another DLL's detach
    // (the caller holds the loader lock then) the second wait runs out, and the
    // thread ends by itself as soon as the lock is free, its module reference
    // keeping the code in place until then. Everywhere else the thread is
    // joined here and nothing of it is left when ZBRelease returns.
    if (WaitForSingleObject(left.Get(), kLeaveWait) == WAIT_OBJECT_0) WaitForSingleObject(thread.Get(), kEndWait);
}
