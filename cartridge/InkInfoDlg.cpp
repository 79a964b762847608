#include "cartridge/InkInfoDlg.h"

#include "cartridge/KtagEntries.h"
#include "foundation/NumberFormat.h"
#include "foundation/Trace.h"
#include "link/BidiApi.h"
#include "link/CommandChannel.h"
#include "link/LinkMessages.h"

namespace {

// The delayed request: one tick, one second after the dialog opened.
const UINT_PTR kRequestTimerId = 10;
const UINT kRequestDelayMs = 1000;

// The rows of a column, from the top.
enum {
    ROW_DATE = 0,
    ROW_TEXT1,
    ROW_TEXT2,
    ROW_TEXT3,
    ROW_VENDOR
};

// Where each family's three texts start; entry n adds n to each.
struct FAMILY_TEXTS {
    KTAG_FAMILY family;
    UINT firstText;
    UINT secondText;
    UINT thirdText;
};

// clang-format off
const FAMILY_TEXTS kFamilyTexts[] = {
    // family      first text                second text               third text
    { KTAG_BLACK, IDS_INKINFO_BLACK_TEXT1, IDS_INKINFO_BLACK_TEXT2, IDS_INKINFO_BLACK_TEXT3 },
    { KTAG_COLOR, IDS_INKINFO_COLOR_TEXT1, IDS_INKINFO_COLOR_TEXT2, IDS_INKINFO_COLOR_TEXT3 },
};
// clang-format on

const char* TraceText(const char* reply) { return reply ? reply : "(null)"; }

}  // namespace

CInkInfoDlg::CInkInfoDlg()
    : CModalDialog(IDD_INKINFO, nullptr), m_lpKtagCtrl(nullptr), m_nState(STATE_IDLE), m_nTimerId(0),
      m_bRunning(0), m_hCells{}, m_hCloseButton(nullptr), m_pfnWindowHook(nullptr), m_pHookContext(nullptr) {}

CInkInfoDlg::~CInkInfoDlg() = default;

int CInkInfoDlg::Start(CCommandChannel* channel, const char* setupFile) {
    m_nState = STATE_IDLE;
    m_lpKtagCtrl = channel;
    m_strSetupFile = setupFile ? setupFile : "";
    for (KTAG_INFO& record : m_cartridges) record = KTAG_INFO();
    m_bRunning = 1;
    const int result = DoModal();
    m_bRunning = 0;
    // Whatever ended the dialog, the lent channel is not touched any more.
    m_lpKtagCtrl = nullptr;
    m_hWnd = nullptr;
    return result;
}

void CInkInfoDlg::OnAttach(HWND hwnd) {
    for (int i = 0; i < 3 * INKINFO_ROWS; ++i) m_hCells[i] = GetDlgItem(hwnd, IDC_INKINFO_LABEL_DATE + i);
    m_hCloseButton = GetDlgItem(hwnd, IDCANCEL);
}

int CInkInfoDlg::DialogProc(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: return OnInitDialog();
    case WM_TIMER: return OnTimer(wParam);
    case WM_ZBAPI_READ: return OnZBAPIRead(lParam);
    case WM_CLOSE:
        StopReading();
        EndDialog(m_hWnd, 2);
        return 1;
    case WM_COMMAND:
        if (LOWORD(wParam) != IDCANCEL) return 0;
        StopReading();
        EndDialog(m_hWnd, 2);
        return 1;
    case WM_DESTROY: TellHook(nullptr); return 0;
    default: return 0;
    }
}

void CInkInfoDlg::TellHook(HWND dialog) {
    if (m_pfnWindowHook) m_pfnWindowHook(m_pHookContext, dialog);
}

int CInkInfoDlg::OnInitDialog() {
    CTraceScope scope("CInkInfoDlg::OnInitDialog");
    // Every cell is shown; they stay empty until the request has been answered.
    for (HWND cell : m_hCells)
        if (cell) ShowWindow(cell, SW_SHOW);
    if (m_hCloseButton) ShowWindow(m_hCloseButton, SW_SHOW);
    ShowWindow(m_hWnd, SW_SHOWNORMAL);
    TellHook(m_hWnd);

    if (m_lpKtagCtrl && !m_lpKtagCtrl->IsOpen()) {
        const int handle = m_lpKtagCtrl->Open();
        if (handle > 0) {
            DWORD window = static_cast<DWORD>(reinterpret_cast<UINT_PTR>(m_hWnd));
            m_lpKtagCtrl->SetOption(ZB_OPTION_READ_WINDOW, &window);
            m_nTimerId = SetTimer(m_hWnd, kRequestTimerId, kRequestDelayMs, nullptr);
            if (m_nTimerId) return 1;
        } else {
            scope.Write("error : OpenChanel\niRet : %d\n", handle);
        }
    }
    ShowCartridgeInfo(0);
    return 1;
}

int CInkInfoDlg::OnTimer(UINT_PTR id) {
    if (id != kRequestTimerId || m_nTimerId == 0) return 1;
    if (m_nState == STATE_AWAITING) return 1;
    CTraceScope scope("CInkInfoDlg::OnTimer");
    // Asked once: the timer goes before the request, which may wait for its reply.
    KillTimer(m_hWnd, m_nTimerId);
    m_nTimerId = 0;
    if (m_nState != STATE_IDLE || !m_lpKtagCtrl) return 1;
    m_nState = STATE_AWAITING;
    char* reply = nullptr;
    const int result = m_lpKtagCtrl->GetKtagCartridgeInfo(&reply);
    scope.Write("m_lpKtagCtrl->GetKtagCartridgeInfo()\niRet : %d, pBuffer : %s\n", result, TraceText(reply));
    if (result > 0 && reply) {
        m_nState = STATE_DECODED;
        OnReply(ParseIIReply(reply, result, m_cartridges));
    } else if (result < 0) {
        ShowCartridgeInfo(0);
    }
    // 0: the reply comes with WM_ZBAPI_READ.
    CCommandChannel::FreeReply(reply);
    return 1;
}

int CInkInfoDlg::OnZBAPIRead(LPARAM handle) {
    // The state first: once the dialog has stopped reading, the channel is not its own.
    if (m_nState != STATE_AWAITING || !m_lpKtagCtrl || !m_lpKtagCtrl->IsOpen() || handle != m_lpKtagCtrl->GetHandle())
        return 1;
    CTraceScope scope("CInkInfoDlg::OnZBAPIRead");
    char* reply = nullptr;
    const int result = m_lpKtagCtrl->GetPrinterReply(&reply);
    scope.Write("m_lpKtagCtrl->GetPrinterReply()\niRet : %d, pBuffer : %s\n", result, TraceText(reply));
    if (result <= 0 || !reply) {
        ShowCartridgeInfo(0);
    } else {
        m_nState = STATE_DECODED;
        OnReply(ParseIIReply(reply, result, m_cartridges));
    }
    CCommandChannel::FreeReply(reply);
    return 1;
}

void CInkInfoDlg::OnReply(int parseResult) { ShowCartridgeInfo(parseResult > 0 ? 1 : 0); }

void CInkInfoDlg::ShowCartridgeInfo(int withData) {
    for (int column = 0; column < 2; ++column) {
        if (withData && m_nState == STATE_DECODED) {
            ShowRecord(column, m_cartridges[column]);
        } else {
            for (int row = 0; row < INKINFO_ROWS; ++row) SetCellString(column, row, IDS_INKINFO_EMPTY);
        }
    }
}

void CInkInfoDlg::ShowRecord(int column, const KTAG_INFO& record) {
    if (record.bYear == 0xFF) {
        SetCellString(column, ROW_DATE, IDS_INKINFO_EMPTY);
    } else {
        CRefString format;
        format.LoadString(IDS_INKINFO_DATE, GetTemplateModule());
        const DWORD values[] = {static_cast<DWORD>(record.bYear % 100u), static_cast<DWORD>(record.bMonth % 100u)};
        SetCellText(column, ROW_DATE, FormatNumbers(format, values, 2));
    }
    for (int row = ROW_TEXT1; row <= ROW_TEXT3; ++row) SetCellString(column, row, IDS_INKINFO_EMPTY);
    // A color entry that matches as well wins over the black one.
    for (int family = 0; family < static_cast<int>(sizeof(kFamilyTexts) / sizeof(kFamilyTexts[0])); ++family)
        ShowMatchingEntry(column, record, family);
    if (record.strLog[0])
        SetCellText(column, ROW_VENDOR, record.strLog);
    else
        SetCellString(column, ROW_VENDOR, IDS_INKINFO_EMPTY);
}

bool CInkInfoDlg::ShowMatchingEntry(int column, const KTAG_INFO& record, int family) {
    const FAMILY_TEXTS& texts = kFamilyTexts[family];
    for (int n = 0; n < kMaxKtagEntries; ++n) {
        KTAG_ENTRY entry;
        if (!GetKtagFamilyEntry("CInkInfoDlg::GetInfoFileKTAGData", m_strSetupFile, texts.family, n, &entry))
            return false;
        if (entry.nIC1 != record.wIC1 || entry.nIC2 != record.wIC2 || entry.nIK2 != record.bIK2) continue;
        SetCellString(column, ROW_TEXT1, texts.firstText + n);
        SetCellString(column, ROW_TEXT2, texts.secondText + n);
        SetCellString(column, ROW_TEXT3, texts.thirdText + n);
        return true;
    }
    return false;
}

void CInkInfoDlg::SetCellString(int column, int row, UINT stringId) {
    CRefString text;
    text.LoadString(stringId, GetTemplateModule());
    SetCellText(column, row, text);
}

void CInkInfoDlg::SetCellText(int column, int row, const char* text) {
    HWND cell = m_hCells[INKINFO_ROWS * (1 + column) + row];
    if (cell) SetWindowTextA(cell, text);
}

void CInkInfoDlg::StopReading() {
    if (m_nTimerId) {
        KillTimer(m_hWnd, m_nTimerId);
        m_nTimerId = 0;
    }
    if (m_lpKtagCtrl && m_lpKtagCtrl->IsOpen()) {
        m_lpKtagCtrl->CancelReceive();
        m_lpKtagCtrl->Close();
    }
    m_lpKtagCtrl = nullptr;
    m_nState = STATE_IDLE;
}
