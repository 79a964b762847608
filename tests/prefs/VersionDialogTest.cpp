// The version information dialog from the resource library, run on this
// thread with a window of the test's as owner: what each control shows for a
// printer of the prefs test driver, and how the dialog ends.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/AppContext.h"
#include "foundation/FileVersion.h"
#include "prefs/CompanionProgram.h"
#include "prefs/VersionDialog.h"
#include "resources/VersionIds.h"
#include "tests/prefs/CompanionFixture.h"

namespace {

const char kTemplateText[] = "Ver. -";
const int kWatchdogQuit = 99;

// What the dialog showed when the script looked at it.
struct SHOWN {
    std::string texts[7];  // controls 289 to 295
    bool visible[7] = {};
    bool ownerEnabled = true;
};

std::function<void(HWND)> g_script;
HWND g_owner;

BOOL CALLBACK FindOwnedDialog(HWND hwnd, LPARAM found) {
    char className[16] = "";
    GetClassNameA(hwnd, className, sizeof className);
    if (lstrcmpA(className, "#32770") == 0 && GetWindow(hwnd, GW_OWNER) == g_owner && IsWindowVisible(hwnd)) {
        *reinterpret_cast<HWND*>(found) = hwnd;
        return FALSE;
    }
    return TRUE;
}

// Runs the script once the dialog is shown, from the dialog's own loop.
void CALLBACK LookForDialog(HWND, UINT, UINT_PTR id, DWORD) {
    HWND dialog = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindOwnedDialog, reinterpret_cast<LPARAM>(&dialog));
    if (!dialog || !g_script) return;
    KillTimer(nullptr, id);
    std::function<void(HWND)> script = g_script;
    g_script = nullptr;
    script(dialog);
}

// Takes the resources out of a copy of one of our programs, which all carry a
// version resource: the copy is a program without version data, as others'
// may be. All of them go, because Wine's UpdateResourceA with no data reports
// success but keeps the resource.
bool RemoveResources(const std::string& path) {
    HANDLE update = BeginUpdateResourceA(path.c_str(), TRUE);
    return update && EndUpdateResourceA(update, FALSE) && GetFileVersionInfoSizeA(path.c_str(), nullptr) == 0;
}

void CALLBACK Watchdog(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    PostQuitMessage(kWatchdogQuit);
}

class VersionDialogTest : public PrefsTest {
protected:
    void SetUp() override {
        PrefsTest::SetUp();
        m_resources = LoadLibraryA("PWRES.DLL");
        ASSERT_NE(nullptr, m_resources) << "PWRES.DLL beside the test";
        m_library = LoadLibraryA("V_PMON02.DLL");
        ASSERT_NE(nullptr, m_library) << "V_PMON02.DLL beside the test";
        m_savedModule = GetModuleInstance();
        m_savedResource = GetResourceInstance();
        SetModuleInstance(m_library);
        SetResourceInstance(m_resources);
        SetDriverKeyText(CRefString(PREFS_TEST_DRIVER_KEY));

        m_companion = PlaceCopy("V_PICON2.EXE", kCompanionPresdFile);
        m_remote = PlaceCopy("pwjobsvc.exe", "pwremote.exe");
        SetUpState();

        m_owner = CreateWindowExA(0, "STATIC", "owner", WS_POPUP | WS_VISIBLE, 40, 40, 100, 60, nullptr, nullptr,
                                  nullptr, nullptr);
        ASSERT_NE(nullptr, m_owner);
        g_owner = m_owner;
    }
    void TearDown() override {
        g_script = nullptr;
        if (m_owner) DestroyWindow(m_owner);
        SetDriverKeyText(CRefString());
        SetModuleInstance(m_savedModule);
        SetResourceInstance(m_savedResource);
        if (m_library) FreeLibrary(m_library);
        if (m_resources) FreeLibrary(m_resources);
        HKEY info = nullptr;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, ZBAPI_INFO_KEY_NAME, 0, KEY_ALL_ACCESS, &info) == ERROR_SUCCESS) {
            RegDeleteValueA(info, "ZBAPIVersion");
            RegDeleteValueA(info, "Version");
            RegCloseKey(info);
        }
        PrefsTest::TearDown();
    }

    // Every version there: the model's setup file with "VKWVER", the
    // companion program (our tray icon program under the name V_PRESD2.EXE),
    // the program of "V_PRCV" (our service program), the library's versions.
    void SetUpState() {
        m_setupFile = WriteSetupFile("version.ini", SetupText("VKWVER=1.23\r\n").c_str());
        RegisterSetupFile(m_setupFile);
        RegisterProgram("ModelID", PREFS_TEST_PROFILE);
        RegisterProgram("ZBAPI32", "ZBAPI.DLL");
        RegisterProgram(kCompanionPresdValue, m_companion);
        RegisterProgram("V_PRCV", m_remote);
        ASSERT_TRUE(WriteRegistryString(HKEY_LOCAL_MACHINE, ZBAPI_INFO_KEY_NAME, "ZBAPIVersion", "2.20"));
        ASSERT_TRUE(WriteRegistryString(HKEY_LOCAL_MACHINE, ZBAPI_INFO_KEY_NAME, "Version", "2.00"));
    }
    static void DeleteDriverValue(const char* name) {
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, PREFS_TEST_DRIVER_KEY, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return;
        RegDeleteValueA(key, name);
        RegCloseKey(key);
    }

    std::string PlaceCopy(const char* built, const char* name) {
        const std::string path = m_dir + "\\" + name;
        EXPECT_TRUE(CopyFileA((ProgramDirectory() + built).c_str(), path.c_str(), FALSE)) << built;
        m_files.push_back(path);
        return path;
    }
    std::string PlaceCopyWithoutVersion(const char* built, const char* name) {
        const std::string path = PlaceCopy(built, name);
        EXPECT_TRUE(RemoveResources(path)) << path;
        return path;
    }
    static void RegisterProgram(const char* value, const std::string& path) {
        ASSERT_TRUE(WriteRegistryString(HKEY_LOCAL_MACHINE, PREFS_TEST_DRIVER_KEY, value, path));
    }

    // Runs the dialog; once it is shown, records what it shows and then ends
    // it with OK (1) or by closing the window (2). Run's result.
    int RunAndEnd(int end, SHOWN* shown) {
        g_script = [&](HWND dialog) {
            for (int i = 0; i < 7; ++i) {
                HWND control = GetDlgItem(dialog, IDC_VERSION_MONITOR + i);
                char text[2 * MAX_PATH] = "";
                GetWindowTextA(control, text, sizeof text);
                shown->texts[i] = text;
                shown->visible[i] = IsWindowVisible(control) != FALSE;
            }
            shown->ownerEnabled = IsWindowEnabled(m_owner) != FALSE;
            if (end == 1)
                PostMessageA(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
            else
                PostMessageA(dialog, WM_CLOSE, 0, 0);
        };
        const UINT_PTR look = SetTimer(nullptr, 0, 20, LookForDialog);
        const UINT_PTR watchdog = SetTimer(nullptr, 0, 10000, Watchdog);
        CVersionDialog dialog(m_owner, PREFS_TEST_DRIVER);
        const int result = dialog.Run();
        KillTimer(nullptr, look);
        KillTimer(nullptr, watchdog);
        return result;
    }

    static std::string Ver(const char* version) { return std::string("Ver. ") + version; }
    // The setup file with the driver's name and the model's section of these lines.
    static std::string SetupText(const std::string& modelLines) {
        return "[Install]\r\nDRVNAME=" PREFS_TEST_DRIVER "\r\n[" PREFS_TEST_PROFILE "]\r\n" + modelLines;
    }

    // A change to the state SetUpState makes, and the text that control
    // IDC_VERSION_MONITOR + control then shows.
    struct VERSION_CASE {
        const char* label;
        std::function<void()> change;
        int control;  // index 0..6
        std::string expected;
    };
    // Each case on a fresh state: the dialog, ended with OK, shows the text.
    void ExpectEachShown(const std::vector<VERSION_CASE>& cases) {
        for (const VERSION_CASE& c : cases) {
            SCOPED_TRACE(c.label);
            SetUpState();
            c.change();
            SHOWN shown;
            EXPECT_EQ(1, RunAndEnd(1, &shown));
            EXPECT_EQ(c.expected, shown.texts[c.control]);
        }
    }

    HMODULE m_resources = nullptr;
    HMODULE m_library = nullptr;
    HINSTANCE m_savedModule = nullptr;
    HINSTANCE m_savedResource = nullptr;
    HWND m_owner = nullptr;
    std::string m_setupFile;
    std::string m_companion;
    std::string m_remote;

    static constexpr const char* ZBAPI_INFO_KEY_NAME = "software\\VESKA\\ZBAPIInfo";
};

TEST_F(VersionDialogTest, ShowsTheVersionsOfOurBinaries) {
    SHOWN shown;
    EXPECT_EQ(1, RunAndEnd(1, &shown)) << "OK";
    EXPECT_EQ(Ver("1.23"), shown.texts[0]) << "VKWVER of the model's section";
    EXPECT_EQ(Ver("2.0.1.0"), shown.texts[1]) << "the V_PENV program's product version";
    EXPECT_EQ(Ver("2.0.0.1"), shown.texts[2]) << "V_PMON02.DLL";
    EXPECT_EQ(Ver("2.20"), shown.texts[3]) << "ZBAPIVersion first";
    EXPECT_EQ(Ver("2.0.2.0"), shown.texts[4]) << "the V_PRCV program";
    EXPECT_TRUE(shown.visible[5]) << "the first-generation library's lines";
    EXPECT_TRUE(shown.visible[6]);
    EXPECT_FALSE(shown.ownerEnabled) << "the owner is disabled while the dialog runs";
    EXPECT_TRUE(IsWindowEnabled(m_owner)) << "and enabled again after";
}

TEST_F(VersionDialogTest, ClosingTheWindowGivesTwo) {
    SHOWN shown;
    EXPECT_EQ(2, RunAndEnd(2, &shown));
    EXPECT_TRUE(IsWindowEnabled(m_owner));
}

TEST_F(VersionDialogTest, MissingVersionsKeepTheTemplateText) {
    const std::string unversioned = PlaceCopyWithoutVersion(kCompanionTrayFile, "noversion.exe");
    ExpectEachShown({
        {"no VKWVER in the model's section", [&] { WriteFile(m_setupFile, SetupText("")); }, 0, kTemplateText},
        {"VKWVER reads N/A", [&] { WriteFile(m_setupFile, SetupText("VKWVER=N/A\r\n")); }, 0, kTemplateText},
        {"no model ID", [&] { DeleteDriverValue("ModelID"); }, 0, kTemplateText},
        {"ZBAPIVersion empty, Version 2.10",
         [&] {
             WriteRegistryString(HKEY_LOCAL_MACHINE, ZBAPI_INFO_KEY_NAME, "ZBAPIVersion", "");
             WriteRegistryString(HKEY_LOCAL_MACHINE, ZBAPI_INFO_KEY_NAME, "Version", "2.10");
         },
         3, Ver("2.10")},
        {"neither library version",
         [&] {
             WriteRegistryString(HKEY_LOCAL_MACHINE, ZBAPI_INFO_KEY_NAME, "ZBAPIVersion", "");
             WriteRegistryString(HKEY_LOCAL_MACHINE, ZBAPI_INFO_KEY_NAME, "Version", "");
         },
         3, kTemplateText},
        {"a companion program without a version resource", [&] { RegisterProgram(kCompanionPresdValue, unversioned); },
         1, kTemplateText},
        {"no V_PRCV program", [&] { DeleteDriverValue("V_PRCV"); }, 4, kTemplateText},
    });
}

// Registry values and setup-file keys are anyone's to write: a value of the
// wrong type or too long for its buffer counts as missing; a long version
// from the setup file is cut where the setup file reader cuts it.
TEST_F(VersionDialogTest, ValuesOfAnyShape) {
    const std::string longVersion(400, '7');
    ExpectEachShown({
        {"ZBAPIVersion not a string",
         [&] { WriteRegistryDword(HKEY_LOCAL_MACHINE, ZBAPI_INFO_KEY_NAME, "ZBAPIVersion", 0x2030322E); }, 3,
         Ver("2.00")},
        {"ZBAPIVersion binary without a NUL",
         [&] { WriteRegistryBinary(HKEY_LOCAL_MACHINE, ZBAPI_INFO_KEY_NAME, "ZBAPIVersion", "2.30"); }, 3, Ver("2.00")},
        {"ZBAPIVersion longer than its buffer",
         [&] { WriteRegistryString(HKEY_LOCAL_MACHINE, ZBAPI_INFO_KEY_NAME, "ZBAPIVersion", longVersion); }, 3,
         Ver("2.00")},
        {"VKWVER longer than its buffer", [&] { WriteFile(m_setupFile, SetupText("VKWVER=" + longVersion + "\r\n")); },
         0, Ver(longVersion.substr(0, MAX_PATH - 1).c_str())},
        {"model ID not a string", [&] { WriteRegistryDword(HKEY_LOCAL_MACHINE, PREFS_TEST_DRIVER_KEY, "ModelID", 1); },
         0, kTemplateText},
        {"V_PENV not a string: the installation directory's file",
         [&] { WriteRegistryDword(HKEY_LOCAL_MACHINE, PREFS_TEST_DRIVER_KEY, kCompanionPresdValue, 1); }, 1,
         Ver("2.0.1.0")},
    });
}

TEST_F(VersionDialogTest, TheSecondGenerationLibraryHidesTheAgentLines) {
    for (const char* library : {"ZBAPI2.DLL", "zbapi2.dll"}) {
        SCOPED_TRACE(library);
        RegisterProgram("ZBAPI32", library);
        SHOWN shown;
        EXPECT_EQ(1, RunAndEnd(1, &shown));
        EXPECT_FALSE(shown.visible[5]);
        EXPECT_FALSE(shown.visible[6]);
        EXPECT_TRUE(shown.visible[4]) << "the other controls stay";
    }
}

TEST(GetProductVersion, ReadsTheProductVersionOrNothing) {
    char version[MAX_PATH] = "unchanged";
    EXPECT_EQ(1, GetProductVersion((ProgramDirectory() + "V_PICON2.EXE").c_str(), version));
    EXPECT_STREQ("2.0.1.0", version);
    char temp[MAX_PATH] = "";
    GetTempPathA(sizeof temp, temp);
    const std::string unversioned = std::string(temp) + "pw_noversion.exe";
    ASSERT_TRUE(CopyFileA((ProgramDirectory() + "V_PICON2.EXE").c_str(), unversioned.c_str(), FALSE));
    EXPECT_TRUE(RemoveResources(unversioned));
    strcpy(version, "unchanged");
    EXPECT_EQ(0, GetProductVersion(unversioned.c_str(), version)) << "no version resource";
    EXPECT_STREQ("", version);
    DeleteFileA(unversioned.c_str());
    strcpy(version, "unchanged");
    EXPECT_EQ(0, GetProductVersion((ProgramDirectory() + "no-such-file.exe").c_str(), version));
    EXPECT_STREQ("", version);
    EXPECT_EQ(0, GetProductVersion(nullptr, version));
}

// Version data of other people's files: a value longer than the output is cut
// to fit it; an empty value is an empty version; strings under a language the
// translation does not name are not read.
TEST(GetProductVersion, VersionDataOfAnyShape) {
    const struct {
        const char* file;
        int expected;
        std::string version;
    } kCases[] = {
        {"PWVER_Long.DLL", 1, "9." + std::string(MAX_PATH - 3, '1')},
        {"PWVER_Empty.DLL", 1, ""},
        {"PWVER_OtherLanguage.DLL", 0, ""},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.file);
        char version[MAX_PATH + 16];
        memset(version, 'x', sizeof version);
        EXPECT_EQ(c.expected, GetProductVersion((ProgramDirectory() + c.file).c_str(), version));
        EXPECT_EQ(c.version, std::string(version));
        for (size_t i = MAX_PATH; i < sizeof version; ++i) ASSERT_EQ('x', version[i]) << "written past the output";
    }
}

}  // namespace
