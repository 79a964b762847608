// The records our spooler library hands out (JOB_INFO_1A/2A/3, PRINTER_INFO_1A/
// 2A/4A), laid out as the spooler lays them out: the fixed records first, then
// the texts they point to, all in the caller's one buffer.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

// Fixed records and their texts, made in a block of our own and copied into
// the caller's buffer once its size is known to be enough. Text fields hold
// offsets into the block until CopyTo points them into the copy.
class CRecordBlob {
public:
    // Starts over with a zeroed fixed part of fixedSize bytes.
    void Reset(size_t fixedSize);

    // The fixed part, zeroed, for the number fields.
    BYTE* Fixed() { return m_bytes.data(); }
    // Puts the text (with its zero) after everything so far and makes the
    // pointer field at fieldOffset of the fixed part point to it.
    void SetText(size_t fieldOffset, const std::string& text);
    // Bytes the caller's buffer must hold.
    DWORD Size() const { return static_cast<DWORD>(m_bytes.size()); }
    // Copies the block into buffer (Size() bytes) with its text fields pointing there.
    void CopyTo(BYTE* buffer) const;

private:
    std::vector<BYTE> m_bytes;
    std::vector<size_t> m_textFields;
};

// A job as the scenario has it now, in the spooler's terms.
struct WSP_JOB_VIEW {
    DWORD dwJobId = 0;
    std::string strPrinter;
    std::string strMachine;
    std::string strUser;
    std::string strDocument;
    std::string strDatatype;
    std::string strDriver;
    DWORD dwStatus = 0;    // JOB_STATUS_ flags
    DWORD dwPosition = 0;  // 1 for the first job of the queue
    DWORD dwTotalPages = 0;
    DWORD dwPagesPrinted = 0;
    SYSTEMTIME stSubmitted = {};
    DWORD dwNextJobId = 0;  // of the job after it in the queue, 0 for the last
};

// A printer of the scenario that Wine's spooler does not know (a connection).
struct WSP_PRINTER_VIEW {
    std::string strServer;  // "\\server"
    std::string strPrinter;
    std::string strShare;
    std::string strPort;
    std::string strDriver;
    DWORD dwStatus = 0;
    DWORD dwJobs = 0;
};

// Job records of level 1, 2 or 3 for the jobs, in order; false for another level.
bool BuildJobRecords(const std::vector<WSP_JOB_VIEW>& jobs, DWORD level, CRecordBlob* out);

// The printer's record of level 1, 2 or 4; false for another level.
bool BuildPrinterRecord(const WSP_PRINTER_VIEW& printer, DWORD level, CRecordBlob* out);
