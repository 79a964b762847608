// The simulated job-progress service: the procedures of the RPC interface
// (link/JobProgress.idl, server stubs made by widl) served from a provider
// library that each context loads, as the product's service does with
// "vkjobi10.dll". Every call is written to a call log, one line each:
//
//   <procedure number on the wire> <procedure> <arguments> -> <result>
//
// so that tests see what the client put on the wire. Texts and byte arrays are
// written in double quotes with \\, \" and \xHH escapes, arrays with their
// length first: data[15]="VKMA_DUMMY_DATA".
#pragma once
#include <windows.h>

#include <string>

#include "foundation/Handle.h"

struct SIM_SERVICE_OPTIONS {
    std::string strLog;  // call log file; empty: no log
    // This procedure sleeps dwSlowMs before it answers: -1 none,
    // SIM_SERVICE_EVERY_PROCEDURE every one; INFINITE never answers.
    int nSlowProcedure = -1;
    DWORD dwSlowMs = 0;
    DWORD dwRogueExtra = 0;  // JpGetJobData sends this many bytes more than it was sent
};

// The longest a procedure may be made to sleep, and the largest buffer taken.
// A call that never answers (INFINITE) is not capped: it holds its client
// until the service process ends.
const DWORD SIM_SERVICE_MAX_SLOW = 60000;
const int SIM_SERVICE_EVERY_PROCEDURE = -2;
const long SIM_SERVICE_MAX_BUFFER = 1024 * 1024;

class CSimJobService {
public:
    static CSimJobService& Instance();

    void Configure(const SIM_SERVICE_OPTIONS& options);
    const SIM_SERVICE_OPTIONS& Options() const { return m_options; }

    // The procedure number the run time dispatched on this thread (set by the
    // dispatch check before the stub runs).
    void SetCurrentProcedure(unsigned number);
    unsigned CurrentProcedure() const;

    // Appends one line to the call log.
    void Log(const std::string& line);
    // Sleeps when the current procedure is a slow one; the log gets
    // "slow N MS" (MS "never" for a call that never answers) as it starts.
    void SlowDown();

private:
    CSimJobService();
    CSimJobService(const CSimJobService&) = delete;
    CSimJobService& operator=(const CSimJobService&) = delete;

    CCriticalSection m_cs;  // guards the log file
    SIM_SERVICE_OPTIONS m_options;
    DWORD m_dwTls;  // the current procedure number + 1, per thread
};

// For the log: text in double quotes, bytes with their count.
std::string SimQuoteText(const char* text);
std::string SimQuoteBytes(const void* bytes, long length);
