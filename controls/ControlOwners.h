// Owners the control classes need beside those of foundation/Handle.h and
// foundation/dialog/DeviceContext.h: a locked GlobalAlloc block that lives as
// long as a window (handed to the window's extra word and taken back at
// WM_DESTROY), and a saved DC state.
#pragma once
#include <windows.h>

// A moveable, zero-initialised GlobalAlloc block, locked while owned.
class CLockedGlobal {
public:
    CLockedGlobal() = default;
    explicit CLockedGlobal(SIZE_T bytes) {
        m_hMem = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
        if (m_hMem) m_pData = GlobalLock(m_hMem);
    }
    // Takes back a block that Release handed out: its locked pointer.
    static CLockedGlobal Adopt(void* data) {
        CLockedGlobal block;
        if (data) {
            block.m_hMem = GlobalHandle(data);
            block.m_pData = block.m_hMem ? data : nullptr;
        }
        return block;
    }
    ~CLockedGlobal() { Reset(); }
    CLockedGlobal(const CLockedGlobal&) = delete;
    CLockedGlobal& operator=(const CLockedGlobal&) = delete;
    CLockedGlobal(CLockedGlobal&& other) noexcept : m_hMem(other.m_hMem), m_pData(other.m_pData) {
        other.m_hMem = nullptr;
        other.m_pData = nullptr;
    }

    void* Get() const { return m_pData; }
    explicit operator bool() const { return m_pData != nullptr; }
    // Keeps the block locked and gives its pointer away.
    void* Release() {
        void* data = m_pData;
        m_hMem = nullptr;
        m_pData = nullptr;
        return data;
    }
    void Reset() {
        if (m_hMem) {
            if (m_pData) GlobalUnlock(m_hMem);
            GlobalFree(m_hMem);
        }
        m_hMem = nullptr;
        m_pData = nullptr;
    }

private:
    HGLOBAL m_hMem = nullptr;
    void* m_pData = nullptr;
};

// SaveDC on construction, RestoreDC on scope exit.
class CSavedDC {
public:
    explicit CSavedDC(HDC hdc) : m_hdc(hdc), m_nSaved(SaveDC(hdc)) {}
    ~CSavedDC() { if (m_nSaved) RestoreDC(m_hdc, m_nSaved); }
    CSavedDC(const CSavedDC&) = delete;
    CSavedDC& operator=(const CSavedDC&) = delete;
private:
    HDC m_hdc;
    int m_nSaved;
};
