// Finding the companion programs and starting one: the driver key's value when
// it names a program file, else the installation directory's (written back);
// and a start that runs exactly the quoted, fully qualified program, whatever
// blanks, decoys or the current directory offer instead.
#include "tests/prefs/CompanionFixture.h"

namespace {

const char kDriverKey[] = PREFS_TEST_DRIVER_KEY;

}  // namespace

TEST_F(CompanionTest, FindCompanionProgramPrefersARegisteredProgramFile) {
    SetInstallDirectory();
    const std::string other = m_dir + "\\other.exe";
    WriteFile(other, "MZ");
    const std::string batch = WriteFile(m_dir + "\\other.bat", "@echo off\r\n");
    struct Case {
        std::string registered;  // "" for no value
        std::string expected;
        std::string valueAfter;
        const char* label;
    };
    const Case cases[] = {
        // clang-format off
        { "",                         m_program, m_program,               "no value: installation directory" },
        { other,                      other,     other,                   "registered file" },
        { m_dir + "\\gone.exe",       m_program, m_program,               "registered file deleted" },
        { m_dir,                      m_program, m_program,               "a directory is no program" },
        { m_dir + "\\*.exe",          m_program, m_program,               "a pattern is no program" },
        { "other.exe",                m_program, m_program,               "a relative path is no program" },
        { batch,                      m_program, m_program,               "a batch file is no program" },
        // clang-format on
    };
    for (const Case& c : cases) {
        DeleteRegistryTree(HKEY_LOCAL_MACHINE, kDriverKey);
        SetInstallDirectory();
        if (!c.registered.empty()) {
            ASSERT_TRUE(WriteRegistryString(HKEY_LOCAL_MACHINE, kDriverKey, kCompanionTrayValue, c.registered));
        }
        char path[MAX_PATH] = "untouched";
        EXPECT_EQ(1, FindTrayIconProgram(path, PREFS_TEST_DRIVER, PREFS_TEST_PROFILE)) << c.label;
        EXPECT_EQ(c.expected, std::string(path)) << c.label;
        EXPECT_EQ(c.valueAfter, ReadRegistryString(HKEY_LOCAL_MACHINE, kDriverKey, kCompanionTrayValue)) << c.label;
    }
}

TEST_F(CompanionTest, FindCompanionProgramLooksUpTheDriverFromTheProfile) {
    SetInstallDirectory();
    char path[MAX_PATH] = "";
    EXPECT_EQ(1, FindTrayIconProgram(path, "", PREFS_TEST_PROFILE));
    EXPECT_EQ(m_program, std::string(path));
    EXPECT_EQ("<missing>", ReadRegistryString(HKEY_LOCAL_MACHINE, kDriverKey, kCompanionTrayValue))
        << "the value is written back only under a driver name given";
}

TEST_F(CompanionTest, FindCompanionProgramFailsWithoutTheFile) {
    char path[MAX_PATH] = "untouched";
    EXPECT_EQ(0, FindTrayIconProgram(path, PREFS_TEST_DRIVER, PREFS_TEST_PROFILE)) << "no installation directory";
    SetInstallDirectory();
    EXPECT_EQ(0, FindPresdProgram(path, PREFS_TEST_DRIVER, PREFS_TEST_PROFILE)) << "no V_PRESD2.EXE there";
    EXPECT_EQ(0, FindServiceProgram(path, PREFS_TEST_DRIVER, PREFS_TEST_PROFILE)) << "no V_PSERV2.EXE there";
    EXPECT_EQ("<missing>", ReadRegistryString(HKEY_LOCAL_MACHINE, kDriverKey, kCompanionPresdValue));

    const std::string service = m_install + "\\" + kCompanionServiceFile;
    WriteFile(service, "MZ");
    EXPECT_EQ(1, FindServiceProgram(path, PREFS_TEST_DRIVER, PREFS_TEST_PROFILE));
    EXPECT_EQ(service, std::string(path));
    EXPECT_EQ(service, ReadRegistryString(HKEY_LOCAL_MACHINE, kDriverKey, kCompanionServiceValue));
}

// The program's path holds a blank, and a decoy waits where an unquoted path
// would lead CreateProcess ("...\pw" + ".exe"), as does a copy in the current
// directory for a bare name.
TEST_F(CompanionTest, RunProgramStartsOnlyTheNamedProgram) {
    const std::string decoy = m_dir + "\\pw.exe";
    ASSERT_TRUE(CopyFileA(m_program.c_str(), decoy.c_str(), FALSE));
    m_files.push_back(decoy);
    ASSERT_TRUE(RegularFileExists(ProgramDirectory() + kCompanionTrayFile)) << "a copy in the current directory";

    // cmd.exe would run a batch file, and read its arguments as commands.
    const std::string batch = WriteFile(m_dir + "\\run.bat", "@echo off\r\ncopy nul \"" + m_dir + "\\ran.txt\"\r\n");
    m_files.push_back(m_dir + "\\ran.txt");

    struct Case {
        std::string commandLine;
        const char* label;
    };
    const Case refused[] = {
        // clang-format off
        { "\"" + batch + "\" /P1 \"x\"",                  "batch file" },
        { m_program + " /P1 \"x\"",                        "unquoted path with a blank" },
        { std::string(kCompanionTrayFile) + " /P1 \"x\"",   "bare program name" },
        { "\"" + std::string(kCompanionTrayFile) + "\" /P1 \"x\"", "quoted relative name" },
        { "\"\" /F \"V_P1.tmp\"",                          "empty quoted path" },
        { " /F \"V_P1.tmp\"",                              "empty unquoted path" },
        { "\"" + m_dir + "\\missing.exe\" /P1 \"x\"",      "missing program" },
        { "\"" + m_program,                                "no closing quote" },
        { "",                                              "empty line" },
        // clang-format on
    };
    // Whatever ran for a refused line records here.
    const std::string refusedRecord = m_dir + "\\refused.rec";
    m_files.push_back(refusedRecord);
    SetEnvironmentVariableA(SIM_TRAY_RECORD_ENV, refusedRecord.c_str());
    for (const Case& c : refused) EXPECT_EQ(0, RunProgram(c.commandLine.c_str())) << c.label;
    EXPECT_EQ(0, RunProgram(nullptr));

    SetEnvironmentVariableA(SIM_TRAY_RECORD_ENV, m_record.c_str());
    const std::string line = "\"" + m_program + "\" /P1 \"x\"";
    ASSERT_EQ(1, RunProgram(line.c_str()));
    CompanionRecord record;
    ASSERT_TRUE(WaitForRecord(&record));
    EXPECT_EQ(m_program, record["module"]);
    EXPECT_EQ(line, record["commandline"]);
    EXPECT_FALSE(RegularFileExists(refusedRecord)) << ReadFileBytes(refusedRecord);
    EXPECT_FALSE(RegularFileExists(m_dir + "\\ran.txt")) << "the batch file ran";
}
