// pwshots: renders the status window for a table of printer states and writes
// one PNG per state and dialog type. It opens the window's template (102) from
// the resource library, drives the window's own view switcher CDialogView with
// a status record and a job record, waits until everything is painted and
// copies the window's picture.
//
//   pwshots DIR          writes DIR\STATE-TYPE.png for every state, and
//                        DIR\inkinfo.png, the ink information dialog
//   pwshots --dpi N DIR  the same with the display at N dots per inch: the
//                        prefix's LogPixels is set to N for a second run of
//                        this program, and put back after it
//   pwshots --list       prints the file names and captions, writes nothing
//
// Timers are never dispatched here: blinking icons and animations stay in
// their first phase, so the same build gives the same pictures.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "controls/ControlClasses.h"
#include "foundation/AppContext.h"
#include "foundation/DisplayDpi.h"
#include "foundation/Handle.h"
#include "foundation/RegistryPaths.h"
#include "prefs/MonitoringTarget.h"
#include "resources/DetailIds.h"
#include "status/DialogCondition.h"
#include "tools/screenshots/InkInfoShot.h"
#include "tools/screenshots/PngFile.h"
#include "tools/screenshots/PreferenceShot.h"
#include "tools/screenshots/ScreenshotStates.h"
#include "tools/screenshots/ViewDialog.h"
#include "tools/screenshots/WindowCapture.h"
#include "window/DialogView.h"

namespace {

const char kLocalName[] = "VESKA PX-700";
const char kNetworkName[] = "VESKA PX-700";
const char kProfileName[] = "PX-700";
const char kPerUserData[] = "software\\VESKA\\PRW3\\PRWData";
// Where the window stands while it is drawn: fully on the screen.
const int kWindowX = 16;
const int kWindowY = 16;
const DWORD kSettleMs = 150;

const int kTypes[] = {DIALOG_TYPE_POPUP, DIALOG_TYPE_DETAIL, DIALOG_TYPE_PROGRESS};

int TypeBit(int type) { return 1 << type; }

bool IsTimerMessage(UINT message) { return message == WM_TIMER || message == 0x0118; /* WM_SYSTIMER: the caret */ }

// Dispatches every waiting message but the timers, for at least `ms`.
void PumpWithoutTimers(DWORD ms) {
    const DWORD start = GetTickCount();
    do {
        MSG msg;
        bool any = false;
        // Three ranges around WM_TIMER (0x113) and WM_SYSTIMER (0x118): a
        // PeekMessage range without them never makes timer messages.
        const UINT ranges[3][2] = {{0, WM_TIMER - 1}, {WM_TIMER + 1, 0x0117}, {0x0119, 0xFFFFFFFF}};
        for (const auto& range : ranges) {
            while (PeekMessageA(&msg, nullptr, range[0], range[1], PM_REMOVE)) {
                any = true;
                if (IsTimerMessage(msg.message)) continue;
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
        }
        if (!any) Sleep(10);
    } while (GetTickCount() - start < ms);
}

void ClearPerUserData() { DeleteKeyTree(kPerUserData); }

// Draws one state in one dialog type and captures the window.
bool Render(HINSTANCE resources, const SCREENSHOT_STATE& state, int type, CAPTURED_IMAGE* image) {
    ClearPerUserData();  // no remembered tip index, popup position or tips switch
    std::unique_ptr<CDialogView> view(new CDialogView());
    RegisterControlClasses(resources);
    HWND hwnd = CreateDialogParamA(resources, MAKEINTRESOURCEA(IDD_DETAIL), nullptr, ViewDialogProc,
                                   reinterpret_cast<LPARAM>(view.get()));
    if (!hwnd) {
        printf("template %d: CreateDialogParam failed (error %lu)\n", IDD_DETAIL,
               static_cast<unsigned long>(GetLastError()));
        return false;
    }
    bool ok = false;
    view->SetPrinterNames(kLocalName, kNetworkName);
    if (view->InitViews(hwnd, resources, "", kProfileName)) {
        std::unique_ptr<CStatusObject> record = MakeStateRecord(state);
        CCurrentJob job;
        const PROGRESS_INFO info = MakeStateJob(state);
        if (info.dwJobId) job.SetRecord(info);
        SetWindowPos(hwnd, nullptr, kWindowX, kWindowY, 0, 0, SWP_NOZORDER | SWP_NOSIZE | SWP_NOACTIVATE);
        // As the status window starts: hidden, the first record, the type, shown;
        // then a second update as the next status tick brings it.
        view->ShowDialog(SW_HIDE);
        view->SetViewStatus(record.get(), &job);
        view->ChangeDialogType(type);
        view->ShowDialog(SW_SHOW);
        view->BringToFront(type);
        // The focus as the window puts it once it is up (CDetail's first focus).
        view->FocusLayout();
        view->SetViewStatus(record.get(), &job);
        PumpWithoutTimers(kSettleMs);
        RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        PumpWithoutTimers(kSettleMs);
        ok = CaptureWindow(hwnd, image);
        if (!ok) printf("cannot capture the window\n");
        view->ReleaseViews();
    } else {
        printf("InitViews failed\n");
    }
    DestroyWindow(hwnd);
    PumpWithoutTimers(0);
    view.reset();
    UnregisterControlClasses(resources);
    return ok;
}

bool WritePng(const std::string& path, const CAPTURED_IMAGE& image) {
    return WritePngFile(path, image.nWidth, image.nHeight, image.rgb.data(), size_t(image.nWidth) * 3);
}

std::string FileName(const SCREENSHOT_STATE& state, int type) {
    return std::string(state.pszName) + "-" + DialogTypeName(type) + ".png";
}

int List() {
    for (int i = 0; i < ScreenshotStateCount(); ++i) {
        const SCREENSHOT_STATE& state = ScreenshotState(i);
        for (int type : kTypes)
            if (state.nTypes & TypeBit(type)) printf("%s\t%s\n", FileName(state, type).c_str(), state.pszCaption);
    }
    printf("%s\tthe ink information dialog with both cartridges read\n", kInkInfoShotName);
    return 0;
}

// Where the display's resolution is kept; a process reads it as it starts.
const char kDesktopKey[] = "Control Panel\\Desktop";
const char kLogPixelsValue[] = "LogPixels";
const char kAtDpiFlag[] = "--at-dpi";  // the second run, with the resolution set
const DWORD kDpiRunMs = 300000;

bool ReadLogPixels(DWORD* value) {
    DWORD size = sizeof *value, type = 0;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kDesktopKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    const bool read = RegQueryValueExA(key, kLogPixelsValue, nullptr, &type, reinterpret_cast<BYTE*>(value), &size) ==
                          ERROR_SUCCESS &&
                      type == REG_DWORD;
    RegCloseKey(key);
    return read;
}

bool WriteLogPixels(const DWORD* value) {
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, kDesktopKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return false;
    const LONG result =
        value ? RegSetValueExA(key, kLogPixelsValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(value), sizeof *value)
              : RegDeleteValueA(key, kLogPixelsValue);
    RegCloseKey(key);
    return result == ERROR_SUCCESS || (!value && result == ERROR_FILE_NOT_FOUND);
}

// Runs this program again for DIR with the display at `dpi`, and puts the
// prefix's resolution back after it. -> the second run's exit code.
int RunAtDpi(int dpi, const std::string& dir) {
    DWORD old = 0;
    const bool hadOld = ReadLogPixels(&old);
    const DWORD wanted = static_cast<DWORD>(dpi);
    if (!WriteLogPixels(&wanted)) {
        printf("cannot set the display to %d DPI\n", dpi);
        return 1;
    }
    char self[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, self, sizeof self);
    std::string command =
        std::string("\"") + self + "\" " + kAtDpiFlag + " " + std::to_string(dpi) + " \"" + dir + "\"";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    DWORD code = 1;
    if (CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        if (WaitForSingleObject(process.hProcess, kDpiRunMs) == WAIT_OBJECT_0)
            GetExitCodeProcess(process.hProcess, &code);
        else
            printf("the run at %d DPI did not end\n", dpi);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    } else {
        printf("cannot start the run at %d DPI (error %lu)\n", dpi, static_cast<unsigned long>(GetLastError()));
    }
    WriteLogPixels(hadOld ? &old : nullptr);
    return static_cast<int>(code);
}

}  // namespace

int main(int argc, char** argv) {
    setvbuf(stdout, nullptr, _IONBF, 0);
    if (argc == 4 && (std::string(argv[1]) == "--dpi" || std::string(argv[1]) == kAtDpiFlag)) {
        const int dpi = std::atoi(argv[2]);
        if (dpi < 48 || dpi > 480) {
            printf("pwshots: --dpi takes 48 to 480\n");
            return 2;
        }
        if (GetDisplayDpi() != dpi) {
            if (std::string(argv[1]) == kAtDpiFlag) {
                printf("the display is at %d DPI, not %d\n", GetDisplayDpi(), dpi);
                return 1;
            }
            return RunAtDpi(dpi, argv[3]);
        }
        argv[1] = argv[3];
        argc = 2;
    }
    if (argc != 2 || argv[1][0] == '\0') {
        printf("usage: pwshots [--dpi N] DIR | --list\n");
        return 2;
    }
    const std::string arg = argv[1];
    if (arg == "--list") return List();

    CModule resources(LoadLibraryA("PWRES.DLL"));
    if (!resources) {
        printf("cannot load PWRES.DLL (error %lu)\n", static_cast<unsigned long>(GetLastError()));
        return 1;
    }
    SetResourceInstance(resources.Get());
    CreateDirectoryA(arg.c_str(), nullptr);
    int failed = 0;
    for (int i = 0; i < ScreenshotStateCount(); ++i) {
        const SCREENSHOT_STATE& state = ScreenshotState(i);
        for (int type : kTypes) {
            if (!(state.nTypes & TypeBit(type))) continue;
            const std::string name = FileName(state, type);
            CAPTURED_IMAGE image;
            if (!Render(resources.Get(), state, type, &image)) {
                printf("%s: not rendered\n", name.c_str());
                ++failed;
                continue;
            }
            if (!WritePng(arg + "\\" + name, image)) {
                printf("%s: cannot write\n", name.c_str());
                ++failed;
                continue;
            }
            printf("%s  %dx%d\n", name.c_str(), image.nWidth, image.nHeight);
        }
    }
    CAPTURED_IMAGE inkInfo;
    if (RenderInkInfo(resources.Get(), arg, &inkInfo)) {
        if (WritePng(arg + "\\" + kInkInfoShotName, inkInfo))
            printf("%s  %dx%d\n", kInkInfoShotName, inkInfo.nWidth, inkInfo.nHeight);
        else
            ++failed;
    } else {
        printf("%s: not rendered\n", kInkInfoShotName);
        ++failed;
    }
    SetResourceInstance(nullptr);
    CAPTURED_IMAGE preferences;
    if (!RenderPreferences(&preferences) || !WritePng(arg + "\\preferences.png", preferences)) {
        printf("preferences.png: not rendered\n");
        ++failed;
    } else {
        printf("preferences.png  %dx%d\n", preferences.nWidth, preferences.nHeight);
    }
    return failed ? 1 : 0;
}
