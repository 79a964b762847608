// A dialog's child controls by ID, looked up once. GetDlgItem asks the window
// system for the dialog's whole child list on every call; a status window that
// updates its controls on every poll would pay that for each control it
// touches. A remembered handle is checked on every use (still a window, still
// a child of the dialog with that ID), so a control that was destroyed or
// replaced is looked up again.
#pragma once
#include <windows.h>

class CControlCache {
public:
    CControlCache() : m_nCount(0) {}
    CControlCache(const CControlCache&) = delete;
    CControlCache& operator=(const CControlCache&) = delete;

    // The dialog's control with that ID, or null when it has none (a miss is
    // not remembered: the next call asks again).
    HWND Get(HWND dialog, int id);
    void Clear() { m_nCount = 0; }

private:
    struct ENTRY {
        int nId;
        HWND hwnd;
    };
    // Enough for the largest band of the status window; past it, controls are
    // looked up every time.
    static constexpr int kMaxEntries = 48;
    ENTRY m_entries[kMaxEntries];
    int m_nCount;
};
