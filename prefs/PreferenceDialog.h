// The preferences dialog of one printer (template 100 of the resource library):
// sounds on status changes, the notification items, the tray icon program's
// icon, and whether printers that other computers share are monitored. The
// settings live in the printer's monitoring target, with defaults from the
// setup file's profile-name section, and take effect on OK only. A modal dialog
// on CModalDialog, its template taken from the resource library it loads.
#pragma once
#include <windows.h>

#include <memory>

#include "foundation/Handle.h"
#include "foundation/dialog/ModalDialog.h"
#include "prefs/NotifyItem.h"
#include "prefs/NotifyListView.h"
#include "prefs/TrayIconSelector.h"

// Runs the dialog: 0 closed with OK (the tray icon setting is then handed to
// the tray icon program), 1 cancelled, closed, or another preferences window
// of the printer is open already (brought to the front); -1 no resource
// library or the setup file is not registered; -3 any other dialog result.
int RunPreferenceDialog(const char* localName, const char* profileName, const char* networkName,
                        const char* resourceLibrary);

// The help contexts of the window and of its controls' groups.
constexpr DWORD kPreferenceHelpContext = 0x3000;

// What the shared monitoring steps ask of the system that cannot be arranged
// on every system the dialog is tried on: the platform family (from
// GetVersionExA) and whether the user is an administrator (IsAdministrator).
struct PREFERENCE_ENVIRONMENT {
    DWORD dwPlatformId;  // VER_PLATFORM_WIN32_WINDOWS (the 9x family) or VER_PLATFORM_WIN32_NT
    int (*pfnIsAdministrator)();
};

class CPreferenceDialog : public CModalDialog {
public:
    // Loads the resource library and finds the setup file; a message box tells
    // the user when either fails, and the object is not ready.
    CPreferenceDialog(const char* resourceLibrary, const char* profileName);
    ~CPreferenceDialog() override;
    CPreferenceDialog(const CPreferenceDialog&) = delete;
    CPreferenceDialog& operator=(const CPreferenceDialog&) = delete;

    int IsReady() const { return m_bReady; }
    void SetPrinterNames(const char* localName, const char* networkName);
    // Before DoModal: another environment than this system's.
    void SetEnvironment(const PREFERENCE_ENVIRONMENT& environment) { m_environment = environment; }
    // DialogBoxParamA's result: IDOK, IDCANCEL, or -1 when it failed.
    int DoModal() override;

    int GetTrayIconEnabled() const { return m_nTrayIconEnabled; }
    const char* GetLocalName() const { return m_szLocalName; }
    const char* GetNetworkName() const { return m_szNetworkName; }
    const char* GetProfileName() const { return m_szProfileName; }

private:
    int DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
    // The tray icon selector is subclassed before the dialog's first message.
    void OnAttach(HWND hwnd) override;
    INT_PTR OnInitDialog();
    void OnCommand(int id);
    INT_PTR OnNotify(const NMHDR* header);
    void OnHelp(const HELPINFO* info);
    void OnContextMenu(HWND window);
    void OnDestroy();

    // Both names the window table and the title go by: the local name, or the
    // network name when the local name is empty.
    const char* PrinterName() const;
    bool RegisterInWindowTable();
    void SetUpHelp();
    void SetTitle();
    void LoadSettings();
    // A flag of the target key; a missing one is the setup file's default,
    // written to the key.
    DWORD ReadSetting(const char* name);
    void LoadNotifyItems();
    void SetUpTrayIcons();

    void ReadCheckboxes();
    void SetCheckboxes();
    void ShowTrayPreview();
    void RestoreDefaults();
    void OnTrayIconSwitched();
    void OnTrayIconChosen(const NMLISTVIEW* change);
    void Save();
    void ShowMessage(UINT textId);

    // Shared printer monitoring.
    void ReadSharedMonitoring();
    void CheckSharedMonitoringAtStart();
    void OnSharedMonitoringClicked();
    void ApplySharedMonitoring();
    int IsNwlinkConflict() const;
    INT_PTR OnLibrarySetupAnswer(LPARAM lParam);

    CModule m_hResource;
    int m_bReady;
    PREFERENCE_ENVIRONMENT m_environment;
    char m_szProfileName[MAX_PATH];
    char m_szNetworkName[MAX_PATH];
    char m_szLocalName[MAX_PATH];
    char m_szDriverName[MAX_PATH];
    char m_szTargetKey[MAX_PATH];
    char m_szSetupFile[MAX_PATH];
    char m_szHelpFile[MAX_PATH];
    char m_szLanguageSection[MAX_PATH];
    // Tray previews for icons 0 to 2, then the one without the icon.
    CGdiObject m_hPreviews[4];
    // The pictograms beside the sound and tray icon boxes; statics do not own them.
    CIconHandle m_hSoundIcon;
    CIconHandle m_hTrayAreaIcon;
    int m_nTrayIconSelected;
    int m_nTrayIconEnabled;
    int m_nSoundNotifyEnable;
    int m_bNoSound;
    int m_nSharedAtStart;
    int m_nSharedShown;
    int m_bNotAdministrator;
    int m_bClosingAsDuplicate;
    CKernelHandle m_hWindowTable;
    std::unique_ptr<CNotifyItem[]> m_pItems;
    int m_nItems;
    CNotifyListView m_notifyList;
    CTrayIconSelector m_traySelector;
};
