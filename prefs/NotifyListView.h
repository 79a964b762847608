// List 200 of the preferences: one row per notification item, its state shown
// as state image 0 (off) or 1 (on) and as the text of the second column. The
// row's item data is the item number.
#pragma once
#include <windows.h>
#include <commctrl.h>

class CNotifyListView {
public:
    CNotifyListView();
    // Destroys the state image list (the list view shares it, so it does not).
    virtual ~CNotifyListView();
    CNotifyListView(const CNotifyListView&) = delete;
    CNotifyListView& operator=(const CNotifyListView&) = delete;

    // The state texts, the state images from the strip, a report view with
    // single selection, and the two columns. False without the common controls.
    bool Setup(HWND list, HINSTANCE resources);
    // Appends a row; the state shows as off unless it is 1. The row's index, or -1.
    int Insert(const char* text, int state, int itemNumber);

    int Count() const;
    // The row's state image, 0 or 1.
    int GetState(int index) const;
    int GetItemNumber(int index) const;
    void SetState(int index, int state);
    void Toggle(int index);
    // The row under the cursor of the message being handled, when the cursor is
    // on its icon, label or state icon.
    void ToggleAtCursor();
    void ToggleSelected();
    // Shares the client width between the columns after the rows are in.
    void SizeColumns();

    HWND Handle() const { return m_hWnd; }

private:
    static HIMAGELIST LoadStateImages(HINSTANCE resources, const struct COMMON_CONTROLS* controls);
    int StringWidth(const char* text) const;

    HWND m_hWnd;
    HIMAGELIST m_hImages;
    char m_szOn[MAX_PATH];
    char m_szOff[MAX_PATH];
    char m_szColumns[2][32];
};
