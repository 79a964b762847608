// The preferences dialog of the simulated test printer, opened through
// V_PMON02.DLL's PrStartPreference on a thread of its own and driven the way a
// user drives it: clicks, keys, check boxes and buttons. The companion
// programs (V_PICON2.EXE, zbapiset.exe) record what they were given.
#pragma once
#include <windows.h>
#include <commctrl.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sim/CompanionRecord.h"
#include "tests/window/WindowFixture.h"

struct NOTIFY_ROW {
    std::string text;
    std::string stateText;
    int image;
};

class PreferenceDialogTest : public WindowTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The test printer with these lines in its scenario section (Default =,
    // LanguageValue =), its monitoring target made through a session, and
    // V_PMON02.DLL loaded.
    void SetUpPrinterWithTarget(const std::string& lines);
    // PrStartPreference on a window thread; the dialog once it shows, or null.
    HWND Open(const std::string& resourceLibrary = "PWRES.DLL");
    // A copy of PWRES.DLL beside the tests with these strings put in (the rest
    // kept); its path, or empty when it could not be made. Removed at the end.
    std::string ResourceLibraryWith(const std::map<UINT, std::string>& strings);
    // Presses a button and waits for the dialog's end; PrStartPreference's result.
    int CloseWith(HWND dialog, int button);

    static HWND List(HWND dialog);
    static std::vector<NOTIFY_ROW> Rows(HWND dialog);
    // A left click on the row's label, with the cursor there.
    static void ClickRow(HWND dialog, int row);
    static void SelectRow(HWND list, int row);
    static void PressSpace(HWND dialog);
    static bool IsChecked(HWND dialog, int id);
    // A click on a check box or button, handled before this returns.
    static void Click(HWND dialog, int id);
    // Waits until the row shows the image (0 off, 1 on).
    static bool WaitForRowImage(HWND dialog, int row, int image);

    std::string NotifyPath() const { return TargetKey() + "\\Notify"; }
    long long TargetValue(const char* name) const;
    long long NotifyValue(const char* name) const;
    // Every value under the target key and its subkeys, as text, for comparing.
    std::string TargetSnapshot() const;

    // The tray icon program's record, waited for (bounded); empty when none came.
    CompanionRecord TrayRecord(DWORD ms = 10000) const;
    // The library setup program's record; empty when none came within ms.
    CompanionRecord SetupRecord(DWORD ms) const;

    std::unique_ptr<CWindowThread> m_thread;
    PFN_PrStartPreference PrStartPreference = nullptr;
    std::string m_trayRecord;
    std::string m_setupRecord;
    std::string m_resourceCopy;
};
