// CVersionDialog: the versions of the product's parts that serve the monitored
// printer (template 104): the monitor of its model, the companion programs,
// this library and the bidirectional library. It only reads version
// resources, the setup file and the registry. The status window runs it from
// its system menu, with itself as owner, which stays disabled meanwhile.
#pragma once
#include <windows.h>

#include "foundation/RefString.h"
#include "foundation/dialog/ModelessDialog.h"

class CVersionDialog : public CModelessDialog {
public:
    // `driverName`: the driver of the printer the owner shows, which tells
    // whether the second-generation library is in use.
    CVersionDialog(HWND owner, const char* driverName);
    virtual ~CVersionDialog();

    // 1 after OK and 2 after the window was closed. A quit that the dialog
    // did not post (its owner ended meanwhile) ends it too, and is posted
    // again for the owner's own loop.
    int Run() override;
    int DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
    // Keeps the handles of controls 289 to 295.
    void OnAttach(HWND hwnd) override;
    // Fills the controls whose version is known, hides or shows 294 and 295,
    // and shows the dialog. 1.
    virtual int OnInitDialog();

private:
    static const int kControlCount = 7;

    void SetVersion(int index, const char* version);
    void SetFileVersion(int index, const char* path);
    void End(int code);

    CRefString m_strDriverName;
    int m_bEnded;                     // End ran: the loop's quit was the dialog's own
    HWND m_hControls[kControlCount];  // 289 to 295, in ID order
};
