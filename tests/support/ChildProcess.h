// Programs a test runs to their end: another host, a peer, a helper. Header
// only: the 64-bit build's tests, which do not link pw_test_support, use it as well.
#pragma once
#include <windows.h>

#include <string>

// Starts a command line (its program found as CreateProcessA finds it, in the
// given folder when one is given); the process handle, or null.
inline HANDLE StartChildProcess(const std::string& commandLine, const char* application = nullptr,
                                const char* directory = nullptr) {
    std::string command = commandLine;
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(application, &command[0], nullptr, nullptr, FALSE, 0, nullptr, directory, &startup, &process))
        return nullptr;
    CloseHandle(process.hThread);
    return process.hProcess;
}

// Waits up to timeoutMs for a process started so and closes its handle: its
// exit code, or -1 when it is null or did not end in time (it is ended then).
inline int WaitForChildProcess(HANDLE process, DWORD timeoutMs) {
    if (!process) return -1;
    DWORD code = static_cast<DWORD>(-1);
    if (WaitForSingleObject(process, timeoutMs) == WAIT_OBJECT_0) {
        GetExitCodeProcess(process, &code);
    } else {
        TerminateProcess(process, 1);
        WaitForSingleObject(process, 5000);
    }
    CloseHandle(process);
    return static_cast<int>(code);
}
