// The progress record of a followed print job, the progress meter as far as the
// status window needs it today, and the window's current job.
//
// This CProgressMeter follows no job yet: there is no job reader behind it, so
// it lists no job (GetJobCount 0), has no progress record and raises no wait
// reason. AddJob keeps the job it was given so that the window's bookkeeping
// stays right, and the window's pause, resume and cancel requests are kept as
// the one pending request that the worker takes; following jobs, the worker
// thread and its messages come with the job-progress service client.
#pragma once
#include <windows.h>

#include "foundation/Handle.h"
#include "foundation/RefString.h"

struct PROGRESS_INFO {
    DWORD dwJobId;
    DWORD dwParam;  // the option given with the job to AddJob
    char szDocument[64];
    WORD wPrintSettings[3];
    DWORD dwJobStatus;  // bit 0x10: paused
    DWORD dwPageInfo[2];
    DWORD dwProgress;
    DWORD dwProgressMax;
    DWORD bTimeValid;
    DWORD dwTime;  // seconds
};

enum {
    METER_OPT_WINDOW = 1,
    METER_OPT_AUTOCLEAR = 2,
};

// The window's request to the worker: one at a time, a new one replaces one
// that was not taken yet.
enum {
    METER_REQUEST_NONE = 0,
    METER_REQUEST_PAUSE = 1,
    METER_REQUEST_RESUME = 2,
    METER_REQUEST_COMMAND = 3,  // the cancel command, with its value
};

// The cancel command's value from the status window's stop and cancel.
const DWORD JOB_COMMAND_CANCEL = 0x00010000;

struct METER_REQUEST {
    DWORD dwJobId;
    int nKind;  // METER_REQUEST_*
    DWORD dwValue;
};

class CProgressMeter {
public:
    CProgressMeter();
    virtual ~CProgressMeter();
    CProgressMeter(const CProgressMeter&) = delete;
    CProgressMeter& operator=(const CProgressMeter&) = delete;

    // Sets both names only while both are still empty. -> 1 when set.
    int SetPrinter(const char* localName, const char* networkName);
    void SetOption(int kind, DWORD value);
    DWORD GetOption(int kind) const;
    // -> 0 when the job is the one given last, else 1.
    int AddJob(DWORD jobId, DWORD option);
    int GetJobCount() const { return 0; }
    // -> 1 with a copy of the followed job's record; never, yet.
    int GetJobStatus(PROGRESS_INFO* info) const;
    // -> 1 with the lowest pending reason; never, yet.
    int GetWaitReason(DWORD* reason) const;
    void ClearWaitReason(DWORD reason);

    // The request for the job: pause and resume keep the value of the request
    // they replace.
    void RequestPause(DWORD jobId);
    void RequestResume(DWORD jobId);
    void RequestJobCommand(DWORD jobId, DWORD value);
    // A copy of the pending request; any thread may ask.
    METER_REQUEST GetRequest() const;

    DWORD GetLastJobId() const { return m_dwLastJobId; }
    DWORD GetLastOption() const { return m_dwLastOption; }
    const CRefString& GetPrinterName() const { return m_strPrinterName; }
    const CRefString& GetNetworkName() const { return m_strNetworkName; }

private:
    void SetRequest(DWORD jobId, int kind, const DWORD* value);

    // Guards the request, which the window's thread writes and the worker
    // (and tests) read.
    mutable CCriticalSection m_lock;
    METER_REQUEST m_request;
    CRefString m_strPrinterName;
    CRefString m_strNetworkName;
    HWND m_hTargetWindow;
    DWORD m_dwAutoClearMask;
    DWORD m_dwLastJobId;
    DWORD m_dwLastOption;
};

// The job the window shows. The follow flag is 1 while the job is followed and
// 0 once the user cancelled it.
class CCurrentJob {
public:
    CCurrentJob() { Clear(); }
    void GetRecord(PROGRESS_INFO* out) const { *out = m_info; }
    void SetRecord(const PROGRESS_INFO& info) {
        m_info = info;
        m_bHasRecord = 1;
        m_bFinished = 0;
    }
    void MarkFinished();
    void Clear();
    void SetFollow(int follow) { m_bFollow = follow; }
    int GetFollow() const { return m_bFollow; }
    int HasRecord() const { return m_bHasRecord; }
    int IsFinished() const { return m_bFinished; }

private:
    PROGRESS_INFO m_info;
    int m_bHasRecord;
    int m_bFinished;
    int m_bFollow;
};
