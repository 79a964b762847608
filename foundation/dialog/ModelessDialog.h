// Base of the dialogs that run their own message loop on the caller's thread.
// Run() returns the code the dialog gives to PostQuitMessage; every way of
// closing such a dialog therefore calls EndDialog and PostQuitMessage together.
#pragma once
#include <windows.h>
#include "foundation/dialog/DialogFields.h"

class CModelessDialog : public CDialogFields {
public:
    CModelessDialog(UINT templateId, HWND owner);
    virtual ~CModelessDialog();

    // The loop's exit code, or -1 when the template ID is 0, no module is
    // available or the dialog cannot be created.
    virtual int Run();
    // Non-zero: handled. The base handles nothing.
    virtual int DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    // Called in WM_INITDIALOG before DialogProc sees it; the base does nothing.
    virtual void OnAttach(HWND hwnd);

    CModelessDialog(const CModelessDialog&) = delete;
    CModelessDialog& operator=(const CModelessDialog&) = delete;
};
