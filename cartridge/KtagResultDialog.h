// CKtagResultDialog: tells the user that an installed ink cartridge failed the
// chip check. The first page says which cartridge and offers to print anyway
// (result 1) or to go on to the second page, which says that the job will be
// paused and offers only that (result 2, also when the dialog is closed).
#pragma once
#include <windows.h>

#include "foundation/RefString.h"
#include "foundation/dialog/ModalDialog.h"

// Results of Show.
enum {
    KTAG_RESULT_ACCEPTED = 1,  // print with the cartridges as they are
    KTAG_RESULT_DECLINED = 2,  // pause the job
};

// Codes of Show: which cartridges failed.
enum {
    KTAG_FAILED_BOTH = 0,
    KTAG_FAILED_BLACK = 1,
    KTAG_FAILED_COLOR = 2,
};

class CKtagResultDialog : public CModalDialog {
public:
    CKtagResultDialog();
    ~CKtagResultDialog() override;

    // Loads the two pages' texts for the code from the resource library, then
    // runs the dialog: KTAG_RESULT_ACCEPTED or KTAG_RESULT_DECLINED, or what
    // DoModal gives when the dialog cannot be shown.
    int Show(int code);

    int DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnAttach(HWND hwnd) override;

private:
    int OnInitDialog();
    void OnNextButton();

    HWND m_hDeclineButton;  // 2
    HWND m_hAcceptButton;   // 1
    HWND m_hNextButton;     // 30552
    HWND m_hFirstText;      // 30550
    HWND m_hSecondText;     // 30551
    CRefString m_strFirstPage;
    CRefString m_strSecondPage;
};
