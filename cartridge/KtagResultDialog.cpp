#include "cartridge/KtagResultDialog.h"
#include "foundation/dialog/DialogFocus.h"

#include "resources/CartridgeIds.h"
#include "resources/ResourceIds.h"

CKtagResultDialog::CKtagResultDialog()
    : CModalDialog(IDD_KTAG, nullptr), m_hDeclineButton(nullptr), m_hAcceptButton(nullptr), m_hNextButton(nullptr),
      m_hFirstText(nullptr), m_hSecondText(nullptr) {}

CKtagResultDialog::~CKtagResultDialog() = default;

int CKtagResultDialog::Show(int code) {
    m_strFirstPage.LoadString(IDS_KTAG_FIRST + code);
    m_strSecondPage.LoadString(IDS_KTAG_SECOND + code);
    return DoModal();
}

void CKtagResultDialog::OnAttach(HWND hwnd) {
    m_hDeclineButton = GetDlgItem(hwnd, IDC_KTAG_DECLINE_BTN);
    m_hAcceptButton = GetDlgItem(hwnd, IDC_KTAG_ACCEPT_BTN);
    m_hNextButton = GetDlgItem(hwnd, IDC_KTAG_NEXT_BTN);
    m_hFirstText = GetDlgItem(hwnd, IDC_KTAG_FIRST_TEXT);
    m_hSecondText = GetDlgItem(hwnd, IDC_KTAG_SECOND_TEXT);
}

int CKtagResultDialog::DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG: return OnInitDialog();
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_KTAG_NEXT_BTN: OnNextButton(); return 1;
        case IDC_KTAG_ACCEPT_BTN: EndDialog(hwnd, KTAG_RESULT_ACCEPTED); return 1;
        case IDC_KTAG_DECLINE_BTN: EndDialog(hwnd, KTAG_RESULT_DECLINED); return 1;
        default: return 0;
        }
    case WM_CLOSE: EndDialog(hwnd, KTAG_RESULT_DECLINED); return 1;
    default: return 0;
    }
}

// The caption is taken as it stands (it is not a format: a "%" in it stays).
int CKtagResultDialog::OnInitDialog() {
    CRefString caption;
    caption.LoadString(IDS_CAPTION);
    SetWindowTextA(m_hWnd, caption);
    ShowWindow(m_hAcceptButton, SW_SHOW);
    ShowWindow(m_hNextButton, SW_SHOW);
    ShowWindow(m_hDeclineButton, SW_HIDE);
    SetWindowTextA(m_hFirstText, m_strFirstPage);
    ShowWindow(m_hFirstText, SW_SHOW);
    ShowWindow(m_hSecondText, SW_HIDE);
    // Through the dialog manager, so that the default button goes with the
    // focus: Enter turns the page instead of printing anyway.
    FocusControl(m_hWnd, m_hNextButton);
    SetForegroundWindow(m_hWnd);
    return 0;
}

void CKtagResultDialog::OnNextButton() {
    ShowWindow(m_hFirstText, SW_HIDE);
    ShowWindow(m_hAcceptButton, SW_HIDE);
    ShowWindow(m_hNextButton, SW_HIDE);
    ShowWindow(m_hDeclineButton, SW_SHOW);
    // The accept button was the default one; the decline button takes its place.
    SendMessageA(m_hAcceptButton, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    SendMessageA(m_hWnd, DM_SETDEFID, IDC_KTAG_DECLINE_BTN, 0);
    SendMessageA(m_hDeclineButton, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    FocusControl(m_hWnd, m_hDeclineButton);
    SetWindowTextA(m_hSecondText, m_strSecondPage);
    ShowWindow(m_hSecondText, SW_SHOW);
}
