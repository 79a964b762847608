/*
 * Follows print jobs on a worker thread and keeps what it learns for an owner on another thread.
 * The first job added to an idle meter starts the worker, which loads the provider, drops jobs the
 * spooler no longer knows, and polls each listed job it meets in the provider's queue. Progress,
 * pending wait reasons and the owner's one request pass between the threads in fields under a
 * single lock; the target window gets posted messages and fetches the details itself. Printer and
 * provider names are read without the lock, so they must be set before the first job is added.
 */
#include "progress/ProgressMeter.h"

#include <cstring>
#include <memory>
#include <new>

#include "foundation/Trace.h"
#include "link/JobData.h"
#include "link/JobDocument.h"
#include "link/JobReader.h"
#include "progress/SpoolerJobs.h"

namespace {

// The provider loaded unless SetProviderName gives another before the worker starts.
const char kProviderLibrary[] = "vkjobi10.dll";
// The worker's pace.
const DWORD kCycleMs = 1000;      // between progress cycles, jobs and queue passes
const DWORD kRetryMs = 10;        // after a cycle that read nothing
const DWORD kWaitCheckMs = 1000;  // between checks while wait reasons are pending
const DWORD kQueueFlags = 1;

// The lowest pending reason: 0x1, else 0x2, else 0x4, else the lowest higher bit.
DWORD LowestReason(DWORD mask) { return mask & (~mask + 1); }

// On failure *value is left as it was, so a caller sets its default before the call.
bool ReadDword(CJobReader& reader, DWORD queue, DWORD job, DWORD type, DWORD* value) {
    DWORD data = 0;
    if (!reader.GetJobData(queue, job, type, &data, sizeof(data), nullptr)) return false;
    *value = data;
    return true;
}

bool WriteDword(CJobReader& reader, DWORD queue, DWORD job, DWORD type, DWORD value) {
    return reader.SetJobData(queue, job, type, &value) != 0;
}

// While the meter's end waits for its worker, the worker's remote call is
// broken off again this often: a call that began just after one cancel is
// caught by the next.
const DWORD kCancelRepeatMs = 50;

}  // namespace

// The state the meter shares with its worker, and the worker itself. Counted:
// the meter holds one reference and each started worker one, so that a worker
// the meter has let go (kWorkerStopWaitMs) still finds everything it touches
// when its call returns; the last reference deletes it, on either thread.
class CMeterCore {
public:
    CMeterCore();
    CMeterCore(const CMeterCore&) = delete;
    CMeterCore& operator=(const CMeterCore&) = delete;

    void AddRef() { InterlockedIncrement(&m_nRefs); }
    // The decrement's own result decides, not a second look at m_nRefs: both threads may release
    // at the same moment, and just one of them may see 0.
    void Release() {
        if (InterlockedDecrement(&m_nRefs) == 0) delete this;
    }

    int SetPrinter(const char* localName, const char* networkName);
    void SetOption(int kind, DWORD value);
    DWORD GetOption(int kind) const;
    int AddJob(DWORD jobId, DWORD option);
    int GetJobCount() const;
    int GetJobStatus(PROGRESS_INFO* info) const;
    int GetWaitReason(DWORD* reason) const;
    void ClearWaitReason(DWORD reason);
    void RequestPause(DWORD jobId);
    void RequestResume(DWORD jobId);
    void RequestJobCommand(DWORD jobId, DWORD value);
    HWND GetTargetWindow() const;
    void SetTargetWindow(HWND window);
    JOB_REQUEST GetRequest() const;
    DWORD GetLastJobId() const;
    DWORD GetLastOption() const;
    // Handed out without the lock, which rests on the names not changing once a worker runs. The
    // reference is good only as long as the core lives.
    const CRefString& GetPrinterName() const { return m_strPrinterName; }
    const CRefString& GetNetworkName() const { return m_strNetworkName; }
    void SetProviderName(const char* name) { m_strProvider = name ? name : ""; }
    void WaitForWorker();
    bool IsWorking() const;
    DWORD GetWorkerThreadId() const { return m_thread.Id(); }
    // The meter's end: tells the worker to stop, breaks off its remote call and
    // waits kWorkerStopWaitMs at most; a worker still running then is let go.
    void Stop();

private:
    // Private, so that code outside the class cannot delete the core past its count or place one
    // on the stack.
    ~CMeterCore() = default;

    // What a started worker is given: the core and its own reference on the
    // module that holds the worker's code.
    struct WORKER_START {
        CMeterCore* pCore;
        HMODULE hModule;
    };
    static unsigned __stdcall WorkerProc(void* param);
    bool StartWorker();
    void Work();
    void FollowQueue(CJobReader& reader);
    int RefreshJobList();
    void ProcessJob(CJobReader& reader, DWORD job);
    void ReadJobInfo(CJobReader& reader, DWORD job);
    int ReceiveJobStatus(CJobReader& reader, DWORD job);
    int CheckWaitReason(CJobReader& reader, DWORD job);
    int HandleRequest(CJobReader& reader, DWORD job);
    void Post(UINT message, DWORD job);
    // Sleeps; false when the meter is told to stop.
    bool Pause(DWORD ms) const;
    bool Stopping() const;

    // Starts at 1, the meter's own reference.
    volatile LONG m_nRefs;
    // Guards m_jobs, m_info, m_request, m_bInfoValid, m_bJobsListed,
    // m_dwPendingReasons, m_hTargetWindow, m_dwAutoClearMask and the last job.
    mutable CCriticalSection m_lock;
    CPairList m_jobs;  // (spooler job identifier, option)
    // The job being followed. It is cleared when the worker turns to another listed job and filled
    // in by ReadJobInfo and ReceiveJobStatus.
    PROGRESS_INFO m_info;
    JOB_REQUEST m_request;
    // Set by a complete status read and reset when the job's processing ends; GetJobStatus answers
    // 0 while it is 0.
    int m_bInfoValid;
    // Nonzero while a worker is counted on to go through m_jobs. AddJob sets it ahead of the
    // start, and the worker resets it on finding the list empty or on leaving Work.
    int m_bJobsListed;
    // The reasons the owner has yet to answer. The worker publishes them, ClearWaitReason takes
    // bits out, and the worker finds the answer by comparing with its own copy.
    DWORD m_dwPendingReasons;
    HWND m_hTargetWindow;
    DWORD m_dwAutoClearMask;
    DWORD m_dwLastJobId;
    DWORD m_dwLastOption;
    // Set once before the worker starts, read only afterwards.
    CRefString m_strPrinterName;
    CRefString m_strNetworkName;
    CRefString m_strProvider;
    // The worker's own.
    DWORD m_dwFirstJobId;
    // 0 while no queue is open.
    DWORD m_dwQueue;
    // The provider's identifier of the job, used in calls to the reader. It is not the spooler's
    // job ID, which is read from the provider as JOBDATA_JOBID.
    DWORD m_dwCurrentJob;
    CKernelHandle m_hStop;  // manual-reset: the meter is going
    CThread m_thread;
};

CMeterCore::CMeterCore()
    : m_nRefs(1), m_info(), m_request{0, JOB_REQUEST_NONE, 0}, m_bInfoValid(0), m_bJobsListed(0), m_dwPendingReasons(0),
      m_hTargetWindow(nullptr), m_dwAutoClearMask(0), m_dwLastJobId(0), m_dwLastOption(0),
      m_strProvider(kProviderLibrary), m_dwFirstJobId(0), m_dwQueue(0), m_dwCurrentJob(0),
      m_hStop(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}

void CMeterCore::Stop() {
    // The provider has no stop request: the worker is told here, and from then
    // on its reader refuses every call (CJobReader::SetStopEvent).
    if (m_hStop) SetEvent(m_hStop.Get());
    HANDLE thread = m_thread.Handle();
    // Without a thread there is nothing to break off or wait for.
    if (!thread) return;
    const DWORD start = GetTickCount();
    for (;;) {
        CJobReader::CancelCall(thread);
        // The unsigned difference stays right even when the tick count wraps to 0 during the wait.
        const DWORD elapsed = GetTickCount() - start;
        if (elapsed >= kWorkerStopWaitMs) break;
        // The last wait is cut to the time left: with 30 ms to go it lasts 30 ms, not
        // kCancelRepeatMs.
        const DWORD left = kWorkerStopWaitMs - elapsed;
        if (WaitForSingleObject(thread, left < kCancelRepeatMs ? left : kCancelRepeatMs) == WAIT_OBJECT_0) {
            m_thread.Join(0);
            return;
        }
    }
    // One last look without waiting, for a worker that ended after the last timed wait.
    if (m_thread.Join(0)) return;
    // Still in a call: it ends by itself when the call returns, with its own
    // references on this core and on the module.
    m_thread.Detach();
}

// The first call with a non-empty name settles both names; a later one changes nothing and returns
// 0. A null name is stored as an empty one.
int CMeterCore::SetPrinter(const char* localName, const char* networkName) {
    if (!m_strPrinterName.IsEmpty() || !m_strNetworkName.IsEmpty()) return 0;
    m_strPrinterName = localName ? localName : "";
    m_strNetworkName = networkName ? networkName : "";
    return 1;
}

void CMeterCore::SetOption(int kind, DWORD value) {
    CLock lock(m_lock);
    // A window handle has 32 significant bits even in a 64-bit process, so it passes through the
    // DWORD option without loss. Unknown kinds are ignored.
    if (kind == METER_OPT_WINDOW)
        m_hTargetWindow = reinterpret_cast<HWND>(static_cast<UINT_PTR>(value));
    else if (kind == METER_OPT_AUTOCLEAR)
        m_dwAutoClearMask = value;
}

DWORD CMeterCore::GetOption(int kind) const {
    CLock lock(m_lock);
    if (kind == METER_OPT_WINDOW) return static_cast<DWORD>(reinterpret_cast<UINT_PTR>(m_hTargetWindow));
    if (kind == METER_OPT_AUTOCLEAR) return m_dwAutoClearMask;
    return 0;
}

// Returns 0 for a job that is already listed and 1 otherwise; the 1 does not tell whether a worker
// could be started.
int CMeterCore::AddJob(DWORD jobId, DWORD option) {
    int before = 0;
    int listed = 0;
    {
        // The lock must be given up before the join below: a finishing worker takes it once more
        // at the end of Work, and a join that held it would wait forever.
        CLock lock(m_lock);
        if (m_jobs.FindKey(jobId) >= 0) return 0;
        before = m_jobs.Append(jobId, option);
        listed = m_bJobsListed;
        m_dwLastJobId = jobId;
        m_dwLastOption = option;
    }
    // Only a job that enters an empty list with no worker counted goes on to start one. The first
    // job has before 0 and listed 0 and passes; a second added right after it has before 1 and
    // returns here.
    if (listed || before > 0) return 1;
    // A worker of an earlier run may still be finishing its last pass.
    m_thread.Join(INFINITE);
    // Once the meter has been told to stop, no further worker is started.
    if (m_hStop && WaitForSingleObject(m_hStop.Get(), 0) == WAIT_OBJECT_0) return 1;
    // Written after the join, when no earlier worker can still be reading it.
    m_dwFirstJobId = jobId;
    {
        // Counted as listed from here, so that the next AddJob does not start
        // a second worker before this one's first pass.
        CLock lock(m_lock);
        m_bJobsListed = 1;
    }
    // Without a worker the list must not count as attended, so the mark set above is taken back.
    if (!StartWorker()) {
        CLock lock(m_lock);
        m_bJobsListed = 0;
    }
    return 1;
}

bool CMeterCore::StartWorker() {
    // The worker's own reference on the module of its code: a host may free
    // this library while a worker that was let go is still in a call.
    HMODULE module = nullptr;
    // With these flags the call also raises the module's reference count, so each way out that
    // does not hand the module to a worker frees it again.
    if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCSTR>(&WorkerProc), &module))
        return false;
    WORKER_START* start = new (std::nothrow) WORKER_START{this, module};
    if (!start) {
        FreeLibrary(module);
        return false;
    }
    // Taken before the thread exists: a quick worker may finish and release its reference before
    // Start has even returned.
    AddRef();
    if (m_thread.Start(&WorkerProc, start)) return true;
    // No thread took these over, so they are undone here. This Release cannot delete the core,
    // since the meter still holds its own reference.
    delete start;
    Release();
    FreeLibrary(module);
    return false;
}

int CMeterCore::GetJobCount() const {
    CLock lock(m_lock);
    return m_jobs.GetCount();
}

int CMeterCore::GetJobStatus(PROGRESS_INFO* info) const {
    CTraceScope scope("CProgressMeter::GetJobStatus");
    PROGRESS_INFO copy;
    int valid = 0;
    {
        // Copied under the lock and traced after it, so that trace output does not hold up the
        // worker.
        CLock lock(m_lock);
        valid = m_bInfoValid;
        copy = m_info;
    }
    if (!valid) {
        scope.Write("No Progress Information\n");
        return 0;
    }
    // The name is ended inside the copy before it is traced as a string, in case it fills the
    // field.
    copy.szDocument[sizeof(copy.szDocument) - 1] = '\0';
    scope.Write("Progress Info\n");
    scope.Write(" dwJobId      : 0x%08x\n", copy.dwJobId);
    scope.Write(" dwParam      : 0x%08x\n", copy.dwParam);
    scope.Write(" szDocument[] : %s\n", copy.szDocument);
    scope.Write(" dwJobStatus  : 0x%08x\n", copy.dwJobStatus);
    if (info) *info = copy;
    return 1;
}

int CMeterCore::GetWaitReason(DWORD* reason) const {
    CTraceScope scope("CProgressMeter::GetWaitReason");
    DWORD pending = 0;
    {
        CLock lock(m_lock);
        pending = m_dwPendingReasons;
    }
    if (!pending) return 0;
    // Reasons are handed out one at a time, lowest bit first: with 0x6 pending the answer is 0x2,
    // and after ClearWaitReason(0x2) the next call gives 0x4.
    const DWORD lowest = LowestReason(pending);
    scope.Write("Reason=%d\n", lowest);
    if (reason) *reason = lowest;
    return 1;
}

void CMeterCore::ClearWaitReason(DWORD reason) {
    CTraceScope scope("CProgressMeter::ClearWaitReason");
    scope.Write("Reason=%d\n", reason);
    CLock lock(m_lock);
    // Only the shared mask changes here. The worker, checking every kWaitCheckMs in
    // CheckWaitReason, sees the missing bits and writes them to the provider.
    m_dwPendingReasons &= ~reason;
}

// There is one slot for requests: a new one replaces any that the worker has not yet fetched.
// dwValue is left alone, as only a command uses it.
void CMeterCore::RequestPause(DWORD jobId) {
    CLock lock(m_lock);
    m_request.dwJobId = jobId;
    m_request.dwKind = JOB_REQUEST_PAUSE;
}

void CMeterCore::RequestResume(DWORD jobId) {
    CLock lock(m_lock);
    m_request.dwJobId = jobId;
    m_request.dwKind = JOB_REQUEST_RESUME;
}

// Cancels the job; the value is written to the provider ahead of the cancel command
// (HandleRequest).
void CMeterCore::RequestJobCommand(DWORD jobId, DWORD value) {
    CLock lock(m_lock);
    m_request.dwJobId = jobId;
    m_request.dwKind = JOB_REQUEST_COMMAND;
    m_request.dwValue = value;
}

HWND CMeterCore::GetTargetWindow() const {
    CLock lock(m_lock);
    return m_hTargetWindow;
}

void CMeterCore::SetTargetWindow(HWND window) {
    CLock lock(m_lock);
    m_hTargetWindow = window;
}

// Shows a request only until the worker fetches it; from then on the kind is JOB_REQUEST_NONE.
JOB_REQUEST CMeterCore::GetRequest() const {
    CLock lock(m_lock);
    return m_request;
}

DWORD CMeterCore::GetLastJobId() const {
    CLock lock(m_lock);
    return m_dwLastJobId;
}

DWORD CMeterCore::GetLastOption() const {
    CLock lock(m_lock);
    return m_dwLastOption;
}

// Does not tell the worker to stop: it blocks until the worker ends by itself, for instance once
// its job list is empty.
void CMeterCore::WaitForWorker() { m_thread.Join(INFINITE); }

bool CMeterCore::IsWorking() const {
    HANDLE thread = m_thread.Handle();
    // A thread handle is signalled when the thread ends, so a timeout on a zero wait means it is
    // still running.
    return thread && WaitForSingleObject(thread, 0) == WAIT_TIMEOUT;
}

bool CMeterCore::Stopping() const { return m_hStop && WaitForSingleObject(m_hStop.Get(), 0) == WAIT_OBJECT_0; }

bool CMeterCore::Pause(DWORD ms) const {
    // Without the event the pause is a plain sleep that lets the worker go on.
    if (!m_hStop) {
        Sleep(ms);
        return true;
    }
    return WaitForSingleObject(m_hStop.Get(), ms) != WAIT_OBJECT_0;
}

void CMeterCore::Post(UINT message, DWORD job) {
    if (Stopping()) return;  // the window may be gone with its meter
    HWND target = nullptr;
    {
        CLock lock(m_lock);
        target = m_hTargetWindow;
    }
    // Posted, not sent: the worker must not wait for the window's thread, which may itself be
    // waiting for the worker in Stop.
    if (target && IsWindow(target)) PostMessageA(target, message, 0, static_cast<LPARAM>(job));
}

unsigned __stdcall CMeterCore::WorkerProc(void* param) {
    WORKER_START* start = static_cast<WORKER_START*>(param);
    CMeterCore* core = start->pCore;
    HMODULE module = start->hModule;
    delete start;
    // An exception that left the thread procedure would end the whole process. Caught here, it
    // still lets the references below be given back.
    try {
        core->Work();
    } catch (...) {}
    // The core goes before the module: this may be the last reference, and the deletion runs code
    // that must still be loaded.
    core->Release();
    // The module goes with the thread's end when this was its last reference.
    FreeLibraryAndExitThread(module, 0);
    // Not reached, as the call above does not return. A plain FreeLibrary followed by a return
    // could come back to code that is no longer mapped.
    return 0;
}

void CMeterCore::Work() {
    std::unique_ptr<CJobReader> reader(new (std::nothrow) CJobReader);
    if (reader) {
        // From the meter's end on, the reader makes no call.
        reader->SetStopEvent(m_hStop.Get());
        const JOB_MODULE module = reader->Load(m_strProvider, m_strPrinterName, m_dwFirstJobId);
        if (module) {
            // The list is pruned before each pass over the queue, and an empty list ends the
            // worker. A queue that cannot be opened is tried again after kCycleMs.
            while (!Stopping() && RefreshJobList()) {
                FollowQueue(*reader);
                if (!Pause(kCycleMs)) break;
            }
            reader->Unload(module);
        }
        // This is the reader's own Release, not the release of unique_ptr: the pointer still owns
        // the object and deletes it at the end of the function.
        reader->Release();
    }
    CLock lock(m_lock);
    m_bJobsListed = 0;
}

void CMeterCore::FollowQueue(CJobReader& reader) {
    m_dwQueue = reader.OpenJobQueue(m_strPrinterName, m_strNetworkName, kQueueFlags);
    if (!m_dwQueue) return;
    while (!Stopping() && reader.IsJobPending(m_dwQueue)) {
        m_dwCurrentJob = reader.GetCurrentJob(m_dwQueue);
        DWORD jobId = 0;
        // The queue names its job by the provider's identifier, while m_jobs holds spooler IDs, so
        // the spooler ID is read first and then looked up.
        if (ReadDword(reader, m_dwQueue, m_dwCurrentJob, JOBDATA_JOBID, &jobId)) {
            bool listed = false;
            {
                CLock lock(m_lock);
                const int index = m_jobs.FindKey(jobId);
                uint32_t option = 0;
                if (index >= 0 && m_jobs.GetAt(index, nullptr, &option)) {
                    listed = true;
                    // Cleared so that nothing of the previous job, such as its document name,
                    // shows up under the new one.
                    std::memset(&m_info, 0, sizeof(m_info));
                    m_info.dwJobId = jobId;
                    m_info.dwParam = option;
                }
            }
            // A job that is not in the list is passed over; the queue is asked again after
            // kCycleMs.
            if (listed) {
                // Wait reasons come first. A 0 means that the job ended or the meter is stopping
                // while a reason was pending, and then there is nothing left to process.
                if (CheckWaitReason(reader, jobId)) ProcessJob(reader, jobId);
                // The closing message for the job: m_bInfoValid is 0 by now, so a window that
                // answers it with GetJobStatus gets 0.
                Post(WM_PROGRESSIF_STATUS, jobId);
                CLock lock(m_lock);
                // Looked up again because the lock was given up since the first search and the
                // owner may have added jobs.
                const int index = m_jobs.FindKey(jobId);
                if (index >= 0) m_jobs.Remove(index);
                m_dwCurrentJob = 0;
            }
        }
        if (!Pause(kCycleMs)) break;
    }
    reader.CloseJobQueue(m_dwQueue);
    m_dwQueue = 0;
}

int CMeterCore::RefreshJobList() {
    CLock lock(m_lock);
    CSpoolerJobs spooler(m_strPrinterName);
    // When the spooler cannot be opened nothing is known about the jobs, so all of them stay
    // listed.
    if (spooler.IsOpen()) {
        for (int i = 0; i < m_jobs.GetCount();) {
            uint32_t job = 0;
            m_jobs.GetAt(i, &job, nullptr);
            // The index moves on only past a job that stays. With jobs 5, 6 and 7 and 6 gone, i
            // remains 1 after the removal and finds 7 there.
            if (spooler.HasJob(job))
                ++i;
            else
                m_jobs.Remove(i);
        }
    }
    // Decided in the same hold of the lock as the pruning. A job added before it is counted here;
    // one added after an empty result finds the mark at 0 and starts a new worker.
    m_bJobsListed = m_jobs.GetCount() > 0;
    return m_bJobsListed;
}

void CMeterCore::ProcessJob(CJobReader& reader, DWORD job) {
    reader.BeginJob(m_dwQueue, m_dwCurrentJob);
    ReadJobInfo(reader, job);
    while (!Stopping() && reader.IsJobActive(m_dwQueue, m_dwCurrentJob)) {
        DWORD wait = kRetryMs;
        // One cycle settles the wait reasons, reads the status and then serves the owner's
        // request. The long pause follows only when all three succeed; otherwise the next cycle
        // comes after kRetryMs.
        if (CheckWaitReason(reader, job) && ReceiveJobStatus(reader, job)) {
            Post(WM_PROGRESSIF_STATUS, job);
            if (HandleRequest(reader, job)) wait = kCycleMs;
        }
        if (!Pause(wait)) break;
    }
    reader.EndJob(m_dwQueue, m_dwCurrentJob);
    CLock lock(m_lock);
    // The job is over, so its last figures are no longer offered as current.
    m_bInfoValid = 0;
}

void CMeterCore::ReadJobInfo(CJobReader& reader, DWORD job) {
    // The provider is read into locals and the lock taken only to store them, so a slow call does
    // not block the owner's methods.
    char document[sizeof(PROGRESS_INFO::szDocument)] = {0};
    ReadJobDocument(reader, m_dwQueue, m_dwCurrentJob, document, sizeof(document));
    WORD settings[3] = {0, 0, 0};
    // A failed read may have left part of the buffer written, so it is set back to zeros.
    if (!reader.GetJobData(m_dwQueue, m_dwCurrentJob, JOBDATA_SETTINGS, settings, sizeof(settings), nullptr))
        std::memset(settings, 0, sizeof(settings));
    // m_bInfoValid stays as it is: name and settings alone are not yet a status, which
    // ReceiveJobStatus completes.
    CLock lock(m_lock);
    m_info.dwJobId = job;
    std::memcpy(m_info.szDocument, document, sizeof(m_info.szDocument));
    std::memcpy(m_info.wPrintSettings, settings, sizeof(settings));
}

int CMeterCore::ReceiveJobStatus(CJobReader& reader, DWORD) {
    CTraceScope scope("CProgressMeter::ReceiveJobStatus");
    bool haveDocument = false;
    {
        CLock lock(m_lock);
        haveDocument = m_info.szDocument[0] != '\0';
    }
    char document[sizeof(PROGRESS_INFO::szDocument)] = {0};
    // A name already held is not read again; while it is empty, each cycle asks for it anew.
    const bool documentRead =
        !haveDocument && ReadJobDocument(reader, m_dwQueue, m_dwCurrentJob, document, sizeof(document));
    WORD settings[3] = {0, 0, 0};
    const bool settingsRead =
        reader.GetJobData(m_dwQueue, m_dwCurrentJob, JOBDATA_SETTINGS, settings, sizeof(settings), nullptr) != 0;
    DWORD pages[2] = {0, 0};
    DWORD progress[2] = {0, 0};
    // Pages, progress and status are required: if one cannot be read, the result is 0 and m_info
    // keeps its earlier contents. Name, settings and time may be missing.
    if (!reader.GetJobData(m_dwQueue, m_dwCurrentJob, JOBDATA_PAGES, pages, sizeof(pages), nullptr) ||
        !reader.GetJobData(m_dwQueue, m_dwCurrentJob, JOBDATA_PROGRESS, progress, sizeof(progress), nullptr))
        return 0;
    DWORD time = 0;
    const bool timeRead = ReadDword(reader, m_dwQueue, m_dwCurrentJob, JOBDATA_TIME, &time);
    DWORD status = 0;
    if (!ReadDword(reader, m_dwQueue, m_dwCurrentJob, JOBDATA_STATUS, &status)) return 0;
    {
        // Everything is stored in one hold of the lock, so GetJobStatus cannot copy a mix of two
        // cycles.
        CLock lock(m_lock);
        if (documentRead) std::memcpy(m_info.szDocument, document, sizeof(m_info.szDocument));
        if (settingsRead) std::memcpy(m_info.wPrintSettings, settings, sizeof(settings));
        m_info.dwJobStatus = status;
        m_info.dwPageInfo[0] = pages[0];
        m_info.dwPageInfo[1] = pages[1];
        m_info.dwProgress = progress[0];
        m_info.dwProgressMax = progress[1];
        m_info.bTimeValid = timeRead ? 1 : 0;
        m_info.dwTime = timeRead ? time : 0;
        m_bInfoValid = 1;
    }
    scope.Write("*** Job Progress:%d/%d ***\n", progress[0], progress[1]);
    return 1;
}

// Returns 1 when no reason is left and the job can go on, 0 when the job ended or the meter was
// told to stop during the wait. It blocks the worker for as long as the owner leaves a reason
// pending.
int CMeterCore::CheckWaitReason(CJobReader& reader, DWORD) {
    CTraceScope scope("CProgressMeter::CheckWaitReason");
    DWORD mask = 0;
    // A mask that cannot be read counts as no reason at all, so the caller goes on.
    if (!ReadDword(reader, m_dwQueue, m_dwCurrentJob, JOBDATA_WAIT_REASON, &mask)) {
        mask = 0;
        scope.Write("WaitReasonError\n");
    }
    scope.Write("WaitReason : %8.8x\n", mask);
    DWORD autoClear = 0;
    {
        CLock lock(m_lock);
        if (!mask) m_dwPendingReasons = 0;
        autoClear = m_dwAutoClearMask;
    }
    if (!mask) return 1;
    // This reason is answered by writing it straight back and does not reach the owner.
    if (mask & WAIT_REASON_ACKNOWLEDGE) {
        WriteDword(reader, m_dwQueue, m_dwCurrentJob, JOBDATA_WAIT_REASON, WAIT_REASON_ACKNOWLEDGE);
        mask &= ~WAIT_REASON_ACKNOWLEDGE;
    }
    // With 0x6 still in the mask and 0x2 in the auto-clear mask, 0x2 is written back here and 0x4
    // is left for the owner.
    const DWORD cleared = mask & autoClear;
    if (cleared) {
        WriteDword(reader, m_dwQueue, m_dwCurrentJob, JOBDATA_WAIT_REASON, cleared);
        scope.Write("AutoClear : %8.8x\n", cleared);
        mask &= ~cleared;
    }
    if (!mask) {
        CLock lock(m_lock);
        m_dwPendingReasons = 0;
        return 1;
    }
    DWORD job = 0;
    {
        CLock lock(m_lock);
        // Published before the message is posted, so that a window reacting at once already finds
        // the reason.
        m_dwPendingReasons = mask;
        job = m_info.dwJobId;
    }
    Post(WM_PROGRESSIF_WAIT, job);
    while (mask) {
        // The wait also ends when the job is no longer active or the meter stops; the reasons are
        // then withdrawn, since no answer would be used.
        if (!reader.IsJobActive(m_dwQueue, m_dwCurrentJob) || !Pause(kWaitCheckMs)) {
            CLock lock(m_lock);
            m_dwPendingReasons = 0;
            return 0;
        }
        DWORD pending = 0;
        {
            CLock lock(m_lock);
            pending = m_dwPendingReasons;
        }
        // The owner can only take bits away, so the XOR gives exactly the answered ones. With mask
        // 0x6 and 0x2 cleared, pending is 0x4, 0x2 is written to the provider and the wait goes on
        // for 0x4.
        if (pending != mask) {
            WriteDword(reader, m_dwQueue, m_dwCurrentJob, JOBDATA_WAIT_REASON, mask ^ pending);
            mask = pending;
            scope.Write("ButtonClear : %8.8x\n", mask);
        }
        // Requests are served during the wait too, so that a job held up by a reason can still be
        // cancelled.
        HandleRequest(reader, job);
    }
    CLock lock(m_lock);
    m_dwPendingReasons = 0;
    return 1;
}

// A result of 0 shortens ProcessJob's pause to kRetryMs. The request itself is not kept for
// another try.
int CMeterCore::HandleRequest(CJobReader& reader, DWORD job) {
    JOB_REQUEST request;
    {
        CLock lock(m_lock);
        // Fetched and emptied in one hold of the lock, so a request is carried out at most once
        // and one made after this point waits for the next call.
        request = m_request;
        m_request.dwJobId = 0;
        m_request.dwKind = JOB_REQUEST_NONE;
        m_request.dwValue = 0;
    }
    // A job ID of 0 addresses whichever job is current. A request for a different job has already
    // left the slot and is dropped.
    if (request.dwJobId && request.dwJobId != job) return 1;
    DWORD status = 0;
    switch (request.dwKind) {
    case JOB_REQUEST_NONE: return 1;
    case JOB_REQUEST_PAUSE:
        if (!ReadDword(reader, m_dwQueue, m_dwCurrentJob, JOBDATA_STATUS, &status)) return 0;
        // A job that does not allow pausing counts as handled, with nothing written.
        if (status & JOBSTATUS_NO_PAUSE) return 1;
        if (status & JOBSTATUS_PAUSED) return 0;
        return WriteDword(reader, m_dwQueue, m_dwCurrentJob, JOBDATA_COMMAND, JOBCMD_PAUSE) ? 1 : 0;
    case JOB_REQUEST_RESUME:
        if (!ReadDword(reader, m_dwQueue, m_dwCurrentJob, JOBDATA_STATUS, &status)) return 0;
        if (status & JOBSTATUS_NO_PAUSE) return 1;
        if (!(status & JOBSTATUS_PAUSED)) return 0;
        return WriteDword(reader, m_dwQueue, m_dwCurrentJob, JOBDATA_COMMAND, JOBCMD_RESUME) ? 1 : 0;
    case JOB_REQUEST_COMMAND:
        // The value must be in place before the command is given. Only the command's success
        // decides the result.
        WriteDword(reader, m_dwQueue, m_dwCurrentJob, JOBDATA_COMMAND_VALUE, request.dwValue);
        return WriteDword(reader, m_dwQueue, m_dwCurrentJob, JOBDATA_COMMAND, JOBCMD_CANCEL) ? 1 : 0;
    default: return 1;
    }
}

// ---- the meter: the owner's side of the core ------------------------------

CProgressMeter::CProgressMeter() : m_pCore(new (std::nothrow) CMeterCore) {}

// Stop waits a limited time. A worker that is still in a call keeps the core alive through its own
// reference, so this Release need not be the last.
CProgressMeter::~CProgressMeter() {
    if (!m_pCore) return;
    m_pCore->Stop();
    m_pCore->Release();
}

// Like the methods below, it passes the call to the core. When the core could not be allocated,
// setters do nothing and getters return 0 or an empty value.
int CProgressMeter::SetPrinter(const char* localName, const char* networkName) {
    return m_pCore ? m_pCore->SetPrinter(localName, networkName) : 0;
}

void CProgressMeter::SetOption(int kind, DWORD value) {
    if (m_pCore) m_pCore->SetOption(kind, value);
}

DWORD CProgressMeter::GetOption(int kind) const { return m_pCore ? m_pCore->GetOption(kind) : 0; }

int CProgressMeter::AddJob(DWORD jobId, DWORD option) { return m_pCore ? m_pCore->AddJob(jobId, option) : 0; }

int CProgressMeter::GetJobCount() const { return m_pCore ? m_pCore->GetJobCount() : 0; }

int CProgressMeter::GetJobStatus(PROGRESS_INFO* info) const { return m_pCore ? m_pCore->GetJobStatus(info) : 0; }

int CProgressMeter::GetWaitReason(DWORD* reason) const { return m_pCore ? m_pCore->GetWaitReason(reason) : 0; }

void CProgressMeter::ClearWaitReason(DWORD reason) {
    if (m_pCore) m_pCore->ClearWaitReason(reason);
}

void CProgressMeter::RequestPause(DWORD jobId) {
    if (m_pCore) m_pCore->RequestPause(jobId);
}

void CProgressMeter::RequestResume(DWORD jobId) {
    if (m_pCore) m_pCore->RequestResume(jobId);
}

void CProgressMeter::RequestJobCommand(DWORD jobId, DWORD value) {
    if (m_pCore) m_pCore->RequestJobCommand(jobId, value);
}

HWND CProgressMeter::GetTargetWindow() const { return m_pCore ? m_pCore->GetTargetWindow() : nullptr; }

void CProgressMeter::SetTargetWindow(HWND window) {
    if (m_pCore) m_pCore->SetTargetWindow(window);
}

JOB_REQUEST CProgressMeter::GetRequest() const {
    return m_pCore ? m_pCore->GetRequest() : JOB_REQUEST{0, JOB_REQUEST_NONE, 0};
}

DWORD CProgressMeter::GetLastJobId() const { return m_pCore ? m_pCore->GetLastJobId() : 0; }

DWORD CProgressMeter::GetLastOption() const { return m_pCore ? m_pCore->GetLastOption() : 0; }

const CRefString& CProgressMeter::GetPrinterName() const {
    // Static, so that the reference returned without a core stays valid after the call.
    static const CRefString kNone;
    return m_pCore ? m_pCore->GetPrinterName() : kNone;
}

const CRefString& CProgressMeter::GetNetworkName() const {
    static const CRefString kNone;
    return m_pCore ? m_pCore->GetNetworkName() : kNone;
}

void CProgressMeter::SetProviderName(const char* name) {
    if (m_pCore) m_pCore->SetProviderName(name);
}

void CProgressMeter::WaitForWorker() {
    if (m_pCore) m_pCore->WaitForWorker();
}

bool CProgressMeter::IsWorking() const { return m_pCore && m_pCore->IsWorking(); }

DWORD CProgressMeter::GetWorkerThreadId() const { return m_pCore ? m_pCore->GetWorkerThreadId() : 0; }
