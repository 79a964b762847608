// What tests of a stuck job-information provider use: the simulated
// provider's call log, and a watch on a thread that its owner let go.
#pragma once
#include <windows.h>

#include <string>

#include "foundation/Handle.h"
#include "sim/ScenarioFile.h"

// The simulated provider's call log (the scenario's JobCallLog): a file of the
// test's own, one "ordinal N" line for each call as it starts.
class CProviderCallLog {
public:
    CProviderCallLog() {
        char dir[MAX_PATH];
        DWORD n = GetTempPathA(sizeof dir, dir);
        static int s_serial = 0;
        m_path = std::string(n && n < sizeof dir ? dir : ".\\") + "jobcalls_" + std::to_string(GetCurrentProcessId()) +
                 "_" + std::to_string(++s_serial) + ".log";
        DeleteFileA(m_path.c_str());
    }
    ~CProviderCallLog() { DeleteFileA(m_path.c_str()); }
    CProviderCallLog(const CProviderCallLog&) = delete;
    CProviderCallLog& operator=(const CProviderCallLog&) = delete;

    const std::string& Path() const { return m_path; }
    // The scenario line that names this log.
    std::string WorldLine() const { return "JobCallLog = " + m_path + "\n"; }
    // The calls that have started so far.
    size_t Count() const {
        std::string text;
        if (!ReadFileText(m_path.c_str(), &text)) return 0;
        size_t count = 0;
        for (size_t at = text.find("ordinal "); at != std::string::npos; at = text.find("ordinal ", at + 1)) ++count;
        return count;
    }

private:
    std::string m_path;
};

// A thread of this process watched by its identifier, so that a test sees it
// end after its owner has let go of it.
class CThreadWatch {
public:
    explicit CThreadWatch(DWORD threadId) : m_thread(threadId ? OpenThread(SYNCHRONIZE, FALSE, threadId) : nullptr) {}
    bool IsValid() const { return m_thread.Get() != nullptr; }
    // Whether the thread has ended within ms.
    bool Ended(DWORD ms) const { return m_thread && WaitForSingleObject(m_thread.Get(), ms) == WAIT_OBJECT_0; }

private:
    CKernelHandle m_thread;
};
