#include <algorithm>

#include "tests/prefs/PrefsFixture.h"
#include "tests/prefs/PrinterLibraryState.h"
#include "foundation/Thread.h"

namespace {

// Names of the subkeys of a root, in enumeration order.
std::vector<std::string> Subkeys(const char* rootPath) {
    std::vector<std::string> names;
    HKEY key = nullptr;
    // A missing root gives an empty list, just like a root without subkeys. Tests that need to
    // tell them apart have to check for the key itself.
    if (RegOpenKeyExA(HKEY_CURRENT_USER, rootPath, 0, KEY_READ, &key) != ERROR_SUCCESS) return names;
    char name[MAX_PATH];
    DWORD length = sizeof(name);
    // RegEnumKeyExA replaces length with the length of the name it found. The comma expression
    // restores the full buffer size before each call; otherwise a longer name after a shorter one
    // would fail and end the walk early.
    for (DWORD i = 0; length = sizeof(name),
               RegEnumKeyExA(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
         ++i)
        names.push_back(name);
    RegCloseKey(key);
    return names;
}

// Sixteen digits with leading zeros, so serial 3 is P0000000000000003 and the names sort in the
// order of their numbers.
std::string Serial(int serial) {
    char name[32];
    snprintf(name, sizeof(name), "P%016d", serial);
    return name;
}

}  // namespace

// A non-empty local name wins even when a network name is given. Null counts as empty, and with
// both empty the answer is the local root with an empty name.
TEST_F(PrefsTest, ChoiceOfRoot) {
    struct Case {
        const char* local;
        const char* network;
        int expectedNetwork;
        const char* expectedName;
    };
    static const Case cases[] = {
        // clang-format off
        // local     network      expectedNetwork  expectedName
        { "Office",  "\\\\srv\\q", 0,               "Office" },
        { "",        "\\\\srv\\q", 1,               "\\\\srv\\q" },
        { nullptr,   "\\\\srv\\q", 1,               "\\\\srv\\q" },
        { "",        "",           0,               "" },
        { "Office",  nullptr,      0,               "Office" },
        // clang-format on
    };
    for (const Case& c : cases) {
        // Set to a value no case expects, so a call that leaves the name unwritten fails the
        // comparison.
        const char* name = "unset";
        EXPECT_EQ(c.expectedNetwork, ChooseTarget(c.local, c.network, &name))
            << (c.local ? c.local : "(null)") << " / " << (c.network ? c.network : "(null)");
        EXPECT_STREQ(c.expectedName, name) << (c.local ? c.local : "(null)");
    }
}

// Serials 1 and 2 hold the same name in different case, and the lower serial is the one found. The
// match covers the whole name: Offic finds nothing, nor does an empty name, although serial 0 has
// no name.
TEST_F(PrefsTest, FindTargetTakesTheFirstNameIgnoringCase) {
    MakeTarget(0, 0, nullptr);  // no "Name": passed over
    MakeTarget(0, 1, "OFFICE");
    MakeTarget(0, 2, "office");
    MakeTarget(0, 3, "Other");
    struct Case {
        const char* name;
        int expected;
        int serial;  // of the path written, -1: buffer untouched
    };
    static const Case cases[] = {
        // clang-format off
        // name       expected  serial
        { "Office",   0,        1 },
        { "office",   0,        1 },
        { "OTHER",    0,        3 },
        { "Offic",    1,        -1 },
        { "",         1,        -1 },
        // clang-format on
    };
    for (const Case& c : cases) {
        char path[MAX_PATH] = "untouched";
        EXPECT_EQ(c.expected, FindTarget(c.name, 0, path)) << c.name;
        // The path is written only on success. The lookup returns 0 when it finds the name and 1
        // when it does not.
        EXPECT_EQ(c.serial < 0 ? std::string("untouched") : TargetPath(0, c.serial), std::string(path)) << c.name;
    }
    char path[MAX_PATH] = "untouched";
    // 4 tells a missing root from a name that is merely absent, which gives 1.
    EXPECT_EQ(4, FindTarget("Office", 1, path)) << "network root does not exist";
    EXPECT_STREQ("untouched", path);
}

// A new target goes into the first gap: with 0 and 2 taken, Second gets 1, and Fourth then gets 3.
TEST_F(PrefsTest, CreateTargetTakesTheLowestFreeSerial) {
    char path[MAX_PATH] = "";
    EXPECT_EQ(0, CreateTarget("\\\\srv\\q", 1, path)) << "root created on demand";
    EXPECT_EQ(TargetPath(1, 0), std::string(path));

    MakeTarget(0, 0, "First");
    MakeTarget(0, 2, "Third");
    EXPECT_EQ(0, CreateTarget("Second", 0, path));
    EXPECT_EQ(TargetPath(0, 1), std::string(path));
    // The path that comes back is relative to HKEY_CURRENT_USER and can be used directly. A new
    // target starts with its name, a Setting of 0 and a Timer of 10.
    EXPECT_EQ("Second", ReadRegistryString(HKEY_CURRENT_USER, path, "Name"));
    EXPECT_EQ(0, ReadRegistryDword(HKEY_CURRENT_USER, path, "Setting"));
    EXPECT_EQ(10, ReadRegistryDword(HKEY_CURRENT_USER, path, "Timer"));
    EXPECT_EQ("Third", ReadRegistryString(HKEY_CURRENT_USER, TargetPath(0, 2), "Name")) << "existing target touched";

    EXPECT_EQ(0, CreateTarget("Fourth", 0, path));
    EXPECT_EQ(TargetPath(0, 3), std::string(path));
}

// 259 characters and a NUL fill a MAX_PATH buffer of 260. A name one longer could be stored but
// not read back, so each attempt to find it would fail and make another target.
TEST_F(PrefsTest, TargetNameMustBeReadableBackWhole) {
    const std::string fits(259, 'f');
    const std::string tooLong(260, 'g');
    char path[MAX_PATH] = "";
    EXPECT_EQ(0, CreateTarget(fits.c_str(), 0, path));
    EXPECT_EQ(0, FindTarget(fits.c_str(), 0, path));
    EXPECT_EQ(TargetPath(0, 0), std::string(path));

    // The path still holds the last result; resetting it lets the check below catch any write by
    // the three failing calls.
    strcpy(path, "untouched");
    EXPECT_EQ(2, CreateTarget(tooLong.c_str(), 0, path)) << "it could never be found again";
    EXPECT_EQ(1, FindTarget(tooLong.c_str(), 0, path));
    int network = -1;
    // EnsureTarget reports 1 here, not the 2 of CreateTarget. The choice of root has already been
    // made by then, so network is set although the call fails.
    EXPECT_EQ(1, EnsureTarget(tooLong.c_str(), "", PREFS_TEST_PROFILE, &network, path));
    EXPECT_EQ(0, network);
    EXPECT_STREQ("untouched", path);
    // The first target's name belongs to no printer added to the spooler, so a purge would have
    // removed it. That it is still there shows that none ran.
    EXPECT_EQ((std::vector<std::string>{Serial(0)}), Subkeys(kTargetRootLocal))
        << "no target was made, and the refusal purged nothing";
}

// A local target stays only while the spooler has a printer of that name with a driver. A network
// target needs no more than a name.
TEST_F(PrefsTest, PurgeDeletesEveryStaleTargetOnce) {
    AddSpoolerPrinter("PwPrefsLive", true);
    AddSpoolerPrinter("PwPrefsNoDriver", false);
    MakeTarget(0, 0, "PwPrefsLive");
    // Deleting a key moves the following ones down by one in the enumeration. A walk that steps on
    // after a deletion would skip the second of two neighbours.
    MakeTarget(0, 1, "PwPrefsGoneA");  // two stale ones next to each other
    // Gives a stale target keys of its own. RegDeleteKey fails on a key that has subkeys, so the
    // purge has to remove the whole tree.
    ASSERT_TRUE(WriteRegistryDword(HKEY_CURRENT_USER, TargetPath(0, 1) + "\\Notify\\Deep", "012", 1));
    MakeTarget(0, 2, "PwPrefsGoneB");
    MakeTarget(0, 3, "");                 // empty name
    MakeTarget(0, 4, "PwPrefsNoDriver");  // spooler has it without a driver
    MakeTarget(0, 5, nullptr);            // no name at all
    MakeTarget(0, 6, "PwPrefsLive");
    MakeTarget(0, 7, "PWPREFSLIVE");  // the spooler's names ignore case
    MakeTarget(0, 8, nullptr);        // a "Name" that is no string
    ASSERT_TRUE(WriteRegistryDword(HKEY_CURRENT_USER, TargetPath(0, 8), "Name", 1));
    MakeTarget(0, 9, std::string(300, 'n').c_str());  // longer than a name is read back
    MakeTarget(1, 0, "");
    MakeTarget(1, 1, "\\\\srv\\q");  // network targets are not asked of the spooler
    MakeTarget(1, 2, nullptr);
    // Next to serial 2, so the network root has two stale neighbours as well.
    MakeTarget(1, 3, "");

    EXPECT_EQ(0, PurgeStaleTargets());
    // Serials 0, 6 and 7 carry the same printer name, and all three stay: the purge removes stale
    // targets, not duplicates.
    EXPECT_EQ((std::vector<std::string>{Serial(0), Serial(6), Serial(7)}), Subkeys(kTargetRootLocal));
    EXPECT_EQ(-1, ReadRegistryDword(HKEY_CURRENT_USER, TargetPath(0, 0), "Setting"))
        << "a target that stays is not marked";
    EXPECT_EQ((std::vector<std::string>{Serial(1)}), Subkeys(kTargetRootNetwork));
}

// The result of -1 does not mean that nothing happened. In the second call the local target with
// the empty name is already gone when the missing network root ends the purge.
TEST_F(PrefsTest, PurgeNeedsBothRoots) {
    EXPECT_EQ(-1, PurgeStaleTargets()) << "no local root";
    MakeTarget(0, 0, "");
    EXPECT_EQ(-1, PurgeStaleTargets()) << "no network root";
    EXPECT_TRUE(Subkeys(kTargetRootLocal).empty()) << "local walk runs before the network root is opened";
}

// The tree has both depth and siblings: A holds B and D, and B holds C. Each level can go only
// after everything below it has gone.
TEST_F(PrefsTest, DeleteKeyTreeRemovesEverythingBelow) {
    const std::string path = TargetPath(0, 0);
    ASSERT_TRUE(WriteRegistryDword(HKEY_CURRENT_USER, path + "\\Notify", "012", 1));
    ASSERT_TRUE(WriteRegistryDword(HKEY_CURRENT_USER, path + "\\A\\B\\C", "x", 1));
    ASSERT_TRUE(WriteRegistryDword(HKEY_CURRENT_USER, path + "\\A\\D", "x", 1));
    EXPECT_EQ(0, DeleteKeyTree(path.c_str()));
    EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, path));
    EXPECT_TRUE(RegistryKeyExists(HKEY_CURRENT_USER, kTargetRootLocal)) << "the parent must stay";
    // A second deletion of the same path is reported as a failure, not passed over as already
    // done.
    EXPECT_EQ(-1, DeleteKeyTree(path.c_str())) << "missing key";
}

// Null and an empty driver name both mean that the driver is taken from the DRVNAME entry of the
// profile's setup file.
TEST_F(PrefsTest, ReadDriverValueReadsOnlyStrings) {
    RegisterSetupFile(WriteSetupFile("driver.ini", "[Install]\r\nDRVNAME=" PREFS_TEST_DRIVER "\r\n"));
    ASSERT_TRUE(WriteRegistryString(HKEY_LOCAL_MACHINE, PREFS_TEST_DRIVER_KEY, "Text", "C:\\Somewhere"));
    ASSERT_TRUE(WriteRegistryDword(HKEY_LOCAL_MACHINE, PREFS_TEST_DRIVER_KEY, "Number", 5));
    // 300 characters do not fit into a MAX_PATH buffer. The value is refused whole instead of
    // being cut to a path that leads elsewhere.
    ASSERT_TRUE(WriteRegistryString(HKEY_LOCAL_MACHINE, PREFS_TEST_DRIVER_KEY, "Long", std::string(300, 'x')));
    struct Case {
        const char* value;
        const char* driver;
        int expected;
        const char* buffer;
    };
    static const Case cases[] = {
        // clang-format off
        // value      driver               expected  buffer
        { "Text",     PREFS_TEST_DRIVER,   1,        "C:\\Somewhere" },
        { "Text",     nullptr,             1,        "C:\\Somewhere" },  // driver from the setup file
        { "Text",     "",                  1,        "C:\\Somewhere" },
        { "Number",   PREFS_TEST_DRIVER,   0,        "untouched" },
        { "Long",     PREFS_TEST_DRIVER,   0,        "untouched" },
        { "Absent",   PREFS_TEST_DRIVER,   0,        "untouched" },
        { "Text",     "PwNoSuchDriver",    0,        "untouched" },
        // clang-format on
    };
    for (const Case& c : cases) {
        // Refilled for each case, because a read that fails must leave the caller's buffer as it
        // was.
        char buffer[MAX_PATH] = "untouched";
        EXPECT_EQ(c.expected, ReadDriverValue(buffer, c.value, c.driver, PREFS_TEST_PROFILE)) << c.value;
        EXPECT_STREQ(c.buffer, buffer) << c.value << " / " << (c.driver ? c.driver : "(null)");
    }
}

// The directory comes back with one final backslash but is stored without it, so a value that had
// one is rewritten.
TEST_F(PrefsTest, InstallDirectoryEndsInOneBackslash) {
    const std::string dir = m_dir;
    const std::string setupFile = WriteSetupFile("setup.ini", "[Install]\r\n");
    struct Case {
        const char* label;
        bool hasInstallPath;
        std::string installPath;
        bool hasSetupFile;
        std::string setupFile;
        int expected;
        std::string buffer;
        std::string storedAfter;
    };
    // The InstallPath value comes first. When it names a missing directory the search ends there,
    // even with a good setup file registered; only an absent or empty value leads on to the setup
    // file's directory, which is then stored. A setup file name without a directory gives nothing.
    // In the last row the buffer is emptied although the result is 0, so callers have to go by the
    // result and not by the buffer.
    const Case cases[] = {
        // clang-format off
        // label                     hasInstallPath  installPath        hasSetupFile  setupFile      expected  buffer      storedAfter
        { "trailing backslash",      true,           dir + "\\",        false,        "",            1,        dir + "\\", dir },
        { "no trailing backslash",   true,           dir,               false,        "",            1,        dir + "\\", dir },
        { "missing directory",       true,           dir + "\\nosuch",  true,         setupFile,     0,        "untouched", dir + "\\nosuch" },
        { "from the setup file",     false,          "",                true,         setupFile,     1,        dir + "\\", dir },
        { "empty value: setup file", true,           "",                true,         setupFile,     1,        dir + "\\", dir },
        { "bare setup file name",    false,          "",                true,         "setup.ini",   0,        "untouched", "<missing>" },
        { "neither",                 false,          "",                false,        "",            0,        "",          "<missing>" },
        // clang-format on
    };
    for (const Case& c : cases) {
        Clean();
        ASSERT_TRUE(WriteRegistryString(HKEY_LOCAL_MACHINE, PREFS_TEST_DRIVER_KEY, "Other",
                                        "x"));  // the key exists, the value may not
        if (c.hasInstallPath) SetInstallPath(c.installPath);
        if (c.hasSetupFile) RegisterSetupFile(c.setupFile);
        char buffer[MAX_PATH] = "untouched";
        EXPECT_EQ(c.expected, GetInstallDirectory(buffer, PREFS_TEST_DRIVER, PREFS_TEST_PROFILE)) << c.label;
        EXPECT_EQ(c.buffer, std::string(buffer)) << c.label;
        EXPECT_EQ(c.storedAfter, ReadRegistryString(HKEY_LOCAL_MACHINE, PREFS_TEST_DRIVER_KEY, "InstallPath"))
            << c.label;
    }
    char buffer[MAX_PATH] = "untouched";
    // Without a profile, or without a buffer to write to, the result is 0. The driver key still
    // holds what the last case of the table left there.
    EXPECT_EQ(0, GetInstallDirectory(buffer, PREFS_TEST_DRIVER, nullptr));
    EXPECT_STREQ("untouched", buffer);
    EXPECT_EQ(0, GetInstallDirectory(nullptr, PREFS_TEST_DRIVER, PREFS_TEST_PROFILE));
}

// The file name comes from the PrnDll entry in the section named after the profile, the directory
// from the installation path or else the setup file. Without the entry there is no path at all.
TEST_F(PrefsTest, PrinterLibraryPathFallsBackToTheCurrentDirectory) {
    const std::string withLibrary = WriteSetupFile("lib.ini", "[" PREFS_TEST_PROFILE "]\r\nPrnDll=PWPRNLIB.DLL\r\n");
    const std::string withoutLibrary = WriteSetupFile("nolib.ini", "[" PREFS_TEST_PROFILE "]\r\nOther=1\r\n");
    struct Case {
        const char* label;
        std::string setupFile;    // empty: not registered
        std::string installPath;  // empty: no value
        int expected;
        std::string path;
    };
    // Success means only that a path could be put together: no case puts a PWPRNLIB.DLL into
    // m_dir. With an installation path that does not exist the call still returns 1, with a path
    // relative to the current directory.
    const Case cases[] = {
        // clang-format off
        // label                         setupFile        installPath            expected  path
        { "installation directory",      withLibrary,     m_dir,                 1,        m_dir + "\\PWPRNLIB.DLL" },
        { "setup file's directory",      withLibrary,     "",                    1,        m_dir + "\\PWPRNLIB.DLL" },
        { "install path missing",        withLibrary,     m_dir + "\\nosuch",    1,        ".\\PWPRNLIB.DLL" },
        { "no PrnDll",                   withoutLibrary,  m_dir,                 0,        "untouched" },
        { "setup file not registered",   "",              m_dir,                 0,        "untouched" },
        // clang-format on
    };
    for (const Case& c : cases) {
        Clean();
        if (!c.setupFile.empty()) RegisterSetupFile(c.setupFile);
        if (!c.installPath.empty()) SetInstallPath(c.installPath);
        char buffer[MAX_PATH] = "untouched";
        EXPECT_EQ(c.expected, GetPrinterLibraryPath(buffer, PREFS_TEST_DRIVER, PREFS_TEST_PROFILE)) << c.label;
        EXPECT_EQ(c.path, std::string(buffer)) << c.label;
    }
}

// Follows a new target from the choice of root to the call into the library, then asks for the
// same target again.
TEST_F(PrefsTest, EnsureTargetHasThePrinterLibraryFillANewTarget) {
    PRINTER_LIBRARY_STATE state;
    char address[32];
    // The library is loaded into this process, so the address of a local variable, passed as
    // hexadecimal text, is enough for it to report back. The cast needs a pointer that fits in an
    // unsigned long, as in a 32-bit program.
    snprintf(address, sizeof(address), "%lx", reinterpret_cast<unsigned long>(&state));
    SetEnvironmentVariableA(PWPRNLIB_STATE_VARIABLE, address);
    char bin[MAX_PATH];
    // The test libraries lie in the current directory, which serves as the installation path
    // below, so the path built from PrnDll leads to them.
    GetCurrentDirectoryA(sizeof(bin), bin);

    struct Case {
        const char* label;
        const char* local;
        const char* network;
        const char* library;
        int expected;
        int expectedNetwork;
        LONG calls;
    };
    // 7 is the library's own result, passed through unchanged. 5 means it was loaded but lacks the
    // function, and 4 that it could not be loaded.
    static const Case cases[] = {
        // clang-format off
        // label                        local        network      library          expected  expectedNetwork  calls
        { "local printer",              "PwOffice",  "\\\\srv\\q", "PWPRNLIB.DLL",  7,        0,               1 },
        { "network printer",            "",          "\\\\srv\\q", "PWPRNLIB.DLL",  7,        1,               1 },
        { "library without the export", "PwOffice",  "",           "PWPRNNOX.DLL",  5,        0,               0 },
        { "library missing",            "PwOffice",  "",           "PWNOSUCH.DLL",  4,        0,               0 },
        // clang-format on
    };
    for (const Case& c : cases) {
        Clean();
        memset(&state, 0, sizeof(state));
        state.result = 7;
        RegisterSetupFile(
            WriteSetupFile((std::string(c.library) + ".ini").c_str(), "[Install]\r\nDRVNAME=" PREFS_TEST_DRIVER
                                                                      "\r\n[" PREFS_TEST_PROFILE "]\r\nPrnDll=" +
                                                                          std::string(c.library) + "\r\n"));
        SetInstallPath(bin);
        ASSERT_TRUE(WriteRegistryDword(HKEY_CURRENT_USER, kTargetRootNetwork, "unused", 0));  // both roots exist
        ASSERT_TRUE(WriteRegistryDword(HKEY_CURRENT_USER, kTargetRootLocal, "unused", 0));

        int network = -1;
        char path[MAX_PATH] = "";
        EXPECT_EQ(c.expected, EnsureTarget(c.local, c.network, PREFS_TEST_PROFILE, &network, path)) << c.label;
        EXPECT_EQ(c.expectedNetwork, network) << c.label;
        // A target whose library failed is not taken back, so the results 4 and 5 also come with a
        // valid path.
        EXPECT_EQ(TargetPath(c.expectedNetwork, 0), std::string(path)) << c.label << ": the target stays";
        EXPECT_EQ(c.calls, state.calls) << c.label;
        if (c.calls) {
            // The library gets both names as the caller gave them, empty ones included, with the
            // driver from the setup file between them. The last three arguments are null.
            EXPECT_STREQ(c.local, state.args[0]) << c.label;
            EXPECT_STREQ(PREFS_TEST_DRIVER, state.args[1]) << c.label;
            EXPECT_STREQ(c.network, state.args[2]) << c.label;
            EXPECT_STREQ(PREFS_TEST_PROFILE, state.args[3]) << c.label;
            EXPECT_EQ(1, state.nullArgs[4] && state.nullArgs[5] && state.nullArgs[6]) << c.label;
        }

        // Found the second time: the library is not asked again.
        char again[MAX_PATH] = "";
        // An existing target gives 0 at once. This also holds where the first call returned 4 or
        // 5, so a fill that failed is not tried again.
        EXPECT_EQ(0, EnsureTarget(c.local, c.network, PREFS_TEST_PROFILE, &network, again)) << c.label;
        EXPECT_EQ(std::string(path), std::string(again)) << c.label;
        EXPECT_EQ(c.calls, state.calls) << c.label;
        // GetModuleHandleA gives null only when the library is no longer loaded, so each
        // successful load must have been matched by a release.
        EXPECT_FALSE(GetModuleHandleA(c.library)) << c.label << ": printer library left loaded";
    }
    // The address is worthless once state goes out of scope, so the variable must not outlive this
    // test.
    SetEnvironmentVariableA(PWPRNLIB_STATE_VARIABLE, nullptr);
}

namespace {

// Counts the runs of the function below, so the test can tell one pass from a recursion. It is
// reset before use.
LONG g_forwards = 0;

// A printer library that loses the target it was asked to fill and then asks for
// it again, as a printer library forwarding to the core library's
// PrSetRegDefaultValue does: the lookup fails, so the target is created anew.
int ForgetTargetAndEnsureIt(const char* local, const char*, const char* network, const char* profile) {
    ++g_forwards;
    // With the target still there the inner call would find it and return 0, without ever coming
    // to the point of calling the library.
    DeleteRegistryTree(HKEY_CURRENT_USER, kTargetRootLocal);
    int isNetwork = -1;
    char path[MAX_PATH] = "";
    return EnsureTarget(local, network, profile, &isNetwork, path);
}

}  // namespace

TEST_F(PrefsTest, PrinterLibraryIsNotCalledAgainFromInsideItself) {
    PRINTER_LIBRARY_STATE state;
    ASSERT_NO_FATAL_FAILURE(UseForwardingPrinterLibrary(&state, ForgetTargetAndEnsureIt, "forward.ini"));

    g_forwards = 0;
    int network = -1;
    char path[MAX_PATH] = "";
    // The inner request creates the target again but does not reach the library:
    // 4, as for a library that cannot be loaded, and the library's caller gets it.
    EXPECT_EQ(4, EnsureTarget("PwOffice", "", PREFS_TEST_PROFILE, &network, path));
    EXPECT_EQ(1, state.calls) << "calls into the printer library";
    EXPECT_EQ(1, g_forwards);
    EXPECT_EQ("PwOffice", ReadRegistryString(HKEY_CURRENT_USER, TargetPath(0, 0), "Name"))
        << "the inner request's target";

    // Once the library has returned, a new target is filled by it again.
    state.pfnForward = nullptr;
    EXPECT_EQ(7, EnsureTarget("PwStudio", "", PREFS_TEST_PROFILE, &network, path));
    EXPECT_EQ(2, state.calls);
    SetEnvironmentVariableA(PWPRNLIB_STATE_VARIABLE, nullptr);
}

namespace {

int g_otherThreadResult = -1;
CThread* g_otherThread = nullptr;

// A printer library that is still busy when another thread asks for a new
// target of another printer: the other thread's request must wait for this
// call, not be taken for a call from inside it.
int StartAnotherTargetAndLinger(const char*, const char*, const char*, const char* profile) {
    // The other thread's own call into the library returns at once.
    if (g_otherThread->IsStarted()) return 7;
    const std::string profileName = profile;
    g_otherThread->Start([profileName] {
        int isNetwork = -1;
        char path[MAX_PATH] = "";
        g_otherThreadResult = EnsureTarget("PwStudio", "", profileName.c_str(), &isNetwork, path);
    });
    // The other thread waits meanwhile.
    const bool waited = !g_otherThread->Join(300);
    return waited ? 7 : 8;
}

}  // namespace

TEST_F(PrefsTest, AnotherThreadsPrinterLibraryCallWaitsForTheOneInProgress) {
    PRINTER_LIBRARY_STATE state;
    ASSERT_NO_FATAL_FAILURE(UseForwardingPrinterLibrary(&state, StartAnotherTargetAndLinger, "linger.ini"));

    CThread other;
    g_otherThread = &other;
    g_otherThreadResult = -1;
    int network = -1;
    char path[MAX_PATH] = "";
    EXPECT_EQ(7, EnsureTarget("PwOffice", "", PREFS_TEST_PROFILE, &network, path)) << "the other thread waited";
    ASSERT_TRUE(other.Join(5000));
    EXPECT_EQ(7, g_otherThreadResult) << "the other thread's target was filled by the library";
    EXPECT_EQ(2, state.calls) << "one call for each printer";
    g_otherThread = nullptr;
    SetEnvironmentVariableA(PWPRNLIB_STATE_VARIABLE, nullptr);
}
