// One notification item of the preferences: a group of printer states the user
// is notified of or not, and the "Notify" value that keeps the choice.
#pragma once
#include <windows.h>

class CNotifyItem {
public:
    CNotifyItem();
    virtual ~CNotifyItem();

    // The value name becomes the item number as three digits ("%03d").
    void Set(int item, int state, const char* text);

    int m_nItem;   // the status group number the status query looks up
    int m_nState;  // 1 on, 0 off
    char m_szValueName[MAX_PATH];
    char m_szText[MAX_PATH];
};
