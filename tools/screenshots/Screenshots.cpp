// pwshots: renders the status window for a table of printer states and writes
// one PNG per state and dialog type. It opens the window's template (102) from
// the resource library, drives the window's own view switcher CDialogView with
// a status record and a job record, waits until everything is painted and
// copies the window's picture.
//
//   pwshots DIR          writes DIR\STATE-TYPE.png for every state, and
//                        DIR\inkinfo.png, the ink information dialog
//   pwshots --list       prints the file names and captions, writes nothing
//
// Timers are never dispatched here: blinking icons and animations stay in
// their first phase, so the same build gives the same pictures.
#include <windows.h>

#include <cstdio>
#include <string>
#include <utility>

#include "controls/ControlClasses.h"
#include "foundation/AppContext.h"
#include "foundation/Handle.h"
#include "foundation/RegistryPaths.h"
#include "prefs/MonitoringTarget.h"
#include "resources/DetailIds.h"
#include "status/DialogCondition.h"
#include "tools/screenshots/InkInfoShot.h"
#include "tools/screenshots/PngWriter.h"
#include "tools/screenshots/PreferenceShot.h"
#include "tools/screenshots/ScreenshotStates.h"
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

// WM_DRAWITEM goes to the view switcher when it takes it (the owner-drawn
// tips button); a switcher without DrawItem draws nothing itself.
template <class View>
auto PassDrawItem(View* view, WPARAM wParam, LPARAM lParam, int) -> decltype(view->DrawItem(wParam, lParam), void()) {
    view->DrawItem(wParam, lParam);
}
template <class View>
void PassDrawItem(View*, WPARAM, LPARAM, long) {}

INT_PTR CALLBACK ShotDialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrA(hwnd, DWLP_USER, lParam);
        return TRUE;
    }
    CDialogView* view = reinterpret_cast<CDialogView*>(GetWindowLongPtrA(hwnd, DWLP_USER));
    if (message == WM_DRAWITEM && view) {
        PassDrawItem(view, wParam, lParam, 0);
        return TRUE;
    }
    return FALSE;
}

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
    HWND hwnd = CreateDialogParamA(resources, MAKEINTRESOURCEA(IDD_DETAIL), nullptr, ShotDialogProc,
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

bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    CFileHandle file(
        CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    DWORD written = 0;
    return WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
           written == bytes.size();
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

}  // namespace

int main(int argc, char** argv) {
    setvbuf(stdout, nullptr, _IONBF, 0);
    if (argc != 2 || argv[1][0] == '\0') {
        printf("usage: pwshots DIR | --list\n");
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
            const std::vector<uint8_t> png =
                EncodePng(image.nWidth, image.nHeight, image.rgb.data(), size_t(image.nWidth) * 3);
            if (!WriteFileBytes(arg + "\\" + name, png)) {
                printf("%s: cannot write\n", name.c_str());
                ++failed;
                continue;
            }
            printf("%s  %dx%d  %u bytes\n", name.c_str(), image.nWidth, image.nHeight,
                   static_cast<unsigned>(png.size()));
        }
    }
    CAPTURED_IMAGE inkInfo;
    if (RenderInkInfo(resources.Get(), arg, &inkInfo)) {
        const std::vector<uint8_t> png =
            EncodePng(inkInfo.nWidth, inkInfo.nHeight, inkInfo.rgb.data(), size_t(inkInfo.nWidth) * 3);
        if (WriteFileBytes(arg + "\\" + kInkInfoShotName, png))
            printf("%s  %dx%d  %u bytes\n", kInkInfoShotName, inkInfo.nWidth, inkInfo.nHeight,
                   static_cast<unsigned>(png.size()));
        else
            ++failed;
    } else {
        printf("%s: not rendered\n", kInkInfoShotName);
        ++failed;
    }
    SetResourceInstance(nullptr);
    CAPTURED_IMAGE preferences;
    if (!RenderPreferences(&preferences) ||
        !WriteFileBytes(arg + "\\preferences.png", EncodePng(preferences.nWidth, preferences.nHeight,
                                                             preferences.rgb.data(), size_t(preferences.nWidth) * 3))) {
        printf("preferences.png: not rendered\n");
        ++failed;
    } else {
        printf("preferences.png  %dx%d\n", preferences.nWidth, preferences.nHeight);
    }
    return failed ? 1 : 0;
}
