#include "tests/bridge/BridgeFixture.h"

#include <tlhelp32.h>

#include <cstring>

#include "tests/bridge/BridgePaths.h"
#include "tests/support/ChildProcess.h"

const char kPrinter[] = "PW Test Printer";
const char kDriver[] = "VESKA PX-T";
const char kProfile[] = "PX-T";
const char kDeviceId[] = "MFG:VESKA;CMD:ESCPL2,BDC;MDL:PX-T;CLS:PRINTER;";
const char kWindowTitle[] = "VESKA Printwatch : PW Test Printer";
const char kSetupFile[] = "C:\\Printwatch\\Test\\PX-T.ini";

namespace {

const char kScenarioPath[] = "C:\\Printwatch\\Test\\bridge.scn";
const char kTargetData[] = "software\\VESKA\\PRW3\\PRWData";
const char kTargetRoot[] = "software\\VESKA\\PRW3\\PRWData\\VKLTarget";

bool WriteWholeFile(const char* path, const std::string& text) {
    for (const char* slash = std::strchr(path + 3, '\\'); slash; slash = std::strchr(slash + 1, '\\'))
        CreateDirectoryA(std::string(path, slash).c_str(), nullptr);
    // The simulated library notices a change by the file's time and size.
    Sleep(20);
    HANDLE file = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool ok =
        WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) && written == text.size();
    CloseHandle(file);
    return ok;
}

BOOL CALLBACK CollectDialog(HWND window, LPARAM context) {
    auto* found = reinterpret_cast<std::pair<DWORD, std::vector<HWND>>*>(context);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    char name[16] = "";
    GetClassNameA(window, name, sizeof(name));
    if (owner == found->first && IsWindowVisible(window) && std::strcmp(name, "#32770") == 0)
        found->second.push_back(window);
    return TRUE;
}

}  // namespace

std::string Win32Bin() { return std::string(PW_WIN32_BIN) + "\\"; }

HANDLE StartWin32Program(const std::string& arguments) {
    const std::string directory = Win32Bin();
    const std::string program = directory + arguments.substr(0, arguments.find(' '));
    return StartChildProcess(arguments, program.c_str(), directory.c_str());
}

int RunWin32Program(const std::string& arguments, DWORD timeoutMs) {
    return WaitForChildProcess(StartWin32Program(arguments), timeoutMs);
}

std::string PrinterScenario(const std::string& printerLines, const std::string& worldLines) {
    return "[World]\n"
           "SetupDir = C:\\Printwatch\\Test\\\n"
           "ReceiveWait = 200\n" +
           worldLines + "\n[Printer]\nName = " + kPrinter + "\nType = 1\nDriver = " + kDriver +
           "\nProfile = " + kProfile + "\nDeviceID = " + kDeviceId +
           "\nChannel = 0x00000004, 0x0007\n"
           "Channel = 0x10010003, 0x0003\n" +
           printerLines;
}

std::vector<DWORD> HelperProcesses() {
    std::vector<DWORD> found;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return found;
    PROCESSENTRY32 entry = {};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry))
        if (entry.th32ParentProcessID == GetCurrentProcessId() && _stricmp(entry.szExeFile, "V_PMON32.exe") == 0)
            found.push_back(entry.th32ProcessID);
    CloseHandle(snapshot);
    return found;
}

DWORD WaitForHelper(DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    do {
        std::vector<DWORD> helpers = HelperProcesses();
        if (helpers.size() == 1) return helpers.front();
        Sleep(20);
    } while (GetTickCount() - start < timeoutMs);
    return 0;
}

std::vector<HWND> VisibleDialogs(DWORD processId) {
    std::pair<DWORD, std::vector<HWND>> found(processId, {});
    EnumWindows(CollectDialog, reinterpret_cast<LPARAM>(&found));
    return found.second;
}

HWND WaitForDialog(DWORD processId, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    do {
        std::vector<HWND> dialogs = VisibleDialogs(processId);
        if (!dialogs.empty()) return dialogs.front();
        Sleep(50);
    } while (GetTickCount() - start < timeoutMs);
    return nullptr;
}

HWND WaitForHelperDialog() {
    const DWORD helper = WaitForHelper(10000);
    if (helper == 0) {
        ADD_FAILURE() << "no helper came";
        return nullptr;
    }
    return WaitForDialog(helper, 10000);
}

std::string WindowText(HWND window) {
    char text[256] = "";
    GetWindowTextA(window, text, sizeof(text));
    return text;
}

CCallThread::CCallThread(std::function<int()> call) : m_call(std::move(call)) {
    m_thread = CreateThread(nullptr, 0, Run, this, 0, nullptr);
}

CCallThread::~CCallThread() {
    if (!m_thread) return;
    // A call still running holds this object: it must end first.
    WaitForSingleObject(m_thread, INFINITE);
    CloseHandle(m_thread);
}

bool CCallThread::Join(DWORD timeoutMs) {
    return m_thread && WaitForSingleObject(m_thread, timeoutMs) == WAIT_OBJECT_0;
}

DWORD WINAPI CCallThread::Run(void* self) {
    CCallThread* call = static_cast<CCallThread*>(self);
    call->m_result = call->m_call();
    return 0;
}

void BridgeTest::TearDown() {
    UnloadMonitor();
    if (m_bWorld) RunWin32Program("simworld.exe clear", 20000);
    RegDeleteTreeA(HKEY_CURRENT_USER, kTargetData);
}

void BridgeTest::ApplyScenario(const std::string& text) {
    RegDeleteTreeA(HKEY_CURRENT_USER, kTargetData);
    ASSERT_TRUE(WriteWholeFile(kScenarioPath, text));
    m_bWorld = true;
    ASSERT_EQ(0, RunWin32Program(std::string("simworld.exe apply ") + kScenarioPath, 20000)) << "simworld apply";
    InstallHelper();
}

void BridgeTest::RewriteScenario(const std::string& text) { ASSERT_TRUE(WriteWholeFile(kScenarioPath, text)); }

void BridgeTest::InstallHelper(const std::string& path) {
    const std::string value = path.empty() ? Win32Bin() + "V_PMON32.exe" : path;
    HKEY key = nullptr;
    // The installation's key is the 32-bit library's: it lives in the 32-bit view.
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_LOCAL_MACHINE, "software\\VESKA\\PRW3", 0, nullptr, 0,
                                             KEY_SET_VALUE | KEY_WOW64_32KEY, nullptr, &key, nullptr));
    RegSetValueExA(key, "Helper32", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>(value.size() + 1));
    RegCloseKey(key);
}

void BridgeTest::LoadMonitor() {
    m_hLibrary = LoadLibraryA("V_PMON02.DLL");
    ASSERT_NE(nullptr, m_hLibrary) << "error " << GetLastError();
    ResolveSessionExports(m_hLibrary);
    ResolveTestExport(m_hLibrary, "PrStartView", &PrStartView);
    ResolveTestExport(m_hLibrary, "PrStartPreference", &PrStartPreference);
}

std::function<int()> BridgeTest::StatusWindowCall() const {
    PFN_PrStartView startView = PrStartView;
    return [=] { return startView(2, kPrinter, kDriver, kPrinter, kProfile, kSetupFile, "PWRES.DLL", nullptr, 9); };
}

void BridgeTest::UnloadMonitor() {
    if (m_hLibrary) FreeLibrary(m_hLibrary);
    m_hLibrary = nullptr;
}

std::string BridgeTest::TargetKey() const {
    HKEY root = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kTargetRoot, 0, KEY_READ, &root) != ERROR_SUCCESS) return std::string();
    std::string found;
    char name[256];
    for (DWORD i = 0; found.empty(); ++i) {
        DWORD length = sizeof(name);
        if (RegEnumKeyExA(root, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        char printer[256] = "";
        DWORD bytes = sizeof(printer) - 1;
        if (RegGetValueA(root, name, "Name", RRF_RT_REG_SZ, nullptr, printer, &bytes) == ERROR_SUCCESS &&
            _stricmp(printer, kPrinter) == 0)
            found = std::string(kTargetRoot) + "\\" + name;
    }
    RegCloseKey(root);
    return found;
}

void BridgeTest::WriteTargetDword(const char* subkey, const char* name, DWORD value) {
    std::string path = TargetKey();
    ASSERT_FALSE(path.empty()) << "no monitoring target";
    if (subkey) path += std::string("\\") + subkey;
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS,
              RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr));
    RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
    RegCloseKey(key);
}

bool BridgeTest::ReadTargetDword(const char* name, DWORD* value) const {
    const std::string path = TargetKey();
    DWORD bytes = sizeof(*value);
    return !path.empty() && RegGetValueA(HKEY_CURRENT_USER, path.c_str(), name, RRF_RT_REG_DWORD, nullptr, value,
                                         &bytes) == ERROR_SUCCESS;
}

const char* BridgeTest::DefaultsFile() {
    static const char kPath[] = "C:\\Printwatch\\Test\\defaults.ini";
    WritePrivateProfileStringA(kProfile, "SoundNotifyEnable", "1", kPath);
    WritePrivateProfileStringA(kProfile, "ITEMNUM", "2", kPath);
    WritePrivateProfileStringA(kProfile, "ITEM012", "1", kPath);
    WritePrivateProfileStringA(kProfile, "ITEM501", "0", kPath);
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, kPath);
    return kPath;
}
