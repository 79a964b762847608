// The support lookup's remembered reads against the reads themselves: after each
// change of the setup file, of the resource libraries beside it or of the HTML
// class, the next remembered read gives what a fresh read gives.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "foundation/SetupFile.h"
#include "status/SetupFileCache.h"
#include "tests/support/Registry.h"
#include "tests/support/TempFolder.h"

namespace {

// Two languages; the user's (English) comes second, so that the choice falls on
// German while English's resource library is missing.
std::string SetupText(const char* englishValues, const char* germanValues) {
    // Each argument is pasted in as whole lines, so a value string has to end with CR LF; without
    // it the header [ENGLISH] would run on from the last German value and that section would be
    // lost.
    return std::string("[Language]\r\nGERMAN=07,01\r\nENGLISH=09,01\r\n[GERMAN]\r\nResDll=DE.DLL\r\n") + germanValues +
           "[ENGLISH]\r\nResDll=EN.DLL\r\n" + englishValues;
}

// The two sections differ in both values, so an answer shows which language it came from: 5 and
// en.dll, or 7 and de.dll.
const char kEnglish[] = "TSS001=5\r\nUTILITY=en.dll\r\n";
const char kGerman[] = "TSS001=7\r\nUTILITY=de.dll\r\n";

// Moves the file's write time on, so that a rewrite never shares its stamp
// with the one before, whatever the file system's clock resolution.
void TouchLater(const std::string& path, int seconds) {
    // The right to write attributes is enough for SetFileTime. The contents are not opened for
    // writing, so the size stays as the rewrite left it.
    HANDLE file = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file) << path;
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    // The time is taken apart and put together again because a FILETIME is two 32-bit halves; the
    // 64-bit sum carries from the low half into the high one.
    ULARGE_INTEGER t;
    t.LowPart = now.dwLowDateTime;
    t.HighPart = now.dwHighDateTime;
    // A FILETIME counts units of 100 ns, so one second is 10,000,000 of them: 2 seconds add
    // 20,000,000.
    t.QuadPart += static_cast<ULONGLONG>(seconds) * 10000000ULL;
    now.dwLowDateTime = t.LowPart;
    now.dwHighDateTime = t.HighPart;
    SetFileTime(file, nullptr, nullptr, &now);
    CloseHandle(file);
}

// One change to try. It runs between two rounds of comparisons and gets both the folder and the
// setup file's path, since some changes touch only a library beside the file.
struct SetupCase {
    const char* label;
    std::function<void(const CTempDir& dir, const std::string& setup)> change;
};

// Compares a direct read with the remembered one for each kind of value. Called before a change it
// also fills the memory, and called after it shows whether the memory noticed. TSS002 is not in
// the first setup text, so the default 0 is asked for there too.
void ExpectFreshReads(const std::string& setup, const char* label) {
    for (const char* key : {"TSS001", "TSS002"}) {
        EXPECT_EQ(ReadLanguageInt(key, 0, setup.c_str()), CachedLanguageInt(key, 0, setup.c_str()))
            << label << ": " << key;
    }
    // Both buffers start with the same text, so a read that writes to only one of them shows up in
    // the comparison.
    char fresh[64] = "untouched", cached[64] = "untouched";
    const int freshResult = ReadLanguageString("UTILITY", fresh, sizeof fresh, setup.c_str());
    const int cachedResult = CachedLanguageString("UTILITY", cached, sizeof cached, setup.c_str());
    EXPECT_EQ(freshResult, cachedResult) << label;
    EXPECT_STREQ(fresh, cached) << label;
}

}  // namespace

TEST(SetupFileCache, EachReadAfterAChangeMatchesAFreshRead) {
    const SetupCase cases[] = {
        {"nothing changes", [](const CTempDir&, const std::string&) {}},
        {"the values change, the size too",
         [](const CTempDir&, const std::string& setup) {
             WriteWholeFile(setup, SetupText("TSS001=0\r\nUTILITY=other.dll\r\n", kGerman));
             TouchLater(setup, 2);
         }},
        {"a value changes, the size stays",
         [](const CTempDir&, const std::string& setup) {
             // The new German values are as long as the old ones, 8 for 7 and dx.dll for de.dll,
             // so the file size is equal and the later write time is what tells the two apart.
             WriteWholeFile(setup, SetupText(kEnglish, "TSS001=8\r\nUTILITY=dx.dll\r\n"));
             TouchLater(setup, 2);
         }},
        {"the user's language gets its resource library",
         [](const CTempDir& dir, const std::string&) { WriteWholeFile(dir.Path("EN.DLL"), "x"); }},
        {"the only resource library goes",
         [](const CTempDir& dir, const std::string&) { DeleteFileA(dir.Path("DE.DLL").c_str()); }},
        {"another setup file is renamed over it",
         [](const CTempDir& dir, const std::string& setup) {
             const std::string other = dir.Path("other.ini");
             WriteWholeFile(other, SetupText(kEnglish, "TSS001=0\r\nTSS002=3\r\n"));
             // The stamp is set before the move because a renamed file keeps its own write time.
             TouchLater(other, 2);
             MoveFileExA(other.c_str(), setup.c_str(), MOVEFILE_REPLACE_EXISTING);
         }},
        {"the setup file goes", [](const CTempDir&, const std::string& setup) { DeleteFileA(setup.c_str()); }},
    };
    for (const SetupCase& c : cases) {
        CTempDir dir;
        const std::string setup = dir.Path("printer.ini");
        ASSERT_TRUE(WriteWholeFile(setup, SetupText(kEnglish, kGerman)));
        // DE.DLL is the only library at the start, so German is in effect until a case adds
        // EN.DLL.
        ASSERT_TRUE(WriteWholeFile(dir.Path("DE.DLL"), "x"));
        ExpectFreshReads(setup, c.label);
        // The reads are remembered now; the change must not go unseen.
        c.change(dir, setup);
        ExpectFreshReads(setup, c.label);
        // An assertion that fails inside a helper ends only that helper, so the test looks for
        // failures itself and stops at the first case that has one.
        if (HasFailure()) return;
    }
}

namespace {

bool HtmlClassOpens() {
    HKEY key = nullptr;
    // Registry key names ignore case, so this finds the .htm key that the steps create.
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, ".HTM", 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

}  // namespace

TEST(SetupFileCache, HtmlClassCheckFollowsBothHalvesOfTheClassesView) {
    // Both paths have the same text but are used under different roots. HKEY_CLASSES_ROOT shows
    // the two merged, so either key alone makes the class visible.
    const char kMachine[] = "Software\\Classes\\.htm";
    const char kUser[] = "Software\\Classes\\.htm";
    const bool machineHad = RegistryKeyExists(HKEY_LOCAL_MACHINE, kMachine);
    const bool userHad = RegistryKeyExists(HKEY_CURRENT_USER, kUser);
    DeleteRegistryTree(HKEY_LOCAL_MACHINE, kMachine);
    DeleteRegistryTree(HKEY_CURRENT_USER, kUser);
    const struct {
        const char* label;
        std::function<void()> change;
    } steps[] = {
        {"no class", [] {}},
        {"the machine's class is added", [&] { WriteRegistryString(HKEY_LOCAL_MACHINE, kMachine, "", "htmlfile"); }},
        {"it is removed", [&] { DeleteRegistryTree(HKEY_LOCAL_MACHINE, kMachine); }},
        {"the user's class is added", [&] { WriteRegistryString(HKEY_CURRENT_USER, kUser, "", "htmlfile"); }},
        {"it is removed", [&] { DeleteRegistryTree(HKEY_CURRENT_USER, kUser); }},
        {"another process adds the machine's class",
         [] { RegInOtherProcess("add \"HKLM\\Software\\Classes\\.htm\" /ve /d htmlfile /f"); }},
        {"another process removes it", [] { RegInOtherProcess("delete \"HKLM\\Software\\Classes\\.htm\" /f"); }},
    };
    // The steps build on each other: each starts from the registry state the one before has left,
    // and each addition is taken back by the step after it. A new step must keep that pairing.
    for (const auto& step : steps) {
        IsHtmlClassRegistered();  // remembered before the change
        step.change();
        EXPECT_EQ(HtmlClassOpens() ? 1 : 0, IsHtmlClassRegistered()) << step.label;
    }
    if (machineHad) WriteRegistryString(HKEY_LOCAL_MACHINE, kMachine, "", "htmlfile");
    if (userHad) WriteRegistryString(HKEY_CURRENT_USER, kUser, "", "htmlfile");
}
