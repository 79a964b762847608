// A message-only window of the test's thread that counts the progress meter's
// two messages and keeps the job of the last one. Given the meter, it also
// notes whether the meter held a job record when the last status message
// arrived, as the status window asks it then.
#pragma once
#include <windows.h>

#include "progress/ProgressMessages.h"
#include "progress/ProgressMeter.h"

class CMeterTarget {
public:
    CMeterTarget() {
        WNDCLASSA cls = {};
        cls.lpfnWndProc = Proc;
        cls.hInstance = GetModuleHandleA(nullptr);
        cls.lpszClassName = "MeterTarget";
        RegisterClassA(&cls);
        m_hwnd = CreateWindowA("MeterTarget", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, cls.hInstance, nullptr);
        SetWindowLongPtrA(m_hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~CMeterTarget() { DestroyWindow(m_hwnd); }
    CMeterTarget(const CMeterTarget&) = delete;
    CMeterTarget& operator=(const CMeterTarget&) = delete;

    HWND Get() const { return m_hwnd; }
    DWORD Value() const { return static_cast<DWORD>(reinterpret_cast<UINT_PTR>(m_hwnd)); }
    int statusCount = 0;
    int waitCount = 0;
    LPARAM lastJob = 0;
    const CProgressMeter* pMeter = nullptr;
    bool lastStatusHadRecord = false;

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        CMeterTarget* self = reinterpret_cast<CMeterTarget*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
        if (self && message == WM_PROGRESSIF_STATUS) {
            ++self->statusCount;
            self->lastJob = lParam;
            self->lastStatusHadRecord = self->pMeter && self->pMeter->GetJobStatus(nullptr) == 1;
        }
        if (self && message == WM_PROGRESSIF_WAIT) ++self->waitCount, self->lastJob = lParam;
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    HWND m_hwnd = nullptr;
};
