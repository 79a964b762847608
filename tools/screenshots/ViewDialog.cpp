/*
 * Ties a dialog window to the view object that draws its owner-drawn items.
 */
#include "tools/screenshots/ViewDialog.h"

#include "window/DialogView.h"

INT_PTR CALLBACK ViewDialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrA(hwnd, DWLP_USER, lParam);
        return TRUE;
    }
    // Null until WM_INITDIALOG has stored the pointer; earlier messages get default handling.
    CDialogView* view = reinterpret_cast<CDialogView*>(GetWindowLongPtrA(hwnd, DWLP_USER));
    if (message == WM_DRAWITEM && view) {
        view->DrawItem(wParam, lParam);
        return TRUE;
    }
    return FALSE;
}
