// The world set-up: what SimApplyWorld writes into the spooler, the registry
// and the setup files, that SimClearWorld takes all of it away again, and the
// printing marker across processes.
#include <gtest/gtest.h>
#include <windows.h>

#include <winspool.h>

#include <string>
#include <vector>

#include "sim/CommandLog.h"
#include "sim/SimSounds.h"
#include "tests/sim/SimTestSupport.h"

namespace {

// Applies a scenario and reads the result back through the plain spooler, registry, profile and
// file calls, so that what another program would find is what gets checked. The fixture writes the
// scenario file before each SimWorld test and clears the world after it; the tests share
// machine-wide keys and one setup directory, so they depend on that clearing. The SimMarker tests
// do without the fixture: they open named file mappings while this process, a thread or a child
// process holds them, and their time steps run in real time.
struct SpoolerTraits {
    using Type = HANDLE;
    // OpenPrinterA callers here start from a null handle, so null stands for "not open", not
    // INVALID_HANDLE_VALUE.
    static Type Empty() { return nullptr; }
    // A printer handle belongs to the spooler and is no kernel handle, so CloseHandle would be the
    // wrong call.
    static void Close(Type h) { ClosePrinter(h); }
};
using CSpoolerHandle = CHandle<SpoolerTraits>;

// Ends in a backslash because file names are appended to it directly.
const char kSetupDir[] = "C:\\Printwatch\\SimTest\\";

// Gives a local printer with most settings spelled out and a connection (Type = 0) that leaves its
// driver to the default. The sounds test inserts lines before the first "Default =
// SoundNotifyEnable", so that text has to stay inside the first [Printer] section.
std::string WorldScenario() {
    return std::string("[World]\nSetupDir = ") + kSetupDir +
           "\n"
           "[Printer]\n"
           "Name = Sim PX-700\n"
           "Driver = VESKA PX-700\n"
           "Port = SIM1:\n"
           "Library = ZBAPI.DLL\n"
           "LocalMonitoringTimer = 15,30\n"
           "InstallPath = C:\\Printwatch\\SimTest\\\n"
           "DeviceID = MFG:VESKA;CMD:ESCPL2,BDC;MDL:PX-700;CLS:PRINTER;\n"
           "Channel = 0x00000004, 0x0004\n"
           "Status = @BDC ST\\r\\nST:04;\\f\n"
           "Language = DEUTSCH=07,01\n"
           "Language = ENGLISH=09,01\n"
           "LanguageValue = HelpFile=V_PHELP2.HLP\n"
           "Default = SoundNotifyEnable=1\n"
           "Default = ITEMNUM=2\n"
           "Default = ITEM001=1\n"
           "[Printer]\n"
           "Name = \\\\srv\\PX-900\n"
           "Type = 0\n"
           "Profile = PRN\n"
           "NetworkMonitoringTimer = 60\n";
}

// A registry string, NUL-terminated whatever the value held; "<missing>" when absent.
std::string ReadString(const char* keyPath, const char* name) {
    HKEY raw = nullptr;
    // A key that cannot be opened and a value that cannot be read give the same "<missing>".
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, keyPath, 0, KEY_READ, &raw) != ERROR_SUCCESS) return "<missing>";
    CRegKeyHandle key(raw);
    char buffer[MAX_PATH] = {};
    // One byte less than the zeroed buffer: at most 259 of its 260 bytes are filled, so the last
    // stays NUL even if the value was stored without one.
    DWORD size = sizeof buffer - 1;
    DWORD type = 0;
    if (RegQueryValueExA(key.Get(), name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS)
        return "<missing>";
    return buffer;
}

bool KeyExists(const char* keyPath) {
    HKEY raw = nullptr;
    // Every failure to open counts as absence, not only a key that is not there.
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, keyPath, 0, KEY_READ, &raw) != ERROR_SUCCESS) return false;
    RegCloseKey(raw);
    return true;
}

std::string Ini(const std::string& file, const char* section, const char* key) {
    char buffer[MAX_PATH];
    // The default text tells an absent key from one that is present but empty.
    GetPrivateProfileStringA(section, key, "<missing>", buffer, sizeof buffer, file.c_str());
    return buffer;
}

class SimWorld : public ::testing::Test {
protected:
    // Only writes the file. Applying is left to the tests, because some of them change the
    // scenario or add files and log entries first.
    void SetUp() override { ASSERT_TRUE(m_scenario.Write(WorldScenario())); }
    // Runs after a failed assertion too, and a second time after tests that already cleared the
    // world themselves.
    void TearDown() override { SimClearWorld(); }
    CTestScenario m_scenario;
};

TEST_F(SimWorld, ApplyInstallsTheSpoolerPrinter) {
    ASSERT_EQ(0, SimApplyWorld(m_scenario.Path().c_str())) << SimLastError();
    HANDLE raw = nullptr;
    ASSERT_TRUE(OpenPrinterA(const_cast<char*>("Sim PX-700"), &raw, nullptr)) << GetLastError();
    CSpoolerHandle printer(raw);
    DWORD needed = 0;
    // With no buffer the call fails but reports the bytes needed, which size the buffer for the
    // second call.
    GetPrinterA(printer.Get(), 2, nullptr, 0, &needed);
    ASSERT_GT(needed, 0u);
    std::vector<BYTE> buffer(needed);
    ASSERT_TRUE(GetPrinterA(printer.Get(), 2, buffer.data(), needed, &needed)) << GetLastError();
    // The text pointers of the record point into the same buffer, so they hold only as long as it
    // does.
    const PRINTER_INFO_2A* info = reinterpret_cast<const PRINTER_INFO_2A*>(buffer.data());
    ASSERT_NE(nullptr, info->pPrinterName);
    ASSERT_NE(nullptr, info->pDriverName);
    // The scenario names no print processor, so it is only checked to be there.
    ASSERT_NE(nullptr, info->pPrintProcessor);
    EXPECT_STREQ("Sim PX-700", info->pPrinterName);
    EXPECT_STREQ("VESKA PX-700", info->pDriverName);
    ASSERT_NE(nullptr, info->pPortName);
    EXPECT_STREQ("SIM1:", info->pPortName);

    // Wine's spooler remembers a printer this process has opened, so the
    // removal shows in the registry, where every other process looks.
    ASSERT_EQ(0, SimClearWorld()) << SimLastError();
    EXPECT_FALSE(KeyExists("System\\CurrentControlSet\\Control\\Print\\Printers\\Sim PX-700"));
}

TEST_F(SimWorld, ApplyWritesTheInstallationKeysAndSetupFiles) {
    ASSERT_EQ(0, SimApplyWorld(m_scenario.Path().c_str())) << SimLastError();
    // The first printer has no Profile line and is still listed as PX-700. The second names PRN,
    // and its setup file gets an underscore in front: _PRN.ini.
    std::string setup = std::string(kSetupDir) + "PX-700.ini";
    std::string networkSetup = std::string(kSetupDir) + "_PRN.ini";
    // root\key                                           value                     expected
    const struct {
        const char* pszKey;
        const char* pszValue;
        // A std::string, unlike the table further down, because some rows hold paths put together
        // at run time.
        std::string strExpected;
    } kValues[] = {
        // clang-format off
        {"software\\VESKA\\PRW3\\Profile",                "PX-700",                 setup},
        {"software\\VESKA\\PRW3\\Profile",                "PRN",                    networkSetup},
        {"software\\VESKA\\PRW3\\Driver\\VESKA PX-700",   "ZBAPI32",                "ZBAPI.DLL"},
        {"software\\VESKA\\PRW3\\Driver\\VESKA PX-700",   "LocalMonitoringTimer",   "15,30"},
        {"software\\VESKA\\PRW3\\Driver\\VESKA PX-700",   "NetworkMonitoringTimer", "<missing>"},
        {"software\\VESKA\\PRW3\\Driver\\VESKA PX-700",   "InstallPath",            "C:\\Printwatch\\SimTest"},
        {"software\\VESKA\\PRW3\\Driver\\PX-900",         "NetworkMonitoringTimer", "60"},
        {"Software\\PrintwatchSim",                       "Scenario",               m_scenario.Path()},
        // clang-format on
    };
    // The InstallPath row expects the path without the trailing backslash that the scenario gives,
    // and a timer the scenario leaves out must not appear as a value.
    for (const auto& v : kValues)
        EXPECT_EQ(v.strExpected, ReadString(v.pszKey, v.pszValue)) << v.pszKey << " " << v.pszValue;

    // section     key            expected
    const struct {
        const char* pszSection;
        const char* pszKey;
        const char* pszExpected;
    } kIni[] = {
        // clang-format off
        {"Language",  "DEUTSCH",          "07,01"},
        {"Language",  "ENGLISH",          "09,01"},
        {"DEUTSCH",   "ResDll",           "PWRES.DLL"},
        {"ENGLISH",   "ResDll",           "PWRES.DLL"},
        {"ENGLISH",   "HelpFile",         "V_PHELP2.HLP"},
        {"Install",   "DRVNAME",          "VESKA PX-700"},
        {"PX-700",    "PrnDll",           "VKPRN.DLL"},
        {"PX-700",    "SoundNotifyEnable", "1"},
        {"PX-700",    "ITEMNUM",          "2"},
        {"PX-700",    "ITEM001",          "1"},
        {"PX-700",    "TrayIconEnable",   "<missing>"},
        // clang-format on
    };
    // The expected literal is compared with a std::string, so the text counts and not the pointer.
    // TrayIconEnable shows that a setting without a Default line is not written.
    for (const auto& i : kIni)
        EXPECT_EQ(i.pszExpected, Ini(setup, i.pszSection, i.pszKey)) << i.pszSection << " " << i.pszKey;
    EXPECT_EQ("PX-900", Ini(networkSetup, "Install", "DRVNAME")) << "driver defaults to the name's last part";
    // A printer of Type 0 gets its setup file but no entry among the local printers.
    EXPECT_FALSE(KeyExists("System\\CurrentControlSet\\Control\\Print\\Printers\\PX-900"));

    // Cleared here rather than left to TearDown, so that the traces can be looked for afterwards.
    ASSERT_EQ(0, SimClearWorld()) << SimLastError();
    EXPECT_EQ("<missing>", ReadString("software\\VESKA\\PRW3\\Profile", "PX-700"));
    EXPECT_FALSE(KeyExists("software\\VESKA\\PRW3\\Driver\\VESKA PX-700"));
    EXPECT_FALSE(KeyExists("Software\\PrintwatchSim\\Applied"));
    EXPECT_EQ("<missing>", ReadString("Software\\PrintwatchSim", "Scenario"));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(setup.c_str()));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(kSetupDir)) << "the directory apply made is gone";
}

std::string FileText(const std::string& path) {
    std::string text;
    ReadFileText(path.c_str(), &text);
    return text;
}

TEST_F(SimWorld, ApplyInstallsOurSoundsAndNamesThemInEveryLanguage) {
    // One file of the installation is there already: it stays as it is.
    CreateDirectoryA("C:\\Printwatch", nullptr);
    // The directory may be left from an earlier run. CreateDirectoryA makes one level only, hence
    // the parent first.
    ASSERT_TRUE(CreateDirectoryA(kSetupDir, nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    // Sound file 0 is planted before apply, with content that is no wave, to show that apply does
    // not overwrite it.
    const std::string theirs = std::string(kSetupDir) + SimSoundFileName(0);
    ASSERT_EQ(0u, WriteFileAtomic(theirs.c_str(), "theirs", 6));
    std::string text = WorldScenario();
    // Lands in the first printer's section. Profile keys are looked up without regard to case, so
    // the lower-case spelling does not matter when the key is read back.
    text.insert(text.find("Default = SoundNotifyEnable"), "LanguageValue = wvv005=own.wav\n");
    ASSERT_TRUE(m_scenario.Write(text));
    ASSERT_EQ(0, SimApplyWorld(m_scenario.Path().c_str())) << SimLastError();

    const std::string setup = std::string(kSetupDir) + "PX-700.ini";
    for (const char* section : {"ENGLISH", "DEUTSCH"}) {
        for (size_t i = 0; i < SimSoundKeyCount(); ++i) {
            const SIM_SOUND_KEY& key = SimSoundKey(i);
            const std::string name = SimSoundKeyName(key.nClass);
            // Class 5 must carry the scenario's own.wav in both languages; the other classes keep
            // the file from the sound table.
            EXPECT_EQ(key.nClass == 5 ? "own.wav" : key.pszFile, Ini(setup, section, name.c_str()))
                << section << " " << name << ": the scenario's own key wins";
        }
    }
    for (size_t i = 0; i < SimSoundFileCount(); ++i) {
        const std::string path = std::string(kSetupDir) + SimSoundFileName(i);
        EXPECT_EQ(i == 0 ? std::string("theirs") : SimSoundWave(i), FileText(path)) << path;
    }

    ASSERT_EQ(0, SimClearWorld()) << SimLastError();
    // Starts at 1 because file 0 belongs to this test and is checked on its own below.
    for (size_t i = 1; i < SimSoundFileCount(); ++i) {
        const std::string path = std::string(kSetupDir) + SimSoundFileName(i);
        EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(path.c_str())) << path << " is taken away again";
    }
    EXPECT_EQ("theirs", FileText(theirs)) << "what apply did not write, clear leaves";
    // The planted file kept the directory in being. It goes first, since RemoveDirectoryA takes
    // only an empty directory.
    DeleteFileA(theirs.c_str());
    RemoveDirectoryA(kSetupDir);

    // Without sounds: no keys and no files.
    text = WorldScenario();
    // The same insertion point, on a fresh copy of the text, so the own.wav line is gone as well.
    text.insert(text.find("Default = SoundNotifyEnable"), "Sounds = 0\n");
    ASSERT_TRUE(m_scenario.Write(text));
    ASSERT_EQ(0, SimApplyWorld(m_scenario.Path().c_str())) << SimLastError();
    EXPECT_EQ("<missing>", Ini(setup, "ENGLISH", "WVV001"));
    // Index 1 is a file that only apply could have written here; index 0 was planted by hand.
    const std::string file = std::string(kSetupDir) + SimSoundFileName(1);
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(file.c_str()));
}

TEST_F(SimWorld, ApplyAndClearForgetTheCommandsSent) {
    const std::string log = SimCommandLogPath(m_scenario.Path().c_str());
    // The log lies beside the scenario: its path is the scenario's with ".sent" added.
    ASSERT_EQ(m_scenario.Path() + ".sent", log);
    SIM_SENT_COMMAND command;
    command.strPrinter = "Sim PX-700";
    command.dwLength = 2;
    command.strBytes = "pe";
    ASSERT_TRUE(AppendCommandLog(log.c_str(), command));
    std::vector<SIM_SENT_COMMAND> sent;
    ASSERT_EQ(0, SimReadSentCommands(m_scenario.Path().c_str(), &sent));
    EXPECT_EQ(1u, sent.size());

    ASSERT_EQ(0, SimApplyWorld(m_scenario.Path().c_str())) << SimLastError();
    // The vector still holds the entry read before, so finding it empty also shows that reading
    // replaces the old content.
    ASSERT_EQ(0, SimReadSentCommands(m_scenario.Path().c_str(), &sent));
    EXPECT_TRUE(sent.empty()) << "a world applied anew has been sent nothing";

    // Apply emptied the log, so an entry is added again to give clear something to remove.
    ASSERT_TRUE(AppendCommandLog(log.c_str(), command));
    ASSERT_EQ(0, SimClearWorld()) << SimLastError();
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(log.c_str()));
}

TEST_F(SimWorld, LibraryFindsTheScenarioThroughTheRegistry) {
    ASSERT_EQ(0, SimApplyWorld(m_scenario.Path().c_str())) << SimLastError();
    // Passing null removes the variable. That leaves the path stored in the registry by apply, and
    // it has to happen before Initialize.
    SetEnvironmentVariableA(SIM_SCENARIO_ENV, nullptr);
    CZbapi zb;
    ASSERT_TRUE(zb.IsComplete());
    ASSERT_EQ(0, zb.Initialize());
    int size = 0;
    // Without a buffer the call only reports the size it needs.
    EXPECT_EQ(ZBR_MORE_DATA, zb.GetAvailableChannel(1, "Sim PX-700", nullptr, &size));
    EXPECT_EQ(8, size);
    zb.Release();
}

TEST_F(SimWorld, ApplyRefusesAMalformedScenarioAndKeepsTheOldWorld) {
    ASSERT_EQ(0, SimApplyWorld(m_scenario.Path().c_str())) << SimLastError();
    CTestScenario broken;
    // Channel has one number here where the good scenario gives two. It stands on the third line,
    // which the error text has to name.
    ASSERT_TRUE(broken.Write("[Printer]\nName = x\nChannel = 4\n"));
    EXPECT_NE(0, SimApplyWorld(broken.Path().c_str()));
    EXPECT_NE(std::string::npos, std::string(SimLastError()).find("line 3")) << SimLastError();
    // The first world's printer is still registered, so a refused scenario must not have cleared
    // it.
    EXPECT_TRUE(KeyExists("System\\CurrentControlSet\\Control\\Print\\Printers\\Sim PX-700"));
}

TEST(SimMarker, ExistsWhileHeldInThisOrAnotherProcess) {
    // The printer's backslashes become slashes, since a backslash in a kernel object name
    // separates the namespace: \\srv\PX-900 gives //srv/PX-900.
    const char kName[] = "V_PTMS_//srv/PX-900";
    {
        CKernelHandle marker(SimCreateMarker("\\\\srv\\PX-900"));
        ASSERT_TRUE(marker.IsValid());
        // This second handle would keep the mapping alive as well, so both end with the block
        // before absence is checked.
        CKernelHandle seen(OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, kName));
        EXPECT_TRUE(seen.IsValid());
    }
    CKernelHandle after(OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, kName));
    EXPECT_FALSE(after.IsValid()) << "gone with its last handle";

    // simworld.exe holds it for a while in its own process.
    char command[] = "simworld.exe hold-marker \"Sim PX-700\" 1500";
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    // The command line is a char array because CreateProcessA takes a writable buffer.
    ASSERT_TRUE(CreateProcessA(nullptr, command, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        << GetLastError();
    CKernelHandle process(pi.hProcess), thread(pi.hThread);
    bool seen = false;
    // Up to 100 tries 10 ms apart, about a second, which leaves room within the 1500 ms the child
    // holds the marker.
    for (int i = 0; i < 100 && !seen; ++i) {
        // Closed again on every round; a handle kept here would hold the marker after the child is
        // gone.
        CKernelHandle m(OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, "V_PTMS_Sim PX-700"));
        seen = m.IsValid();
        if (!seen) Sleep(10);
    }
    EXPECT_TRUE(seen);
    // The child must have ended, and its handles with it, before the marker can be expected to be
    // gone.
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(process.Get(), 10000));
    // Preset to a value other than 0, so that a failed query cannot pass for success.
    DWORD code = 99;
    GetExitCodeProcess(process.Get(), &code);
    EXPECT_EQ(0u, code);
    CKernelHandle gone(OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, "V_PTMS_Sim PX-700"));
    EXPECT_FALSE(gone.IsValid());
}

// The path is borrowed from the test's CTestScenario, so the test waits for the thread before that
// object goes away.
DWORD WINAPI PlayThread(void* path) { return SimPlayMarkers(static_cast<const char*>(path), 1300); }

TEST(SimMarker, PlayHoldsTheMarkerDuringPrintingSteps) {
    CTestScenario scenario;
    ASSERT_TRUE(
        scenario.Write("[Printer]\nName = P1\nStep = 400, status, a\nStep = 400, printing, b\n"
                       "Step = 0, status, c\n"));
    std::vector<int> seen;  // 1 where the marker existed, sampled every 100 ms
    HANDLE thread = CreateThread(nullptr, 0, PlayThread, const_cast<char*>(scenario.Path().c_str()), 0, nullptr);
    ASSERT_NE(nullptr, thread);
    CKernelHandle owner(thread);
    // Sample i is taken after i + 1 sleeps, so seen[5] belongs to about 600 ms.
    for (int i = 0; i < 12; ++i) {
        Sleep(100);
        CKernelHandle m(OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, "V_PTMS_P1"));
        seen.push_back(m.IsValid() ? 1 : 0);
    }
    WaitForSingleObject(thread, 5000);
    // Sampled at 100..1200 ms: printing runs from 400 to 800 ms. Leave the
    // samples next to the edges out, where the 50 ms poll may lag.
    EXPECT_EQ(0, seen[1]) << "200 ms";
    EXPECT_EQ(1, seen[5]) << "600 ms";
    EXPECT_EQ(0, seen[10]) << "1100 ms";
}

TEST(SimMarker, PlayFollowsACommandThatEndsAPrintingStep) {
    CTestScenario scenario;
    ASSERT_TRUE(
        scenario.Write("[Printer]\nName = P1\nStep = 300, status, a\nStep = until pe, printing, b\n"
                       "Step = 0, status, c\n"));
    std::vector<int> seen;  // 1 where the marker existed, sampled every 100 ms
    HANDLE thread = CreateThread(nullptr, 0, PlayThread, const_cast<char*>(scenario.Path().c_str()), 0, nullptr);
    ASSERT_NE(nullptr, thread);
    CKernelHandle owner(thread);
    for (int i = 0; i < 12; ++i) {
        Sleep(100);
        // Seven sleeps have passed at i == 6, hence 700 ms. The printing step began at 300 ms and
        // has no length of its own.
        if (i == 6) {
            // A command sent by some process at about 700 ms.
            SIM_SENT_COMMAND pe;
            FILETIME now;
            GetSystemTimeAsFileTime(&now);
            // The two halves form one 64-bit count of 100 ns units; the high half is widened
            // before the shift, which would otherwise not fit in 32 bits.
            pe.qwTime = (static_cast<uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
            pe.strPrinter = "P1";
            pe.dwLength = 5;
            // The length is given because the bytes contain a zero: without it the string would
            // stop after three of the five, at odds with dwLength.
            pe.strBytes = std::string("pe\x01\x00\x01", 5);
            EXPECT_TRUE(AppendCommandLog(SimCommandLogPath(scenario.Path().c_str()).c_str(), pe));
        }
        CKernelHandle m(OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, "V_PTMS_P1"));
        seen.push_back(m.IsValid() ? 1 : 0);
    }
    WaitForSingleObject(thread, 5000);
    EXPECT_EQ(0, seen[0]) << "100 ms";
    EXPECT_EQ(1, seen[4]) << "500 ms: printing until pe";
    EXPECT_EQ(0, seen[10]) << "1100 ms: pe came at 700 ms";
}

}  // namespace
