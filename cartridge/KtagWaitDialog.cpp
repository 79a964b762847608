#include "cartridge/KtagWaitDialog.h"

#include <new>

#include "cartridge/CartridgeMessages.h"
#include "cartridge/KtagCheck.h"
#include "cartridge/KtagResultDialog.h"
#include "foundation/Trace.h"
#include "link/BidiApi.h"
#include "link/ChannelIds.h"
#include "link/LinkMessages.h"
#include "resources/CartridgeIds.h"

namespace {

const WORD kNetworkAttribute = 0x8000;  // the printer is reached over the network
const char kEntriesScope[] = "CKtagWaitDialog::GetInfoFileKTAGData()";

const char* CheckText(int passed) { return passed ? "Ok    ***" : "Error ***"; }

bool QuitPending() {
    MSG msg;
    return PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE) != 0;
}

}  // namespace

CKtagWaitDialog::CKtagWaitDialog()
    : CModelessDialog(IDD_KTAG, nullptr), m_nState(KTAG_STATE_NONE), m_bAwaitingChipCheck(0), m_bChecked(0),
      m_bEnded(0) {}

CKtagWaitDialog::~CKtagWaitDialog() {
    if (m_pChannel && m_pChannel->IsOpen()) {
        m_pChannel->CancelReceive();
        m_pChannel->Close();
    }
}

int CKtagWaitDialog::Start(const char* printerName, const char* setupFile) {
    m_strPrinterName = printerName ? printerName : "";
    m_strSetupFile = setupFile ? setupFile : "";
    if (!OpenChannel()) return KTAG_CHECK_GO_ON;
    const int result = Run();
    if (m_hWnd && !m_bEnded) {
        // The loop took a WM_QUIT that this dialog did not post: it belongs to a
        // loop further out (the status window's), which must still see it. The
        // check did not decide anything, so printing goes on.
        PostQuitMessage(result);
        return KTAG_CHECK_GO_ON;
    }
    // A dialog that could not be shown asked nobody: printing goes on.
    return result == KTAG_CHECK_DECLINED ? KTAG_CHECK_DECLINED : KTAG_CHECK_GO_ON;
}

int CKtagWaitDialog::OpenChannel() {
    if (m_strPrinterName.IsEmpty()) return 0;
    m_pChannel.reset(new (std::nothrow) CCommandChannel(ZB_TYPE_LOCAL, m_strPrinterName, ZB_CHANNEL_COMMAND));
    // A channel that fails stays owned and goes with the dialog.
    return m_pChannel && m_pChannel->IsUsable() && (m_pChannel->GetSelectedID() & ZB_CHANNEL_COMMAND) != 0 &&
           (m_pChannel->GetSelectedAttributes() & kNetworkAttribute) == 0;
}

int CKtagWaitDialog::DialogProc(HWND, UINT message, WPARAM, LPARAM lParam) {
    switch (message) {
    case WM_CLOSE: End(KTAG_CHECK_GO_ON); return 1;
    case WM_INITDIALOG:
        if (!OnInitDialog()) End(KTAG_CHECK_GO_ON);
        return 1;
    case WM_ZBAPI_READ: OnZBAPIRead(lParam); return 1;
    case WM_USERKTAGCHECK: CheckKTAG(); return 1;
    default: return 0;
    }
}

int CKtagWaitDialog::OnInitDialog() {
    CTraceScope scope("CKtagWaitDialog::OnInitDialog()");
    // Run without Start has no channel: nothing to ask.
    if (!m_pChannel || m_pChannel->Open() <= 0) return 0;
    m_pChannel->SetOption(ZB_OPTION_READ_WINDOW, &m_hWnd);
    char* reply = nullptr;
    const int result = m_pChannel->GetKtagCartridgeInfo(&reply);
    if (result < 0) return 0;
    if (result == 0) {
        // The reply comes with WM_ZBAPI_READ.
        m_nState = KTAG_STATE_AWAITING;
        return 1;
    }
    Decode(reply, result);
    CCommandChannel::FreeReply(reply);
    SendMessageA(m_hWnd, WM_USERKTAGCHECK, 0, 0);
    return 1;
}

void CKtagWaitDialog::OnZBAPIRead(LPARAM lParam) {
    CTraceScope scope("CKtagWaitDialog::OnZBAPIRead()");
    if (!m_pChannel || lParam != m_pChannel->GetHandle() || m_bEnded) return;
    if (m_nState == KTAG_STATE_AWAITING) {
        char* reply = nullptr;
        const int length = m_pChannel->GetPrinterReply(&reply);
        if (length > 0) {
            scope.Write("Buffer : %s\n", reply);
            Decode(reply, length);
            CCommandChannel::FreeReply(reply);
            CheckKTAG();
            return;
        }
        CCommandChannel::FreeReply(reply);
        return;
    }
    if (m_bAwaitingChipCheck) {
        scope.Write("Buffer : %s\n", "(null)");
        char* reply = nullptr;
        m_pChannel->GetPrinterReply(&reply);
        CCommandChannel::FreeReply(reply);
        End(KTAG_CHECK_GO_ON);
    }
}

void CKtagWaitDialog::Decode(const char* reply, int length) {
    m_nState = KTAG_STATE_DECODED;
    ParseIIReply(reply, length, m_cartridges);
}

void CKtagWaitDialog::CheckKTAG() {
    // Only a decoded reply is compared, once: the message could come from anywhere.
    if (m_nState != KTAG_STATE_DECODED || m_bChecked || m_bEnded) return;
    m_bChecked = 1;
    int black = 0, color = 0;
    {
        CTraceScope scope("CKtagWaitDialog::CheckKTAG()");
        KTAG_SETTINGS settings;
        ReadKtagSettings(m_strSetupFile, &settings);
        black = CheckKtagFamily(kEntriesScope, m_strSetupFile, KTAG_BLACK, m_cartridges, settings);
        color = CheckKtagFamily(kEntriesScope, m_strSetupFile, KTAG_COLOR, m_cartridges, settings);
        scope.Write("  *** Black ink : %s\n", CheckText(black));
        scope.Write("  *** Color ink : %s\n", CheckText(color));
    }
    if (!black || !color) {
        const int code = (!black && !color) ? KTAG_FAILED_BOTH : (!black ? KTAG_FAILED_BLACK : KTAG_FAILED_COLOR);
        CKtagResultDialog result;
        const int answer = result.Show(code);
        // Closed meanwhile (the wait has its own close box), or a loop further
        // out is to end (its WM_QUIT ended the result dialog's loop and waits for
        // ours): nothing is decided and nothing more is sent.
        if (m_bEnded || QuitPending()) return;
        if (answer == KTAG_RESULT_DECLINED) {
            End(KTAG_CHECK_DECLINED);
            return;
        }
    }
    SendChipCheck();
}

void CKtagWaitDialog::SendChipCheck() {
    char* reply = nullptr;
    const int result = m_pChannel->SendChipCheck(&reply);
    if (result == 0) {
        m_bAwaitingChipCheck = 1;
        return;
    }
    CCommandChannel::FreeReply(reply);
    End(KTAG_CHECK_GO_ON);
}

void CKtagWaitDialog::End(int result) {
    if (m_bEnded) return;
    m_bEnded = 1;
    EndDialog(m_hWnd, result);
    PostQuitMessage(result);
}
