/*
 * Turns a map of named byte strings into one file and back. The writer builds the whole text in
 * memory before it touches the disk; the reader loads the file and walks it field by field, using
 * a length only once it fits the bytes read.
 */
#include "sim/CompanionRecord.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// A record is a few command lines and one command file.
const long kMaxRecordBytes = 1024 * 1024;

}  // namespace

bool WriteCompanionRecord(const char* path, const CompanionRecord& record) {
    if (!path || !path[0]) return false;
    std::string text;
    for (const auto& field : record)
        text += field.first + " " + std::to_string(field.second.size()) + "\n" + field.second + "\n";
    const std::string part = std::string(path) + ".part";
    FILE* f = std::fopen(part.c_str(), "wb");
    if (!f) return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // The close comes first in the test so that it runs even after a short write; it also flushes,
    // so a late disk error shows here.
    if (std::fclose(f) != 0 || !written) return false;
    // The rename can fail while another process has the target open, so it is retried for about a
    // second (50 times 20 ms).
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (MoveFileExA(part.c_str(), path, MOVEFILE_REPLACE_EXISTING)) return true;
        Sleep(20);
    }
    DeleteFileA(part.c_str());
    return false;
}

bool ReadCompanionRecord(const char* path, CompanionRecord* record) {
    if (!path || !record) return false;
    record->clear();
    FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    std::vector<char> data(kMaxRecordBytes);
    const size_t size = std::fread(data.data(), 1, data.size(), f);
    std::fclose(f);
    size_t pos = 0;
    while (pos < size) {
        size_t blank = pos;
        while (blank < size && data[blank] != ' ') ++blank;
        size_t newline = blank;
        while (newline < size && data[newline] != '\n') ++newline;
        // Also catches a missing blank, before blank + 1 is used below.
        if (newline >= size) return false;
        const std::string name(data.data() + pos, blank - pos);
        const std::string digits(data.data() + blank + 1, newline - blank - 1);
        char* end = nullptr;
        const unsigned long length = std::strtoul(digits.c_str(), &end, 10);
        // The length is compared with the bytes left first, so the sums after it cannot wrap.
        if (digits.empty() || *end != '\0' || length > size - newline - 1 || newline + 1 + length >= size ||
            data[newline + 1 + length] != '\n')
            return false;
        (*record)[name] = std::string(data.data() + newline + 1, length);
        // For "a 2\nxy\n" newline is 3 and length 2, so the next field starts at 7.
        pos = newline + 2 + length;
    }
    return true;
}

std::string ProcessStartTime() {
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return std::string();
    const unsigned long long ticks =
        (static_cast<unsigned long long>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
    return std::to_string(ticks);
}
