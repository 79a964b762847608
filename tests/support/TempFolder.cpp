/*
 * Gives a test a folder of its own and whole-file helpers. CTempDir builds the path from the temp
 * folder, CurrentTestName and the process ID, and hands it to RemoveTree at the end. Folder paths
 * carry a trailing backslash throughout, so names are simply appended.
 */
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "foundation/Handle.h"

namespace {

// The search object's block ends before the folder is removed, as an open search handle would keep
// the folder in use.
void RemoveTree(const std::string& dir) {
    WIN32_FIND_DATAA found;
    {
        CFindHandle find(FindFirstFileA((dir + "*").c_str(), &found));
        if (find) {
            do {
                const std::string name = found.cFileName;
                // Following "." would recurse without end, and ".." would delete the parent's
                // contents.
                if (name == "." || name == "..") continue;
                if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    RemoveTree(dir + name + "\\");
                else
                    DeleteFileA((dir + name).c_str());
            } while (FindNextFileA(find.Get(), &found));
        }
    }
    RemoveDirectoryA(dir.c_str());
}

}  // namespace

std::string CurrentTestName() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    if (!info) return "no_test";
    return std::string(info->test_suite_name()) + "_" + info->name();
}

CTempDir::CTempDir() {
    char base[MAX_PATH];
    const DWORD length = GetTempPathA(sizeof base, base);
    // GetTempPathA returns 0 on failure and the needed size when the buffer is too small; both
    // fall back to the current folder.
    m_path = std::string(length && length < sizeof base ? base : ".\\") + "pw_" + CurrentTestName() + "_" +
             std::to_string(GetCurrentProcessId()) + "\\";
    CreateDirectoryA(m_path.c_str(), nullptr);
}

CTempDir::~CTempDir() { RemoveTree(m_path); }

bool FileExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::string ReadWholeFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

bool WriteWholeFile(const std::string& path, const std::string& content) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << content;
    return static_cast<bool>(file);
}

std::vector<std::string> SplitCrLfLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            // "a\r\nb" gives "a" and "b", "a\r\n" only "a", and empty text no lines.
            if (start < text.size()) lines.push_back(text.substr(start));
            return lines;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
}
