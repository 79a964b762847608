// A second process for the status window tests.
//   pwviewhelper view REQUEST LOCAL DRIVER PROFILE SETUP [JOB OPTION]
//     runs PrStartView (with a request block for JOB and OPTION when given) and
//     exits with its result, plus 100 when one of its windows was ever shown.
//   pwviewhelper viewcopies REQUEST LOCAL DRIVER PROFILE SETUP [JOB OPTION]
//     the same, plus 1000 when one of its windows received a WM_COPYDATA
//     (another window handed it a request block).
//   pwviewhelper send HWND malformed|valid
//     sends request blocks to HWND in WM_COPYDATA and exits with the number of
//     sends that did not come back within 5 seconds.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "exports/ExportTypes.h"
#include "tests/progress/RequestBlockBuilder.h"

namespace {

bool g_shown = false;
bool g_copied = false;

// Top-level dialog windows only: child controls are shown while a dialog is made.
bool IsTopLevelDialog(HWND hwnd) {
    char name[16] = {0};
    GetClassNameA(hwnd, name, sizeof(name));
    return std::string(name) == "#32770" && !(GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD);
}

LRESULT CALLBACK WatchShows(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION && IsTopLevelDialog(reinterpret_cast<const CWPSTRUCT*>(lParam)->hwnd)) {
        const CWPSTRUCT* cwp = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (cwp->message == WM_SHOWWINDOW && cwp->wParam) g_shown = true;
        if (cwp->message == WM_COPYDATA) g_copied = true;
        if (cwp->message == WM_WINDOWPOSCHANGING &&
            (reinterpret_cast<const WINDOWPOS*>(cwp->lParam)->flags & SWP_SHOWWINDOW))
            g_shown = true;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

int RunView(int argc, char** argv) {
    if (argc < 7) return 90;
    HMODULE library = LoadLibraryA("V_PMON02.DLL");
    if (!library) return 91;
    PFN_PrStartView startView =
        reinterpret_cast<PFN_PrStartView>(reinterpret_cast<void*>(GetProcAddress(library, "PrStartView")));
    if (!startView) return 92;
    std::vector<unsigned char> block;
    if (argc >= 9) block = JobBlock(argv[7], argv[8]);
    HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROC, WatchShows, nullptr, GetCurrentThreadId());
    int result = startView(atoi(argv[2]), argv[3], argv[4], argv[3], argv[5], argv[6], "PWRES.DLL",
                           block.empty() ? nullptr : block.data(), 9);
    if (hook) UnhookWindowsHookEx(hook);
    FreeLibrary(library);
    return result + (g_shown ? 100 : 0) + (std::string(argv[1]) == "viewcopies" && g_copied ? 1000 : 0);
}

int Send(HWND window, const std::vector<unsigned char>& bytes, size_t claimed) {
    COPYDATASTRUCT data = {0, static_cast<DWORD>(claimed), const_cast<unsigned char*>(bytes.data())};
    DWORD_PTR answer = 0;
    return SendMessageTimeoutA(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG, 5000, &answer)
               ? 0
               : 1;
}

int RunSend(int argc, char** argv) {
    if (argc < 4) return 90;
    HWND window = reinterpret_cast<HWND>(static_cast<UINT_PTR>(strtoul(argv[2], nullptr, 16)));
    int failed = 0;
    if (std::string(argv[3]) == "valid") {
        std::vector<unsigned char> block = JobBlock();
        failed += Send(window, block, block.size());
    } else {
        for (const MALFORMED_BLOCK& c : MalformedBlocks())
            failed += Send(window, c.bytes, c.cbSent ? c.cbSent : c.bytes.size());
    }
    return failed;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && (std::string(argv[1]) == "view" || std::string(argv[1]) == "viewcopies"))
        return RunView(argc, argv);
    if (argc >= 2 && std::string(argv[1]) == "send") return RunSend(argc, argv);
    return 90;
}
