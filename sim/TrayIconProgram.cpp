// V_PICON2.EXE of the simulated world: the tray icon program, as far as the
// library relies on it. It takes the command file named by its /F option (read,
// then deleted) or /A option (read and kept), and records its own path, its
// command line, when it was started, the command file's path and the bytes it
// read, so that a test sees exactly what the library handed over. It shows no
// icon.
//
// It reads its command line with a reader of its own, deliberately unlike the
// library's: only the two lines that name a command file ("program" /F "name"
// and "program" /A "path"). What the options of any other line mean is for the
// test to read from the recorded line.
//
// PRW_SIM_TRAY_RECORD names the record file; PRW_SIM_TRAY_HOLD names an event
// that the program waits for (at most a minute) after writing its record.
#include <windows.h>

#include <cstring>
#include <string>

#include "foundation/Handle.h"
#include "sim/CompanionRecord.h"
#include "sim/SimDefs.h"

namespace {

// A command file written by the library holds a few lines.
const DWORD kMaxFileBytes = 64 * 1024;

std::string Environment(const char* name) {
    char value[MAX_PATH];
    const DWORD n = GetEnvironmentVariableA(name, value, sizeof value);
    return (n > 0 && n < sizeof value) ? std::string(value, n) : std::string();
}

// The text after the program path: past its closing quote, or past the first blank.
const char* AfterProgram(const char* line) {
    if (*line == '"') {
        const char* close = std::strchr(line + 1, '"');
        return close ? close + 1 : line + std::strlen(line);
    }
    const char* blank = std::strchr(line, ' ');
    return blank ? blank : line + std::strlen(line);
}

// The name of ` /X "name"` when that is all the options hold: the one form in
// which the library names a command file. A name inside the options of the
// other form (a printer called /F "x") is not one.
bool FileOption(const char* options, char letter, std::string* value) {
    const char prefix[] = {' ', '/', letter, ' ', '"', '\0'};
    if (_strnicmp(options, prefix, 5) != 0) return false;
    const char* name = options + 5;
    const char* close = std::strchr(name, '"');
    if (!close || close[1] != '\0') return false;
    value->assign(name, static_cast<size_t>(close - name));
    return true;
}

bool IsFile(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// A bare name, as the library passes /F, lies in the temporary directory.
std::string Resolve(const std::string& name) {
    if (IsFile(name)) return name;
    char temp[MAX_PATH];
    const DWORD n = GetTempPathA(sizeof temp, temp);
    if (n == 0 || n >= sizeof temp) return name;
    std::string path = temp;
    const char* rest = name.c_str();
    if (!path.empty() && path.back() == '\\' && *rest == '\\') ++rest;
    path += rest;
    return IsFile(path) ? path : name;
}

bool ReadWhole(const std::string& path, std::string* contents) {
    CFileHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file || GetFileType(file.Get()) != FILE_TYPE_DISK) return false;
    std::string data(kMaxFileBytes, '\0');
    DWORD read = 0;
    if (!ReadFile(file.Get(), &data[0], kMaxFileBytes, &read, nullptr)) return false;
    data.resize(read);
    *contents = data;
    return true;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    CompanionRecord record;
    char module[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, module, sizeof module);
    const char* line = GetCommandLineA();
    record["module"] = module;
    record["commandline"] = line;
    record["pid"] = std::to_string(GetCurrentProcessId());
    record["started"] = ProcessStartTime();

    const char* options = AfterProgram(line);
    std::string name;
    const bool deleteAfter = FileOption(options, 'F', &name);
    if (deleteAfter || FileOption(options, 'A', &name)) {
        const std::string path = Resolve(name);
        std::string contents;
        record["option"] = deleteAfter ? "F" : "A";
        record["file"] = path;
        record["read"] = ReadWhole(path, &contents) ? "1" : "0";
        record["contents"] = contents;
        if (deleteAfter) record["deleted"] = DeleteFileA(path.c_str()) ? "1" : "0";
    }

    const std::string recordPath = Environment(SIM_TRAY_RECORD_ENV);
    const bool recorded = !recordPath.empty() && WriteCompanionRecord(recordPath.c_str(), record);

    const std::string hold = Environment(SIM_TRAY_HOLD_ENV);
    if (!hold.empty()) {
        CKernelHandle event(OpenEventA(SYNCHRONIZE, FALSE, hold.c_str()));
        if (event) WaitForSingleObject(event.Get(), SIM_TRAY_HOLD_LIMIT);
    }
    return recorded || recordPath.empty() ? 0 : 1;
}
