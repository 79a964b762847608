// Counts the messages of one number that reach a window while the counter
// lives, through a subclass of its own that passes every message on. One
// counter per window at a time.
#pragma once
#include <windows.h>

class CMessageCounter {
public:
    CMessageCounter(HWND window, UINT message);
    // Puts the window's procedure back, if the window is still there.
    ~CMessageCounter();
    CMessageCounter(const CMessageCounter&) = delete;
    CMessageCounter& operator=(const CMessageCounter&) = delete;

    int Count() const { return m_nCount; }
    void Reset() { m_nCount = 0; }

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    HWND m_hwnd;
    UINT m_nMessage;
    WNDPROC m_pfnPrevious;
    int m_nCount;
};
