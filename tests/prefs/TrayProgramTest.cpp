// The tray icon program as the preferences hand a printer to it, with our own
// V_PICON2.EXE recording what it was given: its command line, and the command
// file it read. Also its Run entry, written and removed with its command file.
#include <cstring>

#include "prefs/CommandFileName.h"
#include "prefs/CommandScanner.h"
#include "tests/prefs/CompanionFixture.h"

namespace {

// Ends every line with CR LF, the last one too, so {"/R"} gives the four bytes "/R\r\n". The tests
// compare file contents byte for byte against this form.
std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

// The value of `"program" /X "value"`, or "<none>" when the line is not of that form.
std::string FileOption(const std::string& line, const std::string& program, char option) {
    const std::string prefix = "\"" + program + "\" /" + option + " \"";
    // The prefix itself ends in a quote, so a line that stops right after it would pass the check
    // of the last character. Asking for one more character makes the closing quote a separate one.
    if (line.compare(0, prefix.size(), prefix) != 0 || line.size() < prefix.size() + 1 || line.back() != '"')
        return "<none>";
    return line.substr(prefix.size(), line.size() - prefix.size() - 1);
}

// Reads a line back with the product's own scanner. The options are cleared first, so a field the
// line does not set shows the cleared state and not whatever the stack held.
COMMAND_OPTIONS ScanLine(const std::string& line) {
    COMMAND_OPTIONS options;
    ClearCommandOptions(&options);
    ScanCommandLine(line.data(), line.size(), &options);
    return options;
}

// Points the temporary directory of this process (and of what it starts) at a
// directory that does not exist, so that no command file can be made.
class CNoTempDirectory {
public:
    // Both variables are replaced because GetTempPath looks at TMP first and then at TEMP; with
    // one left alone the temporary directory could still be found. The values are saved for the
    // destructor.
    explicit CNoTempDirectory(const std::string& missing) {
        for (int i = 0; i < 2; ++i) {
            char value[MAX_PATH] = "";
            const DWORD n = GetEnvironmentVariableA(kNames[i], value, sizeof value);
            // The call returns 0 for a missing variable and the needed size, which is not below
            // the buffer's, for a value that does not fit. A value counts as had when it was
            // copied whole.
            m_had[i] = n > 0 && n < sizeof value;
            m_old[i] = value;
            SetEnvironmentVariableA(kNames[i], missing.c_str());
        }
    }
    // Passing null removes a variable, so one that was not set before is unset again and not left
    // empty. As a destructor this also runs when an ASSERT leaves the test early.
    ~CNoTempDirectory() {
        for (int i = 0; i < 2; ++i) SetEnvironmentVariableA(kNames[i], m_had[i] ? m_old[i].c_str() : nullptr);
    }

private:
    static constexpr const char* kNames[2] = {"TMP", "TEMP"};
    bool m_had[2];
    std::string m_old[2];
};

}  // namespace

// Follows one hand-over from end to end: StartTrayProgram writes the names to a file in the
// temporary directory and passes its name with /F, and the program reads the file, deletes it and
// records what it saw.
TEST_F(CompanionTest, StartTrayProgramHandsOverACommandFile) {
    SetInstallDirectory();
    struct Case {
        const char* local;
        const char* network;
        const char* profile;
        int on;
        std::string contents;
        const char* label;
    };
    // The expected bytes fix the line order P, O, M and then R when the icon is off. An empty
    // network name gives no /O line at all, and quotes inside a name are written as they are,
    // without escaping.
    const Case cases[] = {
        {"Office", "\\\\srv\\q", "PX1", 1, Lines({"/P \"Office\"", "/O \"\\\\srv\\q\"", "/M \"PX1\""}), "three lines"},
        {"Office", "\\\\srv\\q", "PX1", 0, Lines({"/P \"Office\"", "/O \"\\\\srv\\q\"", "/M \"PX1\"", "/R"}),
         "four with the icon off"},
        {"Of\"fice", "", "P\"X1", 1, Lines({"/P \"Of\"fice\"", "/M \"P\"X1\""}), "double quotes; no network name"},
    };
    for (const Case& c : cases) {
        // The record of the case before has to go first, or WaitForRecord could find it and the
        // checks would run on old data.
        DeleteFileA(m_record.c_str());
        ASSERT_EQ(1, StartTrayProgram(c.on, c.local, c.network, c.profile)) << c.label;
        CompanionRecord record;
        ASSERT_TRUE(WaitForRecord(&record)) << c.label;
        EXPECT_EQ(m_program, record["module"]) << c.label;
        const std::string name = FileOption(record["commandline"], m_program, 'F');
        // A backslash would mean that a directory was passed along. The program is given the bare
        // name and finds the file in the temporary directory, as the next check on the full path
        // shows.
        EXPECT_TRUE(IsCommandFileName(name.c_str()) && name.find('\\') == std::string::npos)
            << c.label << ": the bare file name, not " << record["commandline"];
        EXPECT_EQ(TempDirectory() + name, record["file"]) << c.label;
        EXPECT_EQ(c.contents, record["contents"]) << c.label;

        COMMAND_OPTIONS read;
        ClearCommandOptions(&read);
        // Parses the recorded text with the product's parser to show that names survive the round
        // trip: the line /P "Of"fice" has to come back as Of"fice, with the inner quote kept.
        ParseCommandFileText(record["contents"].data(), record["contents"].size(), &read);
        EXPECT_STREQ(c.local, read.szP) << c.label;
        EXPECT_STREQ(c.profile, read.szM) << c.label;
        // /R means off, so the flag is the reverse of the argument: on = 1 expects 0 and on = 0
        // expects 1.
        EXPECT_EQ(c.on ? 0 : 1, read.bR) << c.label;

        EXPECT_EQ("1", record["deleted"]) << c.label << ": the program deletes its /F file";
        EXPECT_TRUE(NewCommandFiles(TempDirectory(), false).empty()) << c.label;
    }
}

TEST_F(CompanionTest, StartTrayProgramWithoutACommandFilePutsTheNamesOnTheLine) {
    SetInstallDirectory();
    // The directory below m_dir is not created, so every case in this test takes the path without
    // a command file. The object has to outlive the loop, as its destructor brings the real
    // directory back.
    CNoTempDirectory noTemp(m_dir + "\\missing\\");
    struct Case {
        const char* local;
        const char* network;
        const char* profile;
        int on;
        std::string options;  // after the quoted program path; "" when only the names are checked
        const char* label;
    };
    // The number after P and O is the length of the name that follows: Office has 6 characters and
    // \\srv\q has 7. With the icon off, /R follows the blank that already ends the names, which
    // makes two blanks. Where options is empty the names hold quotes or option text, and what
    // counts is that the scanner gets them back.
    const Case cases[] = {
        // clang-format off
        { "Office", "\\\\srv\\q", "PX1", 1, " /P6 \"Office\" /O7 \"\\\\srv\\q\" /M \"PX1\" ", "icon on" },
        { "Office", "\\\\srv\\q", "PX1", 0, " /P6 \"Office\" /O7 \"\\\\srv\\q\" /M \"PX1\"  /R", "icon off" },
        { "Of\"fice", "\\\\srv\\\"q\"", "P\"X1", 0, "", "double quotes in every name" },
        { "A /R \"B\"", "/F \"V_P1.tmp\"", "PX1", 1, "", "option text in the names" },
        // clang-format on
    };
    for (const Case& c : cases) {
        DeleteFileA(m_record.c_str());
        ASSERT_EQ(1, StartTrayProgram(c.on, c.local, c.network, c.profile)) << c.label;
        CompanionRecord record;
        ASSERT_TRUE(WaitForRecord(&record)) << c.label;
        const std::string& line = record["commandline"];
        if (!c.options.empty()) {
            EXPECT_EQ("\"" + m_program + "\"" + c.options, line) << c.label;
        }
        // A program started with /F records that letter under "option", so the missing key shows
        // that this run had no file to read.
        EXPECT_EQ(0u, record.count("option")) << c.label << ": the program was given no command file";
        const COMMAND_OPTIONS read = ScanLine(line);
        EXPECT_STREQ(c.local, read.szP) << c.label << ": " << line;
        EXPECT_STREQ(c.network, read.szO) << c.label << ": " << line;
        EXPECT_STREQ(c.profile, read.szM) << c.label << ": " << line;
        // In the last case the local name contains /R and the network name contains /F with a file
        // name. Neither may act as an option: the flag has to stay 0 and szF empty.
        EXPECT_EQ(c.on ? 0 : 1, read.bR) << c.label << ": " << line;
        EXPECT_STREQ("", read.szF) << c.label;
    }
}

TEST_F(CompanionTest, StartTrayProgramWithoutTheProgramFailsCleanly) {
    EXPECT_EQ(0, StartTrayProgram(1, "Office", "\\\\srv\\q", "PX1")) << "no installation directory";
    SetInstallDirectory();
    ASSERT_TRUE(DeleteFileA(m_program.c_str()));
    EXPECT_EQ(0, StartTrayProgram(0, "Office", "\\\\srv\\q", "PX1")) << "no program in it";
    EXPECT_TRUE(NewCommandFiles(TempDirectory(), false).empty()) << "the command file is deleted";
    EXPECT_FALSE(RegularFileExists(m_record)) << "nothing ran";
}

// The program keeps running until the test lets it go: StartTrayProgram has
// returned long before.
TEST_F(CompanionTest, StartTrayProgramDoesNotWaitForTheProgram) {
    SetInstallDirectory();
    // The process id keeps test programs that run at the same time from sharing one event.
    const std::string eventName = "PwTrayHold_" + std::to_string(GetCurrentProcessId());
    CKernelHandle hold(CreateEventA(nullptr, TRUE, FALSE, eventName.c_str()));
    ASSERT_TRUE(hold);
    // Has to be set before the start, because a child process gets its copy of the environment
    // when it is created.
    SetEnvironmentVariableA(SIM_TRAY_HOLD_ENV, eventName.c_str());
    ASSERT_EQ(1, StartTrayProgram(1, "Office", "\\\\srv\\q", "PX1"));
    CompanionRecord record;
    ASSERT_TRUE(WaitForRecord(&record));
    // The SYNCHRONIZE right is enough for waiting. Holding this handle also keeps the process
    // object alive, so the wait at the end works even if the program has already ended by then.
    CKernelHandle process(OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(std::stoul(record["pid"]))));
    ASSERT_TRUE(process);
    // A timeout of 0 only asks for the state: WAIT_TIMEOUT means that the process has not ended.
    EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitForSingleObject(process.Get(), 0))
        << "the program still runs after StartTrayProgram returned";
    SetEvent(hold.Get());
    EXPECT_EQ(static_cast<DWORD>(WAIT_OBJECT_0), WaitForSingleObject(process.Get(), 20000));
}

TEST_F(CompanionTest, AutostartOnWritesTheEntryAndItsCommandFile) {
    SetInstallDirectory();
    std::string previous;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first" : "again");
        char copy[MAX_PATH] = "untouched";
        EXPECT_EQ(1, UpdateTrayAutostart(1, copy, "Office", "\\\\srv\\q", "PX1"));
        const std::string file = FileOption(RunEntry("Office"), m_program, 'A');
        EXPECT_EQ(SystemDirectory() + "\\", file.substr(0, SystemDirectory().size() + 1)) << RunEntry("Office");
        EXPECT_TRUE(IsCommandFileName(file.c_str())) << file;
        const std::string lines = Lines({"/P \"Office\"", "/O \"\\\\srv\\q\"", "/M \"PX1\""});
        EXPECT_EQ(lines, ReadFileBytes(file));
        EXPECT_EQ(std::vector<std::string>{file}, NewCommandFiles(SystemDirectory(), true))
            << "the file of the entry before is deleted";
        EXPECT_EQ(TempDirectory() + file.substr(file.find_last_of('\\') + 1), std::string(copy));
        EXPECT_EQ(lines, ReadFileBytes(copy));
        DeleteFileA(copy);
        previous = file;
    }

    char copy[MAX_PATH] = "untouched";
    EXPECT_EQ(1, UpdateTrayAutostart(0, copy, "Office", "\\\\srv\\q", "PX1"));
    EXPECT_STREQ("", copy);
    EXPECT_EQ("<missing>", RunEntry("Office"));
    EXPECT_FALSE(RegularFileExists(previous));
    EXPECT_TRUE(NewCommandFiles(SystemDirectory(), true).empty());
}

TEST_F(CompanionTest, AutostartIsNamedByTheNetworkNameWithoutALocalName) {
    SetInstallDirectory();
    char copy[MAX_PATH];
    EXPECT_EQ(1, UpdateTrayAutostart(1, copy, "", "\\\\srv\\q", "PX1"));
    DeleteFileA(copy);
    const std::string file = FileOption(RunEntry("\\\\srv\\q"), m_program, 'A');
    EXPECT_EQ(Lines({"/O \"\\\\srv\\q\"", "/M \"PX1\""}), ReadFileBytes(file));
    EXPECT_EQ(1, UpdateTrayAutostart(0, copy, nullptr, "\\\\srv\\q", "PX1"));
    EXPECT_EQ("<missing>", RunEntry("\\\\srv\\q"));
    EXPECT_FALSE(RegularFileExists(file));

    // Without either name the entry would be the Run key's default value.
    EXPECT_EQ(1, UpdateTrayAutostart(1, copy, "", "", "PX1"));
    EXPECT_EQ("<missing>", ReadRegistryString(HKEY_CURRENT_USER, kRunKey, ""));
    EXPECT_TRUE(NewCommandFiles(SystemDirectory(), true).empty());
}

// Entries this library wrote before its program paths were quoted, entries too
// long for any line it writes, and entries of other types all go when the icon
// is switched off; the command file such an entry names goes with it.
TEST_F(CompanionTest, AutostartOffRemovesEveryFormOfEntry) {
    char made[MAX_PATH];
    struct Case {
        bool withFile;
        std::string entry;  // "%s" stands for the command file's path
        DWORD type;
        const char* label;
    };
    const Case cases[] = {
        // clang-format off
        { true,  "\"" + m_program + "\" /A \"%s\"",        REG_SZ,    "quoted program path" },
        { true,  m_program + " /A \"%s\"",                 REG_SZ,    "unquoted program path with a blank" },
        { true,  "C:\\Progra~1\\V_PICON2.EXE /F \"%s\"",   REG_SZ,    "a /F file" },
        { false, "\"C:\\x.exe\" /P3000 \"" + std::string(3000, 'x') + "\"", REG_SZ, "longer than any entry written" },
        { false, "",                                       REG_SZ,    "empty" },
        { false, "1234",                                   REG_DWORD, "not a string" },
        // clang-format on
    };
    for (const Case& c : cases) {
        std::string entry = c.entry;
        std::string file;
        if (c.withFile) {
            ASSERT_TRUE(GetTempFileNameA(SystemDirectory().c_str(), "V_P", 0, made)) << c.label;
            file = made;
            entry.replace(entry.find("%s"), 2, file);
        }
        HKEY key = nullptr;
        ASSERT_EQ(ERROR_SUCCESS,
                  RegCreateKeyExA(HKEY_CURRENT_USER, kRunKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr));
        const DWORD number = 1234;
        if (c.type == REG_DWORD)
            RegSetValueExA(key, "Office", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number);
        else
            RegSetValueExA(key, "Office", 0, REG_SZ, reinterpret_cast<const BYTE*>(entry.c_str()),
                           static_cast<DWORD>(entry.size() + 1));
        RegCloseKey(key);

        char copy[MAX_PATH] = "untouched";
        EXPECT_EQ(1, UpdateTrayAutostart(0, copy, "Office", "\\\\srv\\q", "PX1")) << c.label;
        EXPECT_STREQ("", copy) << c.label;
        key = nullptr;
        RegOpenKeyExA(HKEY_CURRENT_USER, kRunKey, 0, KEY_READ, &key);
        EXPECT_NE(ERROR_SUCCESS, RegQueryValueExA(key, "Office", nullptr, nullptr, nullptr, nullptr)) << c.label;
        RegCloseKey(key);
        if (c.withFile) {
            EXPECT_FALSE(RegularFileExists(file)) << c.label;
        }
    }
}

// A Run entry is anyone's to write: the file it names is deleted only when it
// is named like a command file of ours.
TEST_F(CompanionTest, AutostartDeletesNoFileThatIsNotOurs) {
    SetInstallDirectory();
    const std::string keep = WriteFile(m_dir + "\\keep.txt", "/P \"x\"\r\n");
    const std::string entries[] = {
        "\"C:\\x.exe\" /A \"" + keep + "\"",
        "\"C:\\x.exe\" /F \"" + keep + "\"",
        "C:\\x.exe /A \"" + keep + "\" /F \"" + keep + "\"",
    };
    for (const std::string& entry : entries) {
        for (int on = 0; on <= 1; ++on) {
            SetRunEntry("Office", entry);
            char copy[MAX_PATH];
            EXPECT_EQ(1, UpdateTrayAutostart(on, copy, "Office", "\\\\srv\\q", "PX1")) << entry;
            if (copy[0]) DeleteFileA(copy);
            EXPECT_TRUE(RegularFileExists(keep)) << (on ? "on: " : "off: ") << entry;
            EXPECT_NE(entry, RunEntry("Office")) << "replaced or removed";
            UpdateTrayAutostart(0, copy, "Office", "\\\\srv\\q", "PX1");
        }
    }
}

TEST_F(CompanionTest, ApplyTrayIconSettingStartsTheProgramAndDropsTheCopy) {
    SetInstallDirectory();
    // On comes first, so the round with the icon off has an entry and a command file to remove.
    for (int on = 1; on >= 0; --on) {
        SCOPED_TRACE(on ? "icon on" : "icon off");
        DeleteFileA(m_record.c_str());
        EXPECT_EQ(1, ApplyTrayIconSetting(on, "Office", "\\\\srv\\q", "PX1"));
        CompanionRecord record;
        ASSERT_TRUE(WaitForRecord(&record));
        EXPECT_EQ("F", record["option"]);
        // "/R\r\n" is 4 bytes, so a find result of size - 4 puts it at the very end. After name
        // lines of 13, 14 and 10 bytes it is found at 37 of 41.
        EXPECT_EQ(on ? std::string::npos : record["contents"].size() - 4, record["contents"].find("/R\r\n"));
        EXPECT_TRUE(NewCommandFiles(TempDirectory(), false).empty())
            << "the /F file is the program's to delete, the copy the caller's";
        EXPECT_EQ(on ? 1u : 0u, NewCommandFiles(SystemDirectory(), true).size());
        EXPECT_EQ(on ? std::string("\"") + m_program + "\" /A \"" + NewCommandFiles(SystemDirectory(), true)[0] + "\""
                     : std::string("<missing>"),
                  RunEntry("Office"));
    }
}
