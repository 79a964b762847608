// A temporary folder of the test's own and small file helpers. Tests run as
// parallel processes of one Wine prefix: the test's name and the process ID keep
// their folders apart.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

// "<suite>_<test>" of the test that runs now.
std::string CurrentTestName();

class CTempDir {
public:
    CTempDir();
    // Removes the folder and everything in it.
    ~CTempDir();
    CTempDir(const CTempDir&) = delete;
    CTempDir& operator=(const CTempDir&) = delete;

    // With a trailing backslash.
    const std::string& Path() const { return m_path; }
    std::string Path(const std::string& name) const { return m_path + name; }

private:
    std::string m_path;
};

bool FileExists(const std::string& path);
std::string ReadWholeFile(const std::string& path);
bool WriteWholeFile(const std::string& path, const std::string& content);
// Splits text at "\r\n"; a last line without one is returned as is.
std::vector<std::string> SplitCrLfLines(const std::string& text);
