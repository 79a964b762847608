// CDetail: start, hand-over, the message table, the request block and the end of
// the status window. The polling and the notifications are in DetailPolling.cpp.
#include "window/Detail.h"

#include <process.h>

#include <new>
#include <vector>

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
#include "window/PrinterDriver.h"
#include "window/RequestBlock.h"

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
    return IsWindow(window) &&
           reinterpret_cast<UINT_PTR>(GetPropA(window, STATUS_WINDOW_PROPERTY)) == STATUS_WINDOW_MARK;
}

// SendMessageA with a bounded wait: false when the window is hung or does not
// answer in time.
bool SendBounded(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    DWORD_PTR answer = 0;
    return SendMessageTimeoutA(window, message, wParam, lParam, SMTO_NORMAL | SMTO_ABORTIFHUNG, kHandOverTimeoutMs,
                               &answer) != 0;
}

}  // namespace

CDetail::CDetail(HWND owner)
    : CModelessDialog(IDD_DETAIL, owner),
      m_bPopupPlacement(0), m_bAutomatic(0), m_bMoving(0), m_nDeferralTimer(0), m_dwDeferredJobId(0),
      m_hWaitDialog(nullptr), m_hResource(nullptr), m_nRequest(REQUEST_DETAIL), m_pRequestBlock(nullptr),
      m_nStatusTimer(0), m_nPollingInterval(0), m_bProgressTimer(0), m_nProgressTimer(0), m_bTimerGuard(0),
      m_bAwaitingNotification(0), m_bNetwork(0), m_dwSpare(0), m_bPrinting(0), m_bIdentified(0),
      m_nStatusErrorSetting(-1), m_bErrorBoxesShown(0), m_bCartridgeRequest(0), m_bHandedOver(0) {
    m_szTargetKey[0] = '\0';
    m_services.pfnQueryNotification = nullptr;
    m_services.pfnReadComStatus = nullptr;
    m_services.pfnWriteComStatus = nullptr;
    m_services.nDefaultPollingInterval = 10;
}

CDetail::~CDetail() {
    // A window that never ran Cleanup may still have its reader running.
    if (m_hWorkerThread) WaitForSingleObject(m_hWorkerThread.Get(), INFINITE);
}

const char* CDetail::PrinterName() const {
    return m_strLocalName.IsEmpty() ? m_strNetworkName.c_str() : m_strLocalName.c_str();
}

int CDetail::StartView(const char* localName, const char* networkName, const char* profileName,
                       const char* setupFile, DWORD spare) {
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
    DriverKeyText() = driver.IsEmpty() ? CRefString() : CRefString(kDriverKeyPrefix) + driver;
    if (DriverKeyText().IsEmpty()) {
        MessageBoxA(nullptr, LoadText(m_hResource, IDS_NO_DRIVER), LoadText(m_hResource, IDS_CAPTION),
                    MB_ICONWARNING);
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
    if (!m_pStatusChannel || !m_pStatusChannel->IsUsable() || !m_pCommandChannel ||
        !m_pCommandChannel->IsUsable() || !m_pCartridgeChannel || !m_pCartridgeChannel->IsUsable())
        return 2;

    m_progressMeter.SetPrinter(m_strLocalName, m_strNetworkName);
    if (m_hResource) SetTemplateModule(m_hResource);
    return Run();
}

void CDetail::OnAttach(HWND) {}

int CDetail::DialogProc(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: return OnInitDialog();
    case WM_COMMAND: return OnCommand(LOWORD(wParam));
    case WM_SYSCOMMAND: return OnSysCommand(wParam);
    case WM_CLOSE: return OnClose();
    case WM_TIMER: return OnTimer(wParam);
    case WM_MOVE: return OnMove();
    case WM_WINDOWPOSCHANGING: return OnWindowPosChanging(reinterpret_cast<WINDOWPOS*>(lParam));
    case WM_SIZE: return OnSize(wParam);
    case WM_MOVING: return OnMoving(reinterpret_cast<RECT*>(lParam));
    case WM_DRAWITEM: return 1;  // no owner-drawn control yet
    case WM_ACTIVATE: return OnActivate(wParam);
    case WM_COPYDATA: return OnCopyData(reinterpret_cast<const COPYDATASTRUCT*>(lParam));
    case WM_ENTERSIZEMOVE: m_bMoving = 1; return 1;
    case WM_EXITSIZEMOVE: m_bMoving = 0; return 1;
    case WM_QUERYNEWPALETTE: InvalidateRect(m_hWnd, nullptr, TRUE); return 1;
    case WM_ZBAPI_READ: return OnZbapiRead(lParam);
    case WM_ZBAPI_STATUS: return OnZbapiStatus(lParam);
    case WM_PROGRESSIF_STATUS: return OnProgressStatus();
    case WM_PROGRESSIF_WAIT: return OnProgressWait(lParam);
    case WM_STATUS_READ: return OnStatusRead();
    case WM_USERADDJOB: return OnUserAddJob(wParam, lParam);
    case WM_USERDETAIL: return OnUserDetail();
    case WM_SETWAITDIALOG: m_hWaitDialog = reinterpret_cast<HWND>(lParam); return 1;
    default: return 0;
    }
}

int CDetail::OnInitDialog() {
    CTraceScope scope("CDetail::OnInitDialog");
    SetPropA(m_hWnd, STATUS_WINDOW_PROPERTY, reinterpret_cast<HANDLE>(STATUS_WINDOW_MARK));
    HWND running = nullptr;
    const int registered = RegisterWindow(m_strLocalName, m_strNetworkName, kStatusWindowSlot, m_hWnd,
                                          &running, m_hWindowTable);
    if (registered != WINDOW_TABLE_REGISTERED) {
        scope.Write("Dialog has already opened.\n");
        if (registered == WINDOW_TABLE_VIEW_FAILED)
            MessageBoxA(nullptr, LoadText(m_hResource, IDS_TABLE_VIEW_FAILED), LoadText(m_hResource, IDS_CAPTION),
                        MB_OK);
        const bool handedOver = registered == WINDOW_TABLE_EXISTS && running && IsLiveStatusWindow(running) &&
                                HandOver(running);
        if (handedOver || registered != WINDOW_TABLE_EXISTS) {
            // The slot belongs to the running window, whatever happened here.
            m_hWindowTable.Reset();
            EndWindow(2);
            return 1;
        }
        // The registered window is not a status window of ours or does not
        // answer: it counts as absent, and this window takes its slot. Should
        // another window have taken it meanwhile, this one goes on unregistered,
        // as with a full table, and leaves the slot to it.
        if (!TakeOverWindow(m_hWindowTable, m_strLocalName, m_strNetworkName, kStatusWindowSlot, running, m_hWnd))
            m_hWindowTable.Reset();
    }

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
                                                     GetSystemMetrics(SM_CXSMICON),
                                                     GetSystemMetrics(SM_CYSMICON), 0)));
    SendMessageA(m_hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hBigIcon.Get()));
    SendMessageA(m_hWnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hSmallIcon.Get()));

    CRefString title;
    GetWindowTextString(m_hWnd, title);
    title += " : ";
    title += PrinterName();
    SetWindowTextA(m_hWnd, title);

    m_statusInfo.SetSetupFile(m_strSetupFile);
    m_statusInfo.SetPrinter(m_strLocalName, m_strNetworkName);
    m_progressMeter.SetOption(METER_OPT_WINDOW, static_cast<DWORD>(reinterpret_cast<UINT_PTR>(m_hWnd)));
    m_progressMeter.SetOption(METER_OPT_AUTOCLEAR, kAutoClearAll);

    m_dialogView.SetPrinterNames(m_strLocalName, m_strNetworkName);
    m_dialogView.InitViews(m_hWnd, m_hResource, m_strSetupFile, m_strProfileName);

    if (m_nRequest == REQUEST_POPUP) {
        m_bPopupPlacement = 1;
        m_bAutomatic = 1;
        SetDefStatus();
        m_nRequest = DIALOG_TYPE_DETAIL;
        scope.Write("First dialog type : Popup\n");
    } else if (m_nRequest == REQUEST_PROGRESS || m_nRequest == REQUEST_PROGRESS_NOBLOCK) {
        m_bPopupPlacement = 1;
        m_bAutomatic = 1;
        ReplaceStatus(m_statusInfo.CreateStatusObject(0, nullptr, 0, STATUS_NO_STATUS_YET, 0));
        // Without a block (request 4, or 3 without one) there is nothing to read:
        // the request counts as one that asks for nothing.
        if (m_pRequestBlock) {
            // The caller's block in this process; its own size is all there is to go by.
            HandleRequestBlock(m_pRequestBlock, RequestBlockTotalSize(m_pRequestBlock, 4));
        }
        m_nRequest = DIALOG_TYPE_HIDEPROGRESS;
        scope.Write("First dialog type : ProgressMeter\n");
    } else {
        m_bPopupPlacement = 0;
        m_bAutomatic = 0;
        ReplaceStatus(m_statusInfo.CreateStatusObject(0, nullptr, 0, STATUS_NO_STATUS_YET, 0));
        scope.Write("First dialog type : Detail\n");
    }

    m_dialogView.ShowDialog(SW_HIDE);
    m_dialogView.SetViewStatus(m_pPrinterStatus.get(), &m_currentJob);
    m_dialogView.ChangeDialogType(m_nRequest);
    PlaceWindow();
    m_dialogView.ShowDialog(SW_SHOW);
    m_dialogView.BringToFront(0);

    int interval = 0;
    if (m_szTargetKey[0]) {
        CRegistryKey key(HKEY_CURRENT_USER, m_szTargetKey);
        if (key.IsOpen()) interval = static_cast<int>(key.ReadDword(kTargetTimer, 0));
    }
    m_nPollingInterval = interval > 0 ? interval : m_services.nDefaultPollingInterval;
    StartStatusTimer(kStatusFirstMs);
    return 1;
}

bool CDetail::HandOver(HWND running) {
    bool answered = true;
    switch (m_nRequest) {
    case REQUEST_POPUP:
        answered = SendBounded(running, WM_USERPOPUP, 0, 0);
        if (answered) SetForegroundWindow(running);
        break;
    case REQUEST_DETAIL:
        SetForegroundWindow(running);
        answered = SendBounded(running, WM_COMMAND, IDC_HANDOVER_DETAIL, 0) &&
                   SendBounded(running, WM_USERDETAIL, 0, 0);
        break;
    case REQUEST_PROGRESS: {
        COPYDATASTRUCT data = {0, 0, nullptr};
        if (m_pRequestBlock) {
            data.cbData = RequestBlockTotalSize(m_pRequestBlock, 4);
            data.lpData = const_cast<void*>(m_pRequestBlock);
        }
        answered = SendBounded(running, WM_COPYDATA, reinterpret_cast<WPARAM>(m_hWnd),
                               reinterpret_cast<LPARAM>(&data));
        break;
    }
    default:
        break;
    }
    if (answered) m_bHandedOver = 1;
    return answered;
}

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

int CDetail::OnCopyData(const COPYDATASTRUCT* data) {
    // cbData is the only size the sender cannot lie about: the system copied
    // exactly that many bytes into this process.
    if (data && data->lpData) HandleRequestBlock(data->lpData, data->cbData);
    return 1;
}

int CDetail::OnUserAddJob(WPARAM option, LPARAM jobId) {
    CTraceScope scope("WM_USERADDJOB");
    scope.Write("JobID : 0x%08x, Option : 0x%08x\n", static_cast<unsigned>(jobId), static_cast<unsigned>(option));
    m_progressMeter.AddJob(static_cast<DWORD>(jobId), static_cast<DWORD>(option));
    return 1;
}

int CDetail::OnUserDetail() {
    CTraceScope scope("WM_USERDETAIL");
    m_bAutomatic = 0;
    const int type = m_dialogView.GetDialogType();
    if (type == DIALOG_TYPE_POPUP || type == DIALOG_TYPE_DETAIL) {
        if (m_hWaitDialog) SetForegroundWindow(m_hWaitDialog);
    } else if (type == DIALOG_TYPE_HIDEPROGRESS) {
        m_bPopupPlacement = 0;
        ReplaceStatus(m_statusInfo.CreateStatusObject(0, nullptr, 0, STATUS_NO_STATUS_YET, 0));
        m_dialogView.SetViewStatus(m_pPrinterStatus.get(), &m_currentJob);
        m_dialogView.ChangeDialogType(DIALOG_TYPE_DETAIL);
        PlaceWindow();
    }
    return 1;
}

int CDetail::OnCommand(WORD id) {
    switch (id) {
    case IDOK:
        OnOK();
        break;
    // The service call (91), the status's support (215), the job buttons (308 to
    // 310), the tips toggle (317), help (320), the sub button (325), the support
    // page (386) and the ink information dialog (30600) are not wired up yet.
    default:
        break;
    }
    return 1;
}

void CDetail::OnOK() {
    CTraceScope scope("IDOK");
    // Only the plain OK button acts here; the command buttons that take its place
    // for some statuses (stop, eject paper, cancel) come with the printer commands.
    if (m_dialogView.GetOkButtonId() != IDS_BUTTON_OK) return;
    if (m_progressMeter.GetJobCount() <= 0) {
        EndWindow(1);
        return;
    }
    m_bAutomatic = 1;
    m_dialogView.ChangeDialogType(DIALOG_TYPE_HIDEPROGRESS);
}

int CDetail::OnSysCommand(WPARAM) {
    // Items 912 to 927 open the version dialog, which is not part of this build;
    // the system's own handling follows for every command.
    return 0;
}

int CDetail::OnClose() {
    HMENU menu = GetSystemMenu(m_hWnd, FALSE);
    MENUITEMINFOA info = {};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_STATE;
    if (!menu || !GetMenuItemInfoA(menu, SC_CLOSE, FALSE, &info)) return 0;
    if (info.fState & (MFS_GRAYED | MFS_DISABLED)) return 0;
    EndWindow(2);
    return 0;
}

int CDetail::OnActivate(WPARAM state) {
    if (LOWORD(state) == WA_ACTIVE && m_hWaitDialog) SetForegroundWindow(m_hWaitDialog);
    return 1;
}

int CDetail::OnMove() {
    if (!m_bPopupPlacement || !m_szTargetKey[0]) return 0;
    RECT rc;
    if (!GetWindowRect(m_hWnd, &rc)) return 0;
    CRegistryKey key(HKEY_CURRENT_USER, m_szTargetKey, FALSE, KEY_ALL_ACCESS);
    if (!key.IsOpen()) return 0;
    key.WriteDword(kTargetPopupX, static_cast<DWORD>(rc.left));
    key.WriteDword(kTargetPopupY, static_cast<DWORD>(rc.top));
    return 0;
}

int CDetail::OnWindowPosChanging(WINDOWPOS* pos) {
    if (pos && m_dialogView.GetDialogType() == DIALOG_TYPE_HIDEPROGRESS) {
        pos->flags &= ~SWP_SHOWWINDOW;
        pos->flags |= SWP_HIDEWINDOW;
    }
    return 0;
}

int CDetail::OnSize(WPARAM kind) {
    const int type = m_dialogView.GetDialogType();
    if (type == 0) return 1;
    HMENU menu = GetSystemMenu(m_hWnd, FALSE);
    if (kind == SIZE_RESTORED) {
        if (menu) {
            EnableMenuItem(menu, SC_RESTORE, MF_BYCOMMAND | MF_GRAYED);
            EnableMenuItem(menu, SC_MINIMIZE, MF_BYCOMMAND | (type == DIALOG_TYPE_PROGRESS ? MF_ENABLED : MF_GRAYED));
        }
        SetWindowTextA(m_hWnd, m_dialogView.GetTitle());
    } else if (kind == SIZE_MINIMIZED && menu) {
        EnableMenuItem(menu, SC_RESTORE, MF_BYCOMMAND | MF_ENABLED);
        EnableMenuItem(menu, SC_MINIMIZE, MF_BYCOMMAND | MF_GRAYED);
    }
    return 1;
}

int CDetail::OnMoving(RECT* rect) {
    if (rect) {
        rect->right = rect->left + m_dialogView.GetWidth();
        rect->bottom = rect->top + m_dialogView.GetHeight();
    }
    return 1;
}

void CDetail::PlaceWindow() {
    const int width = m_dialogView.GetWidth();
    const int height = m_dialogView.GetHeight();
    if (!m_bPopupPlacement) {
        SetWindowPos(m_hWnd, nullptr, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                     (GetSystemMetrics(SM_CYSCREEN) - height) / 2, 0, 0, SWP_NOZORDER | SWP_NOSIZE);
        return;
    }
    if (!m_szTargetKey[0]) return;
    CRegistryKey key(HKEY_CURRENT_USER, m_szTargetKey, FALSE, KEY_ALL_ACCESS);
    if (!key.IsOpen()) return;
    // The stored position is whatever the registry holds: compare in 64 bits.
    long long x = static_cast<int>(key.ReadDword(kTargetPopupX, 0x70000000));
    long long y = static_cast<int>(key.ReadDword(kTargetPopupY, 0x70000000));
    const int areaWidth = GetSystemMetrics(SM_CXFULLSCREEN);
    const int areaHeight = GetSystemMetrics(SM_CYFULLSCREEN) + GetSystemMetrics(SM_CYCAPTION);
    const int type = m_dialogView.GetDialogType();
    const bool corner = type == DIALOG_TYPE_PROGRESS || type == DIALOG_TYPE_HIDEPROGRESS;
    const int defaultX = corner ? areaWidth - width : (areaWidth - width) / 2;
    const int defaultY = corner ? areaHeight - height : (areaHeight - height) / 2;
    bool usedDefault = false;
    if (x > areaWidth || x + width < 0) { x = defaultX; usedDefault = true; }
    if (y > areaHeight || y + height < 0) { y = defaultY; usedDefault = true; }
    SetWindowPos(m_hWnd, nullptr, static_cast<int>(x), static_cast<int>(y), 0, 0,
                 SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOSIZE);
    if (usedDefault) {
        key.WriteDword(kTargetPopupX, static_cast<DWORD>(x));
        key.WriteDword(kTargetPopupY, static_cast<DWORD>(y));
    }
}

void CDetail::EndWindow(int code) {
    Cleanup();
    EndDialog(m_hWnd, code);
    PostQuitMessage(code);
}

void CDetail::Cleanup() {
    CTraceScope scope("CDetail::Cleanup");
    // From here on the window takes no hand-over.
    if (m_hWnd) RemovePropA(m_hWnd, STATUS_WINDOW_PROPERTY);
    m_dialogView.ReleaseViews();
    if (m_hWnd) ShowWindow(m_hWnd, SW_HIDE);
    if (m_hWindowTable) {
        // A window that handed its request over never owned the slot.
        if (!m_bHandedOver)
            UnregisterWindow(m_hWindowTable, m_strLocalName, m_strNetworkName, kStatusWindowSlot, m_bNetwork);
        m_hWindowTable.Reset();
    }
    KillTimerId(&m_nStatusTimer);
    KillTimerId(&m_nProgressTimer);
    KillTimerId(&m_nDeferralTimer);
    m_bProgressTimer = 0;
    if (m_hWorkerThread) {
        WaitForSingleObject(m_hWorkerThread.Get(), INFINITE);
        m_hWorkerThread.Reset();
    }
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
