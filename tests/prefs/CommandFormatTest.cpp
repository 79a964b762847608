// The companion programs' command lines and command files: the exact lines the
// tray icon program is given, writer and reader agreeing on every name, and
// malformed or hostile input read within its bounds and cut to its fields.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "prefs/CommandFileName.h"
#include "prefs/CommandOptions.h"
#include "prefs/CommandScanner.h"
#include "prefs/CommandWriter.h"

namespace {

// The path holds a blank, so the command lines expected below come out right only when the writer
// puts it in quotes.
const char kProgram[] = "C:\\Program Files\\VESKA\\V_PICON2.EXE";

// Clears the options first, so whatever the line does not name reads as an empty string or 0. The
// scanner's return value, the number of options it stored, goes to stored when the caller passes
// one.
COMMAND_OPTIONS Scan(const std::string& line, int* stored = nullptr) {
    COMMAND_OPTIONS options;
    ClearCommandOptions(&options);
    // An exact-size copy: ASan sees any read past the line's length.
    std::vector<char> exact(line.begin(), line.end());
    // The vector has no terminating NUL, so the scanner has to go by the length alone. For an
    // empty line data() may even be null, with a length of 0.
    const int n = ScanCommandLine(exact.data(), exact.size(), &options);
    if (stored) *stored = n;
    return options;
}

// The file counterpart of Scan: cleared options, then an exact-size copy without a NUL. A caller
// that does not care which options were present leaves mask null, and the null is handed on to the
// reader.
COMMAND_OPTIONS ParseFile(const std::string& text, unsigned long* mask = nullptr) {
    COMMAND_OPTIONS options;
    ClearCommandOptions(&options);
    std::vector<char> exact(text.begin(), text.end());
    ParseCommandFileText(exact.data(), exact.size(), &options, mask);
    return options;
}

// EXPECT rather than ASSERT, because an ASSERT cannot leave a function that returns a value. If
// the writer refuses, the line stays empty and the caller's comparison fails as well.
std::string TrayLine(const char* local, const char* network, const char* profile, int trayOff) {
    std::string line;
    EXPECT_TRUE(FormatTrayCommandLine(kProgram, local, network, profile, trayOff, &line));
    return line;
}

std::string Repeat(char c, size_t n) { return std::string(n, c); }

// Every field, so that a failure shows all of them.
void ExpectFields(const COMMAND_OPTIONS& o, const std::string& p, const std::string& ov, const std::string& m, int r,
                  const std::string& label) {
    // Compares the options a tray command line carries: three names and the /R flag. EXPECT goes
    // on after a mismatch, and the label tells which row of a table failed.
    EXPECT_EQ(p, o.szP) << label;
    EXPECT_EQ(ov, o.szO) << label;
    EXPECT_EQ(m, o.szM) << label;
    EXPECT_EQ(r, o.bR) << label;
}

}  // namespace

// Pins the lines byte for byte, blanks included. /P and /O carry a length, while a plain /M name
// has none.
TEST(CommandLineFormat, TrayCommandLineForOffice) {
    // Each length counts the characters of the name that follows: \\srv\q has
    // seven, \srv\q six.
    EXPECT_EQ("\"C:\\Program Files\\VESKA\\V_PICON2.EXE\" /P6 \"Office\" /O7 \"\\\\srv\\q\" /M \"PX1\" ",
              TrayLine("Office", "\\\\srv\\q", "PX1", 0));
    // Two blanks stand before /R: the line without the flag already ends in a blank, and the flag
    // brings its own.
    EXPECT_EQ("\"C:\\Program Files\\VESKA\\V_PICON2.EXE\" /P6 \"Office\" /O7 \"\\\\srv\\q\" /M \"PX1\"  /R",
              TrayLine("Office", "\\\\srv\\q", "PX1", 1));
    EXPECT_EQ("\"C:\\Program Files\\VESKA\\V_PICON2.EXE\" /P6 \"Office\" /O6 \"\\srv\\q\" /M \"PX1\" ",
              TrayLine("Office", "\\srv\\q", "PX1", 0));

    std::string autostart;
    // The autostart line takes no tray-off argument. Its names are written as in the tray line,
    // but it ends at the closing quote, without the trailing blank.
    ASSERT_TRUE(FormatAutostartCommandLine(kProgram, "Office", "\\\\srv\\q", "PX1", &autostart));
    EXPECT_EQ("\"C:\\Program Files\\VESKA\\V_PICON2.EXE\" /P6 \"Office\" /O7 \"\\\\srv\\q\" /M \"PX1\"", autostart);

    std::string withFile;
    // The letter becomes the option name and the file name follows in quotes without a length.
    // That is why a quote inside the file name has to be refused, as the next test shows.
    ASSERT_TRUE(FormatCommandFileCommandLine(kProgram, 'F', "V_P1A2B.tmp", &withFile));
    EXPECT_EQ("\"C:\\Program Files\\VESKA\\V_PICON2.EXE\" /F \"V_P1A2B.tmp\"", withFile);
    ASSERT_TRUE(FormatCommandFileCommandLine(kProgram, 'A', "C:\\windows\\system32\\V_P7.tmp", &withFile));
    EXPECT_EQ("\"C:\\Program Files\\VESKA\\V_PICON2.EXE\" /A \"C:\\windows\\system32\\V_P7.tmp\"", withFile);

    // A program that was not found: the line starts with an empty quoted path.
    std::string missing;
    ASSERT_TRUE(FormatCommandFileCommandLine("", 'F', "V_P1.tmp", &missing));
    EXPECT_EQ("\"\" /F \"V_P1.tmp\"", missing);
}

// All four refusals share one output string, so the single check at the end proves that none of
// them wrote to it.
TEST(CommandLineFormat, RefusesWhatCannotBeQuoted) {
    std::string line = "untouched";
    // Put between quotes unchanged, this path would end at its own first quote and leave C:\b.exe
    // as a second quoted part.
    EXPECT_FALSE(QuoteProgramPath("C:\\a\" \"C:\\b.exe", &line));
    EXPECT_FALSE(FormatTrayCommandLine("C:\\a\"b.exe", "P", "O", "M", 0, &line));
    EXPECT_FALSE(FormatCommandFileCommandLine(kProgram, 'F', "a\"b.tmp", &line));
    // The file name is fine here; the letter is refused. F and A name a command file, P does not.
    EXPECT_FALSE(FormatCommandFileCommandLine(kProgram, 'P', "V_P1.tmp", &line));
    EXPECT_EQ("untouched", line);
}

// Whatever a printer is called, the tray icon program reads back the names it
// was given: lengths carry quotes, slashes and blanks, and the quoted program
// path may hold slashes of its own.
TEST(CommandLineFormat, NamesSurviveTheCommandLine) {
    // Writes each set of names with TrayLine and reads it back with Scan, so a change to the
    // quoting or the lengths on one side alone fails here.
    struct Case {
        std::string local, network, profile;
        const char* label;
    };
    // The name A /R "B" has eight characters and is written as /P8 "A /R "B"". The scanner takes
    // eight characters after the opening quote, so neither the inner quotes nor the /R inside ends
    // the value. 259 characters are the most a field holds beside its NUL.
    const Case cases[] = {
        {"Office", "\\\\srv\\q", "PX1", "plain"},
        {"Of\"fice", "\\\\srv\\q\"", "PX1", "double quotes in the names"},
        {"\"", "\"\"", "\"P\"X\"", "names of quotes only"},
        {"A /R \"B\"", "/O6 \"x\"", "/M \"y\" /R", "option text in the names"},
        {"", "", "", "all empty"},
        {"Lab Printer 2", "\\\\srv\\Lab Printer 2", "PX 700", "blanks"},
        {"line\nfeed", "tab\there", "cr\rhere", "control characters"},
        {Repeat('x', 259), Repeat('y', 259), Repeat('z', 259), "names of 259 characters"},
    };
    for (const Case& c : cases) {
        // Both states of the flag matter: with off at 0, a /R that belongs to a name must not set
        // bR, and with off at 1 the real one behind the names must still be found.
        for (int off = 0; off <= 1; ++off) {
            const std::string line = TrayLine(c.local.c_str(), c.network.c_str(), c.profile.c_str(), off);
            ExpectFields(Scan(line), c.local, c.network, c.profile, off, std::string(c.label) + ": " + line);
        }
    }
    std::string line;
    ASSERT_TRUE(FormatTrayCommandLine("C:/Tools/a b/V_PICON2.EXE", "P", "O", "M", 1, &line));
    ExpectFields(Scan(line), "P", "O", "M", 1, "slashes in the program path");
}

// P"X1 has four characters, hence /M4. Without a length the value would end at the next quote, and
// the name would be read back as P.
TEST(CommandLineFormat, ProfileNameWithQuoteGetsALength) {
    EXPECT_EQ("\"C:\\Program Files\\VESKA\\V_PICON2.EXE\" /P1 \"P\" /O1 \"O\" /M4 \"P\"X1\"  /R",
              TrayLine("P", "O", "P\"X1", 1));
}

// Malformed command lines: every read stays inside the line, no value outgrows
// its field, and the options that can be told apart are still taken.
TEST(CommandLineScanner, MalformedLines) {
    // 300 characters, more than the 259 a field can hold, used both with and without a length in
    // front.
    const std::string longValue = Repeat('v', 300);
    // The line is a std::string so that it can hold a NUL; those rows pass an explicit count,
    // since a plain literal would end at the NUL. p, o, m and r are the values expected after the
    // scan.
    struct Case {
        std::string line;
        std::string p, o, m;
        int r;
        const char* label;
    };
    // A length is all or nothing: /P5 with three characters left stores nothing, /P3 takes them
    // all. After /P3 "abcdef" the leftover def" is passed over; if its quote opened a new quoted
    // part, /O would vanish into it. In /P1 2 a length of 1 would give only a, while the twelve
    // letters expected fit the digits read together as 12. A value too long is cut to 259
    // characters, yet the scan resumes behind the whole value, so the /R after it still counts.
    const Case cases[] = {
        // clang-format off
        // line                                           P         O     M     R
        { "/P5 \"abc",                                    "",       "",   "",   0, "length past the end" },
        { "/P3 \"abc",                                    "abc",    "",   "",   0, "length to the end, no closing quote" },
        { "/P99999999999999999999999999 \"abc\" /R",      "",       "",   "",   0, "length that overflows" },
        { "/P \"abc",                                     "",       "",   "",   0, "unterminated quote" },
        { "/P \"abc /R",                                  "",       "",   "",   0, "unterminated quote hides the rest" },
        { "/P3 \"abcdef\" /O \"x\" /R",                   "abc",    "x",  "",   1, "length shorter than the value" },
        { "/P6 /O \"x\"",                                 "",       "x",  "",   0, "no opening quote before the next option" },
        { "/P \n \"x\" /R",                               "",       "",   "",   1, "line feed before the quote" },
        { "/P1 2 \"abcdefghijkl\" /R",                    "abcdefghijkl", "", "", 1, "blank among the digits" },
        { "/P0 \"\" /O \"x\"",                            "",       "x",  "",   0, "length 0" },
        { "/p \"lower\" /o \"case\" /m \"m\" /r",         "lower",  "case", "m", 1, "names in lower case" },
        { "/P7 \"Of\"fice\" /R",                          "Of\"fice", "", "",   1, "quote inside a value with a length" },
        { "/P \"a/b\" /O \"c\"",                          "a/b",    "c",  "",   0, "slash inside a quoted value" },
        { "\" /P \"x\"",                                  "",       "",   "",   0, "stray quote opens a quoted part" },
        { "\"C:/x/y.exe\" /P \"x\"",                      "x",      "",   "",   0, "slashes in a quoted path" },
        { "C:/x/y.exe /P \"x\"",                          "x",      "",   "",   0, "slashes in a bare path name nothing known" },
        { "/R\"x\" /O \"o\"",                             "",       "o",  "",   1, "flag with a value" },
        { "/ \"x\" // /Q \"q\" /PP \"p\"",                "",       "",   "",   0, "empty and unknown names" },
        { "/P\t\"tab\"",                                  "tab",    "",   "",   0, "tab before the quote" },
        { "/P \"" + longValue + "\" /R",                  Repeat('v', 259), "", "", 1, "value longer than its field" },
        { "/P300 \"" + longValue + "\" /R",               Repeat('v', 259), "", "", 1, "length longer than the field" },
        { std::string("/P \"ab\0cd\" /R", 13),            "",       "",   "",   0, "embedded NUL ends the line" },
        { std::string("/R\0/P \"x\"", 9),                 "",       "",   "",   1, "nothing after a NUL" },
        { "",                                             "",       "",   "",   0, "empty line" },
        // clang-format on
    };
    for (const Case& c : cases) ExpectFields(Scan(c.line), c.p, c.o, c.m, c.r, c.label);
}

// Each value is its own option name in lower case, so a value that lands in a neighbour's field
// shows up at once. Names that share letters, such as /B-something beside /E and /U, have to be
// matched whole.
TEST(CommandLineScanner, EveryOptionHasItsField) {
    const std::string line =
        "\"C:\\V_PICON2.EXE\" /P \"p\" /D \"d\" /O \"o\" /M \"m\" /F \"f\" /A \"a\" /J \"j\" /S /R /E /U /C /BE "
        "/BH \"bh\" /BU \"bu\" /BD \"bd\" /BI \"bi\" /BN \"bn\" /VKM \"vkm\" /X \"x\"";
    int stored = 0;
    const COMMAND_OPTIONS o = Scan(line, &stored);
    // Seven single-letter strings, six flags and six longer string names make 19. The unknown /X
    // is passed over and not counted.
    EXPECT_EQ(19, stored) << "/X is not an option";
    EXPECT_STREQ("p", o.szP);
    EXPECT_STREQ("d", o.szD);
    EXPECT_STREQ("o", o.szO);
    EXPECT_STREQ("m", o.szM);
    EXPECT_STREQ("f", o.szF);
    EXPECT_STREQ("a", o.szA);
    EXPECT_STREQ("j", o.szJ);
    EXPECT_EQ(1, o.bS);
    EXPECT_EQ(1, o.bR);
    EXPECT_EQ(1, o.bE);
    EXPECT_EQ(1, o.bU);
    EXPECT_EQ(1, o.bC);
    EXPECT_EQ(1, o.bBE);
    EXPECT_STREQ("bh", o.szBH);
    EXPECT_STREQ("bu", o.szBU);
    EXPECT_STREQ("bd", o.szBD);
    EXPECT_STREQ("bi", o.szBI);
    EXPECT_STREQ("bn", o.szBN);
    EXPECT_STREQ("vkm", o.szVKM);
}

// /BE holds only together with non-empty /BH, /BU, /BD and /BI. An empty /BI counts as missing,
// and the four values without /BE do not switch it on. /BN plays no part.
TEST(CommandLineScanner, BankFlagNeedsAllFourValues) {
    struct Case {
        const char* line;
        int expected;
    };
    const Case cases[] = {
        {"/BE /BH \"h\" /BU \"u\" /BD \"d\" /BI \"i\"", 1}, {"/BE /BH \"h\" /BU \"u\" /BD \"d\"", 0},
        {"/BE /BH \"h\" /BU \"u\" /BD \"d\" /BI \"\"", 0},  {"/BE", 0},
        {"/BH \"h\" /BU \"u\" /BD \"d\" /BI \"i\"", 0},
    };
    for (const Case& c : cases) {
        COMMAND_OPTIONS o = Scan(c.line);
        // The rule works on the finished options, after the whole line has been scanned, so that
        // all four values are known when it decides.
        ApplyBankRule(&o);
        EXPECT_EQ(c.expected, o.bBE) << c.line;
    }
}

// The caller chooses the line end, and every line gets one, the last included. Unlike the command
// line, the file carries no lengths.
TEST(CommandFileFormat, ThreeLinesAndFourWithR) {
    COMMAND_OPTIONS o;
    ClearCommandOptions(&o);
    SetCommandString(o.szP, "Office");
    SetCommandString(o.szO, "\\\\srv\\q");
    SetCommandString(o.szM, "PX1");
    std::string text;
    ASSERT_TRUE(FormatCommandFile(o, "\n", &text));
    EXPECT_EQ("/P \"Office\"\n/O \"\\\\srv\\q\"\n/M \"PX1\"\n", text);
    o.bR = 1;
    // The second call replaces the text of the first; appended output would fail the comparison.
    ASSERT_TRUE(FormatCommandFile(o, "\r\n", &text));
    EXPECT_EQ("/P \"Office\"\r\n/O \"\\\\srv\\q\"\r\n/M \"PX1\"\r\n/R\r\n", text);
}

// Sets every option there is and checks the text first, then what the reader makes of it. Quotes
// inside values survive without lengths because the reader takes a value from the first to the
// last quote of its line.
TEST(CommandFileFormat, EveryWrittenOptionRoundTripsInOrder) {
    COMMAND_OPTIONS o;
    ClearCommandOptions(&o);
    SetCommandString(o.szP, "Of\"fice");
    SetCommandString(o.szD, "VESKA PX-700");
    SetCommandString(o.szO, "\\\\srv\\q");
    SetCommandString(o.szM, "PX1");
    // Option text inside a value: a line holds one option, so this /R must come back as part of J
    // and not as a flag.
    SetCommandString(o.szJ, "/R \"j\"");
    o.bS = o.bR = o.bE = o.bU = o.bC = o.bBE = 1;
    SetCommandString(o.szBH, "bh");
    SetCommandString(o.szBU, "bu");
    SetCommandString(o.szBD, "bd");
    SetCommandString(o.szBI, "bi");
    SetCommandString(o.szBN, "bn");
    SetCommandString(o.szVKM, Repeat('k', 259).c_str());
    // F and A are set on purpose, so that their absence from the text below means the writer left
    // them out.
    SetCommandString(o.szF, "V_P1.tmp");
    SetCommandString(o.szA, "C:\\V_P2.tmp");
    std::string text;
    ASSERT_TRUE(FormatCommandFile(o, "\r\n", &text));
    // A result of 0 means the text begins with these lines. The comparison stops at the quote that
    // opens the 259 letters of VKM.
    EXPECT_EQ(0u, text.find("/P \"Of\"fice\"\r\n/D \"VESKA PX-700\"\r\n/O \"\\\\srv\\q\"\r\n/M \"PX1\"\r\n"
                            "/J \"/R \"j\"\"\r\n/S\r\n/R\r\n/E\r\n/U\r\n/C\r\n/BE\r\n/BH \"bh\"\r\n/BU \"bu\"\r\n"
                            "/BD \"bd\"\r\n/BI \"bi\"\r\n/BN \"bn\"\r\n/VKM \""))
        << text;
    EXPECT_EQ(std::string::npos, text.find("/F")) << "F and A are never written";
    EXPECT_EQ(std::string::npos, text.find("/A"));

    unsigned long mask = 0;
    const COMMAND_OPTIONS back = ParseFile(text, &mask);
    // 0x1FFFF is 17 one bits, one for each option written: five strings, six flags and six more
    // strings.
    EXPECT_EQ(0x1FFFFul, mask) << "the 17 written options, and not F or A";
    COMMAND_OPTIONS expected = o;
    // F and A were never written, so they come back empty. The whole field is zeroed, not just its
    // first character, because the comparison below covers the bytes behind a string's NUL too.
    std::memset(expected.szF, 0, sizeof expected.szF);
    std::memset(expected.szA, 0, sizeof expected.szA);
    EXPECT_EQ(0, std::memcmp(&expected, &back, sizeof expected));
}

// A file line ends at its line feed, so this value would be written as three lines: /P "x", then
// /R, then "". The reader would take the second as a real flag. The writer refuses such a value
// and leaves the output alone.
TEST(CommandFileFormat, RefusesALineFeedInAValue) {
    COMMAND_OPTIONS o;
    ClearCommandOptions(&o);
    SetCommandString(o.szP, "x\"\n/R\n\"");
    std::string text = "untouched";
    EXPECT_FALSE(FormatCommandFile(o, "\n", &text));
    EXPECT_EQ("untouched", text);
}

// The return value is 1 for a known name and 0 otherwise; a missing or half-quoted value still
// counts as stored, but empty.
TEST(CommandFileReader, Lines) {
    struct Case {
        std::string line;
        std::string p;
        int r;
        int stored;
        const char* label;
    };
    // Name and value are looked for separately. In x" /P "y the name follows the slash, while the
    // value is whatever lies between the first and last quote, here the name itself with its
    // blanks. A digit after the name is ignored and is no length, unlike on the command line.
    const Case cases[] = {
        // clang-format off
        // line                        P        R  stored
        { "/P \"x\"",                  "x",     0, 1, "string" },
        { "/P \"a\"b\"",               "a\"b",  0, 1, "first to last quote" },
        { "/P \"x",                    "",      0, 1, "one quote only" },
        { "/P",                        "",      0, 1, "no value" },
        { "P \"x\"",                   "",      0, 0, "no slash" },
        { "  /p \"x\"  ",              "x",     0, 1, "blanks and lower case" },
        { "/P2 \"x\"",                 "x",     0, 1, "name of letters only" },
        { "x\" /P \"y",                " /P ",  0, 1, "quotes around the name" },
        { "/R",                        "",      1, 1, "flag" },
        { "/Rx",                       "",      0, 0, "unknown name" },
        { "/P \"x\"\r",                "x",     0, 1, "carriage return" },
        { "/P \"" + Repeat('v', 300) + "\"", Repeat('v', 259), 0, 1, "value cut to its field" },
        // clang-format on
    };
    for (const Case& c : cases) {
        COMMAND_OPTIONS o;
        ClearCommandOptions(&o);
        // One line without a line feed or NUL, in a copy of exactly its size, so the length is the
        // reader's only bound.
        std::vector<char> exact(c.line.begin(), c.line.end());
        EXPECT_EQ(c.stored, ParseCommandFileLine(exact.data(), exact.size(), &o)) << c.label;
        EXPECT_EQ(c.p, o.szP) << c.label;
        EXPECT_EQ(c.r, o.bR) << c.label;
    }
}

// The reader's 1300-byte line buffer: a longer line is cut, and its tail is
// not read as a line of its own (it would set /R here).
TEST(CommandFileReader, LongLinesAreCutNotSplit) {
    struct Case {
        std::string text;
        std::string p, o;
        int r;
        const char* label;
    };
    // 1299 characters fill the buffer with its NUL; one more loses the closing quote.
    const std::string fits = "/P \"" + Repeat('v', 1294) + "\"";
    // Four characters open the line and one closes it: 4 + 1294 + 1 makes 1299, and 4 + 1295 + 1
    // makes 1300. With the last one cut off only one quote is left, which gives an empty P.
    const std::string overflows = "/P \"" + Repeat('v', 1295) + "\"";
    // A cut line costs only itself: the rest up to its line feed is dropped and the next line is
    // read normally. A NUL likewise ends just its own line, whereas on the command line it ends
    // everything.
    const Case cases[] = {
        // clang-format off
        { "/P \"" + Repeat('x', 1400) + "\" /R\n/O \"o\"\n",    "",               "o", 0, "tail of a long line" },
        { "/P \"" + Repeat('x', 1300) + "\n/R \"x\"\n",         "",               "",  1, "next line after a cut one" },
        { fits + "\n/R\n",                                    Repeat('v', 259), "",  1, "a line that just fits" },
        { overflows + "\n/R\n",                               "",               "",  1, "one byte more" },
        { "/P \"x\"\r\n/O \"o\"\r\n/R",                       "x",              "o", 1, "CR LF and no final line feed" },
        { std::string("/P \"ab\0\" /O\n/R\n", 14),            "",               "",  1, "NUL ends only its line" },
        { "\n\n/O \"o\"\n\n",                                 "",               "o", 0, "empty lines" },
        // clang-format on
    };
    for (const Case& c : cases) {
        const COMMAND_OPTIONS o = ParseFile(c.text);
        EXPECT_EQ(c.p, o.szP) << c.label;
        EXPECT_EQ(c.o, o.szO) << c.label;
        EXPECT_EQ(c.r, o.bR) << c.label;
    }
}

// A repeated option overwrites the earlier value. The reader also accepts /A, although the writer
// never puts it into a file.
TEST(CommandFileReader, LaterLinesWin) {
    const COMMAND_OPTIONS o = ParseFile("/P \"first\"\n/P \"second\"\n/A \"C:\\V_P1.tmp\"\n");
    EXPECT_STREQ("second", o.szP);
    EXPECT_STREQ("C:\\V_P1.tmp", o.szA);
}

// Only the part after the last backslash, slash or colon is judged. It must be V_P, one to four
// hexadecimal digits and .tmp, in upper or lower case, with nothing after it. A matching directory
// name does not help, and null is simply no match.
TEST(CommandFileName, NamesOfOurs) {
    struct Case {
        const char* path;
        int expected;
    };
    const Case cases[] = {
        {"V_P1A2B.tmp", 1},
        {"C:\\windows\\system32\\V_P1.tmp", 1},
        {"\\V_Pffff.TMP", 1},
        {"v_p0.Tmp", 1},
        {"C:/temp/V_PABCD.tmp", 1},
        {"C:V_P12.tmp", 1},
        {"V_P.tmp", 0},
        {"V_P12345.tmp", 0},
        {"V_P12G.tmp", 0},
        {"V_P12.tmp.exe", 0},
        {"V_P12.tm", 0},
        {"C:\\V_P1.tmp\\boot.ini", 0},
        {"C:\\Users\\me\\report.doc", 0},
        {"X_P12.tmp", 0},
        {"", 0},
        {nullptr, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.expected, IsCommandFileName(c.path)) << (c.path ? c.path : "(null)");
}

TEST(CommandFileName, KeptName) {
    EXPECT_STREQ("V_P1.tmp", KeptCommandFileName("C:\\temp\\V_P1.tmp", "C:\\temp\\"));
    EXPECT_STREQ("\\V_P1.tmp", KeptCommandFileName("C:\\windows\\system32\\V_P1.tmp", "C:\\windows\\system32"));
    EXPECT_STREQ("V_P1.tmp", KeptCommandFileName("c:\\TEMP\\V_P1.tmp", "C:\\temp\\"));
    // The directory lies on another drive, and the result is still the name with its backslash. A
    // null path gives null.
    EXPECT_STREQ("\\V_P1.tmp", KeptCommandFileName("C:\\other\\V_P1.tmp", "D:\\temp\\"));
    EXPECT_EQ(nullptr, KeptCommandFileName(nullptr, "C:\\"));
}
