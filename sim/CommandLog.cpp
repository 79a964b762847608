/*
 * Keeps a text log of sent commands beside a scenario file, one line per command. AppendCommandLog
 * opens and closes the file for each line, and ReadCommandLog parses the whole text back into
 * records.
 */
#include "sim/CommandLog.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/Handle.h"

bool CommandLogPath(const char* scenarioPath, char* buffer, DWORD capacity) {
    if (!scenarioPath || !buffer || capacity == 0) return false;
    int n = std::snprintf(buffer, capacity, "%s.sent", scenarioPath);
    // snprintf returns the full length without the NUL, so n equal to capacity already means a cut
    // path.
    if (n < 0 || static_cast<DWORD>(n) >= capacity) {
        buffer[0] = '\0';
        return false;
    }
    return true;
}

bool AppendCommandLog(const char* logPath, const SIM_SENT_COMMAND& command) {
    if (!logPath || !*logPath) return false;
    std::string line = FormatSentCommand(command) + "\r\n";
    // Append-only access: each write lands at the end, whichever process writes.
    CFileHandle file(CreateFileA(logPath, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    DWORD high = 0;
    DWORD size = GetFileSize(file.Get(), &high);
    // A line that would pass the size limit is refused whole, leaving the log as it was.
    if (size == INVALID_FILE_SIZE || high != 0 || size + line.size() > SIM_MAX_COMMAND_LOG) return false;
    DWORD written = 0;
    return WriteFile(file.Get(), line.data(), static_cast<DWORD>(line.size()), &written, nullptr) &&
           written == line.size();
}

bool ReadCommandLog(const char* logPath, std::vector<SIM_SENT_COMMAND>* out) {
    out->clear();
    // A null path or a log without readable attributes counts as empty and succeeds; false is left
    // for a failed read.
    if (!logPath || GetFileAttributesA(logPath) == INVALID_FILE_ATTRIBUTES) return true;  // nothing sent yet
    std::string text;
    if (!ReadFileText(logPath, &text)) return false;
    *out = ParseSentCommands(text.data(), text.size());
    return true;
}
