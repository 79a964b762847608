/*
 * Keeps the state the status window shares with its progress meter: printer names, options, the
 * last job and one pending request, plus the record of the job on screen. The pause, resume and
 * command calls all go through SetRequest, and GetRequest copies the result out under the same
 * lock. The other fields are not locked.
 */
#include "window/ProgressMeter.h"

#include <cstring>

CProgressMeter::CProgressMeter()
    : m_request{0, METER_REQUEST_NONE, 0}, m_hTargetWindow(nullptr), m_dwAutoClearMask(0), m_dwLastJobId(0),
      m_dwLastOption(0) {}

CProgressMeter::~CProgressMeter() = default;

int CProgressMeter::SetPrinter(const char* localName, const char* networkName) {
    if (!m_strPrinterName.IsEmpty() || !m_strNetworkName.IsEmpty()) return 0;
    m_strPrinterName = localName ? localName : "";
    m_strNetworkName = networkName ? networkName : "";
    return 1;
}

void CProgressMeter::SetOption(int kind, DWORD value) {
    if (kind == METER_OPT_WINDOW)
        m_hTargetWindow = reinterpret_cast<HWND>(static_cast<UINT_PTR>(value));
    else if (kind == METER_OPT_AUTOCLEAR)
        m_dwAutoClearMask = value;
}

DWORD CProgressMeter::GetOption(int kind) const {
    if (kind == METER_OPT_WINDOW) return static_cast<DWORD>(reinterpret_cast<UINT_PTR>(m_hTargetWindow));
    if (kind == METER_OPT_AUTOCLEAR) return m_dwAutoClearMask;
    return 0;
}

int CProgressMeter::AddJob(DWORD jobId, DWORD option) {
    // Only an immediate repeat is refused: jobs 7, 7, 8, 7 give 1, 0, 1, 1. Job 0 is accepted each
    // time.
    if (jobId == m_dwLastJobId && jobId != 0) return 0;
    m_dwLastJobId = jobId;
    m_dwLastOption = option;
    return 1;
}

int CProgressMeter::GetJobStatus(PROGRESS_INFO* info) const {
    if (info) std::memset(info, 0, sizeof(*info));
    return 0;
}

int CProgressMeter::GetWaitReason(DWORD* reason) const {
    if (reason) *reason = 0;
    return 0;
}

void CProgressMeter::ClearWaitReason(DWORD) {}

void CProgressMeter::SetRequest(DWORD jobId, int kind, const DWORD* value) {
    // The fields change under one lock, so a reader never gets the job of one request with the
    // kind of another.
    CLock lock(m_lock);
    m_request.dwJobId = jobId;
    m_request.nKind = kind;
    // A command with 0x10000 followed by a pause leaves dwValue at 0x10000, so nKind decides
    // whether the value counts.
    if (value) m_request.dwValue = *value;
}

void CProgressMeter::RequestPause(DWORD jobId) { SetRequest(jobId, METER_REQUEST_PAUSE, nullptr); }

void CProgressMeter::RequestResume(DWORD jobId) { SetRequest(jobId, METER_REQUEST_RESUME, nullptr); }

void CProgressMeter::RequestJobCommand(DWORD jobId, DWORD value) { SetRequest(jobId, METER_REQUEST_COMMAND, &value); }

METER_REQUEST CProgressMeter::GetRequest() const {
    CLock lock(m_lock);
    return m_request;
}

void CCurrentJob::MarkFinished() {
    // Without a record there is no job to show as complete.
    if (!m_bHasRecord) return;
    m_bFinished = 1;
    m_info.dwProgress = 100;
    m_info.dwProgressMax = 100;
    m_info.bTimeValid = 1;
    m_info.dwTime = 0;
}

void CCurrentJob::Clear() {
    std::memset(&m_info, 0, sizeof(m_info));
    m_bHasRecord = 0;
    m_bFinished = 0;
    // Following is the starting state, so a cancel of the previous job does not carry over to the
    // next one.
    m_bFollow = 1;
}
