// What both dialog bases hold: the window, the module the template comes from,
// the owner, the template ID and the dialog font.
#pragma once
#include <windows.h>
#include "foundation/Handle.h"

class CDialogFields {
public:
    // Null (the default) means the resource instance at the time the dialog runs.
    void SetTemplateModule(HINSTANCE module) { m_hTemplateModule = module; }
    HINSTANCE GetTemplateModule() const { return m_hTemplateModule; }
    HWND GetHwnd() const { return m_hWnd; }
    HFONT GetDialogFont() const { return static_cast<HFONT>(m_dialogFont.Get()); }

    CDialogFields(const CDialogFields&) = delete;
    CDialogFields& operator=(const CDialogFields&) = delete;

protected:
    CDialogFields(UINT templateId, HWND owner)
        : m_hWnd(nullptr), m_hTemplateModule(nullptr), m_hOwner(owner), m_nTemplateId(templateId) {}
    ~CDialogFields() = default;

    // False when the dialog cannot be shown: no template ID, or no module to
    // take it from.
    bool ResolveTemplateModule();

    HWND m_hWnd;  // null until WM_INITDIALOG
    HINSTANCE m_hTemplateModule;
    HWND m_hOwner;
    UINT m_nTemplateId;
    CGdiObject m_dialogFont;  // from FixDialogFont; deleted at WM_DESTROY

    friend struct CDialogBinding;  // SharedDialogProc's side of the binding
};
