#include "bridge/BridgeClient.h"

#include <cstdio>
#include <cstring>

namespace {

// The pair: guarded by s_lock (taken for a whole call, so calls wait their turn).
struct BRIDGE_PAIR {
    HANDLE hPipe;     // server end, overlapped
    HANDLE hEvent;    // the overlapped operations' event
    HANDLE hProcess;  // the helper
    HANDLE hJob;      // kills the helper when the last handle to it closes
    DWORD dwProcessId;
    DWORD dwSerial;          // pipes made by this process so far
    DWORD dwOwner;           // thread inside a call, 0 when none
    unsigned char* pBuffer;  // the last reply's payload
    size_t cbBuffer;
    void* pData;  // the printer data handed out, HeapAlloc
};

CRITICAL_SECTION s_lock;
BRIDGE_PAIR s_pair;

void CloseOwned(HANDLE* handle) {
    if (*handle) CloseHandle(*handle);
    *handle = nullptr;
}

// Ends the helper (when it has not ended) and lets go of everything of it.
void DropHelperLocked() {
    if (s_pair.hPipe) CancelIo(s_pair.hPipe);
    if (s_pair.hProcess && WaitForSingleObject(s_pair.hProcess, 0) == WAIT_TIMEOUT) {
        TerminateProcess(s_pair.hProcess, 1);
        WaitForSingleObject(s_pair.hProcess, 1000);
    }
    CloseOwned(&s_pair.hPipe);
    CloseOwned(&s_pair.hEvent);
    CloseOwned(&s_pair.hProcess);
    CloseOwned(&s_pair.hJob);
    s_pair.dwProcessId = 0;
}

// The helper's path: the installation's value, else the system's 32-bit folder.
bool HelperPath(char* path, DWORD size) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "software\\VESKA\\PRW3", 0, KEY_QUERY_VALUE | KEY_WOW64_32KEY, &key) ==
        ERROR_SUCCESS) {
        DWORD type = 0;
        DWORD bytes = size - 1;
        const LONG rc = RegQueryValueExA(key, kHelperValue, nullptr, &type, reinterpret_cast<BYTE*>(path), &bytes);
        RegCloseKey(key);
        if (rc == ERROR_SUCCESS && type == REG_SZ && bytes > 1) {
            path[bytes < size ? bytes : size - 1] = '\0';
            return true;
        }
    }
    const UINT length = GetSystemWow64DirectoryA(path, size);
    if (length == 0 || length + 1 + sizeof(kHelperFileName) > size) return false;
    path[length] = '\\';
    std::memcpy(path + length + 1, kHelperFileName, sizeof(kHelperFileName));
    return true;
}

// Waits for the overlapped operation on the pipe. false when the helper ended,
// the bound ran out or the operation failed; the operation is then cancelled
// and over.
bool WaitIoLocked(OVERLAPPED* ov, DWORD bound, BRIDGE_WAIT wait, DWORD* done) {
    const HANDLE handles[2] = {ov->hEvent, s_pair.hProcess};
    const DWORD start = GetTickCount();
    bool quit = false;
    WPARAM quitCode = 0;
    DWORD result;
    for (;;) {
        DWORD left = INFINITE;
        if (bound != INFINITE) {
            const DWORD spent = GetTickCount() - start;
            left = spent >= bound ? 0 : bound - spent;
        }
        result = wait == BRIDGE_WAIT_WINDOW ? MsgWaitForMultipleObjects(2, handles, FALSE, left, QS_ALLINPUT)
                                            : WaitForMultipleObjects(2, handles, FALSE, left);
        if (result != WAIT_OBJECT_0 + 2) break;
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                quit = true;
                quitCode = msg.wParam;
                continue;
            }
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    // A WM_QUIT that came meanwhile is the host's: it gets it back.
    if (quit) PostQuitMessage(static_cast<int>(quitCode));
    if (result == WAIT_OBJECT_0 && GetOverlappedResult(s_pair.hPipe, ov, done, FALSE)) return true;
    CancelIo(s_pair.hPipe);
    GetOverlappedResult(s_pair.hPipe, ov, done, TRUE);
    return false;
}

// One read or write of at most `size` bytes; the bytes moved, 0 when it failed.
// An operation the pipe completes at once is not waited for.
DWORD TransferOnceLocked(bool write, void* data, DWORD size, DWORD bound, BRIDGE_WAIT wait) {
    OVERLAPPED ov = {};
    ov.hEvent = s_pair.hEvent;
    DWORD done = 0;
    const BOOL ok =
        write ? WriteFile(s_pair.hPipe, data, size, nullptr, &ov) : ReadFile(s_pair.hPipe, data, size, nullptr, &ov);
    if (ok) return GetOverlappedResult(s_pair.hPipe, &ov, &done, FALSE) && done <= size ? done : 0;
    if (GetLastError() != ERROR_IO_PENDING) return 0;
    return WaitIoLocked(&ov, bound, wait, &done) && done <= size ? done : 0;
}

bool WriteAllLocked(const unsigned char* data, size_t size, DWORD bound) {
    while (size > 0) {
        const DWORD chunk = size > 0x10000 ? 0x10000 : static_cast<DWORD>(size);
        const DWORD done =
            TransferOnceLocked(true, const_cast<unsigned char*>(data), chunk, bound, BRIDGE_WAIT_BOUNDED);
        if (done == 0) return false;
        data += done;
        size -= done;
    }
    return true;
}

bool GrowBufferLocked(size_t size) {
    if (size <= s_pair.cbBuffer) return true;
    void* grown =
        s_pair.pBuffer ? HeapReAlloc(GetProcessHeap(), 0, s_pair.pBuffer, size) : HeapAlloc(GetProcessHeap(), 0, size);
    if (!grown) return false;
    s_pair.pBuffer = static_cast<unsigned char*>(grown);
    s_pair.cbBuffer = size;
    return true;
}

bool SendLocked(uint16_t op, const BRIDGE_FIELDS& fields, DWORD bound) {
    const char* layout = BridgeLayout(op, false);
    bool fits = false;
    const size_t payload = layout ? BridgePayloadSize(layout, fields, &fits) : 0;
    if (!layout || !fits) return false;
    unsigned char* message = static_cast<unsigned char*>(HeapAlloc(GetProcessHeap(), 0, kBridgeHeaderSize + payload));
    if (!message) return false;
    EncodeBridgeHeader(op, static_cast<uint32_t>(payload), message);
    EncodeBridgeFields(layout, fields, message + kBridgeHeaderSize);
    const bool sent = WriteAllLocked(message, kBridgeHeaderSize + payload, bound);
    HeapFree(GetProcessHeap(), 0, message);
    return sent;
}

// Reads the answer to `op` into the pair's buffer and decodes it. The helper
// answers one request with one message, so a read takes what has come, which
// is most often the whole message at once.
bool ReceiveLocked(uint16_t op, DWORD bound, BRIDGE_WAIT wait, BRIDGE_FIELDS* reply) {
    const size_t kFirstRead = 4096;
    if (!GrowBufferLocked(kFirstRead)) return false;
    size_t got = 0;
    while (got < kBridgeHeaderSize) {
        const DWORD done = TransferOnceLocked(false, s_pair.pBuffer + got, static_cast<DWORD>(kFirstRead - got),
                                              got ? kBridgeCallBound : bound, got ? BRIDGE_WAIT_BOUNDED : wait);
        if (done == 0) return false;
        got += done;
    }
    BRIDGE_HEADER header = {};
    if (!DecodeBridgeHeader(s_pair.pBuffer, got, &header) || header.wOp != (op | BRIDGE_REPLY)) return false;
    const size_t total = kBridgeHeaderSize + header.dwLength;
    if (got > total || !GrowBufferLocked(total)) return false;
    // The rest of a message comes at once: its wait is bounded however long
    // the call took.
    while (got < total) {
        const DWORD chunk = total - got > 0x10000 ? 0x10000 : static_cast<DWORD>(total - got);
        const DWORD done =
            TransferOnceLocked(false, s_pair.pBuffer + got, chunk, kBridgeCallBound, BRIDGE_WAIT_BOUNDED);
        if (done == 0) return false;
        got += done;
    }
    return DecodeBridgeFields(BridgeLayout(op, true), s_pair.pBuffer + kBridgeHeaderSize, header.dwLength, reply);
}

// A pipe of this process that nobody else can join: one instance, whose
// client end this process opens at once; a name someone else took first (or
// a client that came before ours) is given up for the next one.
bool MakePipeLocked(HANDLE* server, HANDLE* client) {
    SECURITY_ATTRIBUTES inherit = {sizeof(inherit), nullptr, TRUE};
    for (int attempt = 0; attempt < 4; ++attempt) {
        char name[80];
        std::snprintf(name, sizeof(name), "\\\\.\\pipe\\Printwatch.Bridge.%lu.%lu",
                      static_cast<unsigned long>(GetCurrentProcessId()), static_cast<unsigned long>(++s_pair.dwSerial));
        HANDLE pipe = CreateNamedPipeA(name, PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
                                       PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1,
                                       0x10000, 0x10000, 0, nullptr);
        if (pipe == INVALID_HANDLE_VALUE) continue;
        HANDLE end = CreateFileA(name, GENERIC_READ | GENERIC_WRITE, 0, &inherit, OPEN_EXISTING, 0, nullptr);
        ULONG clientId = 0;
        if (end != INVALID_HANDLE_VALUE && GetNamedPipeClientProcessId(pipe, &clientId) &&
            clientId == GetCurrentProcessId()) {
            *server = pipe;
            *client = end;
            return true;
        }
        if (end != INVALID_HANDLE_VALUE) CloseHandle(end);
        CloseHandle(pipe);
    }
    return false;
}

// Starts the helper with the pipe's client end and a handle of this process,
// both inherited and nothing else, inside a job that ends it when this process
// lets go of the job; then waits for its greeting.
bool StartHelperLocked() {
    char path[MAX_PATH + 32];
    if (!HelperPath(path, sizeof(path))) return false;
    HANDLE client = nullptr;
    if (!MakePipeLocked(&s_pair.hPipe, &client)) return false;
    HANDLE host = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), GetCurrentProcess(), GetCurrentProcess(), &host, SYNCHRONIZE, TRUE, 0)) {
        CloseHandle(client);
        DropHelperLocked();
        return false;
    }
    s_pair.hEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    s_pair.hJob = CreateJobObjectA(nullptr, nullptr);
    if (s_pair.hJob) {
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        SetInformationJobObject(s_pair.hJob, JobObjectExtendedLimitInformation, &limits, sizeof(limits));
    }

    char command[MAX_PATH + 128];
    std::snprintf(command, sizeof(command), "\"%s\" %u %lu %llu %llu", path, static_cast<unsigned>(kBridgeVersion),
                  static_cast<unsigned long>(GetCurrentProcessId()),
                  static_cast<unsigned long long>(reinterpret_cast<ULONG_PTR>(client)),
                  static_cast<unsigned long long>(reinterpret_cast<ULONG_PTR>(host)));
    HANDLE inherited[2] = {client, host};
    SIZE_T listSize = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &listSize);
    LPPROC_THREAD_ATTRIBUTE_LIST list =
        static_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(HeapAlloc(GetProcessHeap(), 0, listSize ? listSize : 1));
    const bool listed = list && InitializeProcThreadAttributeList(list, 1, 0, &listSize) &&
                        UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited,
                                                  sizeof(inherited), nullptr, nullptr);
    STARTUPINFOEXA startup = {};
    startup.StartupInfo.cb = sizeof(startup);
    startup.lpAttributeList = listed ? list : nullptr;
    PROCESS_INFORMATION process = {};
    const BOOL started = s_pair.hEvent && CreateProcessA(path, command, nullptr, nullptr, TRUE,
                                                         CREATE_SUSPENDED | (listed ? EXTENDED_STARTUPINFO_PRESENT : 0),
                                                         nullptr, nullptr, &startup.StartupInfo, &process);
    if (listed) DeleteProcThreadAttributeList(list);
    if (list) HeapFree(GetProcessHeap(), 0, list);
    CloseHandle(client);
    CloseHandle(host);
    if (!started) {
        DropHelperLocked();
        return false;
    }
    if (s_pair.hJob && !AssignProcessToJobObject(s_pair.hJob, process.hProcess)) CloseOwned(&s_pair.hJob);
    ResumeThread(process.hThread);
    CloseHandle(process.hThread);
    s_pair.hProcess = process.hProcess;
    s_pair.dwProcessId = process.dwProcessId;

    BRIDGE_FIELDS hello = {};
    if (!ReceiveLocked(BRIDGE_HELLO, kBridgeStartBound, BRIDGE_WAIT_BOUNDED, &hello) ||
        hello.anInt[0] != kBridgeVersion || static_cast<DWORD>(hello.anInt[1]) != s_pair.dwProcessId) {
        DropHelperLocked();
        return false;
    }
    return true;
}

}  // namespace

void BridgeAttach() { InitializeCriticalSection(&s_lock); }

void BridgeDetach(bool processEnding) {
    // At process exit the job goes with the process and the helper with it.
    if (processEnding) return;
    // The helper ends by itself when its pipe closes; one that does not is ended.
    CloseOwned(&s_pair.hPipe);
    if (s_pair.hProcess) WaitForSingleObject(s_pair.hProcess, 500);
    DropHelperLocked();
    if (s_pair.pBuffer) HeapFree(GetProcessHeap(), 0, s_pair.pBuffer);
    s_pair.pBuffer = nullptr;
    s_pair.cbBuffer = 0;
    if (s_pair.pData) HeapFree(GetProcessHeap(), 0, s_pair.pData);
    s_pair.pData = nullptr;
    DeleteCriticalSection(&s_lock);
}

bool BridgeHelperRunning() {
    EnterCriticalSection(&s_lock);
    const bool running = s_pair.hProcess && WaitForSingleObject(s_pair.hProcess, 0) == WAIT_TIMEOUT;
    LeaveCriticalSection(&s_lock);
    return running;
}

CBridgeCall::CBridgeCall() : m_bEntered(false), m_reply() {
    EnterCriticalSection(&s_lock);
    // A window procedure of this thread, run while a window call waits, that
    // calls an export: the pipe is in the middle of a message.
    if (s_pair.dwOwner == GetCurrentThreadId()) {
        LeaveCriticalSection(&s_lock);
        return;
    }
    m_bEntered = true;
    s_pair.dwOwner = GetCurrentThreadId();
}

CBridgeCall::~CBridgeCall() {
    if (!m_bEntered) return;
    s_pair.dwOwner = 0;
    LeaveCriticalSection(&s_lock);
}

bool CBridgeCall::Run(uint16_t op, const BRIDGE_FIELDS& request, BRIDGE_WAIT wait) {
    if (!m_bEntered) return false;
    // What cannot cross (a string over its bound) fails the call, not the helper.
    const char* layout = BridgeLayout(op, false);
    bool fits = false;
    if (!layout) return false;
    BridgePayloadSize(layout, request, &fits);
    if (!fits) return false;
    if (s_pair.hProcess && WaitForSingleObject(s_pair.hProcess, 0) != WAIT_TIMEOUT) DropHelperLocked();
    if (!s_pair.hProcess && !StartHelperLocked()) return false;
    const DWORD bound = wait == BRIDGE_WAIT_BOUNDED ? kBridgeCallBound : INFINITE;
    // The helper's windows may take the foreground from the host's.
    if (wait == BRIDGE_WAIT_WINDOW) AllowSetForegroundWindow(s_pair.dwProcessId);
    if (!SendLocked(op, request, kBridgeCallBound) || !ReceiveLocked(op, bound, wait, &m_reply)) {
        DropHelperLocked();
        std::memset(&m_reply, 0, sizeof(m_reply));
        return false;
    }
    return true;
}

void* CBridgeCall::KeepData(const BRIDGE_FIELDS& reply) {
    if (!m_bEntered || !reply.pBytes) return nullptr;
    void* copy = HeapAlloc(GetProcessHeap(), 0, reply.cbBytes ? reply.cbBytes : 1);
    if (!copy) return nullptr;
    std::memcpy(copy, reply.pBytes, reply.cbBytes);
    FreeData();
    s_pair.pData = copy;
    return copy;
}

void CBridgeCall::FreeData() {
    if (!m_bEntered) return;
    if (s_pair.pData) HeapFree(GetProcessHeap(), 0, s_pair.pData);
    s_pair.pData = nullptr;
}
