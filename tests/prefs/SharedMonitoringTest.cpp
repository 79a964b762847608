// Shared printer monitoring: the library generation and agent state read from
// the installation keys, and the library's setup program (our zbapiset.exe,
// which records its command line) started and answering the window.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "foundation/DriverKey.h"
#include "prefs/SharedMonitoring.h"
#include "tests/prefs/CompanionFixture.h"
#include "tests/support/Wait.h"

namespace {

const char kZbprinterKey[] = "software\\VESKA\\ZBPrinter";

class SharedMonitoringTest : public PrefsTest {
protected:
    void SetUp() override {
        PrefsTest::SetUp();
        DeleteRegistryTree(HKEY_LOCAL_MACHINE, kZbprinterKey);
        DeleteRegistryTree(HKEY_LOCAL_MACHINE, kNwlinkKey);
        m_installDir = ReadRegistryString(HKEY_LOCAL_MACHINE, kZbapiInfoKey, "InstallDir");
        DeleteInstallDir();
    }
    void TearDown() override {
        DeleteRegistryTree(HKEY_LOCAL_MACHINE, kZbprinterKey);
        DeleteRegistryTree(HKEY_LOCAL_MACHINE, kNwlinkKey);
        if (!m_installDir.empty()) WriteRegistryString(HKEY_LOCAL_MACHINE, kZbapiInfoKey, "InstallDir", m_installDir);
        PrefsTest::TearDown();
    }
    static void DeleteInstallDir() {
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kZbapiInfoKey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return;
        RegDeleteValueA(key, "InstallDir");
        RegCloseKey(key);
    }
    static void SetLibrary(const char* value) {
        if (!value) {
            DeleteRegistryTree(HKEY_LOCAL_MACHINE, PREFS_TEST_DRIVER_KEY);
            return;
        }
        ASSERT_TRUE(WriteRegistryString(HKEY_LOCAL_MACHINE, PREFS_TEST_DRIVER_KEY, kDriverLibraryValue, value));
    }

    std::string m_installDir;
};

TEST_F(SharedMonitoringTest, SecondGenerationLibraryIsZbapi2InAnyCase) {
    const struct {
        const char* value;  // null: no driver key
        int expected;
    } kCases[] = {
        {"ZBAPI2.DLL", 1},  {"zbapi2.dll", 1},          {"ZbApI2.DlL", 1}, {"ZBAPI.DLL", 0},
        {"ZBAPI2.DLLX", 0}, {"C:\\lib\\ZBAPI2.DLL", 0}, {"", 0},           {nullptr, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.value ? c.value : "(no driver key)");
        SetLibrary(c.value);
        EXPECT_EQ(c.expected, IsSecondGenerationLibrary(PREFS_TEST_DRIVER));
    }
    SetLibrary("ZBAPI2.DLL");
    EXPECT_EQ(0, IsSecondGenerationLibrary("")) << "no driver";
    EXPECT_EQ(0, IsSecondGenerationLibrary(nullptr));
}

TEST_F(SharedMonitoringTest, StateComesFromTheAgentOfTheLibraryInUse) {
    enum {
        NONE,
        DWORD_0,
        DWORD_1,
        DWORD_2,
        STRING_1
    };
    const struct {
        const char* label;
        const char* library;
        int allow;  // "AllowMonitoring" under SAgent2
        bool agentKey;
        int expected;
    } kCases[] = {
        {"second generation, allowed", "ZBAPI2.DLL", DWORD_1, false, 1},
        {"second generation, not allowed", "zbapi2.dll", DWORD_0, true, 0},
        {"second generation, other value", "ZBAPI2.DLL", DWORD_2, true, 0},
        {"second generation, a string 1", "ZBAPI2.DLL", STRING_1, true, 0},
        {"second generation, no value", "ZBAPI2.DLL", NONE, true, 0},
        {"first generation, agent key", "ZBAPI.DLL", DWORD_0, true, 1},
        {"first generation, no agent key", "ZBAPI.DLL", DWORD_1, false, 0},
        {"no library value, agent key", nullptr, NONE, true, 1},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.label);
        DeleteRegistryTree(HKEY_LOCAL_MACHINE, kZbprinterKey);
        SetLibrary(c.library);
        const std::string agent2 = kSharedAgent2Key;
        if (c.allow == DWORD_0 || c.allow == DWORD_1 || c.allow == DWORD_2) {
            ASSERT_TRUE(WriteRegistryDword(HKEY_LOCAL_MACHINE, agent2, kSharedAgent2Value,
                                           c.allow == DWORD_0   ? 0
                                           : c.allow == DWORD_1 ? 1
                                                                : 2));
        }
        if (c.allow == STRING_1) {
            ASSERT_TRUE(WriteRegistryString(HKEY_LOCAL_MACHINE, agent2, kSharedAgent2Value, "1"));
        }
        if (c.agentKey) {
            ASSERT_TRUE(WriteRegistryString(HKEY_LOCAL_MACHINE, kSharedAgentKey, "x", "x"));
        }
        EXPECT_EQ(c.expected, ReadSharedMonitoringState(PREFS_TEST_DRIVER));
    }
}

TEST_F(SharedMonitoringTest, NwlinkIsTheKeysExistence) {
    EXPECT_EQ(0, HasNwlinkProtocol());
    ASSERT_TRUE(WriteRegistryString(HKEY_LOCAL_MACHINE, kNwlinkKey, "x", "x"));
    EXPECT_EQ(1, HasNwlinkProtocol());
}

// The setup program in a directory of the test's own, and the window it answers.
class LibrarySetupRunTest : public SharedMonitoringTest {
protected:
    void SetUp() override {
        SharedMonitoringTest::SetUp();
        m_record = m_dir + "\\setup.rec";
        m_files.push_back(m_record);
        SetEnvironmentVariableA(SIM_SETUP_RECORD_ENV, m_record.c_str());
        m_window = CreateWindowExA(0, "STATIC", "answer", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
        ASSERT_NE(nullptr, m_window);
        m_setupFile = WriteSetupFile("setup.ini", "[" PREFS_TEST_PROFILE "]\r\nZBAPISetup=pw setup.exe\r\n");
    }
    void TearDown() override {
        SetEnvironmentVariableA(SIM_SETUP_RECORD_ENV, nullptr);
        SetEnvironmentVariableA(SIM_SETUP_FAIL_ENV, nullptr);
        if (m_window) DestroyWindow(m_window);
        for (const std::string& file : m_files) DeleteFileA(file.c_str());
        for (const std::string& directory : m_directories) RemoveDirectoryA(directory.c_str());
        SharedMonitoringTest::TearDown();
    }

    // Copies the simulated setup program to directory\name, making the
    // directories on the way.
    void PlaceProgram(const std::string& directory, const std::string& name) {
        std::string made;
        for (size_t slash = directory.find('\\', 3);; slash = directory.find('\\', slash + 1)) {
            made = directory.substr(0, slash);
            if (CreateDirectoryA(made.c_str(), nullptr)) m_directories.insert(m_directories.begin(), made);
            if (slash == std::string::npos) break;
        }
        const std::string path = directory + "\\" + name;
        ASSERT_TRUE(CopyFileA((ProgramDirectory() + "zbapiset.exe").c_str(), path.c_str(), FALSE)) << path;
        m_files.push_back(path);
    }

    // Waits (at most 20 s) for the answer message, taking nothing else from
    // the queue; its lParam, or -1.
    long WaitForAnswer() {
        long answer = -1;
        WaitUntil(
            [&]() {
                MSG msg;
                if (PeekMessageA(&msg, m_window, WM_LIBRARY_SETUP_ANSWER, WM_LIBRARY_SETUP_ANSWER, PM_REMOVE))
                    answer = static_cast<long>(msg.lParam);
                return answer != -1;
            },
            20000);
        return answer;
    }

    std::string WindowHex() const {
        char hex[16];
        snprintf(hex, sizeof hex, "%lx", static_cast<unsigned long>(reinterpret_cast<ULONG_PTR>(m_window)));
        return hex;
    }

    std::string m_record;
    std::string m_setupFile;
    HWND m_window = nullptr;
    std::vector<std::string> m_directories;
};

TEST_F(LibrarySetupRunTest, TheProgramGetsItsCommandLineAndAnswers) {
    const std::string directory = m_dir + "\\zb api";
    PlaceProgram(directory, "pw setup.exe");
    const struct {
        const char* label;
        const char* installDir;  // the value as written
        int on;
        bool fail;
        long answer;
        int agentAfter;
    } kCases[] = {
        {"on", "", 1, false, 1, 1},
        {"off, the directory with its backslash", "\\", 0, false, 1, 0},
        {"on, the program fails", "", 1, true, 0, 0},
    };
    SetLibrary("ZBAPI2.DLL");
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.label);
        DeleteFileA(m_record.c_str());
        ASSERT_TRUE(WriteRegistryString(HKEY_LOCAL_MACHINE, kZbapiInfoKey, "InstallDir", directory + c.installDir));
        SetEnvironmentVariableA(SIM_SETUP_FAIL_ENV, c.fail ? "1" : nullptr);

        ASSERT_EQ(1, RunLibrarySetup(c.on, m_window, PREFS_TEST_PROFILE, m_setupFile.c_str()));
        EXPECT_EQ(c.answer, WaitForAnswer()) << "bit 0 of the answer's lParam";
        CompanionRecord record;
        ASSERT_TRUE(WaitUntil([&]() { return ReadCompanionRecord(m_record.c_str(), &record); }, 20000));
        EXPECT_EQ("\"" + directory + "\\pw setup.exe\" /Act=Ch /ZBP=A:NC /Ret=WM:" + WindowHex() +
                      ";40a /Agt=" + (c.on ? "On" : "Off"),
                  record["commandline"]);
        EXPECT_EQ(c.agentAfter, ReadSharedMonitoringState(PREFS_TEST_DRIVER));
    }
}

TEST_F(LibrarySetupRunTest, WithoutAnInstallDirTheWindowsDriveIsUsed) {
    char windows[MAX_PATH] = "";
    GetWindowsDirectoryA(windows, sizeof windows);
    ASSERT_EQ(':', windows[1]);
    const std::string directory = std::string(windows, 2) + "\\Program Files\\Common Files\\VESKA\\ZBAPI";
    PlaceProgram(directory, "zbapiset.exe");

    // A setup file without "ZBAPISetup": the default name.
    const std::string plain = WriteSetupFile("plain.ini", "[" PREFS_TEST_PROFILE "]\r\nOther=1\r\n");
    ASSERT_EQ(1, RunLibrarySetup(1, m_window, PREFS_TEST_PROFILE, plain.c_str()));
    EXPECT_EQ(1, WaitForAnswer());
    CompanionRecord record;
    ASSERT_TRUE(WaitUntil([&]() { return ReadCompanionRecord(m_record.c_str(), &record); }, 20000));
    EXPECT_EQ("\"" + directory + "\\zbapiset.exe\" /Act=Ch /ZBP=A:NC /Ret=WM:" + WindowHex() + ";40a /Agt=On",
              record["commandline"]);
}

TEST_F(LibrarySetupRunTest, AProgramThatIsNotThereIsNotStarted) {
    ASSERT_TRUE(WriteRegistryString(HKEY_LOCAL_MACHINE, kZbapiInfoKey, "InstallDir", m_dir + "\\missing"));
    EXPECT_EQ(0, RunLibrarySetup(1, m_window, PREFS_TEST_PROFILE, m_setupFile.c_str()));
    // A setup file that names a program outside the directory by a quote.
    const std::string quoted = WriteSetupFile("quoted.ini", "[" PREFS_TEST_PROFILE "]\r\nZBAPISetup=a\" b.exe\r\n");
    EXPECT_EQ(0, RunLibrarySetup(1, m_window, PREFS_TEST_PROFILE, quoted.c_str()));
    PumpFor(300);
    MSG msg;
    EXPECT_FALSE(PeekMessageA(&msg, m_window, WM_LIBRARY_SETUP_ANSWER, WM_LIBRARY_SETUP_ANSWER, PM_REMOVE));
}

}  // namespace
