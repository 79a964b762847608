// The preferences dialog's shared printer monitoring: checkbox 208, the
// library setup program (our zbapiset.exe, which records its command line and
// answers with 0x40A) and the job-progress service, repaired when the dialog
// opens. A copy of the recording tray icon program stands in for V_PSERV2.EXE.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "foundation/RegistryPaths.h"
#include "prefs/CompanionProgram.h"
#include "prefs/PreferenceDialog.h"
#include "prefs/ServiceInstall.h"
#include "prefs/SharedMonitoring.h"
#include "tests/prefs/PreferenceDialogFixture.h"
#include "resources/PreferenceIds.h"
#include "tests/support/Registry.h"
#include "tests/support/ThrowingHandlers.h"

namespace {

const char kDefaults[] = "LanguageValue = SOUND=1\nDefault = ITEMNUM=0\n";

// Returns the path without the trailing backslash: "C:\a\b.exe" gives "C:\a".
std::string Directory(const std::string& path) { return path.substr(0, path.find_last_of('\\')); }

// Companion programs are expected beside the test executable, whatever the current directory is.
std::string ProgramPath(const char* name) {
    char path[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, path, sizeof path);
    return Directory(path) + "\\" + name;
}

std::string InstalledServicePath() {
    char system[MAX_PATH] = "";
    GetSystemDirectoryA(system, sizeof system);
    return std::string(system) + "\\V_PSERV2.EXE";
}

bool FileExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The whole file, or empty when it cannot be read.
std::string FileContents(const std::string& path) {
    std::string contents;
    if (FILE* f = fopen(path.c_str(), "rb")) {
        char block[4096];
        // The last block is usually short, so just the n bytes read are appended. Binary mode
        // keeps the bytes as they are, which the comparison of two executables needs.
        for (size_t n; (n = fread(block, 1, sizeof block, f)) > 0;) contents.append(block, n);
        fclose(f);
    }
    return contents;
}

bool EndsWith(const std::string& text, const std::string& end) {
    // The length is tested first, as the subtraction would wrap around for a text shorter than the
    // ending.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Lower case without a prefix, the form the setup program's command line uses: handle 0x000A04F2
// gives "a04f2". Window handles have 32 significant bits, so the cast loses nothing.
std::string Hex(HWND window) {
    char text[16];
    snprintf(text, sizeof text, "%lx", static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(window)));
    return text;
}

// Replacements for the administrator check, passed to the dialog through its environment so that
// both answers can be tested under one account.
int NotAdministrator() { return 0; }
int Administrator() { return 1; }

// Works on machine-wide state: keys under HKEY_LOCAL_MACHINE, the job service and a file in the
// system directory. The account therefore needs the rights to change them. That state is cleared
// before and after a test, and again at the start of a round where a test loops over cases. A
// round then goes through SetUpWorld, Open or OpenIn, and a close that ends in UnloadLibrary.
class SharedMonitoringDialogTest : public PreferenceDialogTest {
protected:
    void SetUp() override {
        PreferenceDialogTest::SetUp();
        // Has to come before InstallDir is written below, because it deletes the key that holds
        // it.
        ClearSystemState();
        char temp[MAX_PATH] = "";
        GetTempPathA(sizeof temp, temp);
        m_serviceDir = std::string(temp) + "pw_prefdlg_service";
        // Fails harmlessly when an earlier run left the directory behind; the copy below
        // overwrites the old file too.
        CreateDirectoryA(m_serviceDir.c_str(), nullptr);
        m_service = m_serviceDir + "\\V_PSERV2.EXE";
        ASSERT_TRUE(CopyFileA(ProgramPath("V_PICON2.EXE").c_str(), m_service.c_str(), FALSE));
        // The library setup program is found in the library's own directory.
        ASSERT_TRUE(WriteRegistryString(HKEY_LOCAL_MACHINE, kZbapiInfoKey, "InstallDir",
                                        Directory(ProgramPath("zbapiset.exe"))));
    }
    void TearDown() override {
        // The base class ends the dialog's thread first. That thread uses the object in m_custom,
        // which may go only afterwards.
        PreferenceDialogTest::TearDown();
        m_custom.reset();
        ClearSystemState();
        // A directory must be empty before it can be removed.
        DeleteFileA(m_service.c_str());
        RemoveDirectoryA(m_serviceDir.c_str());
    }

    // Cancels the dialog, which then returns IDCANCEL, and lets its thread and
    // the library go, so that the next one opens anew.
    void CancelAndUnload(HWND dialog) {
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        ASSERT_TRUE(m_thread->Join(10000));
        // A dialog from OpenIn returns DoModal's own result, here IDCANCEL. One from Open returns
        // PrStartPreference's result, which is 1 for the same button.
        EXPECT_EQ(IDCANCEL, m_thread->Result());
        // The order matters: the thread uses the dialog object, so it goes first.
        m_thread.reset();
        m_custom.reset();
        UnloadLibrary();
    }

    // Also removes InstallDir. A test that calls this again and then expects the setup program to
    // start has to write the value anew.
    static void ClearSystemState() {
        DeleteRegistryTree(HKEY_LOCAL_MACHINE, kSharedAgentKey);
        DeleteRegistryTree(HKEY_LOCAL_MACHINE, kSharedAgent2Key);
        DeleteRegistryTree(HKEY_LOCAL_MACHINE, kZbapiInfoKey);
        DeleteRegistryTree(HKEY_LOCAL_MACHINE, kNwlinkKey);
        RemoveService();
        DeleteFileA(InstalledServicePath().c_str());
    }
    static void RemoveService() {
        SC_HANDLE manager = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
        if (!manager) return;
        if (SC_HANDLE service = OpenServiceA(manager, kJobServiceName, DELETE)) {
            // DeleteService marks the service for deletion; it disappears once the last handle to
            // it is closed, so the close below is part of the removal.
            DeleteService(service);
            CloseServiceHandle(service);
        }
        CloseServiceHandle(manager);
    }
    // Registers the service without starting it, with the executable in the temporary directory as
    // its program.
    void InstallTheService() const {
        SC_HANDLE manager = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
        ASSERT_NE(nullptr, manager);
        SC_HANDLE service = CreateServiceA(manager, kJobServiceName, kJobServiceName, SERVICE_ALL_ACCESS,
                                           SERVICE_WIN32_OWN_PROCESS, SERVICE_DEMAND_START, SERVICE_ERROR_IGNORE,
                                           m_service.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr);
        // A failure here does not return, so the manager handle is still closed.
        EXPECT_NE(nullptr, service) << "error " << GetLastError();
        if (service) CloseServiceHandle(service);
        CloseServiceHandle(manager);
        // GetServiceState gives 1 for the installed service; the tests below expect -1 where there
        // is none.
        ASSERT_EQ(1, GetServiceState());
    }

    // The test printer, its service executable registered as "V_PSRP", and
    // shared monitoring on (the first-generation agent's key) or off.
    void SetUpWorld(bool shared) {
        SetUpPrinterWithTarget(kDefaults);
        ASSERT_TRUE(
            WriteRegistryString(HKEY_LOCAL_MACHINE, std::string(kDriverKeyPrefix) + kDriver, "V_PSRP", m_service));
        if (shared) {
            HKEY key = nullptr;
            // The key's existence is what counts as switched on; it needs no values.
            ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_LOCAL_MACHINE, kSharedAgentKey, 0, nullptr, 0, KEY_ALL_ACCESS,
                                                     nullptr, &key, nullptr));
            RegCloseKey(key);
        }
    }

    // A dialog of the test's own, for an environment this system is not.
    HWND OpenIn(const PREFERENCE_ENVIRONMENT& environment) {
        m_custom.reset(new CPreferenceDialog("PWRES.DLL", kProfile));
        if (!m_custom->IsReady()) return nullptr;
        m_custom->SetPrinterNames(kPrinter, kPrinter);
        m_custom->SetEnvironment(environment);
        // The thread gets a plain pointer while m_custom keeps the ownership, so m_custom must
        // outlive the thread.
        CPreferenceDialog* dialog = m_custom.get();
        m_thread.reset(new CWindowThread([dialog] { return static_cast<int>(dialog->DoModal()); }));
        return m_thread->WaitForVisibleWindow(10000);
    }

    std::unique_ptr<CPreferenceDialog> m_custom;
    std::string m_serviceDir;
    std::string m_service;
};

}  // namespace

// The opening compares the shared setting with the service that is there. The option on the
// recorded command line tells which repair was chosen, and an empty record tells that none was.
TEST_F(SharedMonitoringDialogTest, OpeningRepairsTheService) {
    const struct {
        bool shared;
        bool installed;
        const char* option;  // the service program's option, or null when it must not run
        bool copied;         // the executable copied into the system directory (where it was not)
        const char* label;
    } cases[] = {
        {true, false, " /IS", true, "shared on, no service: installed"},
        {false, true, " /R", false, "shared off, a service: removed"},
        {false, false, nullptr, false, "shared off, no service: nothing to do"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ClearSystemState();
        SetUpWorld(c.shared);
        if (c.installed) {
            InstallTheService();
            // An installed service normally has its executable in the system directory, so the
            // removal case starts with one there.
            ASSERT_TRUE(CopyFileA(m_service.c_str(), InstalledServicePath().c_str(), FALSE));
        }
        // Whatever is recorded from here on comes from this opening.
        DeleteFileA(m_trayRecord.c_str());
        HWND dialog = Open();
        ASSERT_NE(nullptr, dialog);
        EXPECT_EQ(c.shared, IsChecked(dialog, 208));
        EXPECT_TRUE(ControlEnabled(dialog, 208)) << "an administrator may change the choice";
        // A start can take a while, so it gets ten seconds. That nothing starts can only be shown
        // by waiting, and there 1.5 seconds are spent.
        CompanionRecord record = TrayRecord(c.option ? 10000 : 1500);
        if (c.option) {
            EXPECT_EQ("\"" + InstalledServicePath() + "\"" + c.option, record["commandline"]) << "the path quoted";
        } else {
            EXPECT_TRUE(record.empty()) << "started: " << record["commandline"];
        }
        // Where the test itself placed the file, its presence says nothing about the dialog.
        if (!c.installed) {
            EXPECT_EQ(c.copied, FileExists(InstalledServicePath()));
        }
        // PrStartPreference returns 1 for a cancelled dialog and 0 after OK.
        EXPECT_EQ(1, CloseWith(dialog, IDCANCEL));
        UnloadLibrary();
    }
}

// Both cases use the same platform and the same missing service and differ in the administrator
// check alone. The check decides whether checkbox 208 is enabled, while the repair with /IS
// happens either way.
TEST_F(SharedMonitoringDialogTest, ANonAdministratorCannotChangeTheChoiceButTheServiceIsRepaired) {
    const struct {
        int (*isAdministrator)();
        bool enabled;
    } cases[] = {{&NotAdministrator, false}, {&Administrator, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.enabled ? "administrator" : "not an administrator");
        ClearSystemState();
        SetUpWorld(true);
        DeleteFileA(m_trayRecord.c_str());
        HWND dialog = OpenIn({VER_PLATFORM_WIN32_NT, c.isAdministrator});
        ASSERT_NE(nullptr, dialog);
        EXPECT_EQ(c.enabled, ControlEnabled(dialog, 208));
        EXPECT_TRUE(IsChecked(dialog, 208));
        CompanionRecord record = TrayRecord();
        EXPECT_EQ("\"" + InstalledServicePath() + "\" /IS", record["commandline"]);
        // An assertion that fails inside a helper leaves just that helper; this macro ends the
        // test as well, before the next round meets a dialog still open.
        ASSERT_NO_FATAL_FAILURE(CancelAndUnload(dialog));
    }
}

// What counts is the choice at OK against the one at the opening, not whether the box was touched.
// Two clicks bring back the old state and must start nothing.
TEST_F(SharedMonitoringDialogTest, OnlyAChangedChoiceStartsTheSetupProgramOnOk) {
    const struct {
        int clicks;  // on checkbox 208, shared monitoring being off
        bool started;
        const char* label;
    } cases[] = {
        {2, false, "on and off again"},
        {1, true, "switched on"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ClearSystemState();
        // ClearSystemState has just deleted the value SetUp wrote, and the setup program is found
        // through it.
        ASSERT_TRUE(WriteRegistryString(HKEY_LOCAL_MACHINE, kZbapiInfoKey, "InstallDir",
                                        Directory(ProgramPath("zbapiset.exe"))));
        SetUpWorld(false);
        DeleteFileA(m_setupRecord.c_str());
        HWND dialog = Open();
        ASSERT_NE(nullptr, dialog);
        for (int i = 0; i < c.clicks; ++i) Click(dialog, 208);
        // Starting from off, an odd number of clicks leaves the box checked: 1 % 2 is 1, 2 % 2 is
        // 0.
        EXPECT_EQ(c.clicks % 2 == 1, IsChecked(dialog, 208));
        const std::string window = Hex(dialog);
        EXPECT_EQ(0, CloseWith(dialog, IDOK));
        CompanionRecord record = SetupRecord(c.started ? 10000 : 2000);
        if (c.started) {
            // A search, because the program's path comes first. For a dialog with handle a04f2 the
            // text contains "/Ret=WM:a04f2;40a", the window and message the answer goes to.
            EXPECT_NE(std::string::npos,
                      record["commandline"].find(" /Act=Ch /ZBP=A:NC /Ret=WM:" + window + ";40a /Agt=On"))
                << record["commandline"];
            EXPECT_TRUE(RegistryKeyExists(HKEY_LOCAL_MACHINE, kSharedAgentKey)) << "the agent was switched on";
        } else {
            EXPECT_TRUE(record.empty()) << "started: " << record["commandline"];
        }
        UnloadLibrary();
    }
}

TEST_F(SharedMonitoringDialogTest, SwitchingOnInstallsAMissingServiceAfterTheSetupProgram) {
    SetUpWorld(false);
    // This installation has no tray icon program, so that the service's
    // stand-in (a copy of it) is the only program writing the tray record.
    const std::string driverKey = std::string(kDriverKeyPrefix) + kDriver;
    ASSERT_TRUE(WriteRegistryString(HKEY_LOCAL_MACHINE, driverKey, "InstallPath", m_serviceDir));
    // The temporary directory holds just V_PSERV2.EXE, so this path names a file that does not
    // exist.
    ASSERT_TRUE(
        WriteRegistryString(HKEY_LOCAL_MACHINE, driverKey, kCompanionTrayValue, m_serviceDir + "\\V_PICON2.EXE"));
    ASSERT_EQ(-1, GetServiceState());
    HWND dialog = Open();
    ASSERT_NE(nullptr, dialog);
    ASSERT_FALSE(IsChecked(dialog, 208));
    // An install copies before it starts anything: none happened at the opening.
    ASSERT_FALSE(FileExists(InstalledServicePath()));

    Click(dialog, 208);
    ASSERT_TRUE(IsChecked(dialog, 208));
    const std::string window = Hex(dialog);
    EXPECT_EQ(0, CloseWith(dialog, IDOK));
    CompanionRecord setup = SetupRecord(10000);
    EXPECT_NE(std::string::npos, setup["commandline"].find(" /Act=Ch /ZBP=A:NC /Ret=WM:" + window + ";40a /Agt=On"))
        << setup["commandline"];
    CompanionRecord service = TrayRecord();
    EXPECT_EQ("\"" + InstalledServicePath() + "\" /IS", service["commandline"]);
    // Windows paths ignore case, and the module path may be spelled differently from the one built
    // here.
    EXPECT_EQ(0, lstrcmpiA(InstalledServicePath().c_str(), service["module"].c_str()))
        << "the copy in the system directory ran: " << service["module"];
    const std::string copy = FileContents(InstalledServicePath());
    // Checked on its own, because two unreadable files would both give empty contents and compare
    // equal.
    EXPECT_FALSE(copy.empty()) << "no copy in the system directory";
    // Compared outside the macro, so a mismatch does not print two whole executables.
    EXPECT_TRUE(copy == FileContents(m_service)) << "the copy is not the executable";
    // std::stoull throws on an empty text, so both times must be there before they are compared.
    ASSERT_FALSE(setup["started"].empty());
    ASSERT_FALSE(service["started"].empty());
    // Compared as numbers; as texts, "9" would come after "10".
    EXPECT_LT(std::stoull(setup["started"]), std::stoull(service["started"])) << "the setup program starts first";
}

TEST_F(SharedMonitoringDialogTest, SwitchingOffStartsTheSetupProgramAndInstallsNoService) {
    // Shared monitoring is on but no service exists, so the opening itself starts a repair. The
    // test has to let that finish before it can watch what OK does.
    SetUpWorld(true);
    HWND dialog = Open();
    ASSERT_NE(nullptr, dialog);
    ASSERT_TRUE(IsChecked(dialog, 208));
    // The stand-in records its start but installs nothing, so the service
    // stays missing all along. Its copy goes, so that another install shows.
    CompanionRecord repair = TrayRecord();
    ASSERT_EQ("\"" + InstalledServicePath() + "\" /IS", repair["commandline"]) << "the start-up check installs it";
    ASSERT_EQ(-1, GetServiceState());
    ASSERT_TRUE(WaitUntil([] { return DeleteFileA(InstalledServicePath().c_str()) != FALSE; }, 5000));
    DeleteFileA(m_setupRecord.c_str());

    Click(dialog, 208);
    ASSERT_FALSE(IsChecked(dialog, 208));
    const std::string window = Hex(dialog);
    EXPECT_EQ(0, CloseWith(dialog, IDOK));
    CompanionRecord setup = SetupRecord(10000);
    EXPECT_NE(std::string::npos, setup["commandline"].find(" /Act=Ch /ZBP=A:NC /Ret=WM:" + window + ";40a /Agt=Off"))
        << setup["commandline"];
    // The setup program is a process of its own, so the key may go some time after the dialog has
    // closed.
    EXPECT_TRUE(WaitUntil([] { return !RegistryKeyExists(HKEY_LOCAL_MACHINE, kSharedAgentKey); }, 5000))
        << "the agent was switched off";
    // The tray icon program is started after OK; by then any install would
    // have copied the service.
    EXPECT_FALSE(TrayRecord().empty());
    EXPECT_FALSE(FileExists(InstalledServicePath())) << "the service was installed again";
}

TEST_F(SharedMonitoringDialogTest, AFailedSetupAnswerIsShownAndTheDialogStaysOpen) {
    SetUpWorld(false);
    HWND dialog = Open();
    ASSERT_NE(nullptr, dialog);
    // Created before the answers are posted, so that it is there when the message box comes up and
    // the dialog is not left waiting on it.
    CMessageBoxCloser closer;
    PostMessageA(dialog, WM_LIBRARY_SETUP_ANSWER, 0, 1);  // success: nothing to say
    // The value 2 is binary 10, so bit 0 is clear although the number is not zero; a plain test
    // against zero would take it for success.
    PostMessageA(dialog, WM_LIBRARY_SETUP_ANSWER, 0, 2);  // bit 0 clear: failure
    EXPECT_TRUE(WaitUntil([&] { return !closer.Texts().empty(); }, 5000));
    // Gives a second box time to appear. Just one may come, which shows that the answer of 1 was
    // passed over in silence.
    PumpFor(300);
    ASSERT_EQ(1u, closer.Texts().size());
    EXPECT_EQ(ResourceString(1225), closer.Texts()[0]);
    EXPECT_FALSE(m_thread->IsDone());
    EXPECT_TRUE(IsWindowVisible(dialog));
    EXPECT_EQ(1, CloseWith(dialog, IDCANCEL));
}

// Both cases end with the same message and an unchecked box. They differ in the setup program: it
// runs with /Agt=Off when the agent was on, and not at all when the user's click is refused.
TEST_F(SharedMonitoringDialogTest, NwlinkOnThe9xFamilyRefusesTheFirstGenerationAgent) {
    // At the start the agent that is on is switched off; a click is refused.
    const struct {
        bool shared;
        int clicks;
        const char* label;
    } cases[] = {{true, 0, "on at the start"}, {false, 1, "checked by the user"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ClearSystemState();
        ASSERT_TRUE(WriteRegistryString(HKEY_LOCAL_MACHINE, kZbapiInfoKey, "InstallDir",
                                        Directory(ProgramPath("zbapiset.exe"))));
        SetUpWorld(c.shared);
        HKEY key = nullptr;
        // An empty key is enough for the dialog to find NWLink present.
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_LOCAL_MACHINE, kNwlinkKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                                 &key, nullptr));
        RegCloseKey(key);
        DeleteFileA(m_setupRecord.c_str());
        // Must exist before the dialog opens, since in the first case the message comes at the
        // opening, without a click.
        CMessageBoxCloser closer;
        // The 9x platform is just a value handed to the dialog, so this case can run on an NT
        // system.
        HWND dialog = OpenIn({VER_PLATFORM_WIN32_WINDOWS, &Administrator});
        ASSERT_NE(nullptr, dialog);
        for (int i = 0; i < c.clicks; ++i) Click(dialog, 208);
        EXPECT_TRUE(WaitUntil([&] { return !closer.Texts().empty(); }, 5000));
        ASSERT_FALSE(closer.Texts().empty());
        EXPECT_EQ(ResourceString(1226), closer.Texts()[0]);
        EXPECT_FALSE(IsChecked(dialog, 208));
        // The refused click must start nothing, which again takes a wait to show; one second is
        // spent on it.
        CompanionRecord record = SetupRecord(c.shared ? 10000 : 1000);
        if (c.shared) {
            EXPECT_TRUE(EndsWith(record["commandline"], "/Agt=Off")) << record["commandline"];
        } else {
            EXPECT_TRUE(record.empty()) << record["commandline"];
        }
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        ASSERT_TRUE(m_thread->Join(10000));
        // The thread goes before the dialog object it ran, as in CancelAndUnload.
        m_thread.reset();
        m_custom.reset();
        UnloadLibrary();
    }
}

// The dialog's procedure (the shared modal one) and the tray icon selector's
// subclass: an exception inside a handler is traced and the dialog goes on.
TEST_F(SharedMonitoringDialogTest, DialogAndTraySelectorCatchAndTraceAHandlersException) {
    ClearSystemState();
    SetUpWorld(false);
    HWND dialog = OpenIn({VER_PLATFORM_WIN32_NT, &Administrator});
    ASSERT_NE(nullptr, dialog);
    {
        CThrowingHandlers handlers;
        ExpectBarrierHolds(handlers, dialog, "SharedModalDialogProc");
        ExpectBarrierHolds(handlers, GetDlgItem(dialog, IDC_TRAY_SELECTOR), "CTrayIconSelector");
    }
    ASSERT_NO_FATAL_FAILURE(CancelAndUnload(dialog));
}
