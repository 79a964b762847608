#include "sim/JobProvider.h"

#include <cstring>

#include "sim/ScenarioParser.h"
#include "sim/SimJobDefs.h"

namespace {

// Queue handles and job references are numbers of their own, unlike job
// identifiers, so that a caller who mixes them up is found out.
const DWORD kFirstQueue = 0x5100;
const DWORD kFirstReference = 0x1000;
// Bounds of what one process can make the provider keep.
const size_t kMaxQueues = 64;
// With 4096 entries the references run from 0x1000 to 0x1FFF, below the first queue handle 0x5100.
// Raising this bound must keep the two ranges apart.
const size_t kMaxReferences = 4096;

// Copied bytewise because the caller's pointer need not be aligned.
DWORD ReadLong(const void* value) {
    DWORD v;
    std::memcpy(&v, value, 4);
    return v;
}

}  // namespace

CSimJobProvider& CSimJobProvider::Instance() {
    static CSimJobProvider instance;
    return instance;
}

CSimJobProvider::CSimJobProvider() : m_dwNextQueue(kFirstQueue) {}

void CSimJobProvider::BeginCall(int ordinal) {
    DWORD delay = 0;
    std::string log;
    {
        CLock lock(m_cs);
        if (!RefreshLocked()) return;
        delay = m_jobs.Scenario().dwJobCallDelay;
        log = m_jobs.Scenario().strJobCallLog;
    }
    if (!log.empty()) {
        CFileHandle file(CreateFileA(log.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                     OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file) {
            const std::string line = "ordinal " + std::to_string(ordinal) + "\r\n";
            DWORD written = 0;
            WriteFile(file.Get(), line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
        }
    }
    if (delay) Sleep(delay);
}

bool CSimJobProvider::RefreshLocked() { return m_jobs.Refresh("vkjobi10 simulation"); }

const CSimJobProvider::QUEUE* CSimJobProvider::FindQueueLocked(DWORD queue) const {
    for (const QUEUE& q : m_queues)
        if (q.dwHandle == queue) return &q;
    return nullptr;
}

// A job keeps its reference for the life of the process, since entries are never removed: the
// third job asked about gets 0x1002 and keeps it. 0 when the table is full.
DWORD CSimJobProvider::ReferenceOfLocked(uint32_t jobId) {
    for (size_t i = 0; i < m_references.size(); ++i)
        if (m_references[i] == jobId) return kFirstReference + static_cast<DWORD>(i);
    if (m_references.size() >= kMaxReferences) return 0;
    m_references.push_back(jobId);
    return kFirstReference + static_cast<DWORD>(m_references.size() - 1);
}

// The range is checked before the subtraction is used as an index. A job that is gone from a
// changed scenario, or belongs to another queue, gives 0.
uint32_t CSimJobProvider::JobOfLocked(const QUEUE& queue, DWORD reference) const {
    if (reference < kFirstReference || reference - kFirstReference >= m_references.size()) return 0;
    uint32_t jobId = m_references[reference - kFirstReference];
    return m_jobs.Model().IsInQueueOf(jobId, queue.strName) ? jobId : 0;
}

// Every entry starts the same way: lock, look at the file, find the queue.
#define SIM_JOB_ENTER(queueHandle)                 \
    CLock lock(m_cs);                              \
    if (!RefreshLocked()) return 0;                \
    const QUEUE* q = FindQueueLocked(queueHandle); \
    if (!q) return 0;

DWORD CSimJobProvider::OpenJobQueue(const char* localName, const char* networkName, DWORD, const void*) {
    CLock lock(m_cs);
    if (!RefreshLocked()) return 0;
    // A printer on this computer by its local name; a connection by its network name.
    const char* name = (localName && localName[0]) ? localName : networkName;
    if (!name || !m_jobs.Model().HasQueue(name) || m_queues.size() >= kMaxQueues) return 0;
    // Opening one printer twice gives two handles, each closed on its own.
    QUEUE queue{m_dwNextQueue++, name};
    m_queues.push_back(queue);
    return queue.dwHandle;
}

// Works without a refresh, so a queue can be closed even when the scenario cannot be read.
DWORD CSimJobProvider::CloseJobQueue(DWORD queue) {
    CLock lock(m_cs);
    for (size_t i = 0; i < m_queues.size(); ++i) {
        if (m_queues[i].dwHandle == queue) {
            m_queues.erase(m_queues.begin() + i);
            return 1;
        }
    }
    return 0;
}

DWORD CSimJobProvider::IsJobPending(DWORD queue) {
    // The macro declares its lock and q in this function's own scope, so the lock is held until
    // the return.
    SIM_JOB_ENTER(queue);
    return m_jobs.Model().CurrentJob(q->strName) != 0 ? 1 : 0;
}

DWORD CSimJobProvider::GetCurrentJob(DWORD queue) {
    SIM_JOB_ENTER(queue);
    uint32_t jobId = m_jobs.Model().CurrentJob(q->strName);
    return jobId ? ReferenceOfLocked(jobId) : 0;
}

DWORD CSimJobProvider::IsJobActive(DWORD queue, DWORD job) {
    SIM_JOB_ENTER(queue);
    uint32_t jobId = JobOfLocked(*q, job);
    return jobId && m_jobs.Model().IsInQueue(jobId) ? 1 : 0;
}

DWORD CSimJobProvider::SetJobData(DWORD queue, DWORD job, DWORD type, const void* value) {
    SIM_JOB_ENTER(queue);
    uint32_t jobId = JobOfLocked(*q, job);
    if (!jobId || !value) return 0;
    // Every item that can be written is 32 bits long.
    if (type != SIMJOB_COMMAND && type != SIMJOB_COMMAND_VALUE && type != SIMJOB_WAIT_REASON) return 0;
    return static_cast<DWORD>(m_jobs.Model().SetItem(jobId, type, ReadLong(value)));
}

DWORD CSimJobProvider::GetJobData(DWORD queue, DWORD job, DWORD type, void* buffer, DWORD size, DWORD* needed) {
    SIM_JOB_ENTER(queue);
    uint32_t jobId = JobOfLocked(*q, job);
    std::string item;
    if (!jobId || !m_jobs.Model().GetItem(jobId, type, &item)) return 0;
    // The size is reported before the buffer is judged: a call with a null buffer returns 0 but
    // tells the caller how much to bring.
    if (needed) *needed = static_cast<DWORD>(item.size());
    if (!buffer || size < item.size()) return 0;
    std::memcpy(buffer, item.data(), item.size());
    return 1;
}

// Beginning and ending a job change nothing here; they only confirm that the reference belongs to
// the queue.
DWORD CSimJobProvider::BeginJob(DWORD queue, DWORD job) {
    SIM_JOB_ENTER(queue);
    return JobOfLocked(*q, job) ? 1 : 0;
}

DWORD CSimJobProvider::EndJob(DWORD queue, DWORD job) {
    SIM_JOB_ENTER(queue);
    return JobOfLocked(*q, job) ? 1 : 0;
}
