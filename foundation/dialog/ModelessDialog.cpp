#include "foundation/dialog/ModelessDialog.h"
#include "foundation/dialog/DialogConstants.h"
#include "foundation/dialog/SharedDialogProc.h"

namespace {

// Disables an enabled owner for the dialog's lifetime and gives it back its
// state afterwards. EndDialog enables a dialog's owner, so an owner that was
// already disabled has to be disabled again at the end.
class COwnerDisabler {
public:
    explicit COwnerDisabler(HWND owner) : m_owner(owner), m_wasEnabled(owner && IsWindowEnabled(owner)) {
        if (m_wasEnabled) EnableWindow(m_owner, FALSE);
    }
    ~COwnerDisabler() {
        if (m_owner && IsWindow(m_owner)) EnableWindow(m_owner, m_wasEnabled);
    }
    COwnerDisabler(const COwnerDisabler&) = delete;
    COwnerDisabler& operator=(const COwnerDisabler&) = delete;

private:
    HWND m_owner;
    BOOL m_wasEnabled;
};

}  // namespace

CModelessDialog::CModelessDialog(UINT templateId, HWND owner) : CDialogFields(templateId, owner) {}

CModelessDialog::~CModelessDialog() = default;

int CModelessDialog::Run() {
    if (!ResolveTemplateModule()) return kDialogNotShown;
    COwnerDisabler ownerDisabler(m_hOwner);
    HWND dialog = CreateDialogParamA(m_hTemplateModule, MAKEINTRESOURCEA(m_nTemplateId), m_hOwner, SharedDialogProc,
                                     reinterpret_cast<LPARAM>(this));
    // Without a window nothing could ever post the WM_QUIT that ends the loop.
    if (!dialog) return kDialogNotShown;

    MSG msg = {};
    BOOL got;
    while ((got = GetMessageA(&msg, nullptr, 0, 0)) != 0) {
        if (got == -1) continue;
        if (!IsDialogMessageA(dialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    if (IsWindow(dialog)) DestroyWindow(dialog);
    return static_cast<int>(msg.wParam);
}

int CModelessDialog::DialogProc(HWND, UINT, WPARAM, LPARAM) { return 0; }

void CModelessDialog::OnAttach(HWND) {}
