// CDetail: the status window of one printer, a modeless dialog run to its end on
// the caller's thread. It registers in the shared window table (or hands its
// request to the window already open for the printer), polls the printer on a
// timer, reacts to the bidirectional library's notifications at once, and asks
// the condition table which layout to show or whether to close. Its concerns
// live in eight files: Detail.cpp (start, hand-over, placement, end),
// DetailMessages.cpp (the message table and its handlers), DetailPolling.cpp
// (the status tick, reading the status, the layout check),
// DetailIdentify.cpp (the device ID reader), DetailCommands.cpp (the printer
// and job commands of the buttons, the support, the service call),
// DetailSound.cpp (the status sounds), DetailSupport.cpp (the support and help
// links) and DetailCartridge.cpp (the ink information dialog and the "IR:"
// reply); DetailServices.h is what PrStartView hands in.
#pragma once
#include <windows.h>

#include <memory>

#include "cartridge/InkInfoDlg.h"
#include "foundation/Handle.h"
#include "foundation/RefString.h"
#include "foundation/Thread.h"
#include "foundation/dialog/ModelessDialog.h"
#include "link/BidiChannel.h"
#include "link/CommandChannel.h"
#include "status/StatusInfo.h"
#include "status/StatusObject.h"
#include "window/DetailServices.h"
#include "window/DialogView.h"
#include "window/CurrentJob.h"
#include "window/SoundPlayer.h"
#include "window/WindowIds.h"

class CTraceScope;

class CDetail : public CModelessDialog {
public:
    // What one status tick found, traced as "Printing, Result : %d" or "Idling, ...".
    enum TickResult {
        TICK_FAILED_ERR = -3,     // a job prints and the host's last read failed (ComStatus 4)
        TICK_WRONG_PRINTER = -2,  // another model answers, or ComStatus 3
        TICK_NO_STATUS = -1,      // no status can be had
        TICK_NOTHING_NEW = 0,     // a job prints and nothing new is stored
        TICK_STATUS = 1,          // a status is there to be read
    };
    // GetStatus, traced as "error : %d" when it is not STATUS_READ_MADE.
    enum StatusReadResult {
        STATUS_READ_NOT_MADE = -2,  // a distinct library failure or no memory: the record stays
        STATUS_READ_FAILED = -1,    // an error record took the record's place
        STATUS_READ_NONE = 0,       // the printer has no status to give
        STATUS_READ_MADE = 1,       // a new status record
    };
    // GetChannel.
    enum ChannelsResult {
        CHANNELS_NO_STATUS_CHANNEL = -1,  // no status channel can be selected
        CHANNELS_NOT_OPEN = 0,            // one of the channels did not open
        CHANNELS_OPEN = 1,                // all open, the window registered with them
    };

    explicit CDetail(HWND owner = nullptr);
    ~CDetail() override;

    int DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnAttach(HWND hwnd) override;
    // The window's exit code (1 or 2), 2 when it cannot start, or the dialog
    // framework's -1 when the template cannot be shown.
    virtual int StartView(const char* localName, const char* networkName, const char* profileName,
                          const char* setupFile, DWORD spare);
    virtual void OnOK();
    virtual int OnInitDialog();

    // Set by PrStartView before StartView.
    void SetRequest(int request) { m_nRequest = request; }
    // The caller's block; the window reads it during OnInitDialog only.
    void SetRequestBlock(const void* block) { m_pRequestBlock = block; }
    void SetResourceModule(HINSTANCE module) { m_hResource = module; }
    void SetServices(const DETAIL_SERVICES& services) { m_services = services; }
    // The printer profile's driver name; the support links are registered under it.
    void SetDriverName(const char* driverName) { m_strDriverName = driverName ? driverName : ""; }

    int StatusTimerProc();
    StatusReadResult GetStatus(int fromRegistry);
    int SetDefStatus();
    ChannelsResult GetChannel();
    int CheckDialogCondition(const CStatusObject* status, const CCurrentJob* job);
    int IsNotifyStatus(const CStatusObject* status, int* sound, int* notifyClass);
    void Cleanup();
    // 1 when the record's sound was started (DetailSound.cpp).
    int SetSoundStatus(const CStatusObject* status);

    // For the hand-over's caller and for tests of the window's state.
    int IsHandedOver() const { return m_bHandedOver; }
    int GetPollingInterval() const { return m_nPollingInterval; }
    const CProgressMeter& GetProgressMeter() const { return m_progressMeter; }
    bool HasSoundPlayer() const { return m_pSoundPlayer != nullptr; }
    int GetLastSoundNo() const { return m_nLastSoundNo; }
    int GetSupportKind() const { return m_nSupportKind; }
    const CRefString& GetSupportTarget() const { return m_strSupportTarget; }
    const CInkInfoDlg& GetInkInfoDialog() const { return m_inkInfoDlg; }

protected:
    // The layout and the shown job, for a subclass that puts the window in a
    // state its printer alone does not bring about (tests). Window thread only.
    CDialogView& DialogView() { return m_dialogView; }
    CCurrentJob& CurrentJob() { return m_currentJob; }

private:
    // The steps of OnInitDialog. False: the request went to the window already
    // running for the printer (or there is no slot for this one), and this one ends.
    bool RegisterOrHandOver(const CTraceScope& scope);
    // The system menu, the icons and the title.
    void Decorate();
    // The views bound, the request's first status and layout, shown and placed.
    void ShowFirstLayout(const CTraceScope& scope);
    // The first status and placement the request asks for; the first dialog type.
    int TakeRequest(const CTraceScope& scope);
    // The polling interval of the target, else the default; the first tick.
    void StartPolling();

    // Message handlers.
    int OnCommand(WORD id);
    void OnTipsButton();
    void OnSupportPage();
    void OnTipHelp();
    int OnSysCommand(WPARAM command);
    int OnClose();
    // IDCANCEL (Esc, and the close box through WM_CLOSE): closes as WM_CLOSE does.
    void OnCancel();
    // WM_INITDIALOG's result: 0 once the window has put its focus itself.
    int FocusAfterInit(int result);
    int OnTimer(UINT_PTR id);
    int OnMove();
    int OnWindowPosChanging(WINDOWPOS* pos);
    int OnSize(WPARAM kind);
    int OnMoving(RECT* rect);
    int OnActivate(WPARAM state);
    int OnCopyData(const COPYDATASTRUCT* data);
    int OnZbapiRead(LPARAM handle);
    int OnZbapiStatus(LPARAM handle);
    int OnProgressStatus();
    int OnProgressWait(LPARAM jobId);
    // The wait reasons' loop of OnProgressWait; false when a notice was put off
    // for an error status and nothing more follows.
    bool HandleWaitReasons(const CTraceScope& scope, LPARAM jobId);
    int OnStatusRead();
    int OnUserAddJob(WPARAM option, LPARAM jobId);
    int OnUserDetail();
    // The printer and job commands (DetailCommands.cpp).
    void OnSubButton();
    void OnJobCancelButton(const char* scopeName);
    void OnPauseButton();
    void OnSupportButton();
    void OnServiceCall();
    // WM_ZBAPI_READ's owners: what comes on the command and the cartridge channel.
    void OnCommandReply(const CTraceScope& scope, const char* reply);
    void OnCartridgeReply(const CTraceScope& scope, const char* reply);
    // The ink information dialog (DetailCartridge.cpp): run from command 30600,
    // closed before the window's channels go.
    void OnInkInfoButton();
    void CloseInkInfoDialog();
    static void OnInkInfoWindow(void* detail, HWND dialog);
    struct READ_ROUTE;
    static const READ_ROUTE kReadRoutes[];

    // Steps of the handlers.
    // Sends the request to the running window; false when it did not take
    // every message in time.
    bool HandOver(HWND running);
    void HandleRequestBlock(const void* block, size_t available);
    void EndWindow(int code);
    // 1 the window stays, 0 it has ended (code 2).
    int ShowAndCheck(int withSound);
    DWORD ReadComStatus() const;
    void WriteComStatus(DWORD value);
    // The tick's first step: whether a job prints and whether the right printer
    // answers. False when the device ID reader has not finished: the next tick
    // asks again.
    bool CheckPrinter(TickResult* result);
    void StartStatusTimer(UINT ms);
    void KillTimerId(UINT_PTR* id);
    void ReplaceStatus(CStatusObject* record);
    CStatusObject* MakeErrorRecord(int statusNo, int onSelectedChannel);
    int ReadModelName(CRefString* model);
    int StartDeviceIdReader();
    void ShowInstallationErrors();
    void RefreshCurrentJob();
    void PlaceWindow();
    // Stops following the current job and asks the meter to cancel it; with a
    // scope, traced as the OK button's job cancel.
    void CancelCurrentJob(const CTraceScope* scope);
    void RunInkUtility(const STATUS_SUPPORT& support);
    int ReadStatusErrorSetting();
    const char* PrinterName() const;
    static unsigned __stdcall DeviceIdReaderProc(void* param);
    void MakeSoundPlayer();
    void ReleaseSoundPlayer();
    void FindSupportLinks();

    CStatusInfo m_statusInfo;
    std::unique_ptr<CStatusObject> m_pPrinterStatus;
    CDialogView m_dialogView;
    // Modal, on the window's thread; while it runs, the window's own messages
    // still come through its loop.
    CInkInfoDlg m_inkInfoDlg;
    std::unique_ptr<CBidiChannel> m_pStatusChannel;
    std::unique_ptr<CCommandChannel> m_pCommandChannel;
    std::unique_ptr<CCommandChannel> m_pInkChannel;
    std::unique_ptr<CCommandChannel> m_pCartridgeChannel;
    int m_bPopupPlacement;
    int m_bAutomatic;
    int m_bMoving;
    UINT_PTR m_nDeferralTimer;
    DWORD m_dwDeferredJobId;
    // Set while OnProgressWait runs the chip check or the wait notice, whose
    // message loops dispatch the window's messages: a wait that arrives then
    // is held (the last one's job ID) and posted again when they have ended.
    int m_bWaitRunning;
    int m_bWaitHeld;
    DWORD m_dwHeldJobId;
    HWND m_hWaitDialog;
    // Guards the device ID reader's result (DEVICE_ID_JOB::strModel): the reader
    // writes it once, the window reads it after the reader has ended.
    CCriticalSection m_cs;
    // The device ID reader; joined before the channels it reads through go.
    CJoiningThread m_workerThread;
    CProgressMeter m_progressMeter;
    CCurrentJob m_currentJob;
    HINSTANCE m_hResource;
    int m_nRequest;  // REQUEST_*: what the caller asked for, kept as given
    const void* m_pRequestBlock;
    UINT_PTR m_nStatusTimer;
    int m_nPollingInterval;
    int m_bProgressTimer;
    UINT_PTR m_nProgressTimer;
    int m_bTimerGuard;
    int m_bAwaitingNotification;
    char m_szTargetKey[MAX_PATH];
    int m_bNetwork;
    CRefString m_strLocalName;
    CRefString m_strProfileName;
    CRefString m_strNetworkName;
    CRefString m_strSetupFile;
    DWORD m_dwSpare;
    CRefString m_strMarkerName;
    int m_bPrinting;
    int m_bIdentified;
    int m_nStatusErrorSetting;
    int m_bErrorBoxesShown;
    int m_bCartridgeRequest;
    int m_bHandedOver;
    // The window table's mapping, held while this window is registered.
    CKernelHandle m_hWindowTable;
    CIconHandle m_hBigIcon;
    CIconHandle m_hSmallIcon;
    DETAIL_SERVICES m_services;
    // Null while sound is off. The last sound number is -1 when none was played
    // in the current printing period.
    std::unique_ptr<CSoundPlayer> m_pSoundPlayer;
    int m_nLastSoundNo;
    CRefString m_strDriverName;
    CRefString m_strSupportTarget;
    int m_nSupportKind;  // SUPPORT_LINK_NONE, SUPPORT_LINK_PROBLEM_SOLVER or SUPPORT_LINK_URL
};
