/*
 * Shows the result dialog for a failed black cartridge and captures its two pages from inside its
 * own message loop. The subclass posts itself WM_CAPTURE on initialisation; that one message takes
 * the first page, presses the next button, takes the second page and declines.
 */
#include "tools/screenshots/KtagShots.h"

#include <windows.h>

#include "cartridge/KtagResultDialog.h"
#include "resources/CartridgeIds.h"

namespace {

const UINT WM_CAPTURE = WM_APP + 2;

// Captures the first page, goes on to the second, captures it and ends there as
// a user who declines would.
class CShotResult : public CKtagResultDialog {
public:
    CShotResult(CAPTURED_IMAGE* first, CAPTURED_IMAGE* second) : m_pFirst(first), m_pSecond(second) {}
    int DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_CAPTURE) {
            m_bCaptured = PlaceAndCapture(hwnd, m_pFirst);
            SendMessageA(hwnd, WM_COMMAND, IDC_KTAG_NEXT_BTN, 0);
            // The capture stands left of the && so that the second page is taken even when the
            // first failed.
            m_bCaptured = SettleAndCapture(hwnd, m_pSecond) && m_bCaptured;
            SendMessageA(hwnd, WM_COMMAND, IDC_KTAG_DECLINE_BTN, 0);
            return 1;
        }
        const int result = CKtagResultDialog::DialogProc(hwnd, message, wParam, lParam);
        if (message == WM_INITDIALOG) PostMessageA(hwnd, WM_CAPTURE, 0, 0);
        return result;
    }
    bool m_bCaptured = false;

private:
    // Both images belong to the caller and must outlive the dialog.
    CAPTURED_IMAGE* m_pFirst;
    CAPTURED_IMAGE* m_pSecond;
};

}  // namespace

bool CaptureKtagResult(CAPTURED_IMAGE* firstPage, CAPTURED_IMAGE* secondPage) {
    CShotResult dialog(firstPage, secondPage);
    dialog.Show(KTAG_FAILED_BLACK);
    return dialog.m_bCaptured;
}
