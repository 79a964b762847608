#include "prefs/TrayProgram.h"

#include <cstring>
#include <string>

#include "foundation/RegistryKey.h"
#include "foundation/SetupFile.h"
#include "foundation/Trace.h"
#include "prefs/CommandFile.h"
#include "prefs/CommandFileName.h"
#include "prefs/CommandScanner.h"
#include "prefs/CommandWriter.h"
#include "prefs/CompanionProgram.h"

namespace {

// Room for any Run entry written here: a quoted path and three length-prefixed
// names of 259 characters each come to about 1070 bytes.
const DWORD kRunEntrySize = 2048;

// The Run entry's name: the local name, or the network name when it is empty.
// Null when both are empty: the entry would be the Run key's default value.
const char* RunEntryName(const char* localName, const char* networkName) {
    if (localName && localName[0]) return localName;
    if (networkName && networkName[0]) return networkName;
    return nullptr;
}

// A printer string as the command files hold it: cut to 259 characters.
struct PRINTER_NAMES {
    char szLocal[MAX_PATH];
    char szNetwork[MAX_PATH];
    char szProfile[MAX_PATH];
};

PRINTER_NAMES CutNames(const char* localName, const char* networkName, const char* profileName) {
    PRINTER_NAMES names;
    lstrcpynA(names.szLocal, localName ? localName : "", MAX_PATH);
    lstrcpynA(names.szNetwork, networkName ? networkName : "", MAX_PATH);
    lstrcpynA(names.szProfile, profileName ? profileName : "", MAX_PATH);
    return names;
}

void FindTrayProgramFor(const char* profileName, char* program) {
    program[0] = '\0';
    char driverName[MAX_PATH] = "";
    GetDriverName(profileName, driverName);
    if (!FindTrayIconProgram(program, driverName, profileName)) program[0] = '\0';
}

// Deletes the command file that an old Run entry names with /A (or /F), when
// it is one of ours.
void DeleteNamedCommandFile(const char* entry) {
    COMMAND_OPTIONS options;
    ClearCommandOptions(&options);
    ScanCommandLine(entry, std::strlen(entry), &options);
    const char* file = options.szA[0] ? options.szA : options.szF;
    if (IsCommandFileName(file)) DeleteFileA(file);
}

int RemoveAutostart(const char* entryName) {
    CRegistryKey key(HKEY_CURRENT_USER, kRunKey, FALSE, KEY_ALL_ACCESS);
    if (!key.IsOpen()) return 1;
    char entry[kRunEntrySize];
    if (key.ReadStringTo(entryName, entry, sizeof entry) && entry[0]) {
        CCommandFile parsed(entry);
        parsed.Delete();
    }
    // An entry too long to read is removed all the same: the icon is off.
    if (RegQueryValueExA(key.GetHandle(), entryName, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS)
        key.DeleteValue(entryName);
    return 1;
}

}  // namespace

int UpdateTrayAutostart(int trayIconEnabled, char* copyPath, const char* localName, const char* networkName,
                        const char* profileName) {
    CTraceScope scope("UpdateTrayAutostart");
    if (copyPath) copyPath[0] = '\0';
    const char* entryName = RunEntryName(localName, networkName);
    if (!entryName) return 1;
    if (!trayIconEnabled) return RemoveAutostart(entryName);

    {
        CRegistryKey key(HKEY_CURRENT_USER, kRunKey, FALSE, KEY_READ);
        char entry[kRunEntrySize];
        if (key.IsOpen() && key.ReadStringTo(entryName, entry, sizeof entry) && entry[0]) DeleteNamedCommandFile(entry);
    }

    const PRINTER_NAMES names = CutNames(localName, networkName, profileName);
    CCommandFile file;
    bool written = false;
    char systemDirectory[MAX_PATH];
    const UINT length = GetSystemDirectoryA(systemDirectory, sizeof systemDirectory);
    if (length > 0 && length < sizeof systemDirectory && file.MakeTempName(systemDirectory)) {
        file.SetPrinterNames(names.szLocal, names.szNetwork, names.szProfile);
        written = file.Write() != 0;
        if (!written) file.Delete();
    }

    char program[MAX_PATH];
    FindTrayProgramFor(profileName, program);

    std::string entry;
    char filePath[MAX_PATH];
    if (written && file.GetFilePath(filePath) && FormatCommandFileCommandLine(program, 'A', filePath, &entry)) {
        char temp[MAX_PATH];
        GetCommandFileDirectory(temp);
        char copy[MAX_PATH];
        if (copyPath && JoinCommandFilePath(copy, temp, file.GetFileName()) && CopyFileA(filePath, copy, TRUE))
            lstrcpynA(copyPath, copy, MAX_PATH);
    } else {
        if (written) file.Delete();
        if (!FormatAutostartCommandLine(program, names.szLocal, names.szNetwork, names.szProfile, &entry)) return 1;
    }

    CRegistryKey key(HKEY_CURRENT_USER, kRunKey, TRUE, KEY_ALL_ACCESS);
    key.WriteString(entryName, entry.c_str());
    return 1;
}

int StartTrayProgram(int trayIconEnabled, const char* localName, const char* networkName, const char* profileName) {
    CTraceScope scope("StartTrayProgram");
    char program[MAX_PATH];
    FindTrayProgramFor(profileName, program);

    const PRINTER_NAMES names = CutNames(localName, networkName, profileName);
    CCommandFile file;
    file.Options().bR = trayIconEnabled ? 0 : 1;
    std::string commandLine;
    if (file.MakeTempName()) {
        file.SetPrinterNames(names.szLocal, names.szNetwork, names.szProfile);
        if (!file.Write() || !FormatCommandFileCommandLine(program, 'F', file.GetFileName(), &commandLine)) {
            file.Delete();
            commandLine.clear();
        }
    }
    if (commandLine.empty() && !FormatTrayCommandLine(program, names.szLocal, names.szNetwork, names.szProfile,
                                                      !trayIconEnabled, &commandLine))
        return 0;

    if (!RunProgram(commandLine.c_str())) {
        file.Delete();
        return 0;
    }
    // The /F file is the started program's now: it reads and deletes it.
    return 1;
}

int ApplyTrayIconSetting(int trayIconEnabled, const char* localName, const char* networkName, const char* profileName) {
    char copy[MAX_PATH] = "";
    UpdateTrayAutostart(trayIconEnabled, copy, localName, networkName, profileName);
    const int started = StartTrayProgram(trayIconEnabled, localName, networkName, profileName);
    if (copy[0]) DeleteFileA(copy);
    return started;
}
