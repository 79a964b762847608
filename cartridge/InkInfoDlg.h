// CInkInfoDlg: the ink information dialog of the status window. It shows the
// chip data of the two installed cartridges, one column each: the date, the three
// texts of the setup file's accepted-cartridge entry that matches the cartridge,
// and the chip's vendor text. The data is asked for once, one second after the
// dialog opens, over the channel the status window lends it ("ii", the "II:"
// reply); the dialog opens that channel and closes it again when it ends.
#pragma once
#include <windows.h>

#include "foundation/RefString.h"
#include "foundation/dialog/ModalDialog.h"
#include "resources/InkInfoIds.h"
#include "status/CartridgeReply.h"

class CCommandChannel;

class CInkInfoDlg : public CModalDialog {
public:
    // Told the dialog's window once it exists and null when it goes, so that its
    // owner can close it from outside (WM_CLOSE).
    using WindowHook = void (*)(void* context, HWND dialog);

    CInkInfoDlg();
    ~CInkInfoDlg() override;

    int DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnAttach(HWND hwnd) override;
    // Runs the dialog with the channel (not owned; may be null) and the printer's
    // setup file. The dialog's result: 2 whenever it was shown, -1 when its
    // template cannot be found.
    virtual int Start(CCommandChannel* channel, const char* setupFile);
    virtual int OnInitDialog();

    // 1 while Start runs the dialog: its owner starts no second one meanwhile.
    int IsRunning() const { return m_bRunning; }
    void SetWindowHook(WindowHook hook, void* context) {
        m_pfnWindowHook = hook;
        m_pHookContext = context;
    }

    // The request's state.
    enum {
        STATE_IDLE = 0,      // not asked yet
        STATE_AWAITING = 1,  // "ii" sent, its reply awaited
        STATE_DECODED = 2,   // a reply came and was decoded
    };
    int GetState() const { return m_nState; }

private:
    int OnTimer(UINT_PTR id);
    int OnZBAPIRead(LPARAM handle);
    void OnReply(int parseResult);
    void ShowCartridgeInfo(int withData);
    void ShowRecord(int column, const KTAG_INFO& record);
    // The texts of the first entry of one family (0 black, 1 color) that matches
    // the record, into the three text cells; false when no entry matches.
    bool ShowMatchingEntry(int column, const KTAG_INFO& record, int family);
    void SetCellString(int column, int row, UINT stringId);
    void SetCellText(int column, int row, const char* text);
    // Ends the request: the timer, a pending receive and the channel go, and the
    // dialog forgets the channel it was lent.
    void StopReading();
    void TellHook(HWND dialog);

    CCommandChannel* m_lpKtagCtrl;
    KTAG_INFO m_cartridges[2];
    int m_nState;
    UINT_PTR m_nTimerId;
    int m_bRunning;
    CRefString m_strSetupFile;
    // 30610 to 30624: the row labels, then the two columns; and the close button.
    HWND m_hCells[3 * INKINFO_ROWS];
    HWND m_hCloseButton;
    WindowHook m_pfnWindowHook;
    void* m_pHookContext;
};
