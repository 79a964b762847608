// Fresh state for the companion program tests: the prefs test driver and
// profile (its setup file names the driver), an installation directory whose
// path holds a blank with our tray icon program in it, a record file that the
// program writes, and no Run entries or command files left by an earlier test.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "foundation/Handle.h"
#include "prefs/CompanionProgram.h"
#include "prefs/TrayProgram.h"
#include "sim/CompanionRecord.h"
#include "sim/SimDefs.h"
#include "tests/prefs/PrefsFixture.h"

// The directory of this test program, with its backslash: the build's bin folder.
inline std::string ProgramDirectory() {
    char path[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, path, sizeof path);
    std::string directory = path;
    return directory.substr(0, directory.find_last_of('\\') + 1);
}

inline std::string SystemDirectory() {
    char path[MAX_PATH] = "";
    GetSystemDirectoryA(path, sizeof path);
    return path;
}

inline std::string TempDirectory() {
    char path[MAX_PATH] = "";
    GetTempPathA(sizeof path, path);
    return path;
}

inline bool RegularFileExists(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

inline std::string ReadFileBytes(const std::string& path) {
    std::string data;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return "<missing>";
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) data.append(buffer, n);
    fclose(f);
    return data;
}

// The command files (V_P*.tmp) in a directory, by full path.
inline std::vector<std::string> CommandFilesIn(const std::string& directory) {
    std::vector<std::string> files;
    std::string dir = directory;
    if (!dir.empty() && dir.back() != '\\') dir += '\\';
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA((dir + "V_P*.tmp").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return files;
    do files.push_back(dir + found.cFileName);
    while (FindNextFileA(find, &found));
    FindClose(find);
    return files;
}

class CompanionTest : public PrefsTest {
protected:
    void SetUp() override {
        PrefsTest::SetUp();
        RemoveRunEntries();
        m_systemFilesBefore = CommandFilesIn(SystemDirectory());
        m_tempFilesBefore = CommandFilesIn(TempDirectory());
        const std::string setupFile = WriteSetupFile("companion.ini", "[Install]\r\nDRVNAME=" PREFS_TEST_DRIVER "\r\n");
        RegisterSetupFile(setupFile);
        // The profile names the tests hand to the tray icon program name the same driver.
        for (const char* profile : kProfiles)
            ASSERT_TRUE(WriteRegistryString(HKEY_LOCAL_MACHINE, kProfileKey, profile, setupFile));
        m_install = m_dir + "\\pw tray";
        CreateDirectoryA(m_install.c_str(), nullptr);
        m_program = m_install + "\\" + kCompanionTrayFile;
        ASSERT_TRUE(CopyFileA((ProgramDirectory() + kCompanionTrayFile).c_str(), m_program.c_str(), FALSE))
            << "the simulated tray icon program is built beside the tests";
        m_files.push_back(m_program);
        m_record = m_dir + "\\tray.rec";
        m_files.push_back(m_record);
        SetEnvironmentVariableA(SIM_TRAY_RECORD_ENV, m_record.c_str());
    }
    void TearDown() override {
        SetEnvironmentVariableA(SIM_TRAY_RECORD_ENV, nullptr);
        SetEnvironmentVariableA(SIM_TRAY_HOLD_ENV, nullptr);
        RemoveRunEntries();
        HKEY profiles = nullptr;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kProfileKey, 0, KEY_ALL_ACCESS, &profiles) == ERROR_SUCCESS) {
            for (const char* profile : kProfiles) RegDeleteValueA(profiles, profile);
            RegCloseKey(profiles);
        }
        // Command files a failing test may have left behind.
        for (const std::string& file : CommandFilesIn(SystemDirectory()))
            if (!Contains(m_systemFilesBefore, file)) DeleteFileA(file.c_str());
        for (const std::string& file : CommandFilesIn(TempDirectory()))
            if (!Contains(m_tempFilesBefore, file)) DeleteFileA(file.c_str());
        PrefsTest::TearDown();
        RemoveDirectoryA(m_install.c_str());
        RemoveDirectoryA(m_dir.c_str());
    }

    static bool Contains(const std::vector<std::string>& list, const std::string& item) {
        for (const std::string& s : list)
            if (lstrcmpiA(s.c_str(), item.c_str()) == 0) return true;
        return false;
    }
    // Command files that appeared in a directory since SetUp.
    std::vector<std::string> NewCommandFiles(const std::string& directory, bool system) const {
        std::vector<std::string> added;
        for (const std::string& file : CommandFilesIn(directory))
            if (!Contains(system ? m_systemFilesBefore : m_tempFilesBefore, file)) added.push_back(file);
        return added;
    }

    void SetInstallDirectory() { SetInstallPath(m_install); }

    // Waits (at most 20 s) for the tray icon program's record.
    bool WaitForRecord(CompanionRecord* record) const {
        for (int i = 0; i < 1000; ++i) {
            if (ReadCompanionRecord(m_record.c_str(), record)) return true;
            Sleep(20);
        }
        return false;
    }

    static void SetRunEntry(const char* name, const std::string& data) {
        ASSERT_TRUE(WriteRegistryString(HKEY_CURRENT_USER, kRunKey, name, data));
    }
    static std::string RunEntry(const char* name) { return ReadRegistryString(HKEY_CURRENT_USER, kRunKey, name); }
    static void RemoveRunEntries() {
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, kRunKey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return;
        for (const char* name : {"Office", "\\\\srv\\q", "Of\"fice", "PwTrayLong"}) RegDeleteValueA(key, name);
        RegCloseKey(key);
    }

    static constexpr const char* kProfiles[] = {"PX1", "P\"X1"};

    std::string m_install;  // the installation directory, with a blank in its path
    std::string m_program;  // its V_PICON2.EXE
    std::string m_record;
    std::vector<std::string> m_systemFilesBefore;
    std::vector<std::string> m_tempFilesBefore;
};
