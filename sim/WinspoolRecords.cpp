/*
 * Builds the spooler's variable-length answers for jobs and printers as one block: fixed records
 * at the front, their texts packed behind. While a block grows, its text fields hold offsets
 * rather than addresses, because the final address is unknown and the storage may move. A builder
 * first sizes the fixed part with Reset, then fills the numbers and appends the texts with
 * SetText; CopyTo turns the offsets into pointers for the caller's buffer.
 */
#include "sim/WinspoolRecords.h"

#include <winspool.h>

#include <cstddef>
#include <cstring>

// Zero filling matters: a field that no builder sets reaches the caller as 0 or a null pointer,
// such as pStatus in a job record.
void CRecordBlob::Reset(size_t fixedSize) {
    m_bytes.assign(fixedSize, 0);
    m_textFields.clear();
}

// fieldOffset counts from the start of the block, and the field must lie within the fixed part.
// With two 64-byte records the first text starts at 128; if it is "LP" it takes 3 bytes with its
// terminator, and the next starts at 131.
void CRecordBlob::SetText(size_t fieldOffset, const std::string& text) {
    // Taken before the insert, so it is where this text will begin.
    size_t offset = m_bytes.size();
    m_bytes.insert(m_bytes.end(), text.begin(), text.end());
    m_bytes.push_back(0);
    std::memcpy(&m_bytes[fieldOffset], &offset, sizeof offset);
    m_textFields.push_back(fieldOffset);
}

// The buffer must hold Size() bytes; Hand checks that before calling. The pointers written refer
// into this buffer, so the filled block can't be moved to another address afterwards.
void CRecordBlob::CopyTo(BYTE* buffer) const {
    std::memcpy(buffer, m_bytes.data(), m_bytes.size());
    for (size_t field : m_textFields) {
        size_t offset = 0;
        // Read from m_bytes, which keeps its offsets, so the same blob can be copied again to
        // another buffer.
        std::memcpy(&offset, &m_bytes[field], sizeof offset);
        char* text = reinterpret_cast<char*>(buffer + offset);
        std::memcpy(buffer + field, &text, sizeof text);
    }
}

namespace {

const char kPrintProcessor[] = "winprint";

// The pointer is good only until the next SetText, which may reallocate the block.
template <class RECORD>
RECORD* At(CRecordBlob* blob, size_t i) {
    return reinterpret_cast<RECORD*>(blob->Fixed()) + i;
}

// Offset of a record's field in the blob.
#define WSP_FIELD(RECORD, i, field) ((i) * sizeof(RECORD) + offsetof(RECORD, field))

// What levels 1 and 2 share: the numbers, then the texts (last: SetText may
// move the block, and the record with it).
template <class RECORD>
void BuildJobCommon(const WSP_JOB_VIEW& job, size_t i, CRecordBlob* out) {
    RECORD* r = At<RECORD>(out, i);
    r->JobId = job.dwJobId;
    r->Status = job.dwStatus;
    r->Priority = DEF_PRIORITY;
    r->Position = job.dwPosition;
    r->TotalPages = job.dwTotalPages;
    r->PagesPrinted = job.dwPagesPrinted;
    r->Submitted = job.stSubmitted;
    out->SetText(WSP_FIELD(RECORD, i, pPrinterName), job.strPrinter);
    out->SetText(WSP_FIELD(RECORD, i, pMachineName), job.strMachine);
    out->SetText(WSP_FIELD(RECORD, i, pUserName), job.strUser);
    out->SetText(WSP_FIELD(RECORD, i, pDocument), job.strDocument);
    out->SetText(WSP_FIELD(RECORD, i, pDatatype), job.strDatatype);
}

void BuildJob1(const WSP_JOB_VIEW& job, size_t i, CRecordBlob* out) { BuildJobCommon<JOB_INFO_1A>(job, i, out); }

void BuildJob2(const WSP_JOB_VIEW& job, size_t i, CRecordBlob* out) {
    BuildJobCommon<JOB_INFO_2A>(job, i, out);
    // Appending after the common part is fine because SetText takes offsets, not a record pointer.
    out->SetText(WSP_FIELD(JOB_INFO_2A, i, pNotifyName), job.strUser);
    out->SetText(WSP_FIELD(JOB_INFO_2A, i, pPrintProcessor), kPrintProcessor);
    out->SetText(WSP_FIELD(JOB_INFO_2A, i, pParameters), "");
    out->SetText(WSP_FIELD(JOB_INFO_2A, i, pDriverName), job.strDriver);
}

}  // namespace

// An unknown level returns false and leaves out untouched; the callers report ERROR_INVALID_LEVEL.
// An empty job list gives a block of size 0 and still succeeds.
bool BuildJobRecords(const std::vector<WSP_JOB_VIEW>& jobs, DWORD level, CRecordBlob* out) {
    switch (level) {
    case 1:
        out->Reset(jobs.size() * sizeof(JOB_INFO_1A));
        for (size_t i = 0; i < jobs.size(); ++i) BuildJob1(jobs[i], i, out);
        return true;
    case 2:
        out->Reset(jobs.size() * sizeof(JOB_INFO_2A));
        for (size_t i = 0; i < jobs.size(); ++i) BuildJob2(jobs[i], i, out);
        return true;
    case 3:
        out->Reset(jobs.size() * sizeof(JOB_INFO_3));
        for (size_t i = 0; i < jobs.size(); ++i) {
            // This record has no texts, so nothing moves the block during the loop.
            JOB_INFO_3* r = At<JOB_INFO_3>(out, i);
            r->JobId = jobs[i].dwJobId;
            r->NextJobId = jobs[i].dwNextJobId;
        }
        return true;
    default: return false;
    }
}

bool BuildPrinterRecord(const WSP_PRINTER_VIEW& printer, DWORD level, CRecordBlob* out) {
    switch (level) {
    case 1: {
        out->Reset(sizeof(PRINTER_INFO_1A));
        At<PRINTER_INFO_1A>(out, 0)->Flags = PRINTER_ENUM_ICON8;
        // Name, driver and an empty last part: printer "LP" with driver "DRV" gives "LP,DRV,".
        out->SetText(offsetof(PRINTER_INFO_1A, pDescription), printer.strPrinter + "," + printer.strDriver + ",");
        out->SetText(offsetof(PRINTER_INFO_1A, pName), printer.strPrinter);
        out->SetText(offsetof(PRINTER_INFO_1A, pComment), "");
        return true;
    }
    case 2: {
        out->Reset(sizeof(PRINTER_INFO_2A));
        // All uses of r come before the first SetText below, which may invalidate it.
        PRINTER_INFO_2A* r = At<PRINTER_INFO_2A>(out, 0);
        r->Attributes = PRINTER_ATTRIBUTE_NETWORK;
        r->Priority = DEF_PRIORITY;
        r->Status = printer.dwStatus;
        r->cJobs = printer.dwJobs;
        out->SetText(offsetof(PRINTER_INFO_2A, pServerName), printer.strServer);
        out->SetText(offsetof(PRINTER_INFO_2A, pPrinterName), printer.strPrinter);
        out->SetText(offsetof(PRINTER_INFO_2A, pShareName), printer.strShare);
        out->SetText(offsetof(PRINTER_INFO_2A, pPortName), printer.strPort);
        out->SetText(offsetof(PRINTER_INFO_2A, pDriverName), printer.strDriver);
        out->SetText(offsetof(PRINTER_INFO_2A, pComment), "");
        out->SetText(offsetof(PRINTER_INFO_2A, pLocation), "");
        out->SetText(offsetof(PRINTER_INFO_2A, pSepFile), "");
        out->SetText(offsetof(PRINTER_INFO_2A, pPrintProcessor), kPrintProcessor);
        out->SetText(offsetof(PRINTER_INFO_2A, pDatatype), "RAW");
        out->SetText(offsetof(PRINTER_INFO_2A, pParameters), "");
        return true;
    }
    case 4: {
        out->Reset(sizeof(PRINTER_INFO_4A));
        At<PRINTER_INFO_4A>(out, 0)->Attributes = PRINTER_ATTRIBUTE_NETWORK;
        out->SetText(offsetof(PRINTER_INFO_4A, pPrinterName), printer.strPrinter);
        out->SetText(offsetof(PRINTER_INFO_4A, pServerName), printer.strServer);
        return true;
    }
    default: return false;
    }
}
