// pwdialogshots: renders the progress wait dialog (template 105, with the wait
// notice) and the guide dialog (template 103, on the third page of the paper
// jam guide) from the resource library, each running its own loop as in the
// status window, and writes DIR\wait.png and DIR\guide.png; the version
// information dialog (template 104) with this build's V_PMON02.DLL as the
// library, into DIR\version.png; and the chip check's result dialog (template
// 107) on both its pages, DIR\ktag-result.png and DIR\ktag-result-second.png.
//
//   pwdialogshots DIR
//
// Each dialog is captured from inside its loop and then closed with its own
// button. The guide's pictures are shown in their first frame.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "foundation/AppContext.h"
#include "progress/GuideDialog.h"
#include "progress/ProgressMessages.h"
#include "prefs/VersionDialog.h"
#include "progress/ProgressWaitDialog.h"
#include "resources/ProgressIds.h"
#include "tools/screenshots/KtagShots.h"
#include "tools/screenshots/PngFile.h"
#include "tools/screenshots/WindowCapture.h"

namespace {

const char kStatusClass[] = "PwDialogShotsStatus";
const UINT WM_CAPTURE = WM_APP + 1;
// The guide page shown: "pull the paper out".
const int kGuidePage = 2;

// A meter with the notice's reason pending, which forgets what it is asked.
class CShotMeter : public CWaitMeter {
public:
    HWND GetTargetWindow() const override { return m_hTarget; }
    void SetTargetWindow(HWND window) override { m_hTarget = window; }
    int GetWaitReason(DWORD* reason) const override {
        *reason = WAIT_REASON_NOTICE;
        return 1;
    }
    void RequestJobCommand(DWORD, DWORD) override {}

private:
    HWND m_hTarget = nullptr;
};

CAPTURED_IMAGE g_waitImage;
bool g_waitCaptured = false;

LRESULT CALLBACK StatusProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SETWAITDIALOG && lParam) PostMessageA(hwnd, WM_CAPTURE, 0, lParam);
    if (message == WM_CAPTURE) {
        HWND dialog = reinterpret_cast<HWND>(lParam);
        g_waitCaptured = PlaceAndCapture(dialog, &g_waitImage);
        SendMessageA(GetDlgItem(dialog, IDC_WAIT_CLOSE_BTN), BM_CLICK, 0, 0);
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

class CShotGuide : public CGuideDialog {
public:
    int DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_CAPTURE) {
            for (int i = 0; i < kGuidePage; ++i) SendMessageA(hwnd, WM_COMMAND, IDC_GUIDE_NEXT_BTN, 0);
            m_bCaptured = PlaceAndCapture(hwnd, &m_image);
            SendMessageA(hwnd, WM_COMMAND, IDC_GUIDE_CLOSE_BTN, 0);
            return 1;
        }
        const int result = CGuideDialog::DialogProc(hwnd, message, wParam, lParam);
        if (message == WM_INITDIALOG) PostMessageA(hwnd, WM_CAPTURE, 0, 0);
        return result;
    }
    CAPTURED_IMAGE m_image;
    bool m_bCaptured = false;
};

class CShotVersion : public CVersionDialog {
public:
    CShotVersion() : CVersionDialog(nullptr, "") {}
    int DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_CAPTURE) {
            m_bCaptured = PlaceAndCapture(hwnd, &m_image);
            SendMessageA(GetDlgItem(hwnd, IDOK), BM_CLICK, 0, 0);
            return 1;
        }
        const int result = CVersionDialog::DialogProc(hwnd, message, wParam, lParam);
        if (message == WM_INITDIALOG) PostMessageA(hwnd, WM_CAPTURE, 0, 0);
        return result;
    }
    CAPTURED_IMAGE m_image;
    bool m_bCaptured = false;
};

bool WritePng(const std::string& path, const CAPTURED_IMAGE& image) {
    return WritePngFile(path, image.nWidth, image.nHeight, image.rgb.data(), size_t(image.nWidth) * 3);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: pwdialogshots DIR\n");
        return 2;
    }
    const std::string dir = std::string(argv[1]) + "\\";
    HMODULE resources = LoadLibraryA("PWRES.DLL");
    if (!resources) {
        fprintf(stderr, "PWRES.DLL not found\n");
        return 1;
    }
    SetResourceInstance(resources);

    WNDCLASSA wc = {};
    wc.lpfnWndProc = StatusProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = kStatusClass;
    RegisterClassA(&wc);
    HWND status = CreateWindowExA(0, kStatusClass, "status", WS_POPUP | WS_CAPTION, kCaptureX, kCaptureY, 320, 240,
                                  nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    CShotMeter meter;
    meter.SetTargetWindow(status);
    RunWaitDialog(&meter, status, WAIT_REASON_NOTICE, 1);
    DestroyWindow(status);

    CShotGuide guide;
    guide.Start(FindResourceA(resources, MAKEINTRESOURCEA(IDR_GUIDE_PAPER_JAM), RT_RCDATA));

    HMODULE library = LoadLibraryA("V_PMON02.DLL");
    if (library) SetModuleInstance(library);
    CShotVersion version;
    version.Run();

    CAPTURED_IMAGE ktagFirst, ktagSecond;
    const bool ktagCaptured = CaptureKtagResult(&ktagFirst, &ktagSecond);

    int failures = 0;
    if (!g_waitCaptured || !WritePng(dir + "wait.png", g_waitImage)) {
        fprintf(stderr, "wait.png not written\n");
        ++failures;
    }
    if (!guide.m_bCaptured || !WritePng(dir + "guide.png", guide.m_image)) {
        fprintf(stderr, "guide.png not written\n");
        ++failures;
    }
    if (!version.m_bCaptured || !WritePng(dir + "version.png", version.m_image)) {
        fprintf(stderr, "version.png not written\n");
        ++failures;
    }
    if (!ktagCaptured || !WritePng(dir + "ktag-result.png", ktagFirst) ||
        !WritePng(dir + "ktag-result-second.png", ktagSecond)) {
        fprintf(stderr, "ktag-result.png, ktag-result-second.png not written\n");
        ++failures;
    }
    if (library) FreeLibrary(library);
    FreeLibrary(resources);
    if (!failures) printf("wait.png, guide.png, version.png, ktag-result.png, ktag-result-second.png\n");
    return failures ? 1 : 0;
}
