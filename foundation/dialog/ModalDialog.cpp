/*
 * Runs a dialog modally: DoModal settles the template module, then blocks in DialogBoxParamA,
 * which hands this object's address to SharedModalDialogProc with WM_INITDIALOG.
 */
#include "foundation/dialog/ModalDialog.h"
#include "foundation/dialog/DialogConstants.h"
#include "foundation/dialog/SharedDialogProc.h"

CModalDialog::CModalDialog(UINT templateId, HWND owner) : CDialogFields(templateId, owner) {}

CModalDialog::~CModalDialog() = default;

int CModalDialog::DoModal() {
    if (!ResolveTemplateModule()) return kDialogNotShown;
    // DialogBoxParamA reports its own failure as -1 too, the value of kDialogNotShown.
    return static_cast<int>(DialogBoxParamA(m_hTemplateModule, MAKEINTRESOURCEA(m_nTemplateId), m_hOwner,
                                            SharedModalDialogProc, reinterpret_cast<LPARAM>(this)));
}

int CModalDialog::DialogProc(HWND, UINT, WPARAM, LPARAM) { return 0; }

void CModalDialog::OnAttach(HWND) {}
