/*
 * Checks how a setup file leads to one language section and how keys are then read from it. The
 * lookup splits the [Language] section, chooses an entry for a language, and accepts it only if
 * the library named by its ResDll exists beside the file; otherwise it tries 0x0409 and then the
 * entries in order. The key readers run the same lookup first, so its failure makes them fail too.
 * WriteSetup builds a folder with the ini file and dummy libraries for each case, which keeps the
 * libraries of one case from satisfying another.
 */
#include "foundation/SetupFile.h"
#include <gtest/gtest.h>

#include "tests/support/Registry.h"
#include "tests/support/TempFolder.h"
#include <algorithm>

static std::vector<std::string> SplitBar(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    // An empty text gives no parts, and a '|' at the very end adds no empty part, since the loop
    // stops once start reaches the size.
    while (start < text.size()) {
        size_t end = text.find('|', start);
        if (end == std::string::npos) end = text.size();
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

class SetupFileTest : public ::testing::Test {
protected:
    // Writes a setup file whose [Language] section holds `lines` ('|' between
    // lines). Every section named there gets "ResDll=<name>.dll", or an empty
    // ResDll when listed in `emptyResDll`; only the libraries listed in
    // `libraries` exist beside the file; `keys` go into every section as well.
    // Each call writes into a folder of its own.
    std::string WriteSetup(const std::string& lines, const std::string& libraries, const std::string& emptyResDll = "",
                           const std::string& keys = "") {
        // The counter gives each call a new folder, and the trailing backslash lets file names be
        // appended directly.
        const std::string folder = m_dir.Path("case" + std::to_string(m_files++) + "\\");
        CreateDirectoryA(folder.c_str(), nullptr);
        const std::string path = folder + "setup.ini";
        std::string text;
        // Without lines the header is left out too, so the file has no [Language] section at all.
        if (!lines.empty()) text += "[Language]\r\n";
        std::vector<std::string> names;
        for (const std::string& line : SplitBar(lines)) {
            text += line + "\r\n";
            // For a line without '=', find returns npos and the whole line becomes the name.
            names.push_back(line.substr(0, line.find('=')));
        }
        const std::vector<std::string> empty = SplitBar(emptyResDll);
        for (const std::string& name : names) {
            const bool isEmpty = std::find(empty.begin(), empty.end(), name) != empty.end();
            // ResDll is written even when empty, so such a section has the key but names no file.
            text += "[" + name + "]\r\nResDll=" + (isEmpty ? "" : name + ".dll") + "\r\n" + keys;
        }
        WriteWholeFile(path, text);
        // The two bytes don't make a loadable library, so the lookup can rest on nothing more than
        // the file being there.
        for (const std::string& name : SplitBar(libraries)) WriteWholeFile(folder + name + ".dll", "MZ");
        return path;
    }

    CTempDir m_dir;
    int m_files = 0;
};

TEST_F(SetupFileTest, MissingLibraryFallsBackToEnglishThenToTheFirstPresent) {
    struct FALLBACK_CASE {
        const char* label;
        LANGID lang;
        const char* lines;
        const char* libraries;
        const char* emptyResDll;
        const char* expected;  // null: -1
    };
    // In the second row 0x0407 picks DEU, whose library is missing. The lookup then starts again
    // with 0x0409, which is 9,1, and takes ENU although ENG and FRA stand earlier and have
    // libraries. In the fourth row neither DEU nor ENU has a library, so the entries are tried in
    // file order and FRA comes before ITA, whatever the order of the library list.
    static const FALLBACK_CASE cases[] = {
        // clang-format off
        // label                                  lang    lines                                libraries       empty ResDll  expected
        { "user's choice has its library",        0x0407, "ENU=9,1|DEU=7,1",                   "ENU|DEU",      "",           "DEU" },
        { "user's library missing: 0x0409",       0x0407, "FRA=C,1|DEU=7,1|ENG=9,2|ENU=9,1",   "FRA|ENG|ENU",  "",           "ENU" },
        { "0x0409 chosen by the same rules",      0x0407, "FRA=C,1|DEU=7,1|ENG=9,2",           "FRA|ENG",      "",           "ENG" },
        { "then the first entry with a library",  0x0407, "DEU=7,1|ENU=9,1|FRA=C,1|ITA=10,1",  "ITA|FRA",      "",           "FRA" },
        { "empty ResDll never exists",            0x0407, "DEU=7,1|ENU=9,1|FRA=C,1",           "FRA",          "DEU|ENU",    "FRA" },
        { "no library at all",                    0x0407, "DEU=7,1|ENU=9,1",                   "",             "",           nullptr },
        { "no [Language] section",                0x0407, "",                                  "",             "",           nullptr },
        // clang-format on
    };
    for (const FALLBACK_CASE& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string path = WriteSetup(c.lines, c.libraries, c.emptyResDll);
        // The old text must be gone after a failure, because the failing rows expect an empty
        // name.
        char section[64] = "stale";
        int capacity = sizeof section;
        const int result = GetLanguageSectionFor(c.lang, section, &capacity, path.c_str());
        if (c.expected) {
            EXPECT_LE(0, result);
            EXPECT_STREQ(c.expected, section);
        } else {
            EXPECT_EQ(-1, result);
            EXPECT_STREQ("", section);
        }
        // The capacity is both input and output; only a name that doesn't fit changes it, so here
        // it stays at 64.
        EXPECT_EQ(64, capacity);
    }
}

TEST_F(SetupFileTest, NameThatDoesNotFitGivesMinusFourAndTheSizeNeeded) {
    const std::string path = WriteSetup("ENU=9,1|DEUTSCH=7,1", "ENU|DEUTSCH");
    struct CAPACITY_CASE {
        int capacity;
        int result;
        int capacityAfter;
    };
    // "DEUTSCH" has 7 characters and needs 8 with its NUL. A capacity that is too small comes back
    // as 8, so a caller can retry with a buffer of that size. A capacity of 0 is treated as a bad
    // argument and gives -1 without a size.
    static const CAPACITY_CASE cases[] = {
        // clang-format off
        // capacity  result  capacityAfter
        { 7,         -4,     8 },    // exactly as long as the name: no room for the NUL
        { 1,         -4,     8 },
        { 8,         0,      8 },
        { 0,         -1,     0 },
        // clang-format on
    };
    for (const CAPACITY_CASE& c : cases) {
        SCOPED_TRACE(testing::Message() << "capacity " << c.capacity);
        char section[16];
        memset(section, '#', sizeof section);
        int capacity = c.capacity;
        EXPECT_EQ(c.result, GetLanguageSectionFor(0x0407, section, &capacity, path.c_str()));
        EXPECT_EQ(c.capacityAfter, capacity);
        if (c.result == 0) {
            EXPECT_STREQ("DEUTSCH", section);
        }
        // On success bytes 0 to 7 hold the name and its NUL, and nothing behind them may change.
        // On failure the bytes within the capacity may have changed, but none past it; with a
        // capacity of 0 that covers the whole array.
        for (int i = c.result == 0 ? 8 : c.capacity; i < static_cast<int>(sizeof section); ++i)
            ASSERT_EQ('#', section[i]) << "byte " << i;
    }
}

TEST_F(SetupFileTest, LanguageSectionOfAnyLengthIsReadWhole) {
    // The entry that matches is last, and only its library exists: a section
    // read short would lose it.
    for (int total : {100, 250, 257, 258, 259, 260, 261, 262, 300, 517, 518, 519, 520, 521, 1000, 5000}) {
        SCOPED_TRACE(testing::Message() << "section of " << total << " characters");
        std::string lines;
        int remaining = total - 8;  // "DEU=7,1" and its NUL
        for (int i = 0; remaining > 0; ++i) {
            // Fillers take 40 characters while more than 48 remain, so the last one has between 9
            // and 48. It must have at least 9, because the name takes 4, "=C,1" another 4 and the
            // NUL 1. For a total of 100 the fillers are 40, 40 and 12, and the DEU line adds 8.
            const int length = remaining > 48 ? 40 : remaining;  // one filler line with its NUL
            char name[16];
            snprintf(name, sizeof name, "F%03d", i);
            lines += std::string(name) + std::string(length - 9, 'x') + "=C,1|";
            remaining -= length;
        }
        lines += "DEU=7,1";
        const std::string path = WriteSetup(lines, "DEU");
        std::vector<char> text(total + 16);
        // The count includes the NUL of each line but not the closing one, which matches how total
        // was built. The buffer has 16 characters to spare, so this reading is not cut itself.
        ASSERT_EQ(static_cast<DWORD>(total),
                  GetPrivateProfileSectionA("Language", text.data(), static_cast<DWORD>(text.size()), path.c_str()))
            << "the setup file itself";
        char section[16];
        int capacity = sizeof section;
        EXPECT_EQ(0, GetLanguageSectionFor(0x0407, section, &capacity, path.c_str()));
        EXPECT_STREQ("DEU", section);
    }
}

TEST_F(SetupFileTest, GetLanguageSectionChoosesForTheUsersLanguage) {
    const LANGID user = GetUserDefaultLangID();
    char line[32];
    // Splits the language into its low ten bits and the six above, written in hex as the section
    // expects: 0x0407 gives "USER=7,1".
    snprintf(line, sizeof line, "USER=%x,%x", user & 0x3FF, user >> 10);
    // OTHER stands first and has a library too, so simply taking the first entry would give the
    // wrong name.
    const std::string path = WriteSetup(std::string("OTHER=3FF,3F|") + line, "OTHER|USER");
    char section[16];
    int capacity = sizeof section;
    EXPECT_EQ(0, GetLanguageSection(section, &capacity, path.c_str())) << "user language " << user;
    EXPECT_STREQ("USER", section);
}

TEST_F(SetupFileTest, ReadsComeFromTheChosenSection) {
    const std::string path =
        WriteSetup("ENU=9,1", "ENU", "", "HelpFile=V_PHELP2.HLP\r\nSOUND=3\r\nUTILITY=\r\nTSS005=12\r\n");
    struct STRING_CASE {
        const char* key;
        int capacity;
        int result;
        const char* text;
    };
    // A value longer than the buffer is cut and still counts as success: a capacity of 5 leaves
    // "V_PH" and the NUL. A key with an empty value gives -1, the same as a key that isn't there.
    static const STRING_CASE strings[] = {
        // clang-format off
        // key          capacity  result  text
        { "ResDll",     260,      0,      "ENU.dll" },
        { "HelpFile",   260,      0,      "V_PHELP2.HLP" },
        { "HelpFile",   5,        0,      "V_PH" },
        { "UTILITY",    260,      -1,     "" },
        { "ONEPOINT",   260,      -1,     "" },
        // clang-format on
    };
    for (const STRING_CASE& c : strings) {
        SCOPED_TRACE(testing::Message() << c.key << " into " << c.capacity);
        char buffer[260];
        EXPECT_EQ(c.result, ReadLanguageString(c.key, buffer, c.capacity, path.c_str()));
        EXPECT_STREQ(c.text, buffer);
    }

    struct INT_CASE {
        const char* key;
        int defaultValue;
        int expected;
    };
    // The default is used only for a key that is absent from the chosen section, as with TSS006.
    static const INT_CASE ints[] = {
        // clang-format off
        // key         default  expected
        { "SOUND",     0,       3 },
        { "TSS005",    0,       12 },
        { "TSS006",    42,      42 },
        // clang-format on
    };
    for (const INT_CASE& c : ints) EXPECT_EQ(c.expected, ReadLanguageInt(c.key, c.defaultValue, path.c_str())) << c.key;
}

TEST_F(SetupFileTest, FailedSectionLookupFailsEveryRead) {
    // The section and its SOUND key exist, but its library doesn't, so the lookup fails before the
    // key is read.
    const std::string path = WriteSetup("ENU=9,1", "", "", "SOUND=3\r\n");
    char buffer[32] = "";
    EXPECT_EQ(-1, ReadLanguageString("SOUND", buffer, sizeof buffer, path.c_str()));
    EXPECT_EQ(-1, ReadLanguageInt("SOUND", 42, path.c_str())) << "-1, not the default";

    // This file works with valid arguments, so each failure below that uses it comes from the one
    // bad argument in the call.
    const std::string good = WriteSetup("ENU=9,1", "ENU");
    const std::string missing = m_dir.Path("missing.ini");
    char section[16];
    int capacity = sizeof section;
    EXPECT_EQ(-1, GetLanguageSectionFor(0x0409, nullptr, &capacity, good.c_str()));
    EXPECT_EQ(-1, GetLanguageSectionFor(0x0409, section, nullptr, good.c_str()));
    EXPECT_EQ(-1, GetLanguageSectionFor(0x0409, section, &capacity, nullptr));
    EXPECT_EQ(-1, GetLanguageSectionFor(0x0409, section, &capacity, ""));
    // The folder exists but this file was not written, so there is no [Language] section to read.
    EXPECT_EQ(-1, GetLanguageSectionFor(0x0409, section, &capacity, missing.c_str()));
    EXPECT_EQ(-1, ReadLanguageString(nullptr, buffer, sizeof buffer, good.c_str()));
    EXPECT_EQ(-1, ReadLanguageString("ResDll", nullptr, sizeof buffer, good.c_str()));
    EXPECT_EQ(-1, ReadLanguageString("ResDll", buffer, sizeof buffer, nullptr));
    EXPECT_EQ(-1, ReadLanguageInt(nullptr, 5, good.c_str()));
    EXPECT_EQ(-1, ReadLanguageInt("SOUND", 5, nullptr));
}
