// The progress record of a followed print job, the progress meter as far as the
// status window needs it today, and the window's current job.
//
// This CProgressMeter follows no job yet: there is no job reader behind it, so
// it lists no job (GetJobCount 0), has no progress record and raises no wait
// reason. AddJob keeps the job it was given so that the window's bookkeeping
// stays right; following jobs, the worker thread, its messages and the pause,
// resume and cancel requests come with the job-progress service client.
#pragma once
#include <windows.h>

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

    DWORD GetLastJobId() const { return m_dwLastJobId; }
    DWORD GetLastOption() const { return m_dwLastOption; }
    const CRefString& GetPrinterName() const { return m_strPrinterName; }
    const CRefString& GetNetworkName() const { return m_strNetworkName; }

private:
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
