// What our spooler library knows beyond Wine's: the printer name behind each
// handle it gave out, the scenario file's jobs (re-read whenever the file
// changes, found as ZBAPI.DLL finds it) and the scenario's printer connections,
// which Wine's spooler cannot open. Every process computes the jobs from the
// file and the clock alone, so all of them see the same jobs at one moment.
// All state is guarded by one critical section; Wine's library is never called
// while it is held.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "foundation/Handle.h"
#include "sim/ScenarioJobs.h"
#include "sim/JobModel.h"
#include "sim/ScenarioFile.h"
#include "sim/WinspoolRecords.h"

class CSimSpooler {
public:
    static CSimSpooler& Instance();

    // A handle Wine's spooler gave for this printer name.
    void Remember(HANDLE printer, const char* name);
    // Forgets the handle; true when it was one of our own connection handles.
    bool Forget(HANDLE printer);
    bool IsConnection(HANDLE printer);
    // A handle of our own for a printer connection of the scenario (a printer
    // of type 0 by its full name), or null.
    HANDLE OpenConnection(const char* name);

    // Whether the scenario holds the queue of this handle: then its jobs are
    // the scenario's and the spooler's own are not asked.
    bool ServesJobs(HANDLE printer);
    // The jobs of the handle's queue now, in queue order (empty when it is not
    // the scenario's).
    std::vector<WSP_JOB_VIEW> Jobs(HANDLE printer);
    // The record of a connection handle; false for other handles.
    bool Connection(HANDLE printer, WSP_PRINTER_VIEW* out);

private:
    struct OPENED {
        HANDLE hPrinter;
        std::string strName;
        bool bConnection;
    };

    CSimSpooler();
    CSimSpooler(const CSimSpooler&) = delete;
    CSimSpooler& operator=(const CSimSpooler&) = delete;

    // Each expects m_cs to be held.
    bool RefreshLocked();
    const OPENED* FindLocked(HANDLE printer) const;
    const SIM_PRINTER* PrinterOfQueueLocked(const std::string& name) const;
    std::vector<WSP_JOB_VIEW> JobsLocked(const std::string& name);

    CCriticalSection m_cs;
    CScenarioJobs m_jobs;
    std::vector<OPENED> m_opened;
    DWORD m_dwNextConnection;
    std::string m_strMachine;
    std::string m_strUser;
};
