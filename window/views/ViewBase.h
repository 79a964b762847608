// CViewBase: one band of the status window's template, a set of controls that
// are shown, enabled and moved together. The band runs from the top of an upper
// marker control (or the client top) to the top of a lower marker (or the
// window's bottom); CDialogView stacks the shown bands and moves each to its
// place. Positions are window coordinates: x and y count from the window's
// outer top-left corner, caption and frame included.
#pragma once
#include <windows.h>

#include "foundation/dialog/ControlCache.h"

class CStatusObject;
class CCurrentJob;

class CViewBase {
public:
    CViewBase();
    virtual ~CViewBase();
    CViewBase(const CViewBase&) = delete;
    CViewBase& operator=(const CViewBase&) = delete;

    // Stores the window and the resource module. -> 1, or 0 on failure.
    virtual int Init(HWND hwnd, HINSTANCE module, const char* setupFile, const char* profileName);
    virtual void Release();
    virtual int IsActive() const;
    // -> the old flag.
    virtual int SetActive(int flag);
    virtual int IsShown() const;
    // -> the old flag.
    virtual int SetShown(int flag);
    // After a change of dialog type. -> 1 when the view set the focus.
    virtual int OnTypeChanged();
    virtual void GetViewSize(int* width, int* height) const;
    // Moves every control of the view by the step from the old position.
    virtual void SetViewPos(int x, int y);
    virtual int SetViewStatus(const CStatusObject* record, const CCurrentJob* job) = 0;
    virtual void DrawItem(WPARAM wParam, LPARAM lParam);
    // Moves one control by (dx, dy).
    virtual void MoveChild(HWND child, int dx, int dy);

    int GetViewX() const { return m_nX; }
    int GetViewY() const { return m_nY; }

protected:
    // The band's rectangle and position from its markers: the upper marker's top
    // (0: the client top) to the lower marker's top (0: the window's bottom minus
    // the frame). Hides the markers. -> 0 when a marker is missing.
    int InitBand(int upperMarker, int lowerMarker);
    // The controls the view moves, 0-ended. Set by each view before SetViewPos.
    void SetControls(const int* controls) { m_pControls = controls; }
    // Top of a control in window coordinates, or -1 when it is missing.
    int WindowTopOf(int id) const;
    // The control with that ID, looked up once per window (ControlCache.h).
    HWND Item(int id) const { return m_controls.Get(m_hWnd, id); }
    // Sets a control's text only when it shows another (WindowText.h).
    void SetItemText(int id, const char* text) const;
    // The control is shown with the flag when it is at all (SW_SHOWNA / SW_HIDE).
    void ShowItem(int id, int show) const;
    void EnableItem(int id, int enable) const;

    // A control's state word: bit 0 enabled, bit 1 visible, read from the control.
    int ReadControlState(int id) const;
    // Enables and shows the control as the word says, as far as the view is
    // active (bit 0) and shown (bit 1).
    void WriteControlState(int id, int state) const;

    HWND m_hWnd;
    int m_bActive;
    int m_bShown;
    HINSTANCE m_hModule;
    RECT m_rcView;
    int m_nX;
    int m_nY;

private:
    const int* m_pControls;
    mutable CControlCache m_controls;
};

// Control state word bits.
enum {
    CONTROL_ENABLED = 0x1,
    CONTROL_VISIBLE = 0x2,
};
