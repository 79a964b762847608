// What the tests of the simulated world share: the library taken the way the
// product takes it (LoadLibraryA and GetProcAddress by name), and a scenario
// file of the test's own, named to this process through PRW_SIM_SCENARIO.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "foundation/Handle.h"
#include "sim/SimDefs.h"
#include "sim/SimWorld.h"
#include "tests/sim/ProviderCallLog.h"

// GetProcAddress returns an untyped pointer, so these signatures alone tell the compiler how to
// call each export. A wrong argument list or calling convention would still compile and fail only
// at run time. CZbapi casts the exports to them.
typedef int(__cdecl* ZB_NOARGS)();
typedef int(__cdecl* ZB_LIST)(int, const char*, void*, int*);
typedef int(__cdecl* ZB_OPEN)(int, const char*, DWORD);
typedef int(__cdecl* ZB_HANDLE)(int);
typedef int(__cdecl* ZB_SETOPTION)(int, int, const void*);
typedef int(__cdecl* ZB_GETSTATUS)(int, void*, int*);
typedef int(__cdecl* ZB_RECEIVE)(int, void*, int*, int);
typedef int(__cdecl* ZB_SEND)(int, const void*, int);

class CZbapi {
public:
    // If the library does not load, the constructor returns early and each function pointer keeps
    // its null default. A single missing export leaves just its own pointer null.
    explicit CZbapi(const char* file = "ZBAPI.DLL") : m_module(LoadLibraryA(file)) {
        HMODULE m = m_module.Get();
        if (!m) return;
        Initialize = reinterpret_cast<ZB_NOARGS>(GetProcAddress(m, "ZBInitialize"));
        Release = reinterpret_cast<ZB_NOARGS>(GetProcAddress(m, "ZBRelease"));
        GetAvailableChannel = reinterpret_cast<ZB_LIST>(GetProcAddress(m, "ZBGetAvailableChannel"));
        GetDeviceID = reinterpret_cast<ZB_LIST>(GetProcAddress(m, "ZBGetDeviceID"));
        OpenChannel = reinterpret_cast<ZB_OPEN>(GetProcAddress(m, "ZBOpenChannel"));
        CloseChannel = reinterpret_cast<ZB_HANDLE>(GetProcAddress(m, "ZBCloseChannel"));
        SetOption = reinterpret_cast<ZB_SETOPTION>(GetProcAddress(m, "ZBSetOption"));
        ReceiveCancel = reinterpret_cast<ZB_HANDLE>(GetProcAddress(m, "ZBReceiveCancel"));
        GetStatus = reinterpret_cast<ZB_GETSTATUS>(GetProcAddress(m, "ZBGetStatus"));
        Receive = reinterpret_cast<ZB_RECEIVE>(GetProcAddress(m, "ZBReceive"));
        Send = reinterpret_cast<ZB_SEND>(GetProcAddress(m, "ZBSend"));
    }
    // True only when all eleven exports were found; check it before calling through the pointers,
    // as a null module also ends here as false.
    bool IsComplete() const {
        return Initialize && Release && GetAvailableChannel && GetDeviceID && OpenChannel && CloseChannel &&
               SetOption && ReceiveCancel && GetStatus && Receive && Send;
    }
    HMODULE Module() const { return m_module.Get(); }

    ZB_NOARGS Initialize = nullptr;
    ZB_NOARGS Release = nullptr;
    ZB_LIST GetAvailableChannel = nullptr;
    ZB_LIST GetDeviceID = nullptr;
    ZB_OPEN OpenChannel = nullptr;
    ZB_HANDLE CloseChannel = nullptr;
    ZB_SETOPTION SetOption = nullptr;
    ZB_HANDLE ReceiveCancel = nullptr;
    ZB_GETSTATUS GetStatus = nullptr;
    ZB_RECEIVE Receive = nullptr;
    ZB_SEND Send = nullptr;

private:
    // The function pointers above point into this module, so they are valid only while it stays
    // loaded.
    CModule m_module;
};

// A fresh scenario file in the temporary directory, chosen for this process.
class CTestScenario {
public:
    CTestScenario() {
        char dir[MAX_PATH];
        // GetTempPathA returns 0 on failure and the required size when the buffer is too small;
        // both cases fall back to the current directory below. On success the path already ends in
        // a backslash.
        DWORD n = GetTempPathA(sizeof dir, dir);
        // Shared by all instances, so with process id 4120 the first two files are
        // simtest_4120_1.txt and simtest_4120_2.txt.
        static int s_serial = 0;
        m_path = std::string(n && n < sizeof dir ? dir : ".\\") + "simtest_" + std::to_string(GetCurrentProcessId()) +
                 "_" + std::to_string(++s_serial) + ".txt";
        // Only the name is published here; the file itself appears with Write. The variable
        // belongs to the whole process, so a second live instance would redirect it, and the end
        // of either one clears it.
        SetEnvironmentVariableA(SIM_SCENARIO_ENV, m_path.c_str());
    }
    ~CTestScenario() {
        // A null value removes the variable. The deletions after it ignore failure, so a scenario
        // that was never written needs no special case.
        SetEnvironmentVariableA(SIM_SCENARIO_ENV, nullptr);
        DeleteFileA(m_path.c_str());
        DeleteFileA(SimCommandLogPath(m_path.c_str()).c_str());
    }
    // A copy would share the path, and its destructor would delete the files the original still
    // uses.
    CTestScenario(const CTestScenario&) = delete;
    CTestScenario& operator=(const CTestScenario&) = delete;

    // SimWriteScenario reports success as 0, turned into true here.
    bool Write(const std::string& text) { return SimWriteScenario(m_path.c_str(), text.c_str()) == 0; }
    const std::string& Path() const { return m_path; }
    // The result of the read is not passed on, so callers see only the list.
    std::vector<SIM_SENT_COMMAND> Sent() const {
        std::vector<SIM_SENT_COMMAND> sent;
        SimReadSentCommands(m_path.c_str(), &sent);
        return sent;
    }

private:
    std::string m_path;
};
