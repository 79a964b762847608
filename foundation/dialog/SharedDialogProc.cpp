#include "foundation/dialog/SharedDialogProc.h"
#include "foundation/dialog/DialogConstants.h"
#include "foundation/dialog/DialogFont.h"
#include "foundation/dialog/ModalDialog.h"
#include "foundation/dialog/ModelessDialog.h"
#include "foundation/WindowBarrier.h"

namespace {

BOOL CALLBACK SetChildFont(HWND child, LPARAM font) {
    SendMessageA(child, WM_SETFONT, static_cast<WPARAM>(font), TRUE);
    return TRUE;
}

void CentreOnScreen(HWND hwnd, UINT extraFlags) {
    RECT rc;
    if (!GetWindowRect(hwnd, &rc)) return;
    // A 400 pixel wide window on a 1920 pixel screen lands at x = 760; one wider than the screen
    // gets a negative x.
    const int x = (GetSystemMetrics(SM_CXSCREEN) - (rc.right - rc.left)) / 2;
    const int y = (GetSystemMetrics(SM_CYSCREEN) - (rc.bottom - rc.top)) / 2;
    SetWindowPos(hwnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | extraFlags);
}

}  // namespace

// Both dialog bases have the same fields; this reaches them for the procedure.
struct CDialogBinding {
    template <class Dialog>
    static INT_PTR OnInitDialog(HWND hwnd, WPARAM wParam, LPARAM lParam, UINT extraFlags) {
        Dialog& dialog = *reinterpret_cast<Dialog*>(lParam);
        dialog.m_hWnd = hwnd;
        // DWLP_USER is still unset here, so a message sent to the dialog from OnAttach gets
        // kNoDialogObject instead of reaching DialogProc.
        dialog.OnAttach(hwnd);
        SetWindowLongPtrA(hwnd, DWLP_USER, lParam);
        dialog.m_dialogFont.Reset(FixDialogFont(hwnd));
        if (dialog.m_dialogFont)
            EnumChildWindows(hwnd, SetChildFont, reinterpret_cast<LPARAM>(dialog.m_dialogFont.Get()));
        // Before DialogProc, so that a dialog may still place itself.
        CentreOnScreen(hwnd, extraFlags);
        return dialog.DialogProc(hwnd, WM_INITDIALOG, wParam, lParam);
    }

    template <class Dialog>
    static INT_PTR OnMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        Dialog* dialog = reinterpret_cast<Dialog*>(GetWindowLongPtrA(hwnd, DWLP_USER));
        // Windows sends messages such as WM_SETFONT before WM_INITDIALOG, when there is no object
        // yet.
        if (!dialog) return kNoDialogObject;
        // The font is released before DialogProc sees WM_DESTROY, so a handler must not use it.
        if (message == WM_DESTROY) dialog->m_dialogFont.Reset();
        return dialog->DialogProc(hwnd, message, wParam, lParam);
    }

    template <class Dialog>
    static INT_PTR Dispatch(const char* procedure, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                            UINT extraFlags) {
        try {
            ProbeWindowHandler(procedure, message);
            if (message == WM_INITDIALOG) return OnInitDialog<Dialog>(hwnd, wParam, lParam, extraFlags);
            return OnMessage<Dialog>(hwnd, message, wParam, lParam);
        } catch (...) {
            // Nothing may unwind into the system's dialog manager.
            TraceWindowException(procedure, message);
            return 0;
        }
    }
};

INT_PTR CALLBACK SharedDialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return CDialogBinding::Dispatch<CModelessDialog>("SharedDialogProc", hwnd, message, wParam, lParam, SWP_NOACTIVATE);
}

INT_PTR CALLBACK SharedModalDialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return CDialogBinding::Dispatch<CModalDialog>("SharedModalDialogProc", hwnd, message, wParam, lParam, 0);
}
