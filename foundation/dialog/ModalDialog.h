// Base of the dialogs shown as modal dialog boxes (DialogBoxParamA).
#pragma once
#include <windows.h>
#include "foundation/Handle.h"

class CModalDialog {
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

    // Null (the default) means the resource instance at the time DoModal is called.
    void SetTemplateModule(HINSTANCE module) { m_hTemplateModule = module; }
    HINSTANCE GetTemplateModule() const { return m_hTemplateModule; }
    HWND GetHwnd() const { return m_hWnd; }
    HFONT GetDialogFont() const { return static_cast<HFONT>(m_dialogFont.Get()); }

    CModalDialog(const CModalDialog&) = delete;
    CModalDialog& operator=(const CModalDialog&) = delete;

protected:
    HWND m_hWnd;                  // null until WM_INITDIALOG
    HINSTANCE m_hTemplateModule;
    HWND m_hOwner;
    UINT m_nTemplateId;
    CGdiObject m_dialogFont;      // from FixDialogFont; deleted at WM_DESTROY

    friend struct CDialogBinding;  // SharedDialogProc's side of the binding
};
