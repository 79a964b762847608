/*
 * Runs the preferences dialog of one printer, from loading its resource library to handing the
 * tray icon setting on. RunPreferenceDialog builds the dialog object, gives it the printer's names
 * and shows it. While the dialog starts up, settings come from the registry target, with the setup
 * file filling in what is missing, and go into members, the two lists and the check boxes. The
 * handlers change only this working state, and Save writes it back on OK. The order at start
 * matters: the language section decides on sound, and the target key must be known before any
 * setting or item is read.
 */
#include "prefs/PreferenceDialog.h"

#include <string>

#include <cstdio>
#include <new>

#include "foundation/DisplayDpi.h"
#include "foundation/RegistryKey.h"
#include "foundation/RegistryPaths.h"
#include "foundation/SetupFile.h"
#include "foundation/dialog/WindowText.h"
#include "foundation/Trace.h"
#include "prefs/MonitoringTarget.h"
#include "prefs/Notification.h"
#include "prefs/NotifyDefaults.h"
#include "prefs/ServiceInstall.h"
#include "prefs/SharedMonitoring.h"
#include "prefs/TargetValues.h"
#include "prefs/TrayProgram.h"
#include "prefs/WindowTable.h"
#include "resources/PreferenceIds.h"
#include "resources/ResourceIds.h"

namespace {

// A picture beside a control carries that control's text as its name (for a
// screen reader), without the mnemonic's '&' and a closing ':'.
void NamePictureBy(HWND dialog, int picture, int label) {
    // The text is copied into a std::string in the same expression, because the WindowText
    // temporary is gone once the statement ends.
    std::string name = WindowText(GetDlgItem(dialog, label)).operator const char*();
    std::string plain;
    for (size_t i = 0; i < name.size(); ++i) {
        // A '&' is dropped and the character after it kept unseen, so "&Play && stop:" gives "Play
        // & stop:" here and loses its colon below. A lone '&' at the very end stays.
        if (name[i] == '&' && i + 1 < name.size()) ++i;
        plain += name[i];
    }
    if (!plain.empty() && plain.back() == ':') plain.pop_back();
    SetWindowName(GetDlgItem(dialog, picture), plain.c_str());
}

// A preview bitmap at its 96-DPI size scaled for the display: drawn from the
// art of the next resolution up (or from the 96-DPI bitmap when the library
// has none), stretched where the display's resolution lies between.
HBITMAP LoadPreview(HINSTANCE resources, UINT bitmapId) {
    // The 96-DPI bitmap is loaded first in any case: it is the result at 96 DPI, and the source of
    // the size to scale from at other resolutions.
    const int dpi = GetDisplayDpi();
    HBITMAP base = LoadBitmapA(resources, MAKEINTRESOURCEA(bitmapId));
    if (!base || dpi == kBaseDpi) return base;
    BITMAP info = {};
    const bool sized = GetObjectA(base, sizeof info, &info) != 0;
    // Only the measurements are needed from here on, so the base bitmap is freed before the
    // failure check and leaks on neither path.
    DeleteObject(base);
    if (!sized) return nullptr;
    UINT id = ArtIdFor(bitmapId, ArtDpiFor(dpi));
    if (!FindResourceA(resources, MAKEINTRESOURCEA(id), RT_BITMAP)) id = bitmapId;
    // The target size comes from the 96-DPI bitmap whichever art was chosen, so the preview takes
    // the same space either way. The caller owns the returned bitmap.
    return static_cast<HBITMAP>(LoadImageA(resources, MAKEINTRESOURCEA(id), IMAGE_BITMAP,
                                           ScaleForDpi(info.bmWidth, dpi), ScaleForDpi(info.bmHeight, dpi), 0));
}

// Shown when the resource library cannot be loaded: there are no texts then.
const char kNoResourcesText[] = "Cannot link Resource Dll";
const char kNoResourcesCaption[] = "VESKA Printwatch";

const char kTrayIconEnable[] = "TrayIconEnable";
const char kTrayIconSelected[] = "TrayIconSelected";
const char kHelpFileKey[] = "HelpFile";
const char kHelpFileDefault[] = "V_PHELP2.HLP";
const char kSoundKey[] = "SOUND";

// Marks a running preferences dialog of this library, so that a handle in the
// shared window table is only taken for one when it is one.
const char kPreferenceWindowProperty[] = "PrintwatchPreferenceWindow";
const UINT_PTR PREFERENCE_WINDOW_MARK = 0x50575046;  // "PWPF"

// Both tests are needed: a handle from the table may be dead, or may by now belong to a window
// without the mark.
bool IsLivePreferenceWindow(HWND window) {
    return IsWindow(window) &&
           reinterpret_cast<UINT_PTR>(GetPropA(window, kPreferenceWindowProperty)) == PREFERENCE_WINDOW_MARK;
}

const int kTrayIconCount = 3;
// Must stay equal to kTrayIconCount and to the position of IDB_TRAY_PREVIEW_OFF in kPreviewIds,
// since m_hPreviews is filled in that order.
const int kPreviewOff = 3;  // index of the preview without the tray icon
const UINT kPreviewIds[] = {IDB_TRAY_PREVIEW_0, IDB_TRAY_PREVIEW_1, IDB_TRAY_PREVIEW_2, IDB_TRAY_PREVIEW_OFF};
const int kSmallIcon = 16;  // at 96 DPI
// String 1000 names the number of items; a resource library is not trusted to
// keep it to what a list can show.
const int kMaxNotifyItems = 256;

// Control ID, help context pairs, ending in 0, 0.
const DWORD kHelpTable[] = {
    IDD_PREFERENCES,
    0x3000,  //
    IDC_NOTIFY_LABEL,
    0x3005,
    IDC_NOTIFY_LIST,
    0x3005,
    IDC_SOUND_ICON,
    0x3005,
    IDC_SOUND_CHECK,
    0x3005,
    IDC_DEFAULTS_BTN,
    0x3005,  //
    IDC_SELECTOR_LABEL,
    0x3010,
    IDC_TRAY_AREA_ICON,
    0x3010,
    IDC_TRAY_CHECK,
    0x3010,
    IDC_TRAY_SELECTOR,
    0x3010,
    IDC_TRAY_PREVIEW,
    0x3010,
    IDC_PREVIEW_LABEL,
    0x3010,
    IDC_PREVIEW_NOTE,
    0x3010,  //
    IDC_SHARED_CHECK,
    0x3015,  //
    0,
    0,
};

// A switch of the registry or the setup file: 1 is on, anything else off.
int Switch(DWORD value) { return value == 1 ? 1 : 0; }

// Pads the number to three digits, so item 7 is looked up as ITEM007 and item 12 as ITEM012.
void ItemDefaultKey(int item, char* key, size_t size) { snprintf(key, size, "ITEM%03d", item); }

// A stored switch. A value held as anything but a REG_DWORD is there all the
// same and reads as 0, as the status query reads it: only a missing value may
// take the setup file's default. False when the value is missing.
bool ReadStoredValue(const CRegistryKey& key, const char* name, DWORD* value) {
    if (key.TryReadDword(name, value)) return true;
    *value = 0;
    // Asks for neither type nor data, so the query succeeds for a value of any type and fails when
    // there is none. The caller then gets 0 with true, and the stored value is not overwritten by
    // a default.
    return key.IsOpen() && RegQueryValueExA(key.GetHandle(), name, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

}  // namespace

// The dialog object outlives its window, so the getters still give the names and the tray icon
// state after DoModal has returned.
int RunPreferenceDialog(const char* localName, const char* profileName, const char* networkName,
                        const char* resourceLibrary) {
    CTraceScope scope("RunPreferenceDialog");
    std::unique_ptr<CPreferenceDialog> dialog(new (std::nothrow) CPreferenceDialog(resourceLibrary, profileName));
    // Covers failed allocation as well as an object that is not ready. The constructor has already
    // told the user about the latter.
    if (!dialog || !dialog->IsReady()) return -1;
    dialog->SetPrinterNames(localName, networkName);
    const INT_PTR result = dialog->DoModal();
    if (result == IDOK) {
        ApplyTrayIconSetting(dialog->GetTrayIconEnabled(), dialog->GetLocalName(), dialog->GetNetworkName(),
                             dialog->GetProfileName());
        return 0;
    }
    // A DoModal result of -1 comes out as -3, which keeps -1 for a dialog that was never tried. A
    // duplicate dialog closes itself and so ends as a cancel.
    return result == IDCANCEL ? 1 : -3;
}

CPreferenceDialog::CPreferenceDialog(const char* resourceLibrary, const char* profileName)
    : CModalDialog(IDD_PREFERENCES, nullptr), m_bReady(0), m_environment{VER_PLATFORM_WIN32_NT, &IsAdministrator},
      m_szProfileName(), m_szNetworkName(), m_szLocalName(), m_szDriverName(), m_szTargetKey(), m_szSetupFile(),
      m_szHelpFile(), m_szLanguageSection(), m_nTrayIconSelected(0), m_nTrayIconEnabled(0), m_nSoundNotifyEnable(0),
      m_bNoSound(0), m_nSharedAtStart(0), m_nSharedShown(0), m_bNotAdministrator(0), m_bClosingAsDuplicate(0),
      m_nItems(0) {
    // The environment starts out as the NT family and is replaced only when the version query
    // succeeds.
    OSVERSIONINFOA version = {};
    version.dwOSVersionInfoSize = sizeof version;
    if (GetVersionExA(&version)) m_environment.dwPlatformId = version.dwPlatformId;
    lstrcpynA(m_szProfileName, profileName ? profileName : "", sizeof m_szProfileName);

    // An absent, empty or overlong library name is not tried at all and ends in the same message
    // as a failed load.
    if (resourceLibrary && resourceLibrary[0] && FitsBuffer(resourceLibrary, MAX_PATH))
        m_hResource.Reset(LoadLibraryA(resourceLibrary));
    if (!m_hResource) {
        MessageBoxA(nullptr, kNoResourcesText, kNoResourcesCaption, MB_OK);
        return;
    }
    // From here on the library is loaded, so the template and the texts of the next message can
    // come from it.
    SetTemplateModule(m_hResource.Get());
    CRegistryKey profiles(HKEY_LOCAL_MACHINE, kProfileKey);
    // The profile name is used as a value name under the profile key, and its string is the path
    // of the setup file. An empty path counts as not registered.
    if (!profiles.IsOpen() || !profiles.ReadStringTo(m_szProfileName, m_szSetupFile, sizeof m_szSetupFile) ||
        !m_szSetupFile[0]) {
        m_szSetupFile[0] = '\0';
        char text[MAX_PATH * 2] = "", caption[MAX_PATH] = "";
        LoadStringA(m_hResource.Get(), IDS_PREF_NO_SETUP_FILE, text, sizeof text);
        LoadStringA(m_hResource.Get(), IDS_CAPTION, caption, sizeof caption);
        MessageBoxA(nullptr, text, caption, MB_OK);
        return;
    }
    // Reached only with both the library and the setup file path in place; each early return above
    // leaves the flag at 0.
    m_bReady = 1;
}

// The bitmaps, icons and image lists go with their owners; the resource
// library last, after everything taken from it.
CPreferenceDialog::~CPreferenceDialog() {}

// Call this before DoModal: window registration, target, title and help path all use these names
// while the dialog starts. Null becomes an empty string, and longer names are cut to the buffer.
void CPreferenceDialog::SetPrinterNames(const char* localName, const char* networkName) {
    lstrcpynA(m_szLocalName, localName ? localName : "", sizeof m_szLocalName);
    lstrcpynA(m_szNetworkName, networkName ? networkName : "", sizeof m_szNetworkName);
    if (!GetDriverName(m_szProfileName, m_szDriverName)) m_szDriverName[0] = '\0';
}

int CPreferenceDialog::DoModal() {
    // Without the resource library there is no template to show.
    if (!m_hResource) return -1;
    return CModalDialog::DoModal();
}

const char* CPreferenceDialog::PrinterName() const { return PrinterNameOf(m_szLocalName, m_szNetworkName); }

void CPreferenceDialog::OnAttach(HWND hwnd) { m_traySelector.Subclass(GetDlgItem(hwnd, IDC_TRAY_SELECTOR)); }

int CPreferenceDialog::DialogProc(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: return static_cast<int>(OnInitDialog());
    // Only the control ID is passed on. The notification code is dropped, so OnCommand acts on
    // whatever notification a listed control sends.
    case WM_COMMAND: OnCommand(LOWORD(wParam)); return TRUE;
    case WM_NOTIFY: return static_cast<int>(OnNotify(reinterpret_cast<const NMHDR*>(lParam)));
    case WM_HELP: OnHelp(reinterpret_cast<const HELPINFO*>(lParam)); return TRUE;
    case WM_CONTEXTMENU: OnContextMenu(reinterpret_cast<HWND>(wParam)); return TRUE;
    // Nothing is drawn here. The pair validates the update region, without which Windows would
    // keep sending WM_PAINT.
    case WM_PAINT: {
        PAINTSTRUCT paint;
        BeginPaint(m_hWnd, &paint);
        EndPaint(m_hWnd, &paint);
        return TRUE;
    }
    case WM_DESTROY: OnDestroy(); return 0;
    case WM_LIBRARY_SETUP_ANSWER: return static_cast<int>(OnLibrarySetupAnswer(lParam));
    default: return 0;
    }
}

INT_PTR CPreferenceDialog::OnInitDialog() {
    CTraceScope scope("CPreferenceDialog::OnInitDialog");
    int capacity = sizeof m_szLanguageSection;
    // Comes first because the sound switch and the help file name are both looked up in this
    // section. On failure it is empty, which the later steps test for.
    if (GetLanguageSection(m_szLanguageSection, &capacity, m_szSetupFile) < 0) m_szLanguageSection[0] = '\0';
    // A duplicate leaves before any setting is read or defaulted into the registry; its WM_CLOSE
    // is already posted.
    if (!RegisterInWindowTable()) return 1;

    SetUpHelp();
    SetTitle();
    // Without a language section the file is not asked and sound counts as unsupported. This has
    // to be settled before LoadSettings, which skips the sound setting when it is.
    m_bNoSound =
        !m_szLanguageSection[0] || GetPrivateProfileIntA(m_szLanguageSection, kSoundKey, 0, m_szSetupFile) == 0;
    LoadSettings();

    // The list needs its columns and state images before rows go in, and its rows before the
    // columns share the width.
    m_notifyList.Setup(GetDlgItem(m_hWnd, IDC_NOTIFY_LIST), m_hResource.Get());
    LoadNotifyItems();
    m_notifyList.SizeColumns();
    SetCheckboxes();

    SetUpTrayIcons();
    NamePictureBy(m_hWnd, IDC_SOUND_ICON, IDC_SOUND_CHECK);
    NamePictureBy(m_hWnd, IDC_TRAY_AREA_ICON, IDC_TRAY_CHECK);
    NamePictureBy(m_hWnd, IDC_TRAY_PREVIEW, IDC_PREVIEW_LABEL);
    if (m_bNoSound) {
        ShowWindow(GetDlgItem(m_hWnd, IDC_SOUND_CHECK), SW_HIDE);
        ShowWindow(GetDlgItem(m_hWnd, IDC_SOUND_ICON), SW_HIDE);
    } else {
        m_hSoundIcon.Reset(
            static_cast<HICON>(LoadImageA(m_hResource.Get(), MAKEINTRESOURCEA(IDI_PREF_SOUND), IMAGE_ICON,
                                          ScaleToDisplay(kSmallIcon), ScaleToDisplay(kSmallIcon), LR_DEFAULTCOLOR)));
        SendDlgItemMessageA(m_hWnd, IDC_SOUND_ICON, STM_SETICON, reinterpret_cast<WPARAM>(m_hSoundIcon.Get()), 0);
    }

    CheckSharedMonitoringAtStart();
    // Sets the boxes a second time so that they match the members as the shared monitoring check
    // left them.
    SetCheckboxes();
    return 0;
}

bool CPreferenceDialog::RegisterInWindowTable() {
    // The mark goes on before the handle enters the table. Another dialog that finds the handle
    // there would otherwise take it for a stale one and claim the slot.
    SetPropA(m_hWnd, kPreferenceWindowProperty, reinterpret_cast<HANDLE>(PREFERENCE_WINDOW_MARK));
    HWND existing = nullptr;
    const int registered =
        RegisterWindow(m_szLocalName, m_szNetworkName, WINDOW_TYPE_PREFERENCES, m_hWnd, &existing, m_hWindowTable);
    if (registered == WINDOW_TABLE_REGISTERED) return true;
    if (registered == WINDOW_TABLE_EXISTS && existing && !IsLivePreferenceWindow(existing)) {
        // The table names a window that is no preferences dialog of ours (a
        // handle left behind and reused, or written by someone else): it counts
        // as absent, and this dialog takes the slot. Should another dialog have
        // taken it meanwhile, this one runs unregistered.
        if (!TakeOverWindow(m_hWindowTable, m_szLocalName, m_szNetworkName, WINDOW_TYPE_PREFERENCES, existing, m_hWnd))
            m_hWindowTable.Reset();
        return true;
    }
    // The printer's other preferences window keeps the slot; this one goes.
    if (registered == WINDOW_TABLE_EXISTS && existing) SetForegroundWindow(existing);
    // The flag tells OnDestroy to leave the table alone, since the slot under this printer's names
    // is not this window's. Results other than the two handled above also end here, with no window
    // to bring forward.
    m_hWindowTable.Reset();
    m_bClosingAsDuplicate = 1;
    // Posted rather than ended on the spot, so that the close is handled after WM_INITDIALOG has
    // returned.
    PostMessageA(m_hWnd, WM_CLOSE, 0, 0);
    return false;
}

void CPreferenceDialog::SetUpHelp() {
    char helpName[MAX_PATH] = "";
    GetPrivateProfileStringA(m_szLanguageSection, kHelpFileKey, kHelpFileDefault, helpName, sizeof helpName,
                             m_szSetupFile);
    // With no language section the default name is used, whatever the lookup above returned.
    if (!m_szLanguageSection[0]) lstrcpynA(helpName, kHelpFileDefault, sizeof helpName);
    char directory[MAX_PATH] = "";
    if (!GetInstallDirectory(directory, m_szDriverName, m_szProfileName)) directory[0] = '\0';
    // The two parts are joined without a separator. snprintf returns the length it needed, so a
    // path of 260 or more characters is noticed and replaced by the bare file name instead of
    // being used cut short.
    const int n = snprintf(m_szHelpFile, sizeof m_szHelpFile, "%s%s", directory, helpName);
    if (n < 0 || n >= static_cast<int>(sizeof m_szHelpFile)) lstrcpynA(m_szHelpFile, helpName, sizeof m_szHelpFile);
    // Adds the question mark button to the title bar while keeping the other extended styles. A
    // click on a control in that mode arrives as WM_HELP.
    SetWindowLongA(m_hWnd, GWL_EXSTYLE, GetWindowLongA(m_hWnd, GWL_EXSTYLE) | WS_EX_CONTEXTHELP);
    SetWindowContextHelpId(m_hWnd, kPreferenceHelpContext);
}

void CPreferenceDialog::SetTitle() {
    char prefix[MAX_PATH] = "";
    LoadStringA(m_hResource.Get(), IDS_PREF_TITLE, prefix, sizeof prefix);
    char title[MAX_PATH * 2];
    snprintf(title, sizeof title, "%s : %s", prefix, PrinterName());
    SetWindowTextA(m_hWnd, title);
}

DWORD CPreferenceDialog::ReadSetting(const char* name) {
    // Read up front because it serves twice: as the result when there is no target, and as the
    // value written for a missing entry.
    const DWORD fallback = GetPrivateProfileIntA(m_szProfileName, name, 0, m_szSetupFile);
    if (!m_szTargetKey[0]) return fallback;
    CRegistryKey target(HKEY_CURRENT_USER, m_szTargetKey, FALSE, KEY_ALL_ACCESS);
    DWORD value = 0;
    if (ReadStoredValue(target, name, &value)) return value;
    // Storing the default fixes it for this printer, so a later change in the setup file no longer
    // affects this setting.
    if (target.IsOpen()) target.WriteDword(name, fallback);
    return fallback;
}

void CPreferenceDialog::LoadSettings() {
    int network = 0;
    m_szTargetKey[0] = '\0';
    // A target that was made but not filled is used all the same.
    EnsureTarget(m_szLocalName, m_szNetworkName, m_szProfileName, &network, m_szTargetKey);
    // Needs the target key filled in just above. Without sound support the setting is not read, so
    // no default for it is written either.
    m_nSoundNotifyEnable = m_bNoSound ? 0 : Switch(ReadSetting(kTargetSoundNotifyEnable));
    m_nTrayIconEnabled = Switch(ReadSetting(kTrayIconEnable));
    const DWORD selected = ReadSetting(kTrayIconSelected);
    // Compared unsigned, so 3 and 0xFFFFFFFF both fall back to icon 0. The result indexes
    // m_hPreviews and has to stay within 0 to 2.
    m_nTrayIconSelected = selected < static_cast<DWORD>(kTrayIconCount) ? static_cast<int>(selected) : 0;
    ReadSharedMonitoring();
}

void CPreferenceDialog::LoadNotifyItems() {
    // Without a target nothing is read from or written to the registry.
    std::unique_ptr<CRegistryKey> notify;
    if (m_szTargetKey[0]) {
        // Runs before the item values are read below, which then find whatever it has put in
        // place.
        CopyNotifyDefaults(m_szTargetKey, m_szProfileName, m_szSetupFile);
        const std::string notifyPath = std::string(m_szTargetKey) + "\\" + kTargetNotifySubkey;
        notify.reset(new (std::nothrow) CRegistryKey(HKEY_CURRENT_USER, notifyPath.c_str(), TRUE, KEY_ALL_ACCESS));
    }
    const bool open = notify && notify->IsOpen();

    char caption[MAX_PATH];
    int index = 0, number = 0, count = 0;
    while (count < kMaxNotifyItems && GetNotifyItem(m_hResource.Get(), &index, caption, &number) == 0) ++count;
    // Items are counted in a first pass to size the array and read again to fill it. If the
    // allocation fails, m_nItems is 0 and the list stays empty.
    m_pItems.reset(count > 0 ? new (std::nothrow) CNotifyItem[count] : nullptr);
    m_nItems = m_pItems ? count : 0;

    // GetNotifyItem moves this position forward, so the second pass has to start from 0 again.
    index = 0;
    for (int k = 0; k < m_nItems && GetNotifyItem(m_hResource.Get(), &index, caption, &number) == 0; ++k) {
        CNotifyItem& item = m_pItems[k];
        item.Set(number, 0, caption);
        DWORD state = 0;
        // The stored value wins. Only a missing one, or a key that is not open, leads to the setup
        // file's ITEM entry, which is then stored if the key is open.
        if (!open || !ReadStoredValue(*notify, item.m_szValueName, &state)) {
            char key[16];
            ItemDefaultKey(number, key, sizeof key);
            state = GetPrivateProfileIntA(m_szProfileName, key, 0, m_szSetupFile);
            if (open) notify->WriteDword(item.m_szValueName, state);
        }
        // The number is kept as read, while the row shows 1 as on and the rest as off. A stored 2
        // therefore shows as off and is written as 0 on OK.
        item.m_nState = static_cast<int>(state);
        m_notifyList.Insert(caption, item.m_nState, number);
    }
}

void CPreferenceDialog::SetUpTrayIcons() {
    m_traySelector.Setup(m_hResource.Get());
    m_traySelector.Switch(m_nTrayIconEnabled != 0, m_nTrayIconSelected);
    // All four previews are loaded once and kept, so that a change of icon only has to hand
    // another bitmap to the control.
    for (int i = 0; i < 4; ++i) m_hPreviews[i].Reset(LoadPreview(m_hResource.Get(), kPreviewIds[i]));
    ShowTrayPreview();
    m_hTrayAreaIcon.Reset(
        static_cast<HICON>(LoadImageA(m_hResource.Get(), MAKEINTRESOURCEA(IDI_PREF_TRAY_AREA), IMAGE_ICON,
                                      ScaleToDisplay(kSmallIcon), ScaleToDisplay(kSmallIcon), LR_DEFAULTCOLOR)));
    SendDlgItemMessageA(m_hWnd, IDC_TRAY_AREA_ICON, STM_SETICON, reinterpret_cast<WPARAM>(m_hTrayAreaIcon.Get()), 0);
}

// Takes the state of all three boxes into the members. Handlers call it first, because
// SetCheckboxes later draws the boxes from those members and would undo clicks not yet read.
void CPreferenceDialog::ReadCheckboxes() {
    // Hidden without sound support, the sound box never switches sounds on.
    m_nSoundNotifyEnable = !m_bNoSound && IsDlgButtonChecked(m_hWnd, IDC_SOUND_CHECK) == BST_CHECKED ? 1 : 0;
    m_nTrayIconEnabled = IsDlgButtonChecked(m_hWnd, IDC_TRAY_CHECK) == BST_CHECKED ? 1 : 0;
    m_nSharedShown = IsDlgButtonChecked(m_hWnd, IDC_SHARED_CHECK) == BST_CHECKED ? 1 : 0;
}

void CPreferenceDialog::SetCheckboxes() {
    CheckDlgButton(m_hWnd, IDC_SOUND_CHECK, m_nSoundNotifyEnable ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(m_hWnd, IDC_TRAY_CHECK, m_nTrayIconEnabled ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(m_hWnd, IDC_SHARED_CHECK, m_nSharedShown ? BST_CHECKED : BST_UNCHECKED);
}

void CPreferenceDialog::ShowTrayPreview() {
    // With the icon on and icon 2 selected this shows preview 2; with it off, preview 3, whatever
    // is selected.
    const int preview = m_nTrayIconEnabled ? m_nTrayIconSelected : kPreviewOff;
    // The message's return value, the bitmap shown before, is not deleted: m_hPreviews owns it and
    // may show it again.
    SendDlgItemMessageA(m_hWnd, IDC_TRAY_PREVIEW, STM_SETIMAGE, IMAGE_BITMAP,
                        reinterpret_cast<LPARAM>(m_hPreviews[preview].Get()));
}

void CPreferenceDialog::OnCommand(int id) {
    switch (id) {
    case IDOK: Save(); break;
    // Leaves without Save, so changes in the boxes and lists are dropped. Defaults that were
    // stored while loading remain in the registry.
    case IDCANCEL: EndDialog(m_hWnd, IDCANCEL); break;
    case IDHELP: WinHelpA(m_hWnd, m_szHelpFile, HELP_CONTEXT, kPreferenceHelpContext); break;
    case IDC_SOUND_CHECK: ReadCheckboxes(); break;
    case IDC_DEFAULTS_BTN: RestoreDefaults(); break;
    case IDC_TRAY_CHECK: OnTrayIconSwitched(); break;
    case IDC_SHARED_CHECK: OnSharedMonitoringClicked(); break;
    default: break;
    }
}

INT_PTR CPreferenceDialog::OnNotify(const NMHDR* header) {
    if (!header) return 0;
    if (header->idFrom == IDC_NOTIFY_LIST) {
        if (header->code == NM_CLICK) {
            // The click is resolved from the cursor position, so a click beside a row's icon and
            // label changes nothing.
            m_notifyList.ToggleAtCursor();
        } else if (header->code == LVN_KEYDOWN && reinterpret_cast<const NMLVKEYDOWN*>(header)->wVKey == VK_SPACE) {
            m_notifyList.ToggleSelected();
        }
        return 0;
    }
    if (header->idFrom == IDC_TRAY_SELECTOR) {
        // The three notifications keep the dialog in step with the selector: a change of item
        // picks the icon, and the focus pair sets and clears its focus flag.
        if (header->code == LVN_ITEMCHANGED)
            OnTrayIconChosen(reinterpret_cast<const NMLISTVIEW*>(header));
        else if (header->code == NM_SETFOCUS)
            m_traySelector.SetFocusFlag(true);
        else if (header->code == NM_KILLFOCUS)
            m_traySelector.SetFocusFlag(false);
    }
    return 0;
}

void CPreferenceDialog::OnHelp(const HELPINFO* info) {
    if (!info) return;
    // WinHelp looks the control's ID up in the table and shows the context paired with it, so a
    // new control needs its own pair there, before the closing zeros.
    WinHelpA(static_cast<HWND>(info->hItemHandle), m_szHelpFile, HELP_WM_HELP, reinterpret_cast<ULONG_PTR>(kHelpTable));
}

void CPreferenceDialog::OnContextMenu(HWND window) {
    WinHelpA(window, m_szHelpFile, HELP_CONTEXTMENU, reinterpret_cast<ULONG_PTR>(kHelpTable));
}

void CPreferenceDialog::RestoreDefaults() {
    // Picks up the tray and shared monitoring boxes first, since SetCheckboxes at the end redraws
    // them too. Those two keep the user's choice; only sound and the notification rows go back to
    // the defaults.
    ReadCheckboxes();
    m_nSoundNotifyEnable =
        m_bNoSound ? 0 : Switch(GetPrivateProfileIntA(m_szProfileName, kTargetSoundNotifyEnable, 0, m_szSetupFile));
    for (int row = 0, rows = m_notifyList.Count(); row < rows; ++row) {
        char key[16];
        ItemDefaultKey(m_notifyList.GetItemNumber(row), key, sizeof key);
        // Only the row changes. The registry gets the new state through Save, so a cancel still
        // discards it.
        m_notifyList.SetState(row, Switch(GetPrivateProfileIntA(m_szProfileName, key, 0, m_szSetupFile)));
    }
    SetCheckboxes();
}

void CPreferenceDialog::OnTrayIconSwitched() {
    ReadCheckboxes();
    ShowTrayPreview();
    // The selected icon is passed even when the box is off. m_nTrayIconSelected is not cleared, so
    // switching the icon on again brings back the same choice.
    m_traySelector.Switch(m_nTrayIconEnabled != 0, m_nTrayIconSelected);
    SetCheckboxes();
    UpdateWindow(m_hWnd);
}

void CPreferenceDialog::OnTrayIconChosen(const NMLISTVIEW* change) {
    // A change of selection reports the item that loses it as well as the one that gains it. Only
    // the latter has LVIS_SELECTED in its new state.
    if (!(change->uChanged & LVIF_STATE) || !(change->uNewState & LVIS_SELECTED)) return;
    // The choice is the item's image number, not its row, and it is range checked because it
    // becomes an index into m_hPreviews.
    const int image = m_traySelector.GetItemImage(change->iItem);
    if (image < 0 || image >= kTrayIconCount) return;
    m_nTrayIconSelected = image;
    ShowTrayPreview();
}

void CPreferenceDialog::Save() {
    CTraceScope scope("CPreferenceDialog::Save");
    ReadCheckboxes();
    // Without a target nothing is stored here, but shared monitoring is still applied and the
    // dialog still closes with OK.
    if (m_szTargetKey[0]) {
        CRegistryKey target(HKEY_CURRENT_USER, m_szTargetKey, FALSE, KEY_ALL_ACCESS);
        if (target.IsOpen()) {
            // Without sound support ReadCheckboxes has set this to 0, so OK stores sounds as off.
            target.WriteDword(kTargetSoundNotifyEnable, static_cast<DWORD>(m_nSoundNotifyEnable));
            target.WriteDword(kTrayIconEnable, static_cast<DWORD>(m_nTrayIconEnabled));
            target.WriteDword(kTrayIconSelected, static_cast<DWORD>(m_nTrayIconSelected));
        }
        const std::string notifyPath = std::string(m_szTargetKey) + "\\" + kTargetNotifySubkey;
        CRegistryKey notify(HKEY_CURRENT_USER, notifyPath.c_str(), TRUE, KEY_ALL_ACCESS);
        for (int row = 0, rows = m_notifyList.Count(); row < rows; ++row) {
            const int number = m_notifyList.GetItemNumber(row);
            for (int k = 0; k < m_nItems; ++k) {
                // Rows and items are matched by item number rather than position, so the result
                // does not depend on the order of the rows.
                if (m_pItems[k].m_nItem != number) continue;
                m_pItems[k].m_nState = m_notifyList.GetState(row);
                if (notify.IsOpen())
                    notify.WriteDword(m_pItems[k].m_szValueName, static_cast<DWORD>(m_pItems[k].m_nState));
                break;
            }
        }
    }
    // Done before EndDialog, while the dialog is still open. The tray icon program is told only
    // after that, by RunPreferenceDialog once it sees IDOK.
    ApplySharedMonitoring();
    EndDialog(m_hWnd, IDOK);
}

void CPreferenceDialog::ShowMessage(UINT textId) {
    // Both buffers start out empty, so a text the library lacks gives an empty message instead of
    // stray characters.
    char text[MAX_PATH * 2] = "", caption[MAX_PATH] = "";
    LoadStringA(m_hResource.Get(), textId, text, sizeof text);
    LoadStringA(m_hResource.Get(), IDS_CAPTION, caption, sizeof caption);
    MessageBoxA(m_hWnd, text, caption, MB_OK);
}

void CPreferenceDialog::OnDestroy() {
    // From here on IsLivePreferenceWindow no longer accepts this handle, even if it is still found
    // in the table.
    RemovePropA(m_hWnd, kPreferenceWindowProperty);
    m_pItems.reset();
    m_nItems = 0;
    m_traySelector.DestroyImageList();
    // A duplicate goes by the same printer names as the window that holds the slot, so
    // unregistering here would remove that window's entry. The last argument is 1 when the printer
    // is known by its network name only.
    if (!m_bClosingAsDuplicate)
        UnregisterWindow(m_hWindowTable, m_szLocalName, m_szNetworkName, WINDOW_TYPE_PREFERENCES,
                         m_szLocalName[0] ? 0 : 1);
    // Released last, because UnregisterWindow still works on the table through this handle.
    m_hWindowTable.Reset();
}
