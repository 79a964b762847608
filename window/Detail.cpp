// CDetail: construction, the start (StartView, OnInitDialog), the hand-over to
// a status window already running for the printer, the request block, the
// window's placement and its end.
#include "window/Detail.h"

#include <new>

#include "foundation/DriverKey.h"
#include "foundation/AppContext.h"
#include "foundation/RegistryKey.h"
#include "foundation/RegistryPaths.h"
#include "foundation/Trace.h"
#include "foundation/dialog/DialogFont.h"
#include "link/ChannelIds.h"
#include "prefs/MonitoringTarget.h"
#include "prefs/TargetValues.h"
#include "prefs/WindowTable.h"
#include "resources/ResourceIds.h"
#include "status/DialogCondition.h"
#include "status/StatusNumbers.h"
#include "window/Placement.h"
#include "window/PrinterDriver.h"
#include "progress/RequestBlock.h"
#include "window/SupportLinks.h"

namespace {

const DWORD kAutoClearAll = 0xFFFFFFFA;  // every wait reason but the chip check and the wait notice

CRefString LoadText(HINSTANCE module, UINT id) {
    CRefString text;
    text.LoadString(id, module);
    return text;
}

// Whether a handle from the window table names a running status window of
// this library, in any process.
bool IsLiveStatusWindow(HWND window) {
    // IsWindow alone is not enough: Windows can reuse the handle of a window that is gone. The
    // property is set in OnInitDialog and removed in Cleanup, so a window that is closing no
    // longer counts.
    return IsWindow(window) &&
           reinterpret_cast<UINT_PTR>(GetPropA(window, kStatusWindowProperty)) == STATUS_WINDOW_MARK;
}

// SendMessageA with a bounded wait: false when the window is hung or does not
// answer in time.
bool SendBounded(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Only whether the call came through matters; the value in `answer` is dropped. The limit
    // keeps a hung status window from blocking the start of this one.
    DWORD_PTR answer = 0;
    return SendMessageTimeoutA(window, message, wParam, lParam, SMTO_NORMAL | SMTO_ABORTIFHUNG, kHandOverTimeoutMs,
                               &answer) != 0;
}

}  // namespace

CDetail::CDetail(HWND owner)
    : CModelessDialog(IDD_DETAIL, owner), m_bPopupPlacement(0), m_bAutomatic(0), m_bMoving(0), m_nDeferralTimer(0),
      m_dwDeferredJobId(0), m_bWaitRunning(0), m_bWaitHeld(0), m_dwHeldJobId(0), m_hWaitDialog(nullptr),
      m_hResource(nullptr), m_nRequest(REQUEST_DETAIL), m_pRequestBlock(nullptr), m_nStatusTimer(0),
      m_nPollingInterval(0), m_bProgressTimer(0), m_nProgressTimer(0), m_bTimerGuard(0), m_bAwaitingNotification(0),
      m_bNetwork(0), m_dwSpare(0), m_bPrinting(0), m_bIdentified(0), m_nStatusErrorSetting(-1), m_bErrorBoxesShown(0),
      m_bCartridgeRequest(0), m_bHandedOver(0), m_nLastSoundNo(-1), m_nSupportKind(SUPPORT_LINK_NONE) {
    m_szTargetKey[0] = '\0';
    m_services.nDefaultPollingInterval = 10;
}

CDetail::~CDetail() {
    // A window that never ran Cleanup may still have its reader running; it
    // reads through the status channel, which goes with the members.
    m_workerThread.Join(INFINITE);
}

const char* CDetail::PrinterName() const { return PrinterNameOf(m_strLocalName, m_strNetworkName); }

int CDetail::StartView(const char* localName, const char* networkName, const char* profileName, const char* setupFile,
                       DWORD spare) {
    CTraceScope scope("CDetail::StartView");
    m_strLocalName = localName ? localName : "";
    m_strNetworkName = networkName ? networkName : "";
    m_strProfileName = profileName ? profileName : "";
    m_strSetupFile = setupFile ? setupFile : "";
    m_dwSpare = spare;
    m_bNetwork = m_strLocalName.IsEmpty() ? 1 : 0;
    m_szTargetKey[0] = '\0';
    if (FindTarget(PrinterName(), m_bNetwork, m_szTargetKey) != 0) m_szTargetKey[0] = '\0';
    m_szTargetKey[MAX_PATH - 1] = '\0';

    CRefString driver = ReadPrinterDriver(m_strLocalName);
    SetDriverKeyText(DriverKeyPath(driver));
    if (driver.IsEmpty()) {
        MessageBoxA(nullptr, LoadText(m_hResource, IDS_NO_DRIVER), LoadText(m_hResource, IDS_CAPTION), MB_ICONWARNING);
        return 2;
    }

    m_strMarkerName = "V_PTMS_";
    m_strMarkerName += PrinterName();
    for (int i = 0; i < m_strMarkerName.GetLength(); ++i)
        if (m_strMarkerName[i] == '\\') m_strMarkerName.SetAt(i, '/');

    const int type = m_bNetwork ? ZB_TYPE_NETWORK : ZB_TYPE_LOCAL;
    m_pStatusChannel.reset(new (std::nothrow) CBidiChannel(type, PrinterName(), 0, 0));
    m_pCommandChannel.reset(new (std::nothrow) CCommandChannel(type, PrinterName(), ZB_CHANNEL_COMMAND));
    m_pInkChannel.reset(new (std::nothrow) CCommandChannel(type, PrinterName(), ZB_CHANNEL_COMMAND));
    m_pCartridgeChannel.reset(new (std::nothrow) CCommandChannel(type, PrinterName(), ZB_CHANNEL_COMMAND));
    if (!m_pStatusChannel || !m_pStatusChannel->IsUsable() || !m_pCommandChannel || !m_pCommandChannel->IsUsable() ||
        !m_pCartridgeChannel || !m_pCartridgeChannel->IsUsable())
        return 2;

    m_progressMeter.SetPrinter(m_strLocalName, m_strNetworkName);
    if (m_hResource) SetTemplateModule(m_hResource);
    return Run();
}

void CDetail::OnAttach(HWND) {}

// The steps of the start: the window table (or the hand-over to the window
// already running), the window's own decoration, the first layout, the timer.
int CDetail::OnInitDialog() {
    CTraceScope scope("CDetail::OnInitDialog");
    if (!RegisterOrHandOver(scope)) return 1;
    Decorate();
    ShowFirstLayout(scope);
    StartPolling();
    return 1;
}

bool CDetail::RegisterOrHandOver(const CTraceScope& scope) {
    SetPropA(m_hWnd, kStatusWindowProperty, reinterpret_cast<HANDLE>(STATUS_WINDOW_MARK));
    HWND running = nullptr;
    const int registered =
        RegisterWindow(m_strLocalName, m_strNetworkName, kStatusWindowSlot, m_hWnd, &running, m_hWindowTable);
    if (registered == WINDOW_TABLE_REGISTERED) return true;
    scope.Write("Dialog has already opened.\n");
    if (registered == WINDOW_TABLE_VIEW_FAILED)
        MessageBoxA(nullptr, LoadText(m_hResource, IDS_TABLE_VIEW_FAILED), LoadText(m_hResource, IDS_CAPTION), MB_OK);
    const bool handedOver =
        registered == WINDOW_TABLE_EXISTS && running && IsLiveStatusWindow(running) && HandOver(running);
    if (handedOver || registered != WINDOW_TABLE_EXISTS) {
        // The slot belongs to the running window, whatever happened here.
        m_hWindowTable.Reset();
        EndWindow(2);
        return false;
    }
    // The registered window is not a status window of ours or does not
    // answer: it counts as absent, and this window takes its slot. Should
    // another window have taken it meanwhile, this one goes on unregistered,
    // as with a full table, and leaves the slot to it.
    if (!TakeOverWindow(m_hWindowTable, m_strLocalName, m_strNetworkName, kStatusWindowSlot, running, m_hWnd))
        m_hWindowTable.Reset();
    return true;
}

void CDetail::Decorate() {
    MakeSoundPlayer();

    HMENU menu = GetSystemMenu(m_hWnd, FALSE);
    if (menu) {
        CRefString version = LoadText(m_hResource, IDS_VERSION_MENU);
        if (!version.IsEmpty()) {
            AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
            AppendMenuA(menu, MF_STRING, IDM_VERSION, version);
        }
        DeleteMenu(menu, SC_SIZE, MF_BYCOMMAND);
        DeleteMenu(menu, SC_MAXIMIZE, MF_BYCOMMAND);
    }

    m_hBigIcon.Reset(static_cast<HICON>(LoadImageA(m_hResource, MAKEINTRESOURCEA(IDI_DETAIL), IMAGE_ICON,
                                                   GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0)));
    m_hSmallIcon.Reset(static_cast<HICON>(LoadImageA(m_hResource, MAKEINTRESOURCEA(IDI_DETAIL), IMAGE_ICON,
                                                     GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0)));
    SendMessageA(m_hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hBigIcon.Get()));
    SendMessageA(m_hWnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hSmallIcon.Get()));

    CRefString title;
    GetWindowTextString(m_hWnd, title);
    title += " : ";
    title += PrinterName();
    SetWindowTextA(m_hWnd, title);
}

void CDetail::ShowFirstLayout(const CTraceScope& scope) {
    m_statusInfo.SetSetupFile(m_strSetupFile);
    m_statusInfo.SetPrinter(m_strLocalName, m_strNetworkName);
    m_progressMeter.SetOption(METER_OPT_WINDOW, static_cast<DWORD>(reinterpret_cast<UINT_PTR>(m_hWnd)));
    m_progressMeter.SetOption(METER_OPT_AUTOCLEAR, kAutoClearAll);

    m_dialogView.SetPrinterNames(m_strLocalName, m_strNetworkName);
    m_dialogView.SetTargetKey(m_szTargetKey);
    m_dialogView.InitViews(m_hWnd, m_hResource, m_strSetupFile, m_strProfileName);

    const int firstType = TakeRequest(scope);
    FindSupportLinks();

    m_dialogView.ShowDialog(SW_HIDE);
    m_dialogView.SetViewStatus(m_pPrinterStatus.get(), &m_currentJob);
    SetSoundStatus(m_pPrinterStatus.get());
    m_dialogView.ChangeDialogType(firstType);
    PlaceWindow();
    m_dialogView.ShowDialog(SW_SHOW);
    m_dialogView.BringToFront(0);
}

int CDetail::TakeRequest(const CTraceScope& scope) {
    if (m_nRequest == REQUEST_POPUP) {
        m_bPopupPlacement = 1;
        m_bAutomatic = 1;
        SetDefStatus();
        scope.Write("First dialog type : Popup\n");
        // The popup's own layout comes with the first status that asks for it.
        return DIALOG_TYPE_DETAIL;
    }
    if (m_nRequest == REQUEST_PROGRESS || m_nRequest == REQUEST_PROGRESS_NOBLOCK) {
        m_bPopupPlacement = 1;
        m_bAutomatic = 1;
        ReplaceStatus(m_statusInfo.CreateStatusObject(0, nullptr, 0, STATUS_NO_STATUS_YET, 0));
        // Without a block (request 4, or 3 without one) there is nothing to read:
        // the request counts as one that asks for nothing.
        if (m_pRequestBlock) {
            // The caller's block in this process; its own size is all there is to go by.
            HandleRequestBlock(m_pRequestBlock, RequestBlockTotalSize(m_pRequestBlock, 4));
        }
        scope.Write("First dialog type : ProgressMeter\n");
        return DIALOG_TYPE_HIDEPROGRESS;
    }
    m_bPopupPlacement = 0;
    m_bAutomatic = 0;
    ReplaceStatus(m_statusInfo.CreateStatusObject(0, nullptr, 0, STATUS_NO_STATUS_YET, 0));
    scope.Write("First dialog type : Detail\n");
    return DIALOG_TYPE_DETAIL;
}

void CDetail::StartPolling() {
    int interval = 0;
    if (m_szTargetKey[0]) {
        CRegistryKey key(HKEY_CURRENT_USER, m_szTargetKey);
        if (key.IsOpen()) interval = static_cast<int>(key.ReadDword(kTargetTimer, 0));
    }
    m_nPollingInterval = interval > 0 ? interval : m_services.nDefaultPollingInterval;
    StartStatusTimer(kStatusFirstMs);
}

// Passes this window's request to the one already running. True means it was answered, and
// m_bHandedOver then keeps Cleanup from unregistering the slot. A request with no case of its own
// sends nothing and counts as answered.
bool CDetail::HandOver(HWND running) {
    bool answered = true;
    switch (m_nRequest) {
    case REQUEST_POPUP:
        answered = SendBounded(running, WM_USERPOPUP, 0, 0);
        if (answered) SetForegroundWindow(running);
        break;
    case REQUEST_DETAIL:
        SetForegroundWindow(running);
        // The second message is sent only if the first was answered, so a window that does not
        // respond costs one timeout, not two.
        answered =
            SendBounded(running, WM_COMMAND, IDC_HANDOVER_DETAIL, 0) && SendBounded(running, WM_USERDETAIL, 0, 0);
        break;
    case REQUEST_PROGRESS: {
        // WM_COPYDATA makes the system copy the block into the other process, where a plain
        // pointer of ours would mean nothing. Without a block the message still goes out, with
        // size 0 and a null pointer.
        COPYDATASTRUCT data = {0, 0, nullptr};
        if (m_pRequestBlock) {
            data.cbData = RequestBlockTotalSize(m_pRequestBlock, 4);
            data.lpData = const_cast<void*>(m_pRequestBlock);
        }
        answered = SendBounded(running, WM_COPYDATA, reinterpret_cast<WPARAM>(m_hWnd), reinterpret_cast<LPARAM>(&data));
        break;
    }
    default: break;
    }
    if (answered) m_bHandedOver = 1;
    return answered;
}

// Turns a block into a message to this window. One that does not parse is dropped without a
// message, and a kind other than the two below is only traced. For an added job the option travels
// in wParam and the job id in lParam.
void CDetail::HandleRequestBlock(const void* block, size_t available) {
    CTraceScope scope("CDetail::HandleRequestBlock");
    REQUEST_BLOCK request;
    if (!ParseRequestBlock(block, available, &request)) return;
    scope.Write("Request dialog : %d\n", request.nKind);
    if (request.nKind == REQUEST_KIND_DETAIL)
        SendMessageA(m_hWnd, WM_USERDETAIL, 0, 0);
    else if (request.nKind == REQUEST_KIND_ADDJOB)
        SendMessageA(m_hWnd, WM_USERADDJOB, request.dwOption, static_cast<LPARAM>(request.dwJobId));
}

// Moves the window without resizing it. A detail start is centred and needs no registry; a popup
// start needs the target key, and without it the window stays where it is.
void CDetail::PlaceWindow() {
    const int width = m_dialogView.GetWidth();
    const int height = m_dialogView.GetHeight();
    if (!m_bPopupPlacement) {
        const WINDOW_PLACEMENT placed =
            CentreOnScreen(width, height, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
        SetWindowPos(m_hWnd, nullptr, placed.nX, placed.nY, 0, 0, SWP_NOZORDER | SWP_NOSIZE);
        return;
    }
    if (!m_szTargetKey[0]) return;
    // Opened with write access because the position chosen below may be stored again.
    CRegistryKey key(HKEY_CURRENT_USER, m_szTargetKey, FALSE, KEY_ALL_ACCESS);
    if (!key.IsOpen()) return;
    const int type = m_dialogView.GetDialogType();
    POPUP_PLACEMENT_INPUT input = {};
    // When no value is stored, kNoStoredPosition goes to PlacePopup in its place.
    input.dwStoredX = key.ReadDword(kTargetPopupX, kNoStoredPosition);
    input.dwStoredY = key.ReadDword(kTargetPopupY, kNoStoredPosition);
    input.nWidth = width;
    input.nHeight = height;
    input.nAreaWidth = GetSystemMetrics(SM_CXFULLSCREEN);
    // SM_CYFULLSCREEN is the client height of a maximised window, so the caption is added back to
    // get the whole usable height: 1017 + 23 gives 1040.
    input.nAreaHeight = GetSystemMetrics(SM_CYFULLSCREEN) + GetSystemMetrics(SM_CYCAPTION);
    input.bCorner = type == DIALOG_TYPE_PROGRESS || type == DIALOG_TYPE_HIDEPROGRESS;
    const WINDOW_PLACEMENT placed = PlacePopup(input);
    // Unlike the centred case, this move does not activate the window, so placing a popup does not
    // take the focus from the user's work.
    SetWindowPos(m_hWnd, nullptr, placed.nX, placed.nY, 0, 0, SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOSIZE);
    if (placed.bStore) {
        key.WriteDword(kTargetPopupX, static_cast<DWORD>(placed.nX));
        key.WriteDword(kTargetPopupY, static_cast<DWORD>(placed.nY));
    }
}

// Cleanup goes first because it still needs a valid m_hWnd for the property, the hiding and the
// table entry. The quit message then ends the thread's message loop with the same code.
void CDetail::EndWindow(int code) {
    Cleanup();
    EndDialog(m_hWnd, code);
    PostQuitMessage(code);
}

void CDetail::Cleanup() {
    CTraceScope scope("CDetail::Cleanup");
    // From here on the window takes no hand-over.
    if (m_hWnd) RemovePropA(m_hWnd, kStatusWindowProperty);
    // An open ink information dialog lets go of the ink dialog channel first.
    CloseInkInfoDialog();
    m_dialogView.ReleaseViews();
    if (m_hWnd) ShowWindow(m_hWnd, SW_HIDE);
    if (m_hWindowTable) {
        // A window that handed its request over never owned the slot.
        if (!m_bHandedOver)
            UnregisterWindow(m_hWindowTable, m_strLocalName, m_strNetworkName, kStatusWindowSlot, m_bNetwork);
        m_hWindowTable.Reset();
    }
    ReleaseSoundPlayer();
    KillTimerId(&m_nStatusTimer);
    KillTimerId(&m_nProgressTimer);
    KillTimerId(&m_nDeferralTimer);
    m_bProgressTimer = 0;
    m_workerThread.Join(INFINITE);
    if (m_pStatusChannel) {
        if (m_pStatusChannel->IsOpen()) {
            m_pStatusChannel->CancelReceive();
            m_pStatusChannel->Close();
        }
        m_pStatusChannel.reset();
    }
    m_pPrinterStatus.reset();
    for (std::unique_ptr<CCommandChannel>* channel : {&m_pCommandChannel, &m_pCartridgeChannel}) {
        if (*channel && (*channel)->IsOpen()) {
            (*channel)->CancelReceive();
            (*channel)->Close();
        }
        channel->reset();
    }
    m_pInkChannel.reset();
}
