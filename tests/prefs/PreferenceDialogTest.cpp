// The preferences dialog through PrStartPreference: what it shows, how the
// user changes it, and what reaches the registry and the tray icon program.
#include <gtest/gtest.h>

#include "prefs/TrayProgram.h"
#include "prefs/WindowTable.h"
#include "tests/controls/ControlTestSupport.h"
#include "tests/prefs/PreferenceDialogFixture.h"
#include "tests/support/ControlNames.h"
#include "tests/support/Registry.h"

namespace {

// Item defaults of the setup file: 012 and 501 on, 011 and 009 off.
const char kPrinterDefaults[] =
    "LanguageValue = SOUND=1\n"
    "Default = SoundNotifyEnable=1\n"
    "Default = TrayIconEnable=0\n"
    "Default = TrayIconSelected=0\n"
    "Default = ITEMNUM=4\n"
    "Default = ITEM012=1\n"
    "Default = ITEM011=0\n"
    "Default = ITEM009=0\n"
    "Default = ITEM501=1\n";

// Runs in step with kValueNames: entry i of both belongs to row i of the list. Row 2, for example,
// takes its label from string 1003 and its state from the value "009". Reordering one array means
// reordering the other.
const UINT kItemTexts[] = {1001, 1002, 1003, 1004};
// The same digits follow ITEM in the setup file, so ITEM012 is the default of the value "012". The
// order is that of the rows, not of the numbers.
const char* const kValueNames[] = {"012", "011", "009", "501"};

// Looked up in the resources instead of spelled out here, so the tests compare against whatever
// wording the library carries.
std::string OnText() { return ResourceString(1122); }
std::string OffText() { return ResourceString(1123); }

// The image index doubles as the state of a row, 1 for on and 0 for off, so one vector in row
// order describes the whole list.
std::vector<int> Images(const std::vector<NOTIFY_ROW>& rows) {
    std::vector<int> images;
    for (const NOTIFY_ROW& row : rows) images.push_back(row.image);
    return images;
}

}  // namespace

TEST_F(PreferenceDialogTest, ShowsTheItemsOfTheResourceLibraryWithTheirStates) {
    SetUpPrinterWithTarget(kPrinterDefaults);
    // Values the user set earlier win over the defaults; a 2 counts as off.
    WriteTargetDword("Notify", "012", 0);
    // 009 goes against its default of 0 just as 012 goes against its 1. A dialog that showed the
    // defaults instead would give 1, 0, 0, 1 and not the expected 0, 0, 1, 1.
    WriteTargetDword("Notify", "009", 1);
    WriteTargetDword("Notify", "011", 2);
    // A setting the target lacks comes from the setup file and is written back.
    HKEY target = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, TargetKey().c_str(), 0, KEY_ALL_ACCESS, &target));
    RegDeleteValueA(target, "SoundNotifyEnable");
    RegCloseKey(target);
    HWND dialog = Open();
    ASSERT_NE(nullptr, dialog);

    EXPECT_EQ(ResourceString(1360) + " : " + kPrinter, WindowText(dialog));
    const std::vector<NOTIFY_ROW> rows = Rows(dialog);
    ASSERT_EQ(4u, rows.size()) << "string 1000 names four items";
    const int expected[] = {0, 0, 1, 1};  // 012 user off, 011 = 2 off, 009 user on, 501 default on
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(ResourceString(kItemTexts[i]), rows[i].text) << "row " << i;
        EXPECT_EQ(expected[i], rows[i].image) << "row " << i;
        // A row shows its state twice, as image and as text, and the two have to agree.
        EXPECT_EQ(expected[i] ? OnText() : OffText(), rows[i].stateText) << "row " << i;
    }
    // The missing value was filled from the setup file; the user's were kept.
    EXPECT_EQ(1, NotifyValue("501"));
    EXPECT_EQ(0, NotifyValue("012"));
    // The 2 is read as off for display only. It turns into 0 when the user saves with OK, not by
    // opening the dialog.
    EXPECT_EQ(2, NotifyValue("011")) << "loading rewrites nothing the user set";
    EXPECT_TRUE(IsChecked(dialog, 202)) << "SoundNotifyEnable of the setup file";
    EXPECT_EQ(1, TargetValue("SoundNotifyEnable"));
    EXPECT_FALSE(IsChecked(dialog, 206));
    // Leaving by cancel gives 1; the tests that leave by OK expect 0.
    EXPECT_EQ(1, CloseWith(dialog, IDCANCEL));
}

TEST_F(PreferenceDialogTest, ClickAndSpaceToggleItemsAndOkSavesThem) {
    SetUpPrinterWithTarget(kPrinterDefaults);
    WriteTargetDword("Notify", "011", 2);
    HWND dialog = Open();
    ASSERT_NE(nullptr, dialog);
    // The parentheses around the vector are needed: the preprocessor does not treat braces as
    // grouping, so the commas in the list would split it into several macro arguments.
    ASSERT_EQ((std::vector<int>{1, 0, 0, 1}), Images(Rows(dialog)));

    ClickRow(dialog, 0);
    // Waits for the image instead of reading it once, because the dialog runs in a thread of its
    // own and may handle the click a little later.
    EXPECT_TRUE(WaitForRowImage(dialog, 0, 0)) << "a click on the label toggles the row";
    ClickRow(dialog, 2);
    EXPECT_TRUE(WaitForRowImage(dialog, 2, 1));
    // Space acts on the selected row, so the selection has to move from the row clicked last to
    // row 3 before the key is pressed.
    SelectRow(List(dialog), 3);
    PressSpace(dialog);
    EXPECT_TRUE(WaitForRowImage(dialog, 3, 0)) << "space toggles the selected row";
    const std::vector<NOTIFY_ROW> rows = Rows(dialog);
    EXPECT_EQ(OffText(), rows[0].stateText);
    EXPECT_EQ(OnText(), rows[2].stateText);
    EXPECT_EQ(0, rows[1].image) << "rows that were not touched stay";

    // Read before the click, so the check after saving can expect the opposite whatever the box
    // started as: checked leads to 0, unchecked to 1.
    const bool sound = IsChecked(dialog, 202);
    Click(dialog, 202);
    EXPECT_EQ(0, CloseWith(dialog, IDOK));
    // The list starts as 1, 0, 0, 1. Toggling rows 0, 2 and 3 gives 0, 0, 1, 0. Row 1 was not
    // touched but is written as well, which is how its 2 becomes 0.
    const long long saved[] = {0, 0, 1, 0};  // 011's 2 is saved as what it showed
    for (int i = 0; i < 4; ++i) EXPECT_EQ(saved[i], NotifyValue(kValueNames[i])) << kValueNames[i];
    EXPECT_EQ(sound ? 0 : 1, TargetValue("SoundNotifyEnable")) << "the box as the click left it";
    EXPECT_EQ(0, TargetValue("TrayIconEnable"));
}

TEST_F(PreferenceDialogTest, CancelLeavesTheRegistryAsLoadingLeftIt) {
    SetUpPrinterWithTarget(kPrinterDefaults);
    HWND dialog = Open();
    ASSERT_NE(nullptr, dialog);
    // Taken after the dialog has opened, since loading may itself write missing values. A snapshot
    // from before would blame cancel for those.
    const std::string loaded = TargetSnapshot();
    ClickRow(dialog, 1);
    // Makes sure there is a change to discard. If cancel came before the toggle, the comparison
    // would pass without proving anything.
    ASSERT_TRUE(WaitForRowImage(dialog, 1, 1));
    Click(dialog, 202);
    // The tray icon box and then the button that restores the defaults are used too, so each way
    // of changing the dialog is shown to keep its changes in the dialog until OK.
    Click(dialog, 206);
    Click(dialog, 203);
    EXPECT_EQ(1, CloseWith(dialog, IDCANCEL));
    EXPECT_EQ(loaded, TargetSnapshot());
}

TEST_F(PreferenceDialogTest, RestoringTheDefaultsTakesTheSetupFileAndLeavesTheTrayIcon) {
    SetUpPrinterWithTarget(kPrinterDefaults);
    // A null subkey means the target key itself, where the sound and tray settings lie; the item
    // values lie below it in "Notify".
    WriteTargetDword(nullptr, "SoundNotifyEnable", 0);
    WriteTargetDword("Notify", "012", 0);
    WriteTargetDword("Notify", "009", 1);
    // Now 012, 009 and 501 are all the reverse of their defaults, while 011 stays at 0. The list
    // therefore opens as 0, 0, 1, 0 and has to become 1, 0, 0, 1 when the defaults are restored.
    WriteTargetDword("Notify", "501", 0);
    HWND dialog = Open();
    ASSERT_NE(nullptr, dialog);
    ASSERT_EQ((std::vector<int>{0, 0, 1, 0}), Images(Rows(dialog)));
    ASSERT_FALSE(IsChecked(dialog, 202));
    // The setup file holds TrayIconEnable=0, so a restore that reached the tray icon would clear
    // this box again and the later check would notice.
    Click(dialog, 206);  // tray icon on: not a default the button restores
    ASSERT_TRUE(IsChecked(dialog, 206));

    Click(dialog, 203);
    EXPECT_EQ((std::vector<int>{1, 0, 0, 1}), Images(Rows(dialog)));
    EXPECT_EQ(OnText(), Rows(dialog)[0].stateText);
    EXPECT_TRUE(IsChecked(dialog, 202));
    EXPECT_TRUE(IsChecked(dialog, 206));

    // The button changed only what the dialog shows; it is OK that carries the restored values,
    // and the tray choice, into the registry.
    EXPECT_EQ(0, CloseWith(dialog, IDOK));
    EXPECT_EQ(1, NotifyValue("012"));
    EXPECT_EQ(0, NotifyValue("009"));
    EXPECT_EQ(1, TargetValue("SoundNotifyEnable"));
    EXPECT_EQ(1, TargetValue("TrayIconEnable"));
}

TEST_F(PreferenceDialogTest, SoundControlsFollowTheLanguageSection) {
    const struct {
        const char* soundLine;
        bool shown;
        long long saved;  // SoundNotifyEnable after OK, the target holding 1
    } cases[] = {
        {"LanguageValue = SOUND=1\n", true, 1},
        {"LanguageValue = SOUND=0\n", false, 0},
        {"", false, 0},  // no SOUND at all
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.soundLine[0] ? c.soundLine : "no SOUND");
        std::string lines = kPrinterDefaults;
        // 24 is the length of the searched line, 23 characters and its newline. The line opens
        // kPrinterDefaults, so find gives 0; if it were missing, replace would throw.
        lines.replace(lines.find("LanguageValue = SOUND=1\n"), 24, c.soundLine);
        SetUpPrinterWithTarget(lines);
        // Starts at 1 so that a 0 afterwards must have been written by OK. With the sound controls
        // hidden, saving switches the sound off instead of leaving the value alone.
        WriteTargetDword(nullptr, "SoundNotifyEnable", 1);
        HWND dialog = Open();
        ASSERT_NE(nullptr, dialog);
        EXPECT_EQ(c.shown, ControlVisible(dialog, 202));
        EXPECT_EQ(c.shown, ControlVisible(dialog, 201));
        // Restoring the defaults (SoundNotifyEnable=1) does not switch hidden sounds on.
        Click(dialog, 203);
        EXPECT_EQ(0, CloseWith(dialog, IDOK));
        EXPECT_EQ(c.saved, TargetValue("SoundNotifyEnable"));
        UnloadLibrary();
    }
}

TEST_F(PreferenceDialogTest, TheTrayIconSettingGoesToTheTrayIconProgram) {
    const struct {
        bool switchOn;  // the tray icon box clicked on (else left off)
        int chosen;     // the icon chosen while on
        const char* label;
    } cases[] = {
        {true, 2, "icon on, the third chosen"},
        {false, 0, "icon off"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        SetUpPrinterWithTarget(kPrinterDefaults);
        // Removes the record of the case before, which could otherwise pass for a start of the
        // program in this one.
        DeleteFileA(m_trayRecord.c_str());
        HWND dialog = Open();
        ASSERT_NE(nullptr, dialog);
        HWND selector = GetDlgItem(dialog, 205);
        EXPECT_EQ(0, ListView_GetItemCount(selector)) << "no icons to choose while the icon is off";
        if (c.switchOn) {
            Click(dialog, 206);
            // The selector is filled by the click on the box, so there is nothing to select before
            // it.
            ASSERT_EQ(3, ListView_GetItemCount(selector));
            RECT client = {};
            GetClientRect(selector, &client);
            // The positions are polled for up to three seconds, since the items can exist before
            // they have reached their places.
            EXPECT_TRUE(WaitUntil(
                [&] {
                    POINT at[3] = {};
                    for (int i = 0; i < 3; ++i) ListView_GetItemPosition(selector, i, &at[i]);
                    // Equal y values mean one row, rising x values mean left to right. Adding 32
                    // for the width of an icon keeps the last one whole: in a control 200 wide,
                    // its x may be at most 168.
                    return at[0].y == at[1].y && at[1].y == at[2].y && at[0].x >= 0 && at[0].x < at[1].x &&
                           at[1].x < at[2].x && at[2].x + 32 <= client.right;
                },
                3000))
                << "the three icons sit in one row inside the control";
            ListView_SetItemState(selector, c.chosen, LVIS_SELECTED, LVIS_SELECTED);
        }
        EXPECT_EQ(0, CloseWith(dialog, IDOK));
        EXPECT_EQ(c.switchOn ? 1 : 0, TargetValue("TrayIconEnable"));
        // The choice is counted from zero, so the third icon is saved as 2. In the case with the
        // icon off, 0 is simply the default of the setup file, left as it was.
        EXPECT_EQ(c.chosen, TargetValue("TrayIconSelected"));

        CompanionRecord record = TrayRecord();
        ASSERT_FALSE(record.empty()) << "the tray icon program was not started";
        EXPECT_EQ("F", record["option"]) << record["commandline"];
        const std::string& contents = record["contents"];
        // The closing quote and the newline are part of the search, so a longer name that merely
        // begins with the printer's does not match.
        EXPECT_NE(std::string::npos, contents.find(std::string("/P \"") + kPrinter + "\"\n")) << contents;
        EXPECT_NE(std::string::npos, contents.find(std::string("/M \"") + kProfile + "\"\n")) << contents;
        // Compares two truths: the /R line has to be there when the icon is off and has to be
        // absent when it is on.
        EXPECT_EQ(!c.switchOn, contents.find("/R\n") != std::string::npos) << contents;
        // The entry is named after the printer. "<missing>" is the answer expected when there is
        // no such value, as after saving with the icon off.
        const std::string run = ReadRegistryString(HKEY_CURRENT_USER, kRunKey, kPrinter);
        if (c.switchOn)
            EXPECT_NE(std::string::npos, run.find(" /A \"")) << "the Run entry starts the program at log-on: " << run;
        else
            EXPECT_EQ("<missing>", run);
        UnloadLibrary();
    }
}

// The selector draws its frames and icons over what the list view painted.
// A paint of only a corner of it (the list view then draws nothing there)
// must leave the icons as one whole paint shows them, not blend each icon
// again over itself.
TEST_F(PreferenceDialogTest, TheTrayIconsLookTheSameAfterAnyNumberOfPaints) {
    SetUpPrinterWithTarget(kPrinterDefaults);
    HWND dialog = Open();
    ASSERT_NE(nullptr, dialog);
    HWND selector = GetDlgItem(dialog, 205);
    Click(dialog, 206);
    ASSERT_EQ(3, ListView_GetItemCount(selector));
    RECT client = {};
    GetClientRect(selector, &client);
    // Repaints the given area, or the whole client area for null, and returns a copy of the
    // pixels. RDW_UPDATENOW has the paint done before RedrawWindow returns, so the copy does not
    // show an older state.
    const auto redrawn = [&](const RECT* area) {
        RedrawWindow(selector, area, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        Sleep(100);
        return CClientPixels(selector);
    };
    // The icons must have been placed before the first picture is taken; a move between two
    // pictures would count as changed pixels.
    ASSERT_TRUE(WaitUntil(
        [&] {
            POINT first = {};
            return ListView_GetItemPosition(selector, 0, &first) && first.x > 0;
        },
        3000));
    const CClientPixels whole = redrawn(nullptr);
    // Two by two pixels at the bottom right. For a client area of 200 by 40 this is 198, 38, 200,
    // 40, with the right and bottom edges excluded.
    const RECT corner = {client.right - 2, client.bottom - 2, client.right, client.bottom};
    // Together with the paint below this makes four corner paints after the whole one, so that
    // blending which adds up each time becomes plain.
    for (int i = 0; i < 3; ++i) redrawn(&corner);
    const CClientPixels after = redrawn(&corner);
    int differing = 0;
    for (int i = 0; i < 3; ++i) {
        RECT icon = {};
        // LVM_GETITEMRECT reads from the left field which part of the item is wanted and then
        // overwrites the structure with that part's rectangle. The field must be set anew for each
        // item.
        icon.left = LVIR_ICON;
        ASSERT_TRUE(SendMessageA(selector, LVM_GETITEMRECT, i, reinterpret_cast<LPARAM>(&icon)));
        for (int y = icon.top; y < icon.bottom; ++y)
            for (int x = icon.left; x < icon.right; ++x) differing += whole.At(x, y) != after.At(x, y);
    }
    EXPECT_EQ(1, CloseWith(dialog, IDCANCEL));
    EXPECT_EQ(0, differing) << "pixels of the icons changed by paints of a corner";
    UnloadLibrary();
}

TEST_F(PreferenceDialogTest, SecondCallBringsTheFirstDialogForwardAndReturnsOne) {
    SetUpPrinterWithTarget(kPrinterDefaults);
    HWND first = Open();
    ASSERT_NE(nullptr, first);
    CKernelHandle table;
    HWND registered = nullptr;
    // Registering also serves as a lookup. If the printer already has an entry, the answer is
    // WINDOW_TABLE_EXISTS and the window in it comes back in registered; the desktop window is
    // only the candidate this call has to offer.
    ASSERT_EQ(WINDOW_TABLE_EXISTS,
              RegisterWindow(kPrinter, kPrinter, WINDOW_TYPE_PREFERENCES, GetDesktopWindow(), &registered, table));
    EXPECT_EQ(first, registered) << "the dialog registers as the printer's preferences window";
    table.Reset();
    // Takes the foreground away from the first dialog, so that finding it there afterwards is the
    // work of the second call.
    SetForegroundWindow(GetDesktopWindow());

    // Called in the test's own thread, while the first dialog runs in m_thread. It can return here
    // only because it does not keep a second dialog open.
    EXPECT_EQ(1, PrStartPreference(kPrinter, kDriver, kPrinter, kProfile, nullptr, "PWRES.DLL"));
    EXPECT_EQ(first, GetForegroundWindow());
    EXPECT_FALSE(m_thread->IsDone()) << "the first dialog stays open";
    EXPECT_TRUE(IsWindowVisible(first));
    // The second dialog did not take the first one's entry away.
    ASSERT_EQ(WINDOW_TABLE_EXISTS,
              RegisterWindow(kPrinter, kPrinter, WINDOW_TYPE_PREFERENCES, GetDesktopWindow(), &registered, table));
    EXPECT_EQ(first, registered);
    table.Reset();
    EXPECT_EQ(1, CloseWith(first, IDCANCEL));
    ASSERT_EQ(WINDOW_TABLE_REGISTERED,
              RegisterWindow(kPrinter, kPrinter, WINDOW_TYPE_PREFERENCES, GetDesktopWindow(), &registered, table))
        << "a closed dialog leaves its entry";
    // The registration just above succeeded, so the entry is now the test's own and has to be
    // removed again.
    UnregisterWindow(table, kPrinter, kPrinter, WINDOW_TYPE_PREFERENCES, 0);
}

TEST_F(PreferenceDialogTest, AWindowInTheTableThatIsNoPreferencesDialogDoesNotKeepTheDialogAway) {
    // The table names a live window for the printer's preferences that is no
    // preferences dialog (a stale handle reused, or one written by another
    // program): the dialog opens all the same and takes the entry.
    SetUpPrinterWithTarget(kPrinterDefaults);
    CKernelHandle table;
    HWND registered = nullptr;
    // Here the registration is meant to succeed: it puts the desktop window, which exists
    // throughout, into the entry. Checking merely that the window is alive would not tell it from
    // a dialog.
    ASSERT_EQ(WINDOW_TABLE_REGISTERED,
              RegisterWindow(kPrinter, kPrinter, WINDOW_TYPE_PREFERENCES, GetDesktopWindow(), &registered, table));
    HWND dialog = Open();
    ASSERT_NE(nullptr, dialog) << "the dialog opens";
    EXPECT_FALSE(m_thread->IsDone());
    // A second handle, because table still holds the one from the test's own registration.
    CKernelHandle probe;
    ASSERT_EQ(WINDOW_TABLE_EXISTS,
              RegisterWindow(kPrinter, kPrinter, WINDOW_TYPE_PREFERENCES, GetDesktopWindow(), &registered, probe));
    EXPECT_EQ(dialog, registered) << "the entry now names the dialog";
    probe.Reset();
    table.Reset();
    EXPECT_EQ(1, CloseWith(dialog, IDCANCEL));
    // Closing the dialog clears the entry altogether and does not put the desktop window back, so
    // the name is free to register once more.
    ASSERT_EQ(WINDOW_TABLE_REGISTERED,
              RegisterWindow(kPrinter, kPrinter, WINDOW_TYPE_PREFERENCES, GetDesktopWindow(), &registered, table));
    UnregisterWindow(table, kPrinter, kPrinter, WINDOW_TYPE_PREFERENCES, 0);
}

TEST_F(PreferenceDialogTest, ValuesOfAnotherTypeCountAsOffAndAreNotReplacedByTheDefaults) {
    // The setup file would switch all three on; the registry holds them, but
    // not as REG_DWORDs.
    const std::string lines = std::string(kPrinterDefaults) + "Default = TrayIconEnable=1\n";
    const struct {
        const char* label;
        DWORD type;
        // The lengths are given explicitly because the bytes contain zeros, at which a plain C
        // string would end. The one byte and the eight bytes both hold the number 1, so a reader
        // that ignored type and size could take them for on.
        std::string bytes;
    } cases[] = {
        {"a string 1", REG_SZ, std::string("1\0", 2)},
        {"one byte", REG_BINARY, std::string("\x01", 1)},
        {"eight bytes", REG_BINARY, std::string("\x01\0\0\0\0\0\0\0", 8)},
        {"no bytes", REG_BINARY, std::string()},
    };
    struct STORED {
        const char* subkey;
        const char* name;
    };
    const STORED stored[] = {{"Notify", "012"}, {nullptr, "SoundNotifyEnable"}, {nullptr, "TrayIconEnable"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        SetUpPrinterWithTarget(lines);
        for (const STORED& value : stored) {
            const std::string path = value.subkey ? TargetKey() + "\\" + value.subkey : TargetKey();
            ASSERT_TRUE(WriteRegistryRaw(HKEY_CURRENT_USER, path, value.name, c.type, c.bytes.data(),
                                         static_cast<DWORD>(c.bytes.size())));
        }
        HWND dialog = Open();
        ASSERT_NE(nullptr, dialog);
        EXPECT_EQ(0, Rows(dialog)[0].image) << "item 012 shows as off";
        EXPECT_FALSE(IsChecked(dialog, 202));
        EXPECT_FALSE(IsChecked(dialog, 206));
        EXPECT_EQ(1, CloseWith(dialog, IDCANCEL));
        // Reading back with the type that was written fails if a default took the value's place as
        // a REG_DWORD. The case without bytes matters too: an empty value is present, and so must
        // not be filled in like a missing one.
        for (const STORED& value : stored) {
            const std::string path = value.subkey ? TargetKey() + "\\" + value.subkey : TargetKey();
            std::vector<BYTE> data;
            EXPECT_TRUE(ReadRegistryValue(HKEY_CURRENT_USER, path, value.name, c.type, &data))
                << value.name << " was replaced";
            EXPECT_EQ(c.bytes, std::string(data.begin(), data.end())) << value.name;
        }
        // Saved, they become what the dialog showed.
        dialog = Open();
        ASSERT_NE(nullptr, dialog);
        EXPECT_EQ(0, CloseWith(dialog, IDOK));
        // OK replaces the odd values with REG_DWORDs of 0, the off state shown for them, and not
        // with the 1 of the setup file.
        EXPECT_EQ(0, NotifyValue("012"));
        EXPECT_EQ(0, TargetValue("SoundNotifyEnable"));
        EXPECT_EQ(0, TargetValue("TrayIconEnable"));
        UnloadLibrary();
    }
}

TEST_F(PreferenceDialogTest, ItemsPastTheFourKnownOnesShareTheValueNameOfNumberZero) {
    SetUpPrinterWithTarget(std::string(kPrinterDefaults) + "Default = ITEM000=1\n");
    // The labels go on from 1001 by row, so rows 4 and 5 need strings 1005 and 1006, and string
    // 1000 has to name six items for them to appear.
    const std::string resources =
        ResourceLibraryWith({{1000, "6"}, {1005, "The fifth item"}, {1006, "The sixth item"}});
    ASSERT_FALSE(resources.empty());
    HWND dialog = Open(resources);
    ASSERT_NE(nullptr, dialog);
    const std::vector<NOTIFY_ROW> rows = Rows(dialog);
    ASSERT_EQ(6u, rows.size()) << "string 1000 names six items";
    EXPECT_EQ(ResourceString(1004), rows[3].text);
    EXPECT_EQ("The fifth item", rows[4].text);
    EXPECT_EQ("The sixth item", rows[5].text);
    for (int row = 4; row < 6; ++row) {
        LVITEMA item = {};
        item.mask = LVIF_PARAM;
        item.iItem = row;
        // Preset to something other than 0, so that the 0 checked below must come from the list
        // and not from the cleared structure.
        item.lParam = -1;
        ASSERT_TRUE(SendMessageA(List(dialog), LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)));
        EXPECT_EQ(0, item.lParam) << "row " << row << " has item number 0";
        EXPECT_EQ(1, rows[row].image) << "row " << row << " shows ITEM000";
    }
    EXPECT_EQ(1, NotifyValue("000")) << "the one value both rows read";
    EXPECT_EQ(1, CloseWith(dialog, IDCANCEL));
}

TEST_F(PreferenceDialogTest, ResourceStringsOfAnyLengthAreCutToTheirBuffers) {
    SetUpPrinterWithTarget(kPrinterDefaults);
    // Each text repeats a single letter, so however short it is cut, find still locates the rest
    // at position 0. A foreign character, or a text longer than its source, gives npos.
    const std::string title(1000, 'T'), on(600, 'N'), off(600, 'F'), caption(700, 'C');
    const std::string resources = ResourceLibraryWith({{1360, title},
                                                       {1120, std::string(100, 'A')},
                                                       {1121, std::string(100, 'B')},
                                                       {1122, on},
                                                       {1123, off},
                                                       {1001, caption}});
    ASSERT_FALSE(resources.empty());
    HWND dialog = Open(resources);
    ASSERT_NE(nullptr, dialog);
    const std::string shown = WindowText(dialog);
    const std::string end = std::string(" : ") + kPrinter;
    // Has to stop the test on failure: the sizes are unsigned, and subtracting the larger from the
    // smaller would wrap around and make substr throw.
    ASSERT_GT(shown.size(), end.size());
    EXPECT_EQ(end, shown.substr(shown.size() - end.size())) << "the printer's name survives a long prefix";
    EXPECT_EQ(0u, title.find(shown.substr(0, shown.size() - end.size())));
    const std::vector<NOTIFY_ROW> rows = Rows(dialog);
    ASSERT_EQ(4u, rows.size());
    EXPECT_FALSE(rows[0].text.empty());
    EXPECT_EQ(0u, caption.find(rows[0].text));
    // The image decides which text to compare with, so a row that is on may show only N and a row
    // that is off only F.
    for (const NOTIFY_ROW& row : rows) {
        EXPECT_FALSE(row.stateText.empty());
        EXPECT_EQ(0u, (row.image ? on : off).find(row.stateText));
    }
    EXPECT_EQ(1, CloseWith(dialog, IDCANCEL));
}

TEST_F(PreferenceDialogTest, TheItemCountOfTheResourceLibraryIsReadAsANumber) {
    const struct {
        const char* count;  // string 1000
        int rows;           // -1: more than the four known items, but a bounded list
    } cases[] = {
        {"abc", 0}, {"-5", 0}, {"", 0}, {"2", 2}, {"99999999", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("string 1000 \"") + c.count + "\"");
        SetUpPrinterWithTarget(kPrinterDefaults);
        const std::string resources = ResourceLibraryWith({{1000, c.count}});
        ASSERT_FALSE(resources.empty());
        HWND dialog = Open(resources);
        ASSERT_NE(nullptr, dialog);
        // Asks only for the count instead of reading each row, as the last case may produce a very
        // long list.
        const int rows = ListView_GetItemCount(List(dialog));
        if (c.rows >= 0) {
            EXPECT_EQ(c.rows, rows);
        } else {
            EXPECT_GT(rows, 4);
            // The string asks for 99999999 rows, eight nines, and the limit here has seven. The
            // list may thus hold from 5 to 9999998 rows, which leaves the exact bound open.
            EXPECT_LT(rows, 9999999);
        }
        EXPECT_EQ(0, CloseWith(dialog, IDOK)) << "saving works whatever the count";
        UnloadLibrary();
    }
}

TEST_F(PreferenceDialogTest, AFirstOpeningFillsTheNotifyKeyFromEveryItemLine) {
    std::string lines = std::string(kPrinterDefaults) + "Default = ITEM123=1\n";
    // Raises the count to 5 to cover the added ITEM123 line; the 9 is the length of "ITEMNUM=4".
    lines.replace(lines.find("ITEMNUM=4"), 9, "ITEMNUM=5");
    SetUpPrinterWithTarget(lines);
    // Removing the key after the set-up imitates a printer whose preferences were never opened.
    DeleteRegistryTree(HKEY_CURRENT_USER, NotifyPath());
    HWND dialog = Open();
    ASSERT_NE(nullptr, dialog);
    EXPECT_EQ(1, NotifyValue("123")) << "an item line no item of the list reads is copied too";
    const long long expected[] = {1, 0, 0, 1};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(expected[i], NotifyValue(kValueNames[i])) << kValueNames[i];
    EXPECT_EQ((std::vector<int>{1, 0, 0, 1}), Images(Rows(dialog)));
    EXPECT_EQ(1, CloseWith(dialog, IDCANCEL));
}

// What a screen reader finds: every visible control named (the list and the
// tray icon choice by the label before them), with the tray icon on and off.
TEST_F(PreferenceDialogTest, EveryVisibleControlHasAName) {
    for (DWORD tray : {0u, 1u}) {
        SCOPED_TRACE(tray ? "tray icon on" : "tray icon off");
        SetUpPrinterWithTarget(kPrinterDefaults);
        // Set in the registry before opening, so the dialog comes up with the icon already on
        // instead of being switched by a click.
        WriteTargetDword(nullptr, "TrayIconEnable", tray);
        HWND dialog = Open();
        ASSERT_NE(nullptr, dialog);
        // Compared with an empty list, not by its size, so that a failure prints the controls that
        // lack a name.
        EXPECT_EQ(std::vector<std::string>(), UnnamedVisibleControls(dialog));
        EXPECT_EQ(1, CloseWith(dialog, IDCANCEL));
    }
}
