// CProgressMeter: follows the print jobs announced to it. While at least one is
// listed, a worker thread reads the job information through a CJobReader about
// once a second, keeps the followed job's progress in a PROGRESS_INFO record and
// posts WM_PROGRESSIF_STATUS to the target window; wait reasons the provider
// raises are posted as WM_PROGRESSIF_WAIT and held until the window clears them.
// The window's pause, resume and cancel requests go to the provider from the
// worker.
//
// Two threads use a meter: the owner's (the status window or the completion
// wait) and the worker. What the two share lives in a counted core that the
// worker holds a reference on, so that a worker let go by the meter's end
// never reaches freed memory; its lock is never held across a job-reader
// call, a wait or a posted message.
#pragma once
#include <windows.h>

#include "foundation/Handle.h"
#include "foundation/RefString.h"
#include "foundation/Thread.h"
#include "progress/PairList.h"
#include "progress/ProgressMessages.h"
#include "progress/WaitMeter.h"

class CJobReader;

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

// The auto-clear masks of the status window and of the completion wait.
const DWORD kWindowAutoClear = 0xFFFFFFFA;
const DWORD kCompletionAutoClear = 0xFFFFFFFF;

// Job command values of RequestJobCommand (the wait dialog's cancel,
// JOB_COMMAND_WAIT_CANCEL, is in WaitMeter.h).
const DWORD JOB_COMMAND_STOP = 0x00010000;  // the status window's stop and cancel

// The one pending request of the window.
struct JOB_REQUEST {
    DWORD dwJobId;
    DWORD dwKind;  // JOB_REQUEST_ below
    DWORD dwValue;
};
enum {
    JOB_REQUEST_NONE = 0,
    JOB_REQUEST_PAUSE = 1,
    JOB_REQUEST_RESUME = 2,
    JOB_REQUEST_COMMAND = 3,
};

// How long the meter's end waits for its worker (ms). A worker in a remote
// call has that call broken off at once; one held up longer (a provider call
// that does not return) is let go: it holds its own references on what it
// uses, this module included, makes no further call and ends by itself when
// its call returns.
const DWORD kWorkerStopWaitMs = 2000;

// What the meter shares with its worker threads (in ProgressMeter.cpp).
class CMeterCore;

class CProgressMeter : public CWaitMeter {
public:
    CProgressMeter();
    // Tells the worker to stop and waits for it, kWorkerStopWaitMs at most:
    // from the moment it is told, the worker makes no call to the provider or
    // the service; a worker still in a call then is let go.
    ~CProgressMeter() override;
    CProgressMeter(const CProgressMeter&) = delete;
    CProgressMeter& operator=(const CProgressMeter&) = delete;

    // Sets both names only while both are still empty. -> 1 when set.
    int SetPrinter(const char* localName, const char* networkName);
    void SetOption(int kind, DWORD value);
    DWORD GetOption(int kind) const;
    // -> 0 when the job is listed already, else 1 (the worker starts when the
    // list was empty).
    int AddJob(DWORD jobId, DWORD option);
    int GetJobCount() const;
    // -> 1 with a copy of the followed job's record while it is valid, else 0.
    int GetJobStatus(PROGRESS_INFO* info) const;
    // -> 1 with the lowest pending reason, 0 when none is pending.
    int GetWaitReason(DWORD* reason) const override;
    void ClearWaitReason(DWORD reason);
    // A new request replaces one the worker has not taken yet.
    void RequestPause(DWORD jobId);
    void RequestResume(DWORD jobId);
    void RequestJobCommand(DWORD jobId, DWORD value) override;
    // The target window (METER_OPT_WINDOW), as the wait dialog takes it over.
    HWND GetTargetWindow() const override;
    void SetTargetWindow(HWND window) override;

    JOB_REQUEST GetRequest() const;
    // The job and option given to the last AddJob that listed a job.
    DWORD GetLastJobId() const;
    DWORD GetLastOption() const;
    const CRefString& GetPrinterName() const;
    const CRefString& GetNetworkName() const;
    // The provider library the worker loads ("vkjobi10.dll" unless changed
    // before the first AddJob).
    void SetProviderName(const char* name);
    // Waits until the worker has ended by itself: when no listed job is left.
    void WaitForWorker();
    // Whether a worker thread is running now, and its identifier (0: none started).
    bool IsWorking() const;
    DWORD GetWorkerThreadId() const;

private:
    // Null only when it could not be allocated: the meter then lists nothing.
    CMeterCore* m_pCore;
};
