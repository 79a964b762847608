// The simulated job-information provider behind the ordinals of our own
// "vkjobi10.dll": the jobs of the scenario file (re-read whenever it changes,
// found as ZBAPI.DLL finds it), the queues opened by this process and the job
// references handed out. All state is guarded by one critical section.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "foundation/Handle.h"
#include "sim/ScenarioJobs.h"
#include "sim/JobModel.h"
#include "sim/ScenarioFile.h"

class CSimJobProvider {
public:
    static CSimJobProvider& Instance();

    // Called first by each ordinal: appends "ordinal N" to the scenario's
    // JobCallLog and sleeps its JobCallDelay (outside the lock, so that calls
    // of other threads stall alike rather than behind this one).
    void BeginCall(int ordinal);

    DWORD OpenJobQueue(const char* localName, const char* networkName, DWORD flags, const void* data);
    DWORD CloseJobQueue(DWORD queue);
    DWORD IsJobPending(DWORD queue);
    DWORD GetCurrentJob(DWORD queue);
    DWORD IsJobActive(DWORD queue, DWORD job);
    DWORD SetJobData(DWORD queue, DWORD job, DWORD type, const void* value);
    DWORD GetJobData(DWORD queue, DWORD job, DWORD type, void* buffer, DWORD size, DWORD* needed);
    DWORD BeginJob(DWORD queue, DWORD job);
    DWORD EndJob(DWORD queue, DWORD job);

private:
    struct QUEUE {
        DWORD dwHandle;
        std::string strName;
    };

    CSimJobProvider();
    CSimJobProvider(const CSimJobProvider&) = delete;
    CSimJobProvider& operator=(const CSimJobProvider&) = delete;

    // Each expects m_cs to be held.
    bool RefreshLocked();
    const QUEUE* FindQueueLocked(DWORD queue) const;
    DWORD ReferenceOfLocked(uint32_t jobId);
    // The job of a reference when it belongs to the queue; 0 otherwise.
    uint32_t JobOfLocked(const QUEUE& queue, DWORD reference) const;

    // Guards everything below: the provider's entry points may come from any thread.
    CCriticalSection m_cs;
    CScenarioJobs m_jobs;
    std::vector<QUEUE> m_queues;
    DWORD m_dwNextQueue;
    std::vector<uint32_t> m_references;  // job identifier of reference kFirstReference + i
};
