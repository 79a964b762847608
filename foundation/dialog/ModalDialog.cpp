#include "foundation/dialog/ModalDialog.h"
#include "foundation/AppContext.h"
#include "foundation/dialog/DialogConstants.h"
#include "foundation/dialog/SharedDialogProc.h"

CModalDialog::CModalDialog(UINT templateId, HWND owner)
    : m_hWnd(nullptr), m_hTemplateModule(nullptr), m_hOwner(owner), m_nTemplateId(templateId) {}

CModalDialog::~CModalDialog() = default;

int CModalDialog::DoModal() {
    if (m_nTemplateId == 0) return kDialogNotShown;
    if (!m_hTemplateModule) {
        m_hTemplateModule = GetResourceInstance();
        if (!m_hTemplateModule) return kDialogNotShown;
    }
    return static_cast<int>(DialogBoxParamA(m_hTemplateModule, MAKEINTRESOURCEA(m_nTemplateId), m_hOwner,
                                            SharedModalDialogProc, reinterpret_cast<LPARAM>(this)));
}

int CModalDialog::DialogProc(HWND, UINT, WPARAM, LPARAM) { return 0; }

void CModalDialog::OnAttach(HWND) {}
