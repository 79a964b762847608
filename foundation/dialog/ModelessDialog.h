// Base of the dialogs that run their own message loop on the caller's thread.
// Run() returns the code the dialog gives to PostQuitMessage; every way of
// closing such a dialog therefore calls EndDialog and PostQuitMessage together.
#pragma once
#include <windows.h>
#include "foundation/Handle.h"

class CModelessDialog {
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

    // Null (the default) means the resource instance at the time Run is called.
    void SetTemplateModule(HINSTANCE module) { m_hTemplateModule = module; }
    HINSTANCE GetTemplateModule() const { return m_hTemplateModule; }
    HWND GetHwnd() const { return m_hWnd; }
    HFONT GetDialogFont() const { return static_cast<HFONT>(m_dialogFont.Get()); }

    CModelessDialog(const CModelessDialog&) = delete;
    CModelessDialog& operator=(const CModelessDialog&) = delete;

protected:
    HWND m_hWnd;                  // null until WM_INITDIALOG
    HINSTANCE m_hTemplateModule;
    HWND m_hOwner;
    UINT m_nTemplateId;
    CGdiObject m_dialogFont;      // from FixDialogFont; deleted at WM_DESTROY

    friend struct CDialogBinding;  // SharedDialogProc's side of the binding
};
