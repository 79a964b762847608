#include "prefs/CompanionProgram.h"

#include <cstring>
#include <string>
#include <vector>

#include "foundation/DriverKey.h"
#include "foundation/RegistryKey.h"
#include "foundation/SetupFile.h"
#include "foundation/Trace.h"
#include "prefs/MonitoringTarget.h"

namespace {

bool IsFullyQualified(const char* path) {
    const bool drive = ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')) && path[1] == ':' &&
                       (path[2] == '\\' || path[2] == '/');
    const bool unc = path[0] == '\\' && path[1] == '\\';
    return drive || unc;
}

// A program file: CreateProcessA starts a batch file through cmd.exe, which
// would read the printer names among the arguments as commands of its own.
bool IsExecutableName(const char* path) {
    const size_t length = std::strlen(path);
    return length > 4 && lstrcmpiA(path + length - 4, ".exe") == 0;
}

// The program file itself: an .exe, no wildcard (FindFirstFileA would take one
// as a pattern), no directory, no quote (it could not be quoted on a command line).
bool IsProgramFile(const char* path) {
    if (!path[0] || std::strpbrk(path, "*?\"") || !IsFullyQualified(path) || !IsExecutableName(path)) return false;
    const DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The first word of a command line: a quoted path, or the text to the first blank.
bool ProgramOf(const char* commandLine, std::string* program) {
    const char* p = commandLine;
    const char* end;
    if (*p == '"') {
        ++p;
        end = std::strchr(p, '"');
        if (!end) return false;
    } else {
        end = p + std::strcspn(p, " \t");
    }
    program->assign(p, static_cast<size_t>(end - p));
    return !program->empty() && program->size() < MAX_PATH;
}

}  // namespace

int FindCompanionProgram(char* path, const char* valueName, const char* fileName, const char* driverName,
                         const char* profileName) {
    CTraceScope scope("FindCompanionProgram");
    if (!path || !valueName || !fileName) return 0;
    char registered[MAX_PATH] = "";
    if (ReadDriverValue(registered, valueName, driverName, profileName) && IsProgramFile(registered)) {
        lstrcpynA(path, registered, MAX_PATH);
        return 1;
    }
    char directory[MAX_PATH] = "";
    if (!GetInstallDirectory(directory, driverName, profileName) || !directory[0]) return 0;
    std::string found = std::string(directory) + fileName;
    if (found.size() >= MAX_PATH || !IsProgramFile(found.c_str())) return 0;
    if (driverName && driverName[0]) {
        CRegistryKey driverKey = OpenDriverKey(driverName, KEY_ALL_ACCESS);
        driverKey.WriteString(valueName, found.c_str());
    }
    lstrcpynA(path, found.c_str(), MAX_PATH);
    return 1;
}

int FindTrayIconProgram(char* path, const char* driverName, const char* profileName) {
    return FindCompanionProgram(path, kCompanionTrayValue, kCompanionTrayFile, driverName, profileName);
}

int FindPresdProgram(char* path, const char* driverName, const char* profileName) {
    return FindCompanionProgram(path, kCompanionPresdValue, kCompanionPresdFile, driverName, profileName);
}

int FindServiceProgram(char* path, const char* driverName, const char* profileName) {
    return FindCompanionProgram(path, kCompanionServiceValue, kCompanionServiceFile, driverName, profileName);
}

int RunProgram(const char* commandLine) {
    CTraceScope scope("RunProgram");
    if (!commandLine) return 0;
    std::string program;
    if (!ProgramOf(commandLine, &program) || !IsFullyQualified(program.c_str()) || !IsExecutableName(program.c_str()))
        return 0;
    // CreateProcessA may write into the command line.
    std::vector<char> line(commandLine, commandLine + std::strlen(commandLine) + 1);
    STARTUPINFOA startup;
    std::memset(&startup, 0, sizeof startup);
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process;
    std::memset(&process, 0, sizeof process);
    if (!CreateProcessA(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return 0;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return 1;
}
