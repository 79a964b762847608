/*
 * Checks which driver name GetDriverName returns for a printer profile and how much of the output
 * buffer it writes. A profile is a registry value that holds the path of a setup file; the tests
 * write such files into a temporary folder, store their paths through Register and then look the
 * profile up by name. The key lies under HKEY_LOCAL_MACHINE and outlives the process, so new
 * values should go through Register, which notes them for TearDown to delete.
 */
#include "foundation/RegistryKey.h"
#include "foundation/SetupFile.h"
#include <gtest/gtest.h>

#include "tests/support/Registry.h"
#include "tests/support/TempFolder.h"

static const char* const PROFILE_KEY = "software\\VESKA\\PRW3\\Profile";

// Profile values of this test under the installation key, removed afterwards.
class SetupFileWorldTest : public ::testing::Test {
protected:
    // Deletes the values noted by Register one by one; the key itself and other values in it stay.
    void TearDown() override {
        CRegistryKey key(HKEY_LOCAL_MACHINE, PROFILE_KEY, FALSE, KEY_ALL_ACCESS);
        for (const std::string& name : m_profiles) key.DeleteValue(name.c_str());
    }
    // Stores size bytes exactly as given, so the caller decides whether the value ends in a NUL. A
    // failed ASSERT leaves this function but not the calling test, and the name is then not noted
    // for deletion.
    void Register(const std::string& profile, const void* path, DWORD size) {
        CRegistryKey key(HKEY_LOCAL_MACHINE, PROFILE_KEY, TRUE);
        ASSERT_TRUE(key.IsOpen());
        ASSERT_EQ(ERROR_SUCCESS,
                  RegSetValueExA(key.GetHandle(), profile.c_str(), 0, REG_SZ, static_cast<const BYTE*>(path), size));
        m_profiles.push_back(profile);
    }

    CTempDir m_dir;
    std::vector<std::string> m_profiles;
};

TEST_F(SetupFileWorldTest, DriverNameComesFromTheSetupFileOrFromTheProfileName) {
    // The lengths straddle the longest DRVNAME that is accepted: 257 characters come back whole,
    // while 258 and more give the fallback name.
    const std::string name257(257, 'n');
    const std::string name258(258, 'n');
    const std::string name259(259, 'n');
    const std::string name400(400, 'n');
    struct DRIVER_CASE {
        const char* label;
        const char* install;   // the [Install] section's lines
        const char* expected;  // null: "VESKA " + profile name
    };
    const DRIVER_CASE cases[] = {
        // clang-format off
        // label                  install                                      expected
        { "DRVNAME given",        "DRVNAME=VESKA XR-200 Series",               "VESKA XR-200 Series" },
        { "no DRVNAME",           "OTHER=1",                                   nullptr },
        { "empty DRVNAME",        "DRVNAME=",                                  nullptr },
        { "257 characters",       nullptr,                                     name257.c_str() },
        { "258 characters",       nullptr,                                     nullptr },
        { "259 characters",       nullptr,                                     nullptr },   // cut to fit
        { "400 characters",       nullptr,                                     nullptr },
        // clang-format on
    };
    // Runs parallel to cases: a row whose install is null takes its name from the same index here,
    // so a new row needs an entry in both arrays.
    const std::string* long_names[] = {nullptr, nullptr, nullptr, &name257, &name258, &name259, &name400};
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        const DRIVER_CASE& c = cases[i];
        SCOPED_TRACE(c.label);
        const std::string profile = "PwTest " + std::string(c.label);
        const std::string path = m_dir.Path("setup" + std::to_string(i) + ".ini");
        const std::string install = c.install ? c.install : "DRVNAME=" + *long_names[i];
        WriteWholeFile(path, "[Install]\r\n" + install + "\r\n");
        // The extra byte stores the terminating NUL with the path.
        Register(profile, path.c_str(), static_cast<DWORD>(path.size() + 1));

        // Eight guard bytes follow the MAX_PATH characters that GetDriverName may fill; they must
        // still hold '#' after the call.
        char buffer[MAX_PATH + 8];
        memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(1, GetDriverName(profile.c_str(), buffer));
        EXPECT_EQ(c.expected ? std::string(c.expected) : "VESKA " + profile, std::string(buffer));
        for (size_t b = MAX_PATH; b < sizeof buffer; ++b) ASSERT_EQ('#', buffer[b]) << "byte " << b;
    }
}

TEST_F(SetupFileWorldTest, UnregisteredProfileLeavesTheBufferUntouched) {
    // One byte stores just the NUL, so this value exists but names no file. The other profile has
    // no value at all.
    Register("PwTest empty path", "", 1);
    char buffer[MAX_PATH] = "untouched";
    EXPECT_EQ(0, GetDriverName("PwTest never registered", buffer));
    EXPECT_EQ(0, GetDriverName("PwTest empty path", buffer));
    EXPECT_STREQ("untouched", buffer);
}

TEST_F(SetupFileWorldTest, RegisteredPathWithoutNulAndLongProfileNamesStayInBounds) {
    const std::string path = m_dir.Path("setup.ini");
    WriteWholeFile(path, "[Install]\r\nDRVNAME=VESKA Unterminated\r\n");
    // Without the extra byte the stored path has no NUL, so the reader has to end the string
    // itself.
    Register("PwTest unterminated", path.data(), static_cast<DWORD>(path.size()));
    char buffer[MAX_PATH + 8];
    EXPECT_EQ(1, GetDriverName("PwTest unterminated", buffer));
    EXPECT_STREQ("VESKA Unterminated", buffer);

    const std::string empty = m_dir.Path("empty.ini");
    WriteWholeFile(empty, "[Install]\r\n");
    // The name has 307 characters and "VESKA " makes it 313; the expected result is cut to 259
    // plus the NUL, which fills MAX_PATH exactly.
    const std::string profile = "PwTest " + std::string(300, 'p');
    Register(profile, empty.c_str(), static_cast<DWORD>(empty.size() + 1));
    // The first call ran on an unfilled buffer, so the guard bytes get their pattern here.
    memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(1, GetDriverName(profile.c_str(), buffer));
    EXPECT_EQ(("VESKA " + profile).substr(0, MAX_PATH - 1), std::string(buffer));
    for (size_t b = MAX_PATH; b < sizeof buffer; ++b) ASSERT_EQ('#', buffer[b]) << "byte " << b;
}
