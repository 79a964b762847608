// The spooler's view of a printer's jobs, apart from the meter because
// winspool.h renames SetPrinter and AddJob, which the meter's class uses.
#pragma once
#include <windows.h>

#include "foundation/PrinterTraits.h"

class CSpoolerJobs {
public:
    // Opens the printer (OpenPrinterA); IsOpen tells whether that worked.
    explicit CSpoolerJobs(const char* printerName);
    ~CSpoolerJobs();
    CSpoolerJobs(const CSpoolerJobs&) = delete;
    CSpoolerJobs& operator=(const CSpoolerJobs&) = delete;

    bool IsOpen() const;
    // Whether the spooler still knows the job: GetJobA level 1 with no buffer
    // reports a size it needs.
    bool HasJob(DWORD jobId) const;

private:
    CPrinterHandle m_printer;
};
