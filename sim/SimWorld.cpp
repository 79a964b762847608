#include "sim/SimWorld.h"

#include <cstring>
#include <map>
#include <vector>

#include "foundation/Handle.h"
#include "foundation/RegistryTree.h"
#include "sim/CommandLog.h"
#include "sim/ScenarioFile.h"
#include "sim/SimDefs.h"
#include "sim/SimSounds.h"

namespace {

const char kSpoolerRoot[] = "System\\CurrentControlSet\\Control\\Print\\Printers";
const char kProfileKey[] = "software\\VESKA\\PRW3\\Profile";
const char kDriverRoot[] = "software\\VESKA\\PRW3\\Driver";
// Lies below the simulator's own key, so deleting this tree leaves the Scenario value beside it
// untouched.
const char kAppliedKey[] = SIM_REGISTRY_KEY "\\Applied";

// The record of what apply wrote: one value per item, named kind + ':' + item.
const char kKindPrinter[] = "printer:";
const char kKindProfile[] = "profile:";
const char kKindDriver[] = "driver:";
const char kKindFile[] = "file:";
const char kKindDir[] = "dir:";

// Text of the latest failure. Success does not clear it, so it tells something about a call only
// when that call has just reported failure.
std::string g_strLastError;

// Returns 1 so that callers can store the message and leave in one statement.
int Fail(const std::string& message) {
    g_strLastError = message;
    return 1;
}

int FailWin32(const std::string& what, LONG error) { return Fail(what + " (error " + std::to_string(error) + ")"); }

// Opens the key when it exists already and creates it, parents included, when it does not. On
// failure *key keeps what it held.
LONG CreateKey(HKEY root, const std::string& path, CRegKeyHandle* key) {
    HKEY raw = nullptr;
    LONG rc = RegCreateKeyExA(root, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &raw,
                              nullptr);
    if (rc == ERROR_SUCCESS) key->Reset(raw);
    return rc;
}

// The size counts the terminating zero, as REG_SZ data should: "RAW" is stored as 4 bytes.
LONG SetString(HKEY key, const char* name, const std::string& value) {
    return RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                          static_cast<DWORD>(value.size() + 1));
}

// The result ends with a backslash, so a file name can be appended directly: C:\sim\tool.exe gives
// C:\sim\. When the path is unavailable or does not fit the buffer, the current directory stands
// in.
std::string ModuleDirectory() {
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    if (n == 0 || n >= sizeof path) return ".\\";
    std::string s(path, n);
    size_t slash = s.find_last_of("\\/");
    return slash == std::string::npos ? ".\\" : s.substr(0, slash + 1);
}

// A directory of that name does not count, and neither does a path whose attributes cannot be
// read.
bool FileExists(const std::string& path) {
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Creates each missing directory of the path; the created ones are appended
// to *created, outermost first.
bool MakeDirectories(const std::string& dir, std::vector<std::string>* created) {
    // A part is created when the backslash after it is reached, so the last directory is made only
    // if the path ends with one. "C:\a\b\" skips the backslash after the colon, then makes C:\a
    // and C:\a\b. On failure *created still lists those made so far.
    for (size_t i = 0; i < dir.size(); ++i) {
        if (dir[i] != '\\' || i == 0 || dir[i - 1] == ':') continue;
        std::string part = dir.substr(0, i);
        if (GetFileAttributesA(part.c_str()) != INVALID_FILE_ATTRIBUTES) continue;
        if (!CreateDirectoryA(part.c_str(), nullptr)) return false;
        created->push_back(part);
    }
    return true;
}

// Open must succeed before Add is called. The item is in the value's name and the data stays
// empty, so adding an item twice leaves one value: two printers that share a driver give a single
// "driver:" entry.
class CAppliedRecord {
public:
    LONG Open() { return CreateKey(HKEY_LOCAL_MACHINE, kAppliedKey, &m_key); }
    void Add(const char* kind, const std::string& item) {
        std::string name = kind + item;
        RegSetValueExA(m_key.Get(), name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(""), 1);
    }

private:
    CRegKeyHandle m_key;
};

// Builds the setup file in memory: the list of languages, one section for each of them with the
// same ResDll and values, the driver name, and last the section named after the profile with its
// defaults. A language without a value is listed as a bare key.
std::string SetupFileText(const SIM_PRINTER& p) {
    std::string text = "[Language]\r\n";
    for (const SIM_PAIR& l : p.languages)
        text += l.strValue.empty() ? l.strKey + "\r\n" : l.strKey + "=" + l.strValue + "\r\n";
    for (const SIM_PAIR& l : p.languages) {
        text += "\r\n[" + l.strKey + "]\r\nResDll=" + p.strResDll + "\r\n";
        for (const SIM_PAIR& v : p.languageValues) text += v.strKey + "=" + v.strValue + "\r\n";
        // The sounds of the installation, unless the scenario names its own.
        for (size_t i = 0; p.bSounds && i < SimSoundKeyCount(); ++i) {
            // Class 5, for example, adds WVV005=pwerror.wav. The comparison ignores case, so a
            // scenario line "wvv005=..." is enough to hold the default back.
            std::string key = SimSoundKeyName(SimSoundKey(i).nClass);
            bool given = false;
            for (const SIM_PAIR& v : p.languageValues)
                if (SimEqualNoCase(v.strKey, key.c_str())) given = true;
            if (!given) text += key + "=" + SimSoundKey(i).pszFile + "\r\n";
        }
    }
    text += "\r\n[Install]\r\nDRVNAME=" + p.strDriver + "\r\n";
    text += "\r\n[" + p.strProfile + "]\r\nPrnDll=" + p.strPrnDll + "\r\n";
    for (const SIM_PAIR& d : p.defaults) text += d.strKey + "=" + d.strValue + "\r\n";
    return text;
}

// The sound files go where the status window looks for them, the installation
// directory, when it exists; files already there are left alone.
void InstallSounds(const std::string& directory, CAppliedRecord& record) {
    std::string dir = directory;
    if (dir.empty()) return;
    if (dir.back() != '\\') dir += '\\';
    DWORD attributes = GetFileAttributesA(dir.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return;
    for (size_t i = 0; i < SimSoundFileCount(); ++i) {
        std::string path = dir + SimSoundFileName(i);
        // Skipping the file also keeps it out of the record, so that clearing does not delete a
        // sound this program did not write.
        if (FileExists(path)) continue;
        std::string wave = SimSoundWave(i);
        // A sound that cannot be written does not fail the apply; it is just not recorded.
        if (WriteFileAtomic(path.c_str(), wave.data(), wave.size()) == ERROR_SUCCESS) record.Add(kKindFile, path);
    }
}

// Forgets the commands sent while a scenario played.
void DeleteCommandLog(const char* scenarioPath) {
    char log[MAX_PATH];
    if (CommandLogPath(scenarioPath, log, sizeof log)) DeleteFileA(log);
}

// Writes all that belongs to one printer and returns 0, or 1 at the first step that fails. Items
// are recorded as soon as they exist, not at the end, so that after a failure halfway
// SimClearWorld still finds what was made.
int ApplyPrinter(const SIM_SCENARIO& scenario, const SIM_PRINTER& p, CAppliedRecord& record) {
    std::string setupFile = SimSetupFilePath(scenario, p);
    std::string text = SetupFileText(p);
    DWORD error = WriteFileAtomic(setupFile.c_str(), text.data(), text.size());
    if (error) return FailWin32("cannot write " + setupFile, static_cast<LONG>(error));
    record.Add(kKindFile, setupFile);

    // The language lookup only accepts a section whose resource library lies
    // beside the setup file.
    std::string source = ModuleDirectory() + p.strResDll;
    std::string target = scenario.strSetupDir + p.strResDll;
    // A library already beside the setup file is neither overwritten nor recorded, so it outlives
    // the clearing. When two printers name the same one, the first copies it and the second finds
    // it there.
    if (!p.strResDll.empty() && FileExists(source) && !FileExists(target)) {
        if (CopyFileA(source.c_str(), target.c_str(), TRUE)) record.Add(kKindFile, target);
    }

    CRegKeyHandle profile;
    LONG rc = CreateKey(HKEY_LOCAL_MACHINE, kProfileKey, &profile);
    // The value is named after the profile and holds the full path of its setup file.
    if (rc == ERROR_SUCCESS) rc = SetString(profile.Get(), p.strProfile.c_str(), setupFile);
    if (rc != ERROR_SUCCESS) return FailWin32("cannot write the Profile key", rc);
    record.Add(kKindProfile, p.strProfile);

    CRegKeyHandle driver;
    rc = CreateKey(HKEY_LOCAL_MACHINE, std::string(kDriverRoot) + "\\" + p.strDriver, &driver);
    if (rc != ERROR_SUCCESS) return FailWin32("cannot create the driver key of " + p.strDriver, rc);
    // Recorded before the values are written: clearing deletes the whole key, so a failure at one
    // of the values below is covered too.
    record.Add(kKindDriver, p.strDriver);
    std::string installPath = p.strInstallPath;
    if (installPath.empty()) {
        // The printer library is looked for in the installation directory:
        // by default that is where VKPRN.DLL is built, beside this program.
        installPath = ModuleDirectory();
    }
    // Drops the trailing backslash, so "C:\sim\" becomes "C:\sim". The length test spares a drive
    // root, since "C:" without its backslash would mean the current directory of that drive.
    if (installPath.size() > 3 && installPath.back() == '\\') installPath.pop_back();
    if (p.bSounds) InstallSounds(installPath, record);
    // name                      value                   written when
    const struct {
        const char* pszName;
        const std::string* pValue;
        bool bAlways;
    } kDriverValues[] = {
        // clang-format off
        {"ZBAPI32",                &p.strLibrary,      false},
        {"LocalMonitoringTimer",   &p.strLocalTimer,   false},
        {"NetworkMonitoringTimer", &p.strNetworkTimer, false},
        {"InstallPath",            &installPath,       true},
        // clang-format on
    };
    for (const auto& v : kDriverValues) {
        // A field the scenario leaves empty is not written at all, instead of being stored as an
        // empty string.
        if (!v.bAlways && v.pValue->empty()) continue;
        rc = SetString(driver.Get(), v.pszName, *v.pValue);
        if (rc != ERROR_SUCCESS) return FailWin32(std::string("cannot write ") + v.pszName, rc);
    }

    if (p.nType != 1) return 0;  // a network printer is not in this computer's spooler
    CRegKeyHandle printer;
    rc = CreateKey(HKEY_LOCAL_MACHINE, std::string(kSpoolerRoot) + "\\" + p.strName, &printer);
    if (rc != ERROR_SUCCESS) return FailWin32("cannot create the spooler entry of " + p.strName, rc);
    record.Add(kKindPrinter, p.strName);
    // OpenPrinterA needs Port, Print Processor and Datatype; Name and Printer
    // Driver make GetPrinterA fill in the names.
    // value              content
    const struct {
        const char* pszName;
        std::string strValue;
    } kSpoolerValues[] = {
        // clang-format off
        {"Name",            p.strName},
        {"Port",            p.strPort},
        {"Print Processor", "winprint"},
        {"Datatype",        "RAW"},
        {"Printer Driver",  p.strDriver},
        // clang-format on
    };
    for (const auto& v : kSpoolerValues) {
        rc = SetString(printer.Get(), v.pszName, v.strValue);
        if (rc != ERROR_SUCCESS) return FailWin32(std::string("cannot write spooler value ") + v.pszName, rc);
    }
    return 0;
}

}  // namespace

// The pointer leads into the shared string, so it holds good until the next failure replaces the
// text. Copy it to keep it longer.
const char* SimLastError() { return g_strLastError.c_str(); }

// Derives the file name from the profile, which may hold characters that file names may not:
// "A/B:1" becomes "A_B_1.ini". The directory is joined without a separator, so strSetupDir has to
// end with a backslash.
std::string SimSetupFilePath(const SIM_SCENARIO& scenario, const SIM_PRINTER& printer) {
    std::string stem = printer.strProfile;
    // The cast matters for characters from 0x80 up: where char is signed they are negative and
    // would pass for control characters.
    for (char& c : stem)
        if (std::strchr("\\/:*?\"<>|", c) || static_cast<unsigned char>(c) < 0x20) c = '_';
    // Device names stay devices whatever the extension ("prn.ini" is PRN).
    static const char* const kDevices[] = {"con",  "prn",  "aux",  "nul",  "com1", "com2",
                                           "com3", "com4", "lpt1", "lpt2", "lpt3", "lpt4"};
    // Compared without regard to case, so a profile "PRN" gives "_PRN.ini".
    for (const char* device : kDevices)
        if (lstrcmpiA(stem.c_str(), device) == 0) stem = "_" + stem;
    return scenario.strSetupDir + stem + ".ini";
}

// Replaces the current world by that of the scenario. A failure after the clearing leaves a partly
// built world, whose recorded items the next apply or clear removes.
int SimApplyWorld(const char* scenarioPath) {
    try {
        if (!scenarioPath || !*scenarioPath) return Fail("no scenario path");
        char full[MAX_PATH];
        // The path goes into the registry, where a relative one would depend on the current
        // directory of whoever reads it.
        DWORD n = GetFullPathNameA(scenarioPath, sizeof full, full, nullptr);
        if (n == 0 || n >= sizeof full) return Fail(std::string("bad scenario path ") + scenarioPath);
        SIM_SCENARIO scenario;
        SIM_FILE_STAMP stamp;
        std::string error;
        // Loaded before anything is cleared, so a scenario that cannot be read leaves the present
        // world as it is.
        if (!LoadScenario(full, &scenario, &stamp, &error)) return Fail(error);
        if (SimClearWorld()) return 1;
        // SimClearWorld has dropped the log of the scenario registered until now; the new scenario
        // may be another file with an old log of its own.
        DeleteCommandLog(full);

        CAppliedRecord record;
        // Has to come after SimClearWorld, which deletes the very key that this opens.
        LONG rc = record.Open();
        if (rc != ERROR_SUCCESS) return FailWin32("cannot create HKLM\\" SIM_REGISTRY_KEY, rc);
        CRegKeyHandle sim;
        rc = CreateKey(HKEY_LOCAL_MACHINE, SIM_REGISTRY_KEY, &sim);
        if (rc == ERROR_SUCCESS) rc = SetString(sim.Get(), SIM_REGISTRY_VALUE, full);
        if (rc != ERROR_SUCCESS) return FailWin32("cannot write the Scenario value", rc);

        std::vector<std::string> created;
        bool made = MakeDirectories(scenario.strSetupDir, &created);
        // Recorded before the result is looked at, so that directories made ahead of a failure can
        // be removed later.
        for (const std::string& dir : created) record.Add(kKindDir, dir);
        if (!made) return FailWin32("cannot create " + scenario.strSetupDir, static_cast<LONG>(GetLastError()));
        for (const SIM_PRINTER& p : scenario.printers)
            if (ApplyPrinter(scenario, p, record)) return 1;
        return 0;
    } catch (...) {
        return Fail("out of memory");
    }
}

int SimClearWorld() {
    try {
        HKEY raw = nullptr;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kAppliedKey, 0, KEY_READ, &raw) == ERROR_SUCCESS) {
            std::vector<std::string> items;
            {
                CRegKeyHandle key(raw);
                char name[1024];
                for (DWORD i = 0;; ++i) {
                    DWORD size = sizeof name;
                    if (RegEnumValueA(key.Get(), i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
                        break;
                    items.push_back(std::string(name, size < sizeof name ? size : sizeof name - 1));
                }
            }
            std::vector<std::string> dirs;
            for (const std::string& item : items) {
                auto is = [&item](const char* kind) { return item.compare(0, std::strlen(kind), kind) == 0; };
                std::string rest = item.substr(item.find(':') + 1);
                if (is(kKindPrinter)) {
                    DeleteRegistryTree(HKEY_LOCAL_MACHINE, (std::string(kSpoolerRoot) + "\\" + rest).c_str());
                } else if (is(kKindDriver)) {
                    DeleteRegistryTree(HKEY_LOCAL_MACHINE, (std::string(kDriverRoot) + "\\" + rest).c_str());
                } else if (is(kKindProfile)) {
                    HKEY profile = nullptr;
                    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kProfileKey, 0, KEY_ALL_ACCESS, &profile) == ERROR_SUCCESS) {
                        CRegKeyHandle owner(profile);
                        RegDeleteValueA(profile, rest.c_str());
                    }
                } else if (is(kKindFile)) {
                    DeleteFileA(rest.c_str());
                } else if (is(kKindDir)) {
                    dirs.push_back(rest);
                }
            }
            // Innermost first; a directory that others filled stays.
            for (size_t i = dirs.size(); i-- > 0;) RemoveDirectoryA(dirs[i].c_str());
            LONG rc = DeleteRegistryTree(HKEY_LOCAL_MACHINE, kAppliedKey);
            if (rc != ERROR_SUCCESS) return FailWin32("cannot delete HKLM\\" + std::string(kAppliedKey), rc);
        }
        HKEY sim = nullptr;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, SIM_REGISTRY_KEY, 0, KEY_ALL_ACCESS, &sim) == ERROR_SUCCESS) {
            CRegKeyHandle owner(sim);
            char scenario[MAX_PATH];
            DWORD type = 0, size = sizeof scenario - 1;
            if (RegQueryValueExA(sim, SIM_REGISTRY_VALUE, nullptr, &type, reinterpret_cast<BYTE*>(scenario), &size) ==
                    ERROR_SUCCESS &&
                type == REG_SZ) {
                scenario[size < sizeof scenario ? size : sizeof scenario - 1] = '\0';
                if (scenario[0]) DeleteCommandLog(scenario);
            }
            RegDeleteValueA(sim, SIM_REGISTRY_VALUE);
        }
        return 0;
    } catch (...) {
        return Fail("out of memory");
    }
}

// Writes the text without its terminating zero. Because SimPlayMarkers counts from the file's
// write time, writing a scenario also starts its steps afresh.
int SimWriteScenario(const char* path, const char* text) {
    if (!path || !text) return Fail("no path or text");
    DWORD error = WriteFileAtomic(path, text, std::strlen(text));
    if (error) return FailWin32(std::string("cannot write ") + path, static_cast<LONG>(error));
    return 0;
}

// The marker is a named block of shared memory that lives as long as a handle to it is open, so
// the caller must keep the handle and close it to end the marker. If the name exists already, a
// handle to the existing block is returned. Null means failure.
HANDLE SimCreateMarker(const char* printerName) {
    if (!printerName) return nullptr;
    try {
        std::string name = MarkerName(printerName);
        if (name.size() >= MAX_PATH) return nullptr;
        return CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, name.c_str());
    } catch (...) {
        return nullptr;
    }
}

// Blocks the calling thread for the whole time; the marker's handle is released on return.
int SimHoldMarker(const char* printerName, DWORD ms) {
    CKernelHandle marker(SimCreateMarker(printerName));
    if (!marker) return FailWin32("cannot create the printing marker", static_cast<LONG>(GetLastError()));
    Sleep(ms);
    return 0;
}

int SimPlayMarkers(const char* scenarioPath, DWORD ms) {
    try {
        if (!scenarioPath) return Fail("no scenario path");
        std::map<std::string, CKernelHandle> held;
        SIM_SCENARIO scenario;
        SIM_FILE_STAMP stamp = {}, now = {};
        bool loaded = false;
        std::vector<SIM_SENT_COMMAND> sent;
        char log[MAX_PATH] = {0};
        CommandLogPath(scenarioPath, log, sizeof log);
        SIM_FILE_STAMP logStamp = {};
        bool hasLog = false;
        DWORD start = GetTickCount();
        while (GetTickCount() - start < ms) {
            if (!loaded || !GetFileStamp(scenarioPath, &now) || !SameFileStamp(now, stamp)) {
                std::string error;
                loaded = LoadScenario(scenarioPath, &scenario, &stamp, &error) != 0;
                if (!loaded) scenario = SIM_SCENARIO();
            }
            // Commands sent from anywhere end the steps that wait for them.
            SIM_FILE_STAMP logNow = {};
            bool logExists = GetFileStamp(log, &logNow);
            if (logExists != hasLog || (logExists && !SameFileStamp(logNow, logStamp))) {
                hasLog = logExists;
                logStamp = logNow;
                if (!logExists || !ReadCommandLog(log, &sent)) sent.clear();
            }
            const uint64_t origin =
                (static_cast<uint64_t>(stamp.ftWrite.dwHighDateTime) << 32) | stamp.ftWrite.dwLowDateTime;
            uint64_t elapsed = ElapsedSince(stamp.ftWrite);
            std::map<std::string, bool> printing;
            for (const SIM_PRINTER& p : scenario.printers) {
                const std::vector<SIM_COMMAND_EVENT> events = CommandEvents(p, sent, origin);
                const SIM_STEP* step = FindStep(p, elapsed, nullptr, &events);
                printing[p.strName] = step && step->nKind == SIM_STEP_PRINTING;
            }
            for (const auto& entry : printing) {
                CKernelHandle& marker = held[entry.first];
                if (entry.second && !marker) marker.Reset(SimCreateMarker(entry.first.c_str()));
                if (!entry.second) marker.Reset();
            }
            for (auto& entry : held)
                if (!printing.count(entry.first)) entry.second.Reset();
            Sleep(SIM_WATCH_PERIOD);
        }
        return 0;
    } catch (...) {
        return Fail("out of memory");
    }
}

// Returns an empty string when no log path can be made for the scenario.
std::string SimCommandLogPath(const char* scenarioPath) {
    char log[MAX_PATH];
    return CommandLogPath(scenarioPath, log, sizeof log) ? std::string(log) : std::string();
}

int SimReadSentCommands(const char* scenarioPath, std::vector<SIM_SENT_COMMAND>* out) {
    try {
        if (!out) return Fail("no list");
        // Emptied before the path is worked out, so a failure there does not leave the caller with
        // commands from an earlier call.
        out->clear();
        std::string log = SimCommandLogPath(scenarioPath);
        if (log.empty()) return Fail("no record path for the scenario");
        if (!ReadCommandLog(log.c_str(), out)) return Fail("cannot read " + log);
        return 0;
    } catch (...) {
        return Fail("out of memory");
    }
}

void SimLoadSpooler() {
    // Only ours exports PwSimSpooler; with Wine's own spooler there is nothing
    // to do (the program's import loaded it before main).
    typedef HMODULE(WINAPI * PFN_SIM_SPOOLER)();
    HMODULE spooler = GetModuleHandleA("winspool.drv");
    PFN_SIM_SPOOLER load =
        spooler ? reinterpret_cast<PFN_SIM_SPOOLER>(GetProcAddress(spooler, "PwSimSpooler")) : nullptr;
    if (load) load();
}
