/*
 * Holds one printer handle from construction to destruction and asks the spooler about jobs
 * through it; without a handle, HasJob answers false.
 */
#include "progress/SpoolerJobs.h"

#include "foundation/PrinterHandle.h"

CSpoolerJobs::CSpoolerJobs(const char* printerName) : m_hPrinter(nullptr) {
    if (!printerName || !*printerName) return;
    if (!OpenPrinterA(const_cast<char*>(printerName), &m_hPrinter, nullptr)) m_hPrinter = nullptr;
}

CSpoolerJobs::~CSpoolerJobs() {
    if (m_hPrinter) ClosePrinter(m_hPrinter);
}

bool CSpoolerJobs::IsOpen() const { return m_hPrinter != nullptr; }

bool CSpoolerJobs::HasJob(DWORD jobId) const {
    if (!m_hPrinter) return false;
    DWORD needed = 0;
    // The result is ignored: without a buffer, only needed tells.
    GetJobA(m_hPrinter, jobId, 1, nullptr, 0, &needed);
    return needed != 0;
}
