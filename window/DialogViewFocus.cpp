// CDialogView: where the keyboard focus goes when a layout, a status's buttons
// or a printer's reply change what the window offers. The focus is never left
// on nothing while a control can take it (Tab would find no way back), and it
// never lands by itself on a button that stops the job or resets the printer
// while another one can take it: Enter presses what has the focus.
#include "foundation/dialog/DialogFocus.h"
#include "resources/DetailIds.h"
#include "status/DialogCondition.h"
#include "window/DialogView.h"

bool CDialogView::MayMoveFocus() const {
    // A window in the background is not pulled forward: moving the focus into
    // it would activate it. The hidden progress layout takes no input at all.
    if (!m_hWnd || !IsWindowVisible(m_hWnd) || GetActiveWindow() != m_hWnd) return false;
    return m_nDialogType == DIALOG_TYPE_POPUP || m_nDialogType == DIALOG_TYPE_DETAIL ||
           m_nDialogType == DIALOG_TYPE_PROGRESS;
}

bool CDialogView::IsDestructiveControl(HWND control) const {
    switch (GetDlgCtrlID(control)) {
    case IDC_OK_BTN: return m_statusView.IsOkButtonDestructive() != 0;
    case IDC_PRNSTOP_BTN:
    case IDC_PRNCANCEL_BTN: return true;
    default: return false;
    }
}

void CDialogView::FocusLayout() {
    if (!MayMoveFocus()) return;
    if ((m_nDialogType == DIALOG_TYPE_POPUP || m_nDialogType == DIALOG_TYPE_DETAIL) && m_statusView.OnTypeChanged())
        return;
    // The layout names no button that can take the focus: the first tab stop
    // whose command destroys nothing, else the first of all.
    HWND first = GetNextDlgTabItem(m_hWnd, nullptr, FALSE);
    if (!first || !CanTakeFocus(first)) return;
    HWND control = first;
    do {
        if (!IsDestructiveControl(control)) {
            FocusControl(m_hWnd, control);
            return;
        }
        control = GetNextDlgTabItem(m_hWnd, control, FALSE);
    } while (control && control != first);
    FocusControl(m_hWnd, first);
}

void CDialogView::KeepFocus() {
    if (CanTakeFocus(FocusedControl(m_hWnd))) return;
    FocusLayout();
}

void CDialogView::FocusNewButtons() {
    // A focus the user took to another control stays there; on OK or the sub
    // button it follows their new commands.
    HWND focus = FocusedControl(m_hWnd);
    const int id = focus ? GetDlgCtrlID(focus) : 0;
    if (CanTakeFocus(focus) && id != IDC_OK_BTN && id != IDC_SUB_BTN) return;
    FocusLayout();
}
