/*
 * Holds one printer handle and asks the spooler through it whether a job exists.
 */
#include "progress/SpoolerJobs.h"

#include "foundation/PrinterHandle.h"

CSpoolerJobs::CSpoolerJobs(const char* printerName) {
    if (!printerName || !*printerName) return;
    if (!OpenPrinterA(const_cast<char*>(printerName), m_printer.Put(), nullptr)) m_printer.Release();
}

// Here, where the owner's close is defined.
CSpoolerJobs::~CSpoolerJobs() = default;

bool CSpoolerJobs::IsOpen() const { return m_printer.IsValid(); }

bool CSpoolerJobs::HasJob(DWORD jobId) const {
    if (!m_printer) return false;
    DWORD needed = 0;
    // Fails for a known job too, as there is no buffer, so only the size counts.
    GetJobA(m_printer.Get(), jobId, 1, nullptr, 0, &needed);
    return needed != 0;
}
