// Owners for the device contexts that painting code opens: the paint DC of
// BeginPaint, a memory DC, a selected palette and a saved DC state.
#pragma once
#include <windows.h>

class CPaintDC {
public:
    explicit CPaintDC(HWND hwnd) : m_hwnd(hwnd), m_hdc(BeginPaint(hwnd, &m_ps)) {}
    ~CPaintDC() { EndPaint(m_hwnd, &m_ps); }
    CPaintDC(const CPaintDC&) = delete;
    CPaintDC& operator=(const CPaintDC&) = delete;
    HDC Get() const { return m_hdc; }

private:
    HWND m_hwnd;
    PAINTSTRUCT m_ps;
    HDC m_hdc;
};

class CMemoryDC {
public:
    explicit CMemoryDC(HDC compatibleWith) : m_hdc(CreateCompatibleDC(compatibleWith)) {}
    ~CMemoryDC() {
        if (m_hdc) DeleteDC(m_hdc);
    }
    CMemoryDC(const CMemoryDC&) = delete;
    CMemoryDC& operator=(const CMemoryDC&) = delete;
    HDC Get() const { return m_hdc; }

private:
    HDC m_hdc;
};

// Selects a palette and selects the previous one back on scope exit.
class CSelectPalette {
public:
    CSelectPalette(HDC hdc, HPALETTE palette)
        : m_hdc(hdc), m_old(palette ? SelectPalette(hdc, palette, FALSE) : nullptr) {
        if (m_old) RealizePalette(hdc);
    }
    ~CSelectPalette() {
        if (m_old) SelectPalette(m_hdc, m_old, FALSE);
    }
    CSelectPalette(const CSelectPalette&) = delete;
    CSelectPalette& operator=(const CSelectPalette&) = delete;

private:
    HDC m_hdc;
    HPALETTE m_old;
};

// SaveDC on construction, RestoreDC on scope exit.
class CSavedDC {
public:
    explicit CSavedDC(HDC hdc) : m_hdc(hdc), m_nSaved(SaveDC(hdc)) {}
    ~CSavedDC() {
        if (m_nSaved) RestoreDC(m_hdc, m_nSaved);
    }
    CSavedDC(const CSavedDC&) = delete;
    CSavedDC& operator=(const CSavedDC&) = delete;

private:
    HDC m_hdc;
    int m_nSaved;
};
