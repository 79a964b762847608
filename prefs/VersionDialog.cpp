#include "prefs/VersionDialog.h"

#include <string>

#include "foundation/DriverKey.h"
#include "foundation/AppContext.h"
#include "foundation/FileVersion.h"
#include "foundation/RegistryKey.h"
#include "foundation/RegistryPaths.h"
#include "foundation/SetupFile.h"
#include "foundation/Trace.h"
#include "foundation/dialog/DialogConstants.h"
#include "prefs/CompanionProgram.h"
#include "prefs/SharedMonitoring.h"
#include "resources/VersionIds.h"

namespace {

// The program of "V_PRCV" has no file name of its own to look for.
const char kRemoteProgramValue[] = "V_PRCV";
const char kNotAvailable[] = "N/A";

int IndexOf(int controlId) { return controlId - IDC_VERSION_MONITOR; }

// The model ID under the status window's driver key, the setup file
// registered for it and the driver name that file names; all empty when any
// of them is missing.
struct MODEL_FILES {
    char szModelId[MAX_PATH];
    char szSetupFile[MAX_PATH];
    char szDriverName[MAX_PATH];
};

void FindModelFiles(MODEL_FILES* files) {
    files->szModelId[0] = files->szSetupFile[0] = files->szDriverName[0] = '\0';
    const CRefString driverKeyText = GetDriverKeyText();
    if (driverKeyText.IsEmpty()) return;
    CRegistryKey driverKey(HKEY_LOCAL_MACHINE, driverKeyText);
    if (!driverKey.IsOpen() || !driverKey.ReadStringTo(kDriverModelId, files->szModelId, MAX_PATH) ||
        !files->szModelId[0])
        return;
    CRegistryKey profiles(HKEY_LOCAL_MACHINE, kProfileKey);
    if (!profiles.IsOpen() || !profiles.ReadStringTo(files->szModelId, files->szSetupFile, MAX_PATH) ||
        !GetDriverName(files->szModelId, files->szDriverName)) {
        files->szSetupFile[0] = files->szDriverName[0] = '\0';
    }
}

}  // namespace

CVersionDialog::CVersionDialog(HWND owner, const char* driverName)
    : CModelessDialog(IDD_VERSION, owner), m_strDriverName(driverName ? driverName : ""), m_bEnded(0) {
    for (HWND& control : m_hControls) control = nullptr;
}

CVersionDialog::~CVersionDialog() = default;

int CVersionDialog::Run() {
    m_bEnded = 0;
    const int result = CModelessDialog::Run();
    if (result != kDialogNotShown && m_hWnd && !m_bEnded) PostQuitMessage(result);
    return result;
}

int CVersionDialog::DialogProc(HWND, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG: return OnInitDialog();
    case WM_COMMAND:
        if (LOWORD(wParam) != IDOK) return 0;
        End(1);
        return 1;
    case WM_CLOSE: End(2); return 1;
    default: return 0;
    }
}

void CVersionDialog::OnAttach(HWND hwnd) {
    for (int i = 0; i < kControlCount; ++i) m_hControls[i] = GetDlgItem(hwnd, IDC_VERSION_MONITOR + i);
}

int CVersionDialog::OnInitDialog() {
    CTraceScope scope("CVersionDialog::OnInitDialog");
    MODEL_FILES files;
    FindModelFiles(&files);

    if (files.szSetupFile[0]) {
        char monitor[MAX_PATH] = "";
        GetPrivateProfileStringA(files.szModelId, "VKWVER", kNotAvailable, monitor, sizeof monitor, files.szSetupFile);
        if (lstrcmpA(monitor, kNotAvailable) != 0) SetVersion(IndexOf(IDC_VERSION_MONITOR), monitor);
    }

    char path[MAX_PATH] = "";
    if (FindPresdProgram(path, files.szDriverName, files.szModelId))
        SetFileVersion(IndexOf(IDC_VERSION_COMPANION), path);

    char library[MAX_PATH] = "";
    const DWORD length = GetModuleFileNameA(GetModuleInstance(), library, sizeof library);
    if (length > 0 && length < sizeof library) SetFileVersion(IndexOf(IDC_VERSION_LIBRARY), library);

    {
        CRegistryKey info(HKEY_LOCAL_MACHINE, kZbapiInfoKey);
        // A value that cannot be read leaves the buffer as it was.
        char bidi[MAX_PATH] = "";
        if (info.IsOpen()) info.ReadStringTo("ZBAPIVersion", bidi, sizeof bidi);
        if (info.IsOpen() && !bidi[0]) info.ReadStringTo("Version", bidi, sizeof bidi);
        if (bidi[0]) SetVersion(IndexOf(IDC_VERSION_BIDI), bidi);
    }

    path[0] = '\0';
    if (FindCompanionProgram(path, kRemoteProgramValue, "", files.szDriverName, files.szModelId))
        SetFileVersion(IndexOf(IDC_VERSION_PROGRAM), path);

    const int show = IsSecondGenerationLibrary(m_strDriverName) ? SW_HIDE : SW_SHOW;
    ShowWindow(m_hControls[IndexOf(IDC_VERSION_AGENT_LABEL)], show);
    ShowWindow(m_hControls[IndexOf(IDC_VERSION_AGENT_NOTE)], show);

    ShowWindow(m_hWnd, SW_SHOW);
    return 1;
}

void CVersionDialog::SetVersion(int index, const char* version) {
    const std::string text = std::string("Ver. ") + version;
    SetWindowTextA(m_hControls[index], text.c_str());
}

void CVersionDialog::SetFileVersion(int index, const char* path) {
    char version[MAX_PATH];
    if (GetProductVersion(path, version)) SetVersion(index, version);
}

void CVersionDialog::End(int code) {
    m_bEnded = 1;
    EndDialog(m_hWnd, code);
    PostQuitMessage(code);
}
