// An icon static (SS_ICON) that steps through a list of icons, one per tick.
#pragma once
#include <windows.h>

#include "foundation/Handle.h"

class CAnimIconCtrl {
public:
    CAnimIconCtrl();
    virtual ~CAnimIconCtrl();

    // Null keeps the window already held; without one nothing happens.
    void SubclassControl(HWND control);
    void SetIconModule(HINSTANCE module) { m_hIconModule = module; }
    // The low 16 bits of each entry are an icon resource ID of the icon module.
    void SetIcons(int count, const DWORD* iconIds);

    HWND GetHwnd() const { return m_hWnd; }
    int GetIconIndex() const { return m_nIndex; }

    CAnimIconCtrl(const CAnimIconCtrl&) = delete;
    CAnimIconCtrl& operator=(const CAnimIconCtrl&) = delete;

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void OnTimer();
    void FreeList();
    void StartTimer();
    void StopTimer();
    HICON LoadListIcon(int index) const;

    HWND m_hWnd;
    UINT_PTR m_nTimerId;  // 0 when no timer runs
    HINSTANCE m_hIconModule;
    int m_nCount;
    CLockedGlobal m_iconList;  // m_nCount DWORDs, or empty
    int m_nIndex;
    WNDPROC m_pfnPrevProc;
};
