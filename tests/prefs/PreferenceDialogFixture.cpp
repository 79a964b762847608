/*
 * Runs the preferences dialog on a thread of its own, drives it with window messages and reads the
 * outcome back from its list view, the registry and the record files. SetUp names those files in
 * environment variables, which the companion programs inherit, so it has to come before a dialog
 * is opened. SetUpPrinterWithTarget resolves the export that Open then calls. Open leaves its
 * thread in m_thread, where CloseWith waits for it, and TearDown cancels a dialog still running
 * there.
 */
#include "tests/prefs/PreferenceDialogFixture.h"

#include <cstdio>

#include "prefs/TrayProgram.h"
#include "sim/SimDefs.h"
#include "tests/support/Registry.h"

namespace {

// GetTempPathA ends its path with a backslash, so the name is appended directly.
std::string TempPath(const char* name) {
    char temp[MAX_PATH] = "";
    GetTempPathA(sizeof temp, temp);
    return std::string(temp) + name;
}

// Runs before and after a test, so an entry left by an aborted run cannot affect the next one. A
// missing key or value is fine.
void RemoveRunEntry() {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kRunKey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return;
    RegDeleteValueA(key, kPrinter);
    RegCloseKey(key);
}

// Appends a key, its values and then its subkeys, depth first. Type and raw bytes both go in, so a
// value that keeps its data but changes type still shows in a comparison. A key that cannot be
// opened adds nothing.
void SnapshotKey(HKEY root, const std::string& path, std::string* out) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return;
    *out += "[" + path + "]\n";
    char name[MAX_PATH];
    BYTE data[1024];
    for (DWORD i = 0;; ++i) {
        // RegEnumValueA replaces the sizes with the lengths it found, so they are set to the full
        // buffers again for the next value.
        DWORD nameSize = sizeof name, dataSize = sizeof data, type = 0;
        if (RegEnumValueA(key, i, name, &nameSize, nullptr, &type, data, &dataSize) != ERROR_SUCCESS) break;
        char line[64];
        // A REG_DWORD value X of 1 gives "X type 4:" followed by the raw bytes 01 00 00 00.
        snprintf(line, sizeof line, " type %lu:", static_cast<unsigned long>(type));
        *out += std::string(name) + line + std::string(reinterpret_cast<char*>(data), dataSize) + "\n";
    }
    // The names are gathered first so that the key can be closed before the recursion, which keeps
    // one handle open at a time however deep the tree is.
    std::vector<std::string> subkeys;
    for (DWORD i = 0;; ++i) {
        DWORD nameSize = sizeof name;
        if (RegEnumKeyExA(key, i, name, &nameSize, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        subkeys.push_back(name);
    }
    RegCloseKey(key);
    for (const std::string& subkey : subkeys) SnapshotKey(root, path + "\\" + subkey, out);
}

}  // namespace

void PreferenceDialogTest::SetUp() {
    WindowTest::SetUp();
    RemoveRunEntry();
    m_trayRecord = TempPath("pw_prefdlg_tray.rec");
    m_setupRecord = TempPath("pw_prefdlg_setup.rec");
    // A record from an earlier run would be taken for this test's own, since the waits below
    // accept the first record they can read.
    DeleteFileA(m_trayRecord.c_str());
    DeleteFileA(m_setupRecord.c_str());
    SetEnvironmentVariableA(SIM_TRAY_RECORD_ENV, m_trayRecord.c_str());
    SetEnvironmentVariableA(SIM_SETUP_RECORD_ENV, m_setupRecord.c_str());
}

void PreferenceDialogTest::TearDown() {
    // A dialog a failed test left open goes first.
    if (m_thread && !m_thread->IsDone()) {
        // Posted, not sent, so a dialog thread that hangs cannot block the teardown; the join is
        // bounded too.
        if (HWND dialog = m_thread->Window()) PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        m_thread->Join(5000);
    }
    m_thread.reset();
    SetEnvironmentVariableA(SIM_TRAY_RECORD_ENV, nullptr);
    SetEnvironmentVariableA(SIM_SETUP_RECORD_ENV, nullptr);
    // SetUp does not set this one; a test may, and the variable would otherwise stay for later
    // tests in the same process.
    SetEnvironmentVariableA(SIM_SETUP_FAIL_ENV, nullptr);
    RemoveRunEntry();
    DeleteFileA(m_trayRecord.c_str());
    DeleteFileA(m_setupRecord.c_str());
    // The path is stored before the copy is made, so a half-finished copy is removed as well.
    if (!m_resourceCopy.empty()) DeleteFileA(m_resourceCopy.c_str());
    WindowTest::TearDown();
}

void PreferenceDialogTest::SetUpPrinterWithTarget(const std::string& lines) {
    SetUpPrinter(lines);
    CreateTarget();
    // The pointer is good while m_hLibrary stays loaded. After UnloadLibrary this method has to
    // run again before the next Open.
    ASSERT_TRUE(ResolveExport(m_hLibrary, "PrStartPreference", &PrStartPreference));
}

HWND PreferenceDialogTest::Open(const std::string& resourceLibrary) {
    // The pointer and the path are captured by value, so the thread depends on neither this object
    // nor the caller's string.
    PFN_PrStartPreference start = PrStartPreference;
    m_thread.reset(new CWindowThread([start, resourceLibrary] {
        return start(kPrinter, kDriver, kPrinter, kProfile, nullptr, resourceLibrary.c_str());
    }));
    return m_thread->WaitForVisibleWindow(10000);
}

std::string PreferenceDialogTest::ResourceLibraryWith(const std::map<UINT, std::string>& strings) {
    char module[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, module, sizeof module);
    std::string directory = module;
    // Keeps the trailing backslash, so file names can be appended.
    directory.erase(directory.find_last_of('\\') + 1);
    m_resourceCopy = directory + "pw_prefdlg_res.dll";
    if (!CopyFileA((directory + "PWRES.DLL").c_str(), m_resourceCopy.c_str(), FALSE)) return std::string();

    // A string table block holds the 16 strings id & ~15 to id | 15, each a
    // count of UTF-16 units and the units. Every block touched is read whole
    // from the original, changed and written back.
    const WORD language = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
    // Strings are read from the original, which leaves the copy unopened for the update below. As
    // a data file the library is mapped without running its code.
    HMODULE original = LoadLibraryExA((directory + "PWRES.DLL").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!original) return std::string();
    std::map<UINT, std::vector<std::wstring>> blocks;
    for (const auto& entry : strings) {
        // Block numbers start at 1: string 1225 is in block 1225 / 16 + 1 = 77, at position 1225 %
        // 16 = 9.
        const UINT block = entry.first / 16 + 1;
        // A block is read once; reading it again for a second string would undo the first change.
        if (!blocks.count(block)) {
            std::vector<std::wstring>& texts = blocks[block];
            texts.resize(16);
            HRSRC found = FindResourceExA(original, RT_STRING, MAKEINTRESOURCEA(block), language);
            const WCHAR* data =
                found ? static_cast<const WCHAR*>(LockResource(LoadResource(original, found))) : nullptr;
            const DWORD units = found ? SizeofResource(original, found) / sizeof(WCHAR) : 0;
            // The texts have no terminator, so the counts lead the way: 2, 'O', 'K', 0 is "OK" and
            // then an empty string. A count that runs past the resource ends the reading, and a
            // block not found stays 16 empty texts.
            for (DWORD at = 0, i = 0; data && i < 16 && at < units; ++i) {
                const DWORD length = data[at++];
                if (at + length > units) break;
                texts[i].assign(data + at, length);
                at += length;
            }
        }
        // Widens byte by byte, which suits ASCII text.
        blocks[block][entry.first % 16] = std::wstring(entry.second.begin(), entry.second.end());
    }
    FreeLibrary(original);

    HANDLE update = BeginUpdateResourceA(m_resourceCopy.c_str(), FALSE);
    if (!update) return std::string();
    for (const auto& block : blocks) {
        std::vector<WCHAR> data;
        for (const std::wstring& text : block.second) {
            // An empty text still writes its count of 0, so the later strings keep their
            // positions.
            data.push_back(static_cast<WCHAR>(text.size()));
            data.insert(data.end(), text.begin(), text.end());
        }
        if (!UpdateResourceA(update, RT_STRING, MAKEINTRESOURCEA(block.first), language, data.data(),
                             static_cast<DWORD>(data.size() * sizeof(WCHAR)))) {
            // TRUE discards the changes; FALSE below writes them.
            EndUpdateResourceA(update, TRUE);
            return std::string();
        }
    }
    return EndUpdateResourceA(update, FALSE) ? m_resourceCopy : std::string();
}

// Returns -100 when the dialog does not end in time, apart from the 0 and 1 the tests expect after
// OK and Cancel.
int PreferenceDialogTest::CloseWith(HWND dialog, int button) {
    PostMessageA(dialog, WM_COMMAND, button, 0);
    if (!m_thread->Join(10000)) return -100;
    return m_thread->Result();
}

HWND PreferenceDialogTest::List(HWND dialog) { return GetDlgItem(dialog, 200); }

// The dialog's thread is in this process, so the list can fill these buffers through plain
// pointers. An image of -1 means the item could not be read.
std::vector<NOTIFY_ROW> PreferenceDialogTest::Rows(HWND dialog) {
    std::vector<NOTIFY_ROW> rows;
    HWND list = List(dialog);
    const int count = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        NOTIFY_ROW row;
        char text[MAX_PATH] = "";
        ListView_GetItemText(list, i, 0, text, sizeof text);
        row.text = text;
        // Cleared so that a failed read cannot repeat the first column's text.
        text[0] = '\0';
        ListView_GetItemText(list, i, 1, text, sizeof text);
        row.stateText = text;
        LVITEMA item = {};
        item.mask = LVIF_IMAGE;
        item.iItem = i;
        row.image = SendMessageA(list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)) ? item.iImage : -1;
        rows.push_back(row);
    }
    return rows;
}

void PreferenceDialogTest::ClickRow(HWND dialog, int row) {
    HWND list = List(dialog);
    RECT label = {};
    // LVM_GETITEMRECT takes the wanted part in the left member and overwrites it with the result.
    label.left = LVIR_LABEL;
    ASSERT_TRUE(SendMessageA(list, LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&label))) << "row " << row;
    POINT point = {label.left + 8, (label.top + label.bottom) / 2};
    POINT screen = point;
    ClientToScreen(list, &screen);
    // The dialog reads where the click was from the message's cursor position.
    SetCursorPos(screen.x, screen.y);
    WaitUntil(
        [&] {
            POINT now = {};
            return GetCursorPos(&now) && now.x == screen.x && now.y == screen.y;
        },
        2000);
    // The button messages carry client coordinates, unlike the cursor position. They are posted,
    // so the click may be handled after this returns.
    const LPARAM at = MAKELPARAM(point.x, point.y);
    PostMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageA(list, WM_LBUTTONUP, 0, at);
}

void PreferenceDialogTest::SelectRow(HWND list, int row) {
    // Index -1 addresses all items, which clears an earlier selection before the one row is
    // selected and given the focus.
    ListView_SetItemState(list, -1, 0, LVIS_SELECTED);
    ListView_SetItemState(list, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

void PreferenceDialogTest::PressSpace(HWND dialog) {
    HWND list = List(dialog);
    // The low word is the repeat count and 0x39 the space bar's scan code; the release also sets
    // the two top bits, as a real key does.
    PostMessageA(list, WM_KEYDOWN, VK_SPACE, 0x00390001);
    PostMessageA(list, WM_KEYUP, VK_SPACE, 0xC0390001);
}

bool PreferenceDialogTest::IsChecked(HWND dialog, int id) {
    return SendDlgItemMessageA(dialog, id, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void PreferenceDialogTest::Click(HWND dialog, int id) { SendDlgItemMessageA(dialog, id, BM_CLICK, 0, 0); }

// Reads the rows afresh at each try, since clicks and keys are posted. A row the list does not
// have counts as no match.
bool PreferenceDialogTest::WaitForRowImage(HWND dialog, int row, int image) {
    return WaitUntil(
        [&] {
            std::vector<NOTIFY_ROW> rows = Rows(dialog);
            return row < static_cast<int>(rows.size()) && rows[row].image == image;
        },
        5000);
}

long long PreferenceDialogTest::TargetValue(const char* name) const {
    return ReadRegistryDword(HKEY_CURRENT_USER, TargetKey(), name);
}

long long PreferenceDialogTest::NotifyValue(const char* name) const {
    return ReadRegistryDword(HKEY_CURRENT_USER, NotifyPath(), name);
}

std::string PreferenceDialogTest::TargetSnapshot() const {
    std::string out;
    SnapshotKey(HKEY_CURRENT_USER, TargetKey(), &out);
    return out;
}

CompanionRecord PreferenceDialogTest::TrayRecord(DWORD ms) const {
    CompanionRecord record;
    // After a timeout the record is returned as it stands, which is how callers see that no
    // program ran.
    WaitUntil([&] { return ReadCompanionRecord(m_trayRecord.c_str(), &record); }, ms);
    // The command file is written in text mode; its lines are compared without the CR.
    auto contents = record.find("contents");
    if (contents != record.end())
        for (size_t at; (at = contents->second.find("\r\n")) != std::string::npos;) contents->second.erase(at, 1);
    return record;
}

CompanionRecord PreferenceDialogTest::SetupRecord(DWORD ms) const {
    CompanionRecord record;
    WaitUntil([&] { return ReadCompanionRecord(m_setupRecord.c_str(), &record); }, ms);
    return record;
}
