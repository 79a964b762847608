// CCommandFile on real files: the names it makes and keeps, what it writes, the
// /F and /A files a command line names (read, then deleted or kept), and the
// gaps filled from the spooler and the driver key. Files named from outside are
// read only as disk files and only so far, and deleted only when they are ours.
#include "prefs/CommandFile.h"
#include "prefs/CommandFileName.h"
#include "tests/prefs/CompanionFixture.h"

namespace {

// Registry key names ignore case. The last part is the driver name that the gap-filling test
// expects for its printer.
const char kSpoolerDriverKey[] = "software\\VESKA\\PRW3\\Driver\\PwPrefs Driver";

// GetTempFileNameA, given 0 as its number, picks an unused name starting with V_P and creates the
// empty file itself. Binary mode then stores the contents byte for byte, so CR LF pairs and sizes
// stay as the test wrote them. An empty return means no name could be made.
std::string MakeTempFile(const std::string& directory, const std::string& contents) {
    char path[MAX_PATH];
    if (!GetTempFileNameA(directory.c_str(), "V_P", 0, path)) return "";
    FILE* f = fopen(path, "wb");
    if (f) {
        fwrite(contents.data(), 1, contents.size(), f);
        fclose(f);
    }
    return path;
}

// Without a backslash, find_last_of gives npos, and adding 1 wraps to 0, so the whole text comes
// back.
std::string BareName(const std::string& path) { return path.substr(path.find_last_of('\\') + 1); }

// The starting "unset" tells a parse that never finished from one that left the option empty.
struct PARSE {
    std::string line;
    std::string p = "unset";
};

// The constructor does the parsing, so a read that blocks holds up this thread and leaves p as it
// was.
DWORD WINAPI ParseOnThread(void* param) {
    PARSE* work = static_cast<PARSE*>(param);
    CCommandFile file(work->line.c_str());
    work->p = file.Options().szP;
    return 0;
}

}  // namespace

TEST_F(CompanionTest, MakeTempNameKeepsWhatFollowsTheDirectory) {
    struct Case {
        std::string directory;
        bool leadingBackslash;
        const char* label;
    };
    const Case cases[] = {
        {m_dir, true, "directory without a backslash"},
        {m_dir + "\\", false, "directory with a backslash"},
    };
    for (const Case& c : cases) {
        CCommandFile file;
        ASSERT_EQ(1, file.MakeTempName(c.directory.c_str())) << c.label;
        const std::string kept = file.GetFileName();
        EXPECT_EQ(c.leadingBackslash, kept[0] == '\\') << c.label << ": " << kept;
        EXPECT_TRUE(IsCommandFileName(kept.c_str())) << kept;
        EXPECT_EQ(c.directory, file.GetDirectory()) << c.label;
        char path[MAX_PATH];
        ASSERT_EQ(1, file.GetFilePath(path));
        EXPECT_EQ(c.directory + kept, std::string(path)) << c.label;
        EXPECT_EQ("", ReadFileBytes(path)) << c.label << ": a new empty file";
        EXPECT_EQ(1, file.Delete()) << c.label;
        EXPECT_FALSE(RegularFileExists(path)) << c.label;
        EXPECT_EQ(0, file.Delete()) << c.label << ": gone already";
    }

    CCommandFile inTemp;
    ASSERT_EQ(1, inTemp.MakeTempName());
    EXPECT_EQ(TempDirectory(), inTemp.GetDirectory());
    EXPECT_EQ(1, inTemp.Delete());

    CCommandFile nowhere;
    EXPECT_EQ(0, nowhere.MakeTempName((m_dir + "\\missing").c_str()));
    EXPECT_STREQ("", nowhere.GetFileName());
    EXPECT_EQ(0, nowhere.Write()) << "no name";
}

TEST_F(CompanionTest, WriteGivesTheLinesInTextMode) {
    CCommandFile file;
    ASSERT_EQ(1, file.MakeTempName(m_dir.c_str()));
    // The 300-character model is longer than the option holds: 259 characters are kept, as the
    // expected /M line shows.
    file.SetPrinterNames("Office", "\\\\srv\\q", std::string(300, 'm').c_str());
    file.Options().bR = 1;
    ASSERT_EQ(1, file.Write());
    char path[MAX_PATH];
    ASSERT_EQ(1, file.GetFilePath(path));
    // The bytes on disk are compared, so the CR LF that text mode makes of each line feed is
    // visible. Options left unset produce no line.
    EXPECT_EQ("/P \"Office\"\r\n/O \"\\\\srv\\q\"\r\n/M \"" + std::string(259, 'm') + "\"\r\n/R\r\n",
              ReadFileBytes(path));

    // A value with a line feed would write a line of its own: nothing is written.
    SetCommandString(file.Options().szJ, "j\"\n/S\n\"");
    // Written out, this value would close its own quote and put /S on a separate line, to be read
    // back as an option. The object keeps its file name after the refusal, so Delete still
    // succeeds.
    EXPECT_EQ(0, file.Write());
    EXPECT_EQ(1, file.Delete());
}

TEST_F(CompanionTest, WriteAndDeleteOnlyNamesOfOurs) {
    const std::string keep = WriteFile(m_dir + "\\keep.txt", "mine");
    CCommandFile file(("/F \"" + keep + "\"").c_str());
    EXPECT_TRUE(RegularFileExists(keep)) << "read, but not deleted";
    SetCommandString(file.Options().szF, keep.c_str());
    SetCommandString(file.Options().szP, "x");
    EXPECT_EQ(0, file.Write());
    EXPECT_EQ(0, file.Delete());
    EXPECT_EQ("mine", ReadFileBytes(keep));
}

TEST_F(CompanionTest, ParseReadsTheFFileAndDeletesIt) {
    const std::string path = MakeTempFile(TempDirectory(), "/P \"file\"\r\n/J \"j\"\r\n/BE\r\n/F \"C:\\V_P9.tmp\"\r\n");
    ASSERT_FALSE(path.empty());
    // The bare name, as StartTrayProgram passes it: found in the temporary directory.
    const std::string line = "\"C:\\V_PICON2.EXE\" /P \"line\" /O \"o\" /F \"" + BareName(path) + "\"";
    CCommandFile file(line.c_str());
    EXPECT_FALSE(RegularFileExists(path)) << "an /F file is deleted once read";
    const COMMAND_OPTIONS& o = file.Options();
    EXPECT_STREQ("file", o.szP) << "the file's lines come after the command line's";
    EXPECT_STREQ("o", o.szO);
    EXPECT_STREQ("j", o.szJ);
    EXPECT_EQ(0, o.bBE) << "BE without BH, BU, BD and BI";
    EXPECT_EQ(TempDirectory(), file.GetDirectory());
    EXPECT_EQ(line, file.GetSourceLine());
}

TEST_F(CompanionTest, ParseReadsTheAFileAndKeepsIt) {
    const std::string path = MakeTempFile(m_dir, "/P \"kept\"\r\n/R\r\n");
    ASSERT_FALSE(path.empty());
    m_files.push_back(path);
    {
        CCommandFile file(("\"C:\\V_PICON2.EXE\" /A \"" + path + "\"").c_str());
        EXPECT_TRUE(RegularFileExists(path));
        EXPECT_STREQ("kept", file.Options().szP);
        EXPECT_EQ(1, file.Options().bR);
        EXPECT_EQ(path, file.GetFileName()) << "the /A file is the object's file";
        EXPECT_EQ(1, file.Delete());
        EXPECT_FALSE(RegularFileExists(path));
    }

    // An /A line in the file makes its value the object's file.
    const std::string other = MakeTempFile(m_dir, "/A \"" + m_dir + "\\V_P0.tmp\"\r\n");
    m_files.push_back(other);
    CCommandFile file(("/A \"" + other + "\"").c_str());
    EXPECT_EQ(m_dir + "\\V_P0.tmp", file.GetFileName());
}

// A pipe with nobody writing would keep a read waiting for ever: only disk
// files are read.
TEST_F(CompanionTest, ParseReadsNoPipe) {
    // The process ID keeps the pipe names of test runs going on at the same time apart.
    const std::string pipeName = "\\\\.\\pipe\\pw_command_file_" + std::to_string(GetCurrentProcessId());
    CFileHandle pipe(
        CreateNamedPipeA(pipeName.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0, nullptr));
    ASSERT_TRUE(pipe);
    PARSE parse;
    parse.line = "/P \"line\" /A \"" + pipeName + "\"";
    // The parse runs on its own thread so that a blocked read shows up as a failed wait after ten
    // seconds instead of hanging the whole test run.
    CKernelHandle parser(CreateThread(nullptr, 0, ParseOnThread, &parse, 0, nullptr));
    ASSERT_TRUE(parser);
    const DWORD waited = WaitForSingleObject(parser.Get(), 10000);
    EXPECT_EQ(static_cast<DWORD>(WAIT_OBJECT_0), waited) << "the parse waits on the pipe";
    if (waited != WAIT_OBJECT_0) {
        // Disconnecting makes a pending read on the client side fail, which lets the thread
        // finish. It has to end before this function returns, because it writes into parse on this
        // stack.
        DisconnectNamedPipe(pipe.Get());
        WaitForSingleObject(parser.Get(), 10000);
    }
    const std::string p = parse.p;
    // The /P from the command line must survive although the /A pipe gave nothing.
    EXPECT_EQ("line", p);
}

TEST_F(CompanionTest, ReadStopsAfter64KiB) {
    // Each filler line is 36 bytes, so the loop stops at 1992 lines, or 71712 bytes. In the second
    // case /R then starts at byte 71720, well past the limit of 65536, while in the first it
    // starts at byte 8.
    std::string filler;
    while (filler.size() < 70 * 1024) filler += "# filler line that names no option\r\n";
    struct Case {
        std::string contents;
        int r;
        const char* label;
    };
    const Case cases[] = {
        {"/P \"p\"\r\n/R\r\n" + filler, 1, "an /R line at the start"},
        {"/P \"p\"\r\n" + filler + "/R\r\n", 0, "an /R line past 64 KiB"},
    };
    for (const Case& c : cases) {
        const std::string path = MakeTempFile(m_dir, c.contents);
        m_files.push_back(path);
        CCommandFile file;
        // A file longer than the limit still counts as read: Read returns 1 and the options found
        // before the cut are kept.
        EXPECT_EQ(1, file.Read(path.c_str())) << c.label;
        EXPECT_STREQ("p", file.Options().szP) << c.label;
        EXPECT_EQ(c.r, file.Options().bR) << c.label;
    }
    CCommandFile missing;
    // A missing file, a directory and an empty name all make Read return 0.
    EXPECT_EQ(0, missing.Read((m_dir + "\\V_P1.tmp").c_str()));
    EXPECT_EQ(0, missing.Read(m_dir.c_str())) << "a directory";
    EXPECT_EQ(0, missing.Read(""));
}

TEST_F(CompanionTest, ParseFillsTheGapsFromTheSpoolerAndTheDriverKey) {
    AddSpoolerPrinter("PwTrayPrinter", true);
    // ModelID is written under this one driver's key, so a different driver name finds no model.
    ASSERT_TRUE(WriteRegistryString(HKEY_LOCAL_MACHINE, kSpoolerDriverKey, "ModelID", "PX-700"));
    struct Case {
        const char* line;
        const char* d;
        const char* o;
        const char* m;
        const char* label;
    };
    // The gaps are filled in a chain: the printer gives the driver and port, and the driver gives
    // the model. In the first row PwTrayPrinter leads to PwPrefs Driver and FILE:, and that
    // driver's key to PX-700. An unknown printer breaks the chain at its start and leaves all
    // three empty, while a driver given alone still yields its model.
    const Case cases[] = {
        // clang-format off
        // line                                                      D                 O         M
        { "/P \"PwTrayPrinter\"",                                    "PwPrefs Driver", "FILE:",  "PX-700", "all from outside" },
        { "/P \"PwTrayPrinter\" /O \"given\" /M \"given\"",          "PwPrefs Driver", "given",  "given",  "given values stay" },
        { "/P \"PwTrayPrinter\" /D \"Other\"",                       "Other",          "FILE:",  "",       "no ModelID for Other" },
        { "/P \"PwTrayGone\"",                                       "",               "",       "",       "printer unknown" },
        { "/D \"PwPrefs Driver\"",                                   "PwPrefs Driver", "",       "PX-700", "no printer, a driver" },
        // clang-format on
    };
    for (const Case& c : cases) {
        CCommandFile file(c.line);
        EXPECT_STREQ(c.d, file.Options().szD) << c.label;
        EXPECT_STREQ(c.o, file.Options().szO) << c.label;
        EXPECT_STREQ(c.m, file.Options().szM) << c.label;
    }
    // The key lives in the machine's registry and outlasts the process, so it is removed here. The
    // loop uses only EXPECT checks, so a failing case does not skip this.
    DeleteRegistryTree(HKEY_LOCAL_MACHINE, kSpoolerDriverKey);
}
