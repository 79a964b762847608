// Windows for the control tests: a topmost host that records what its child
// controls tell it, a copy of a window's client pixels, the process's count of
// GDI objects, and the message pump and input helpers the tests drive with.
#pragma once
#include <windows.h>
#include <vector>

#include "tests/support/Wait.h"  // PumpMessages, PumpFor, PumpDialogMessages

// The host stands away from the screen's top-left corner and the centre, where
// the other window tests of a parallel run put theirs, and above them.
constexpr int kHostX = 740;
constexpr int kHostY = 40;

struct NOTIFICATION {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

class CControlHost {
public:
    CControlHost(int width, int height);
    ~CControlHost();
    CControlHost(const CControlHost&) = delete;
    CControlHost& operator=(const CControlHost&) = delete;

    HWND Get() const { return m_hwnd; }
    // A child window of the class, registered under `instance`.
    HWND AddControl(const char* className, HINSTANCE instance, int x, int y, int width, int height,
                    DWORD style = 0) const;
    // WM_HSCROLL messages received, in order.
    std::vector<NOTIFICATION>& Notifications() { return m_notifications; }
    // What the host answers to WM_HSCROLL.
    void SetAnswer(LRESULT answer) { m_answer = answer; }

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    HWND m_hwnd = nullptr;
    std::vector<NOTIFICATION> m_notifications;
    LRESULT m_answer = 0;
};

// The client area of a window as it is now, copied once.
class CClientPixels {
public:
    explicit CClientPixels(HWND window);
    COLORREF At(int x, int y) const;
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // Pixels of the colour inside [left, right) x [top, bottom), and outside it.
    int CountInside(COLORREF colour, const RECT& area) const;
    int CountOutside(COLORREF colour, const RECT& area) const;
    int CountNot(COLORREF colour, const RECT& area) const;

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<DWORD> m_pixels;  // top-down, 0x00RRGGBB
};

// The window's pending paint, done now.
void PaintNow(HWND window);

// GDI objects owned by this process, or -1 when it cannot be counted here.
int GdiObjectCount();

// Mouse input as a user makes it, at screen coordinates.
void SendMouseMove(int screenX, int screenY);
void SendMouseButton(bool down);

// The resource library as the status window loads it.
HMODULE ResourceLibrary();
// The test program's own module: the dialogs of ControlTestResources.rc.
HINSTANCE TestModule();
