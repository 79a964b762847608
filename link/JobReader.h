// CJobReader: one set of job-information operations over either of the two ways
// to the job-information provider: the provider library "vkjobi10.dll" in this
// process (called by ordinal), or the job-progress service on the print server
// of a printer connection (remote procedure calls, for jobs spooled as EMF).
//
// A reader belongs to the one thread that created it and serves one run of it:
// Load; per pass OpenJobQueue, job calls, CloseJobQueue; Unload with the
// module; Release; delete. Every operation returns 0 for failure or a negative
// answer; a missing library or export, a service that cannot be reached and a
// call broken off by the RPC run time (its exception is caught: the code is the
// thread's last error afterwards) all give 0.
#pragma once
#include <windows.h>

#include <cstddef>
#include <memory>

class CRpcBinding;

// What Load gives: the provider module's handle (local) or the service's
// answer to JpOpenContext (remote); only ever tested against zero.
typedef ULONG_PTR JOB_MODULE;

class CJobReader {
public:
    enum MODE {
        MODE_NONE = -1,
        MODE_LOCAL = 0,
        MODE_REMOTE = 1
    };

    CJobReader();
    // Releases what is left.
    ~CJobReader();
    CJobReader(const CJobReader&) = delete;
    CJobReader& operator=(const CJobReader&) = delete;

    // Chooses the way and opens it: the service when the printer is a
    // connection (\\server\share) on Windows NT and the spooler has the job as
    // EMF; the library from the calling executable's directory otherwise.
    // -> the module value, 0 on failure. A reader is loaded once: a second
    // Load (or LoadLocal, LoadRemote) changes nothing and gives 0.
    JOB_MODULE Load(const char* moduleFile, const char* localPrinter, DWORD jobId);
    // The two ways of Load on their own: mode becomes 0 or 1 as in Load.
    JOB_MODULE LoadLocal(const char* moduleFile);
    JOB_MODULE LoadRemote(const char* serverName, const char* printerName, const char* moduleFile);
    // -> 1 on success. Local: frees the library when module is this reader's.
    // Remote: closes the context; the binding goes when the service answers 1.
    int Unload(JOB_MODULE module);
    // Closes an open queue, unloads, drops the binding. Safe to call twice.
    void Release();

    // -> queue handle, 0 on failure. data (dataLength bytes) is passed on to
    // the provider as it is; the service gets the placeholder block without it.
    DWORD OpenJobQueue(const char* localPrinter, const char* networkPrinter, DWORD flags, const void* data = nullptr,
                       DWORD dataLength = 0);
    int CloseJobQueue(DWORD queue);
    int IsJobPending(DWORD queue);
    DWORD GetCurrentJob(DWORD queue);
    int IsJobActive(DWORD queue, DWORD job);
    // value holds an item of the type's length (JobDataLength).
    int SetJobData(DWORD queue, DWORD job, DWORD type, const void* value);
    // Reads an item into buffer (size bytes; none with size 0). *needed (may be
    // null) gets the item's length when the provider tells it.
    int GetJobData(DWORD queue, DWORD job, DWORD type, void* buffer, DWORD size, DWORD* needed);
    int BeginJob(DWORD queue, DWORD job);
    int EndJob(DWORD queue, DWORD job);

    // From the moment the event (manual-reset, owned by the caller, alive as
    // long as the reader) is set, every operation returns 0 without calling
    // the provider or the service; Unload and Release then only let go of
    // this side (the library is freed, the binding dropped; the service runs
    // the context down when the connection goes).
    void SetStopEvent(HANDLE stop) { m_hStop = stop; }
    bool IsStopped() const;
    // Breaks off the remote call that the thread (a handle) is in, if any: the
    // call then fails at once with an RPC status, as a broken connection does.
    // Wine 8 honours this over both "ncacn_np" and "ncalrpc"; it accepts a
    // call time-out on the binding (RpcMgmtSetComTimeout, RPC_C_OPT_CALL_TIMEOUT)
    // but ignores it. A thread in no remote call is not affected.
    static void CancelCall(HANDLE thread);

    int GetMode() const { return m_nMode; }
    JOB_MODULE GetModule() const { return m_module; }

    // The server part of a printer connection's name ("\\srv\queue" -> "srv"):
    // 1 when there is one that fits into capacity bytes, else 0.
    static int GetServerName(const char* printerName, char* server, size_t capacity);
    // The printer name that the service's own spooler knows: the text after the
    // third backslash of "\\server\share", else the name as it is.
    static const char* WithoutServer(const char* printerName);
    // Whether the spooler keeps the job with a data type that contains "EMF".
    static int IsEmfJob(const char* printerName, DWORD jobId);

private:
    FARPROC Entry(int ordinal) const;

    std::unique_ptr<CRpcBinding> m_pBinding;  // the connection while a context is open
    DWORD m_dwRemoteQueue;
    JOB_MODULE m_module;
    int m_nMode;
    void* m_pContext;  // the service's JP_CONTEXT
    HANDLE m_hStop;    // not owned; null: never stopped
};
