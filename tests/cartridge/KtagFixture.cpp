#include "tests/cartridge/KtagFixture.h"

#include "foundation/AppContext.h"
#include "resources/CartridgeIds.h"
#include "sim/SimDefs.h"
#include "tests/support/Wait.h"

const char kKtagPrinter[] = "PX-KTAG";
const char kKtagSection[] = "[KTAG]\r\nLangID=3\r\nBLACK00=10,99,5\r\nCOLOR00=20,99,6\r\n";
const char kPassingPair[] =
    "Cartridge = IC1:10, IC2:3, IK2:5, Level:50, LOG:VESKA black ink\n"
    "Cartridge = IC1:20, IC2:3, IK2:6, Level:20, LOG:veska inks color\n";
const char kFailingBlack[] =
    "Cartridge = IC1:10, IC2:99, IK2:5, LOG:VESKA black ink\n"
    "Cartridge = IC1:20, IC2:3, IK2:6, LOG:VESKA color ink\n";

namespace {

const DWORD kTickMs = 50;
const DWORD kGiveUpMs = 10000;
CKtagDriver* g_driver = nullptr;

BOOL CALLBACK CollectWindow(HWND hwnd, LPARAM param) {
    auto* found = reinterpret_cast<KTAG_WINDOWS*>(param);
    if (!IsWindowVisible(hwnd) || !GetDlgItem(hwnd, IDC_KTAG_SECOND_TEXT)) return TRUE;
    const bool buttons = OwnVisible(hwnd, IDC_KTAG_ACCEPT_BTN) || OwnVisible(hwnd, IDC_KTAG_NEXT_BTN) ||
                         OwnVisible(hwnd, IDC_KTAG_DECLINE_BTN);
    (buttons ? found->hResult : found->hWait) = hwnd;
    return TRUE;
}

}  // namespace

CKtagScenario::CKtagScenario() {
    char dir[MAX_PATH];
    const DWORD n = GetTempPathA(sizeof dir, dir);
    static int s_serial = 0;
    m_path = std::string(n && n < sizeof dir ? dir : ".\\") + "ktagtest_" + std::to_string(GetCurrentProcessId()) +
             "_" + std::to_string(++s_serial) + ".txt";
    SetEnvironmentVariableA(SIM_SCENARIO_ENV, m_path.c_str());
}

CKtagScenario::~CKtagScenario() {
    SetEnvironmentVariableA(SIM_SCENARIO_ENV, nullptr);
    DeleteFileA(m_path.c_str());
    DeleteFileA(SimCommandLogPath(m_path.c_str()).c_str());
}

bool CKtagScenario::Write(const std::string& text) {
    DeleteFileA(SimCommandLogPath(m_path.c_str()).c_str());
    return SimWriteScenario(m_path.c_str(), text.c_str()) == 0;
}

std::vector<SIM_SENT_COMMAND> CKtagScenario::Sent() const {
    std::vector<SIM_SENT_COMMAND> sent;
    SimReadSentCommands(m_path.c_str(), &sent);
    return sent;
}

void KtagTest::SetUp() {
    m_hResources = LoadLibraryA("PWRES.DLL");
    ASSERT_NE(nullptr, m_hResources) << "PWRES.DLL beside the test";
    SetResourceInstance(m_hResources);
    m_setupFile = m_dir.Path("ktag.ini");
    WriteSetupFile(kKtagSection);
}

void KtagTest::TearDown() {
    PumpMessages();
    int code;
    TakeQuit(&code);
    SetResourceInstance(nullptr);
    if (m_hResources) FreeLibrary(m_hResources);
}

void KtagTest::WritePrinter(const std::string& lines, const std::string& world) {
    ASSERT_TRUE(
        m_scenario.Write(world + "[Printer]\nName = " + kKtagPrinter + "\nChannel = 0x10000005, 0x0003\n" + lines));
}

void KtagTest::WriteSetupFile(const std::string& text) { ASSERT_TRUE(WriteWholeFile(m_setupFile, text)); }

std::vector<std::string> KtagTest::SentCommands() const {
    std::vector<std::string> commands;
    for (const SIM_SENT_COMMAND& c : m_scenario.Sent()) commands.push_back(c.strBytes.substr(0, 2));
    return commands;
}

std::string KtagTest::String(UINT id) const {
    char text[4096] = {0};
    return LoadStringA(m_hResources, id, text, sizeof text) > 0 ? text : "";
}

KTAG_WINDOWS FindKtagWindows() {
    KTAG_WINDOWS found = {nullptr, nullptr};
    EnumThreadWindows(GetCurrentThreadId(), CollectWindow, reinterpret_cast<LPARAM>(&found));
    return found;
}

bool OwnVisible(HWND dialog, int id) {
    HWND control = GetDlgItem(dialog, id);
    return control && (GetWindowLongA(control, GWL_STYLE) & WS_VISIBLE) != 0;
}

std::string ControlText(HWND dialog, int id) {
    char text[4096] = {0};
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

void Click(HWND dialog, int id) {
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

CKtagDriver::CKtagDriver(std::function<bool()> tick)
    : m_tick(std::move(tick)), m_nTimer(SetTimer(nullptr, 0, kTickMs, OnTimer)), m_dwStart(GetTickCount()) {
    g_driver = this;
}

CKtagDriver::~CKtagDriver() {
    KillTimer(nullptr, m_nTimer);
    g_driver = nullptr;
}

void CALLBACK CKtagDriver::OnTimer(HWND, UINT, UINT_PTR, DWORD) {
    CKtagDriver* driver = g_driver;
    if (!driver || driver->m_bTimedOut) return;
    if (!driver->m_bDone && driver->m_tick()) driver->m_bDone = true;
    // Also after the last action: a check that does not end then is stuck.
    if (GetTickCount() - driver->m_dwStart > kGiveUpMs) {
        driver->m_bTimedOut = true;
        PostQuitMessage(kKtagWatchdogQuit);
    }
}

bool TakeQuit(int* code) {
    MSG msg;
    if (!PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) return false;
    *code = static_cast<int>(msg.wParam);
    return true;
}
