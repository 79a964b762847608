// CKtagWaitDialog: the cartridge chip check that a print job asks for before it
// goes on. It asks the printer for the chip data of both cartridges ("ii"),
// compares them with the setup file's accepted cartridges and, when both pass
// or the user accepts them, sends the chip-check command ("ex"). While the
// printer is asked the dialog shows that it waits; it has no timer, so a printer
// that never answers leaves it there until the user closes it.
#pragma once
#include <windows.h>

#include <memory>

#include "foundation/RefString.h"
#include "foundation/dialog/ModelessDialog.h"
#include "link/CommandChannel.h"
#include "status/CartridgeReply.h"

// Results of Start.
enum {
    KTAG_CHECK_GO_ON = 1,     // passed, accepted, not asked, or closed: printing goes on
    KTAG_CHECK_DECLINED = 2,  // the user declined the cartridges: the job is to be paused
};

// Values of the state.
enum {
    KTAG_STATE_NONE = 0,
    KTAG_STATE_AWAITING = 1,  // the reply to "ii" is awaited
    KTAG_STATE_DECODED = 2,   // a reply has been decoded
};

class CKtagWaitDialog : public CModelessDialog {
public:
    CKtagWaitDialog();
    ~CKtagWaitDialog() override;

    // Stores the local printer name and the setup file and opens the command
    // channel; without one (no name, no usable library, no command channel, a
    // printer on the network) KTAG_CHECK_GO_ON without showing anything.
    // Otherwise runs the check: KTAG_CHECK_GO_ON or KTAG_CHECK_DECLINED.
    int Start(const char* printerName, const char* setupFile);

    int DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;

    int GetState() const { return m_nState; }
    const KTAG_INFO* GetCartridges() const { return m_cartridges; }

protected:
    // 1 when the local printer's command channel is there to be opened.
    virtual int OpenChannel();
    // 0 makes the dialog end at once with KTAG_CHECK_GO_ON.
    virtual int OnInitDialog();
    virtual void OnZBAPIRead(LPARAM lParam);
    virtual void CheckKTAG();

private:
    void Decode(const char* reply, int length);
    void SendChipCheck();
    // EndDialog and PostQuitMessage, once.
    void End(int result);

    CRefString m_strPrinterName;
    CRefString m_strSetupFile;
    int m_nState;
    int m_bAwaitingChipCheck;
    std::unique_ptr<CCommandChannel> m_pChannel;
    KTAG_INFO m_cartridges[2];
    int m_bChecked;  // CheckKTAG has run (it runs once)
    int m_bEnded;
};
