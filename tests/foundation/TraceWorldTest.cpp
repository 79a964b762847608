/*
 * Checks the trace settings that come from outside a test: the default file on drive C and the
 * switch stored in the registry under the installation key. The first test needs a process in
 * which the trace path has not been changed yet, and the second one changes it, so their order
 * matters when both run in one process. Both work on machine-wide places and clear away what they
 * write there.
 */
#include "foundation/RegistryKey.h"
#include "foundation/Trace.h"
#include <gtest/gtest.h>

#include "tests/support/Registry.h"
#include "tests/support/TempFolder.h"

TEST(TraceWorldTest, DefaultFileIsTalorLogAtTheRootOfDriveC) {
    EXPECT_STREQ("C:\\TALOR.LOG", GetTraceFilePath());
    // Tracing appends, so a file left by an earlier run would add to the four lines expected
    // below.
    DeleteFileA("C:\\TALOR.LOG");
    SetTraceSwitch(1);
    {
        CTraceScope scope("PrStartView()");
        scope.Write("default file\n");
    }
    SetTraceSwitch(0);
    const std::string text = ReadWholeFile("C:\\TALOR.LOG");
    DeleteFileA("C:\\TALOR.LOG");
    const std::vector<std::string> lines = SplitCrLfLines(text);
    ASSERT_EQ(4u, lines.size()) << text;
    // Skips the eight tick digits, which differ from run to run.
    EXPECT_EQ(": PrStartView()", lines[2].substr(8));
    EXPECT_EQ(":   default file", lines[3].substr(8));
}

TEST(TraceWorldTest, SwitchComesFromTheLogValueOfTheInstallationKey) {
    const char* keyPath = "Software\\Veska\\PRW3";
    HKEY probe;
    // Decides two things: the "no key" case can be checked just when the key is absent, and the
    // key is removed at the end if it was absent here.
    const bool keyExisted = RegOpenKeyExA(HKEY_LOCAL_MACHINE, keyPath, 0, KEY_READ, &probe) == ERROR_SUCCESS;
    if (keyExisted) {
        RegCloseKey(probe);
    } else {
        SetTraceSwitch(0);
        EXPECT_EQ(0, ReadTraceSwitchFromRegistry()) << "no key";
    }

    struct SWITCH_CASE {
        const char* label;
        DWORD type;  // 0: no "log" value
        const char* data;
        DWORD size;
        int expected;
    };
    // Static because the static table below keeps their addresses.
    static const DWORD one = 1, zero = 0, seven = 7;
    static const SWITCH_CASE cases[] = {
        // clang-format off
        // label            type        data                                       size  expected
        { "no value",       0,          nullptr,                                   0,    0 },
        { "DWORD 0",        REG_DWORD,  reinterpret_cast<const char*>(&zero),     4,    0 },
        { "DWORD 1",        REG_DWORD,  reinterpret_cast<const char*>(&one),      4,    1 },
        { "DWORD 7",        REG_DWORD,  reinterpret_cast<const char*>(&seven),    4,    1 },
        { "string \"1\"",   REG_SZ,     "1",                                       2,    0 },
        // clang-format on
    };
    CTempDir dir;
    for (const SWITCH_CASE& c : cases) {
        SCOPED_TRACE(c.label);
        {
            CRegistryKey key(HKEY_LOCAL_MACHINE, keyPath, TRUE);
            ASSERT_TRUE(key.IsOpen());
            // Removes the value of the previous case, so that type 0 really means no value.
            key.DeleteValue("log");
            if (c.type) {
                ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(key.GetHandle(), "log", 0, c.type,
                                                        reinterpret_cast<const BYTE*>(c.data), c.size));
            }
        }
        SetTraceSwitch(0);
        // A DWORD of 7 must come back as 1, and the string "1" as 0 because of its type.
        EXPECT_EQ(c.expected, ReadTraceSwitchFromRegistry());
        // Reading also sets the switch, which was put to 0 just before.
        EXPECT_EQ(c.expected, GetTraceSwitch());

        // The index of the case gives it a file of its own; otherwise the file from "DWORD 1"
        // would still exist when the string case expects none.
        const std::string path = dir.Path(std::string("trace ") + std::to_string(&c - cases) + ".log");
        SetTraceFilePath(path.c_str());
        { CTraceScope scope("probe"); }
        EXPECT_EQ(c.expected != 0, FileExists(path));
    }

    CRegistryKey key(HKEY_LOCAL_MACHINE, keyPath, TRUE);
    key.DeleteValue("log");
    SetTraceSwitch(0);
    if (!keyExisted) DeleteRegistryTree(HKEY_LOCAL_MACHINE, keyPath);
}
