/*
 * Moves the job record to its finished or its empty state.
 */
#include "window/CurrentJob.h"

#include <cstring>

void CCurrentJob::MarkFinished() {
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
    // SetRecord leaves this flag alone, so a new record does not restart following.
    m_bFollow = 1;
}
