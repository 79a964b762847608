#include "tests/cartridge/InkInfoTestSupport.h"

#include "resources/InkInfoIds.h"
#include "tests/window/WindowTestSupport.h"

namespace {

BOOL CALLBACK CollectInkInfoDialog(HWND hwnd, LPARAM param) {
    char name[16] = {0};
    GetClassNameA(hwnd, name, sizeof(name));
    if (std::string(name) == "#32770" && GetDlgItem(hwnd, IDC_INKINFO_FIRST_DATE))
        reinterpret_cast<std::vector<HWND>*>(param)->push_back(hwnd);
    return TRUE;
}

}  // namespace

std::vector<HWND> InkInfoDialogsOf(DWORD threadId) {
    std::vector<HWND> dialogs;
    EnumThreadWindows(threadId, CollectInkInfoDialog, reinterpret_cast<LPARAM>(&dialogs));
    return dialogs;
}

HWND InkInfoDialogOf(DWORD threadId) {
    const std::vector<HWND> dialogs = InkInfoDialogsOf(threadId);
    return dialogs.size() == 1 ? dialogs[0] : nullptr;
}

std::vector<std::string> InkInfoCells(HWND dialog) {
    std::vector<std::string> cells;
    for (int id = IDC_INKINFO_FIRST_DATE; id <= IDC_INKINFO_SECOND_VENDOR; ++id)
        cells.push_back(ControlText(dialog, id));
    return cells;
}

bool WriteKtagEntries(const std::string& setupFile, const std::vector<std::pair<std::string, std::string>>& entries) {
    // A fresh section for each case.
    WritePrivateProfileStringA("KTAG", nullptr, nullptr, setupFile.c_str());
    for (const auto& entry : entries)
        if (!WritePrivateProfileStringA("KTAG", entry.first.c_str(), entry.second.c_str(), setupFile.c_str()))
            return false;
    return true;
}
