// CDetail: the ink information dialog of command 30600 and the "IR:" reply to
// the cartridge status request that the detail layout sends.
#include <cstring>

#include "foundation/Trace.h"
#include "status/CartridgeReply.h"
#include "window/Detail.h"

void CDetail::OnInkInfoButton() {
    // Modal, but without an owner: the window stays usable, and a second click
    // while the dialog runs does nothing.
    if (m_inkInfoDlg.IsRunning()) return;
    CTraceScope scope("CDetail::OnInkInfoButton");
    if (m_hResource) m_inkInfoDlg.SetTemplateModule(m_hResource);
    m_inkInfoDlg.SetWindowHook(&CDetail::OnInkInfoWindow, this);
    const int result = m_inkInfoDlg.Start(m_pInkChannel.get(), m_strSetupFile);
    scope.Write("iResult : %d\n", result);
}

void CDetail::OnInkInfoWindow(void* detail, HWND dialog) {
    // The view switcher closes the dialog when the window leaves the detail layout.
    static_cast<CDetail*>(detail)->m_dialogView.SetInkInfoDialog(dialog);
}

void CDetail::CloseInkInfoDialog() {
    if (!m_inkInfoDlg.IsRunning()) return;
    HWND dialog = m_inkInfoDlg.GetHwnd();
    if (dialog && IsWindow(dialog)) SendMessageA(dialog, WM_CLOSE, 0, 0);
}

void CDetail::OnCartridgeReply(const CTraceScope& scope, const char* reply) {
    scope.Write("Buffer : %s\n", reply ? reply : "(null)");
    if (!reply || !reply[0]) return;
    // No value unless the reply has both: the ink view then shows no text.
    int first = -1;
    int second = -1;
    ParseIRReply(reply, static_cast<int>(strlen(reply)), &first, &second);
    m_dialogView.GetInkTankView().SetIRValues(first, second);
}
