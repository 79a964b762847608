// Fresh state for each prefs test: no monitoring targets, a test driver key and
// profile value of our own, a scratch directory for setup files, and no test
// printers in the spooler.
#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "prefs/MonitoringTarget.h"
#include "tests/prefs/PrinterLibraryState.h"
#include "tests/support/Registry.h"

// These names are macros rather than constants because the tests and the key path below join them
// to neighbouring string literals at compile time.
#define PREFS_TEST_DRIVER "PwPrefsTestDriver"
#define PREFS_TEST_PROFILE "PwPrefsTestProfile"
#define PREFS_TEST_DRIVER_KEY "software\\VESKA\\PRW3\\Driver\\" PREFS_TEST_DRIVER
#define SPOOLER_PRINTERS_KEY "System\\CurrentControlSet\\Control\\Print\\Printers"

// The serial is padded with zeros to 16 digits, so TargetPath(0, 0) ends in "\P0000000000000000".
// The network flag only selects the root.
inline std::string TargetPath(int network, int serial) {
    char path[MAX_PATH];
    snprintf(path, sizeof(path), "%s\\P%016d", TargetRoot(network), serial);
    return path;
}

class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Clean();
        char temp[MAX_PATH];
        GetTempPathA(sizeof(temp), temp);
        // GetTempPathA returns a path that ends in a backslash, so the name is appended directly.
        m_dir = std::string(temp) + "pw_prefs_test";
        CreateDirectoryA(m_dir.c_str(), nullptr);
    }
    void TearDown() override {
        Clean();
        // The files have to go first, since RemoveDirectoryA only removes an empty directory.
        for (const std::string& file : m_files) DeleteFileA(file.c_str());
        RemoveDirectoryA(m_dir.c_str());
    }

    // May be called repeatedly within a test; it resets the registry but leaves the setup files
    // alone. Both target roots of the current user are removed whole, not just the keys a test
    // made.
    void Clean() {
        DeleteRegistryTree(HKEY_CURRENT_USER, kTargetRootLocal);
        DeleteRegistryTree(HKEY_CURRENT_USER, kTargetRootNetwork);
        DeleteRegistryTree(HKEY_LOCAL_MACHINE, PREFS_TEST_DRIVER_KEY);
        // The profile key is shared with other profiles, so only the test's own value is deleted
        // from it.
        HKEY profiles = nullptr;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kProfileKey, 0, KEY_ALL_ACCESS, &profiles) == ERROR_SUCCESS) {
            RegDeleteValueA(profiles, PREFS_TEST_PROFILE);
            RegCloseKey(profiles);
        }
        for (const std::string& printer : m_printers)
            DeleteRegistryTree(HKEY_LOCAL_MACHINE, (std::string(SPOOLER_PRINTERS_KEY "\\") + printer).c_str());
    }

    // A target key with a "Name" (none when name is null).
    static void MakeTarget(int network, int serial, const char* name) {
        HKEY key = nullptr;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, TargetPath(network, serial).c_str(), 0, nullptr, 0,
                                                 KEY_ALL_ACCESS, nullptr, &key, nullptr));
        // A REG_SZ size includes the terminating null, hence the + 1.
        if (name)
            RegSetValueExA(key, "Name", 0, REG_SZ, reinterpret_cast<const BYTE*>(name),
                           static_cast<DWORD>(strlen(name) + 1));
        RegCloseKey(key);
    }

    // A printer the spooler knows from the registry alone; without a driver
    // value it reports a null driver name.
    void AddSpoolerPrinter(const char* name, bool withDriver) {
        const std::string key = std::string(SPOOLER_PRINTERS_KEY "\\") + name;
        // Recorded before the first write, so that Clean still removes a half-made key when one of
        // the asserts below returns early.
        m_printers.push_back(name);
        ASSERT_TRUE(WriteRegistryString(HKEY_LOCAL_MACHINE, key, "Name", name));
        ASSERT_TRUE(WriteRegistryString(HKEY_LOCAL_MACHINE, key, "Port", "FILE:"));
        ASSERT_TRUE(WriteRegistryString(HKEY_LOCAL_MACHINE, key, "Print Processor", "winprint"));
        ASSERT_TRUE(WriteRegistryString(HKEY_LOCAL_MACHINE, key, "Datatype", "RAW"));
        if (withDriver) {
            ASSERT_TRUE(WriteRegistryString(HKEY_LOCAL_MACHINE, key, "Printer Driver", "PwPrefs Driver"));
        }
    }

    // Writes a setup file and returns its full path.
    std::string WriteFile(const std::string& path, const std::string& contents) {
        FILE* f = fopen(path.c_str(), "wb");
        EXPECT_NE(nullptr, f) << path;
        if (f) {
            fwrite(contents.data(), 1, contents.size(), f);
            fclose(f);
        }
        m_files.push_back(path);
        return path;
    }
    std::string WriteSetupFile(const char* fileName, const std::string& contents) {
        return WriteFile(m_dir + "\\" + fileName, contents);
    }
    static void RegisterSetupFile(const std::string& path) {
        ASSERT_TRUE(WriteRegistryString(HKEY_LOCAL_MACHINE, kProfileKey, PREFS_TEST_PROFILE, path));
    }
    static void SetInstallPath(const std::string& path) {
        ASSERT_TRUE(WriteRegistryString(HKEY_LOCAL_MACHINE, PREFS_TEST_DRIVER_KEY, "InstallPath", path));
    }
    // Has the test printer library (PWPRNLIB.DLL in this program's folder, named
    // by a setup file of the test's own) call `forward` and return 7, counting
    // its calls in the state; both target roots exist, so that a new target is
    // one the library is asked to fill.
    void UseForwardingPrinterLibrary(PRINTER_LIBRARY_STATE* state, decltype(PRINTER_LIBRARY_STATE::pfnForward) forward,
                                     const char* setupFileName) {
        memset(state, 0, sizeof(*state));
        state->result = 7;
        state->pfnForward = forward;
        char address[32];
        snprintf(address, sizeof(address), "%lx", reinterpret_cast<unsigned long>(state));
        SetEnvironmentVariableA(PWPRNLIB_STATE_VARIABLE, address);
        char bin[MAX_PATH];
        GetCurrentDirectoryA(sizeof(bin), bin);
        RegisterSetupFile(WriteSetupFile(setupFileName, "[Install]\r\nDRVNAME=" PREFS_TEST_DRIVER
                                                        "\r\n[" PREFS_TEST_PROFILE "]\r\nPrnDll=PWPRNLIB.DLL\r\n"));
        SetInstallPath(bin);
        ASSERT_TRUE(WriteRegistryDword(HKEY_CURRENT_USER, kTargetRootNetwork, "unused", 0));
        ASSERT_TRUE(WriteRegistryDword(HKEY_CURRENT_USER, kTargetRootLocal, "unused", 0));
    }

    std::string m_dir;
    std::vector<std::string> m_files;
    std::vector<std::string> m_printers;
};
