// The window's current job: the progress record of the job the status window
// shows, over the progress meter's record (progress/ProgressMeter.h).
#pragma once
#include <windows.h>

#include "progress/ProgressMeter.h"

// The job the window shows. The follow flag is 1 while the job is followed and
// 0 once the user cancelled it.
class CCurrentJob {
public:
    CCurrentJob() { Clear(); }
    void GetRecord(PROGRESS_INFO* out) const { *out = m_info; }
    void SetRecord(const PROGRESS_INFO& info) {
        m_info = info;
        m_bHasRecord = 1;
        m_bFinished = 0;
    }
    void MarkFinished();
    void Clear();
    void SetFollow(int follow) { m_bFollow = follow; }
    int GetFollow() const { return m_bFollow; }
    int HasRecord() const { return m_bHasRecord; }
    int IsFinished() const { return m_bFinished; }

private:
    PROGRESS_INFO m_info;
    int m_bHasRecord;
    int m_bFinished;
    int m_bFollow;
};
