// Base of the dialogs shown as modal dialog boxes (DialogBoxParamA).
#pragma once
#include <windows.h>
#include "foundation/dialog/DialogFields.h"

class CModalDialog : public CDialogFields {
public:
    CModalDialog(UINT templateId, HWND owner);
    virtual ~CModalDialog();

    // DialogBoxParamA's result, or -1 when the template ID is 0 or no module
    // is available.
    virtual int DoModal();
    // Non-zero: handled. The base handles nothing.
    virtual int DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    // Called in WM_INITDIALOG before DialogProc sees it; the base does nothing.
    virtual void OnAttach(HWND hwnd);

    CModalDialog(const CModalDialog&) = delete;
    CModalDialog& operator=(const CModalDialog&) = delete;
};
