#include "tools/screenshots/PreferenceShot.h"

#include <cstring>
#include <string>

#include "foundation/Handle.h"
#include "foundation/RegistryPaths.h"
#include "prefs/PreferenceDialog.h"

namespace {

const char kProfile[] = "PWSHOTS";
const char kPrinter[] = "Office Printer";
const char kSetupFileName[] = "pwshots-prefs.ini";
// Sounds on, the second tray icon, three of the four items on.
const char kSetupFile[] =
    "[Language]\r\nENGLISH=09,01\r\n"
    "[ENGLISH]\r\nResDll=PWRES.DLL\r\nSOUND=1\r\n"
    "[Install]\r\nDRVNAME=VESKA PWSHOTS\r\n"
    "[PWSHOTS]\r\nSoundNotifyEnable=1\r\nTrayIconEnable=1\r\nTrayIconSelected=1\r\nITEMNUM=4\r\n"
    "ITEM012=1\r\nITEM011=1\r\nITEM009=0\r\nITEM501=1\r\n";
const DWORD kWaitMs = 10000;
const DWORD kSettleMs = 500;

struct CAPTURE_JOB {
    CAPTURED_IMAGE* image;
    bool captured;
};

BOOL CALLBACK FindPreferences(HWND hwnd, LPARAM param) {
    char title[MAX_PATH] = "";
    GetWindowTextA(hwnd, title, sizeof title);
    if (!IsWindowVisible(hwnd) || !std::strstr(title, kPrinter)) return TRUE;
    *reinterpret_cast<HWND*>(param) = hwnd;
    return FALSE;
}

// Waits for the dialog, lets it paint, captures it and closes it with Cancel.
DWORD WINAPI CaptureWhenShown(void* param) {
    CAPTURE_JOB* job = static_cast<CAPTURE_JOB*>(param);
    HWND dialog = nullptr;
    for (DWORD waited = 0; !dialog && waited < kWaitMs; waited += 50) {
        EnumWindows(FindPreferences, reinterpret_cast<LPARAM>(&dialog));
        if (!dialog) Sleep(50);
    }
    if (!dialog) return 1;
    SetWindowPos(dialog, nullptr, 16, 16, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    Sleep(kSettleMs);
    RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Sleep(kSettleMs);
    job->captured = CaptureWindow(dialog, job->image);
    PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    return 0;
}

std::string ProgramDirectory() {
    char path[MAX_PATH] = "";
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    std::string directory(path, length < sizeof path ? length : 0);
    return directory.substr(0, directory.find_last_of('\\') + 1);
}

}  // namespace

bool RenderPreferences(CAPTURED_IMAGE* image) {
    const std::string setupFile = ProgramDirectory() + kSetupFileName;
    {
        CFileHandle file(
            CreateFileA(setupFile.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        DWORD written = 0;
        if (!file || !WriteFile(file.Get(), kSetupFile, sizeof kSetupFile - 1, &written, nullptr)) return false;
    }
    HKEY profiles = nullptr;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, kProfileKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &profiles, nullptr) !=
        ERROR_SUCCESS)
        return false;
    CRegKeyHandle profileKey(profiles);
    RegSetValueExA(profiles, kProfile, 0, REG_SZ, reinterpret_cast<const BYTE*>(setupFile.c_str()),
                   static_cast<DWORD>(setupFile.size() + 1));

    CAPTURE_JOB job = {image, false};
    {
        CPreferenceDialog dialog("PWRES.DLL", kProfile);
        if (dialog.IsReady()) {
            dialog.SetPrinterNames(kPrinter, kPrinter);
            CKernelHandle capture(CreateThread(nullptr, 0, CaptureWhenShown, &job, 0, nullptr));
            if (capture) {
                dialog.DoModal();
                WaitForSingleObject(capture.Get(), kWaitMs);
            }
        }
    }
    RegDeleteValueA(profiles, kProfile);
    DeleteFileA(setupFile.c_str());
    return job.captured;
}
