/*
 * Checks how CopyNotifyDefaults carries the ITEMnnn lines of a setup file's profile section into
 * the Notify key below a target. Each test writes a setup file through the PrefsTest fixture, runs
 * the copy and reads the registry back, where -1 stands for a missing value. Together they pin
 * down which lines count as items, that values already present survive, and that a missing target,
 * a missing or zero ITEMNUM or an oversized section gives 0 and writes nothing. Tests that loop
 * over several setup files call Clean before each one, because the fixture resets the registry
 * only once per test.
 */
#include "prefs/NotifyDefaults.h"
#include "tests/prefs/PrefsFixture.h"

namespace {

// ITEMNUM=4 is used up by 012, 011, 009 and 501, so 600 is left out. If ITEMX or ITEM11 took up
// one of the four places, 501 would drop out and its expected 7 would not be found.
const char kSection[] = "[" PREFS_TEST_PROFILE
                        "]\r\n"
                        "ITEMNUM=4\r\n"
                        "SoundNotifyEnable=1\r\n"
                        "ITEM012=1\r\n"
                        "ITEMX=5\r\n"   // holds "ITEM" but is not an item line: not counted
                        "ITEM11=1\r\n"  // two digits only
                        "ITEM011=0\r\n"
                        "ITEM009=1\r\n"
                        "ITEM501=7\r\n"
                        "ITEM600=1\r\n";  // beyond ITEMNUM

}  // namespace

TEST_F(PrefsTest, NotifyDefaultsFillANewNotifyKey) {
    const std::string setupFile = WriteSetupFile("notify.ini", kSection);
    const std::string target = TargetPath(0, 0);
    MakeTarget(0, 0, "Office");
    EXPECT_EQ(1, CopyNotifyDefaults(target.c_str(), PREFS_TEST_PROFILE, setupFile.c_str()));
    const std::string notify = target + "\\Notify";
    struct Case {
        const char* name;
        // Wider than a DWORD, so -1 cannot be confused with a stored 0xFFFFFFFF.
        long long expected;  // -1: no value
    };
    static const Case cases[] = {
        // clang-format off
        // name   expected
        { "012",  1 },
        { "011",  0 },
        { "009",  1 },
        { "501",  7 },
        { "600",  -1 },
        { "11",   -1 },
        { "X",    -1 },
        // clang-format on
    };
    for (const Case& c : cases) EXPECT_EQ(c.expected, ReadRegistryDword(HKEY_CURRENT_USER, notify, c.name)) << c.name;
}

TEST_F(PrefsTest, NotifyDefaultsNeverOverwriteTheUsersValues) {
    const std::string setupFile = WriteSetupFile("notify.ini", kSection);
    const std::string target = TargetPath(0, 0);
    const std::string notify = target + "\\Notify";
    // The user's 0 differs from the file's 1, so an overwrite would show. MakeTarget is not called
    // here: these writes bring the target key into being along with Notify.
    ASSERT_TRUE(WriteRegistryDword(HKEY_CURRENT_USER, notify, "012", 0));
    ASSERT_TRUE(WriteRegistryString(HKEY_CURRENT_USER, notify, "011", "on"));  // any value of the name counts as set
    EXPECT_EQ(1, CopyNotifyDefaults(target.c_str(), PREFS_TEST_PROFILE, setupFile.c_str()));
    EXPECT_EQ(0, ReadRegistryDword(HKEY_CURRENT_USER, notify, "012"));
    EXPECT_EQ("on", ReadRegistryString(HKEY_CURRENT_USER, notify, "011"));
    EXPECT_EQ(1, ReadRegistryDword(HKEY_CURRENT_USER, notify, "009")) << "a missing value is still filled";
    EXPECT_EQ(7, ReadRegistryDword(HKEY_CURRENT_USER, notify, "501"));

    // The first copy filled in 009 with 1. Setting it to 0 shows that a zero counts as a value
    // that is present, not as a gap to fill again.
    ASSERT_TRUE(WriteRegistryDword(HKEY_CURRENT_USER, notify, "009", 0));
    EXPECT_EQ(1, CopyNotifyDefaults(target.c_str(), PREFS_TEST_PROFILE, setupFile.c_str()));
    EXPECT_EQ(0, ReadRegistryDword(HKEY_CURRENT_USER, notify, "009")) << "second copy overwrote the user's value";
}

TEST_F(PrefsTest, NotifyDefaultsNeedItemsAndATarget) {
    struct Case {
        const char* label;
        const char* contents;
        const char* target;
        int expected;
    };
    // A positive ITEMNUM is enough for a return of 1, even when no item line follows. In the
    // target column only null or non-null matters: "t" stands for the real path computed below.
    static const Case cases[] = {
        // clang-format off
        // label              contents                                                       target    expected
        { "no ITEMNUM",       "[" PREFS_TEST_PROFILE "]\r\nITEM012=1\r\n",                   "t",      0 },
        { "ITEMNUM 0",        "[" PREFS_TEST_PROFILE "]\r\nITEMNUM=0\r\nITEM012=1\r\n",      "t",      0 },
        { "no item lines",    "[" PREFS_TEST_PROFILE "]\r\nITEMNUM=2\r\n",                   "t",      1 },
        { "no target path",   "[" PREFS_TEST_PROFILE "]\r\nITEMNUM=1\r\nITEM012=1\r\n",      nullptr,  0 },
        // clang-format on
    };
    const std::string target = TargetPath(0, 0);
    int n = 0;
    for (const Case& c : cases) {
        // Without this, a value left by one case could satisfy or spoil the check of the next.
        Clean();
        const std::string setupFile = WriteSetupFile(("items" + std::to_string(n++) + ".ini").c_str(), c.contents);
        EXPECT_EQ(c.expected,
                  CopyNotifyDefaults(c.target ? target.c_str() : nullptr, PREFS_TEST_PROFILE, setupFile.c_str()))
            << c.label;
        EXPECT_EQ(-1, ReadRegistryDword(HKEY_CURRENT_USER, target + "\\Notify", "012")) << c.label;
    }
}

TEST_F(PrefsTest, NotifyDefaultsNeedTheWholeSection) {
    struct Case {
        const char* label;
        int lines;
        int expected;
    };
    // A line such as "ITEM000=1" has 9 characters, and the sizes given here add one terminator to
    // each: 3000 * 10 = 30000. In the file each line ends in two bytes, so the file itself is
    // larger than that.
    static const Case cases[] = {
        // label               lines  expected
        {"fits", 3000, 1},          // 30000 bytes of lines
        {"does not fit", 4000, 0},  // 40000 bytes of lines, beyond the 32767-byte buffer
    };
    const std::string target = TargetPath(0, 0);
    for (const Case& c : cases) {
        Clean();
        std::string contents = "[" PREFS_TEST_PROFILE "]\r\nITEMNUM=" + std::to_string(c.lines) + "\r\n";
        for (int i = 0; i < c.lines; ++i) {
            char line[32];
            // Names repeat after 1000 lines, but 1000 is even, so each repeat carries the same
            // value and it does not matter which duplicate wins. Even numbers get 1 and odd ones
            // 2, hence 1 for "000" and 2 for "899" below.
            snprintf(line, sizeof(line), "ITEM%03d=%d\r\n", i % 1000, 1 + i % 2);
            contents += line;
        }
        const std::string setupFile = WriteSetupFile((std::string(c.label) + ".ini").c_str(), contents);
        EXPECT_EQ(c.expected, CopyNotifyDefaults(target.c_str(), PREFS_TEST_PROFILE, setupFile.c_str())) << c.label;
        // When the section does not fit, even its first item must be absent: nothing is copied in
        // part.
        EXPECT_EQ(c.expected ? 1 : -1, ReadRegistryDword(HKEY_CURRENT_USER, target + "\\Notify", "000")) << c.label;
        EXPECT_EQ(c.expected ? 2 : -1, ReadRegistryDword(HKEY_CURRENT_USER, target + "\\Notify", "899")) << c.label;
    }
}
