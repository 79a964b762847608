// The job-progress service against the real service control manager of the
// prefix: our pwjobsvc.exe, registered as the driver's "V_PSRP" under the name
// V_PSERV2.EXE, installs and removes itself when InstallService starts its
// copy in the system directory.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "JobProgress.h"
#include "link/RpcBinding.h"
#include "link/RpcGuard.h"
#include "prefs/CompanionProgram.h"
#include "prefs/ServiceInstall.h"
#include "tests/prefs/CompanionFixture.h"
#include "tests/support/Wait.h"

namespace {

const DWORD kServiceWaitMs = 20000;

// Removes the service with the manager's own calls, whatever state it is in,
// and waits (bounded) until it is gone.
void RemoveServiceDirectly() {
    CServiceHandle manager(OpenSCManagerA(nullptr, nullptr, SC_MANAGER_CONNECT));
    if (!manager) return;
    {
        CServiceHandle service(
            OpenServiceA(manager.Get(), kJobServiceName, SERVICE_STOP | SERVICE_QUERY_STATUS | DELETE));
        if (!service) return;
        SERVICE_STATUS status;
        if (ControlService(service.Get(), SERVICE_CONTROL_STOP, &status))
            WaitUntil(
                [&]() {
                    return !QueryServiceStatus(service.Get(), &status) || status.dwCurrentState == SERVICE_STOPPED;
                },
                kServiceWaitMs);
        DeleteService(service.Get());
    }
    WaitUntil(
        [&]() {
            CServiceHandle gone(OpenServiceA(manager.Get(), kJobServiceName, SERVICE_QUERY_STATUS));
            return !gone;
        },
        kServiceWaitMs);
}

std::string ServiceImagePath() {
    return ReadRegistryString(HKEY_LOCAL_MACHINE,
                              std::string("System\\CurrentControlSet\\Services\\") + kJobServiceName, "ImagePath");
}

FILETIME FileTimeOfYear(WORD year) {
    SYSTEMTIME system = {};
    system.wYear = year;
    system.wMonth = 6;
    system.wDay = 1;
    system.wHour = 12;
    FILETIME time;
    SystemTimeToFileTime(&system, &time);
    return time;
}

// Sets a file's last-access and last-write times.
bool SetTimes(const std::string& path, WORD accessYear, WORD writeYear) {
    CFileHandle file(CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    const FILETIME access = FileTimeOfYear(accessYear);
    const FILETIME write = FileTimeOfYear(writeYear);
    return SetFileTime(file.Get(), nullptr, &access, &write) != FALSE;
}

bool WriteBytes(const std::string& path, const std::string& bytes) {
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return fclose(f) == 0 && ok;
}

// Runs a command line and waits (bounded) for its exit code.
DWORD RunAndWait(const std::string& commandLine) {
    std::string line = commandLine;
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return static_cast<DWORD>(-1);
    CKernelHandle thread(process.hThread);
    CKernelHandle handle(process.hProcess);
    if (WaitForSingleObject(handle.Get(), kServiceWaitMs) != WAIT_OBJECT_0) return static_cast<DWORD>(-2);
    DWORD code = 0;
    GetExitCodeProcess(handle.Get(), &code);
    return code;
}

std::string LowerCaseComputerName() {
    char name[MAX_COMPUTERNAME_LENGTH + 1] = "";
    DWORD size = sizeof name;
    GetComputerNameA(name, &size);
    std::string lower = name;
    for (char& c : lower) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    return lower;
}

// One job-progress context opened and closed over the named pipe of this
// computer: 1 when both calls answered as the service should.
int ServiceAnswers() {
    const std::string server = LowerCaseComputerName();
    CRpcBinding binding;
    if (!binding.Bind(&JpBindingHandle, server.c_str(), "ncacn_np", nullptr)) return 0;
    const std::string printer = "\\\\" + server + "\\queue";
    JP_CONTEXT context = nullptr;
    auto open = [&]() -> long { return JpOpenContext(&context, printer.c_str(), "vkjobi10.dll"); };
    if (RpcGuardedCall(open, 0) != 1 || !context) return 0;
    auto close = [&]() -> long { return JpCloseContext(&context); };
    return RpcGuardedCall(close, 0) == 1 && !context ? 1 : 0;
}

class ServiceInstallTest : public PrefsTest {
protected:
    void SetUp() override {
        PrefsTest::SetUp();
        RemoveServiceDirectly();
        m_installed = SystemDirectory() + "\\" + kCompanionServiceFile;
        m_provider = SystemDirectory() + "\\vkjobi10.dll";
        DeleteFileA(m_installed.c_str());
        m_serviceDir = m_dir + "\\pw service";
        CreateDirectoryA(m_serviceDir.c_str(), nullptr);
        m_executable = m_serviceDir + "\\" + kCompanionServiceFile;
        ASSERT_TRUE(CopyFileA((ProgramDirectory() + "pwjobsvc.exe").c_str(), m_executable.c_str(), FALSE))
            << "the simulated service is built beside the tests";
        m_files.push_back(m_executable);
        // The service loads its provider from its own directory.
        ASSERT_TRUE(CopyFileA((ProgramDirectory() + "vkjobi10.dll").c_str(), m_provider.c_str(), FALSE));
    }
    void TearDown() override {
        RemoveServiceDirectly();
        DeleteFileA(m_installed.c_str());
        DeleteFileA(m_provider.c_str());
        PrefsTest::TearDown();
        RemoveDirectoryA(m_serviceDir.c_str());
    }

    void RegisterExecutable() {
        ASSERT_TRUE(
            WriteRegistryString(HKEY_LOCAL_MACHINE, PREFS_TEST_DRIVER_KEY, kCompanionServiceValue, m_executable));
    }
    static bool WaitForState(int state) {
        return WaitUntil([&]() { return GetServiceState() == state; }, kServiceWaitMs);
    }
    // An older build of the service installed and running: the program with
    // bytes of its own appended, started from the system directory with /IS.
    void InstallOlderCopy() {
        const std::string older = ReadFileBytes(m_executable) + "older build";
        ASSERT_TRUE(WriteBytes(m_installed, older));
        ASSERT_EQ(0u, RunAndWait("\"" + m_installed + "\" /IS"));
        ASSERT_TRUE(WaitForState(2));
    }

    std::string m_serviceDir;
    std::string m_executable;
    std::string m_installed;
    std::string m_provider;
};

TEST_F(ServiceInstallTest, InstallCopiesTheProgramAndRunsItAsTheService) {
    RegisterExecutable();
    ASSERT_EQ(-1, GetServiceState()) << "no service before";

    ASSERT_EQ(1, InstallService(1, PREFS_TEST_DRIVER, PREFS_TEST_PROFILE));
    EXPECT_EQ(ReadFileBytes(m_executable), ReadFileBytes(m_installed)) << "the copy in the system directory";
    ASSERT_TRUE(WaitForState(2)) << "the service runs; state " << GetServiceState();
    EXPECT_EQ("\"" + m_installed + "\"", ServiceImagePath()) << "the system directory's copy, its path quoted";
    EXPECT_EQ(1, ServiceAnswers()) << "the service serves the job-progress interface";

    EXPECT_EQ(1, InstallService(0, PREFS_TEST_DRIVER, PREFS_TEST_PROFILE));
    EXPECT_TRUE(WaitForState(-1)) << "removed; state " << GetServiceState();
    EXPECT_EQ(0, ServiceAnswers()) << "nothing serves once it is gone";
}

TEST_F(ServiceInstallTest, RemoveLeavesTheInstalledCopyAndCopiesNothing) {
    RegisterExecutable();
    InstallOlderCopy();
    const std::string older = ReadFileBytes(m_installed);
    ASSERT_EQ(1, InstallService(0, PREFS_TEST_DRIVER, PREFS_TEST_PROFILE));
    EXPECT_TRUE(WaitForState(-1));
    EXPECT_EQ(older, ReadFileBytes(m_installed)) << "removing does not copy the executable";
}

TEST_F(ServiceInstallTest, GetServiceStateTellsStoppedFromRunning) {
    CServiceHandle manager(OpenSCManagerA(nullptr, nullptr, SC_MANAGER_CONNECT | SC_MANAGER_CREATE_SERVICE));
    ASSERT_TRUE(manager);
    ASSERT_TRUE(CopyFileA(m_executable.c_str(), m_installed.c_str(), FALSE));
    const std::string binaryPath = "\"" + m_installed + "\"";
    CServiceHandle service(CreateServiceA(manager.Get(), kJobServiceName, "test", SERVICE_ALL_ACCESS,
                                          SERVICE_WIN32_OWN_PROCESS, SERVICE_DEMAND_START, SERVICE_ERROR_NORMAL,
                                          binaryPath.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr));
    ASSERT_TRUE(service) << GetLastError();
    EXPECT_EQ(1, GetServiceState()) << "created, not started";
    ASSERT_TRUE(StartServiceA(service.Get(), 0, nullptr)) << GetLastError();
    EXPECT_TRUE(WaitForState(2)) << "running";
    SERVICE_STATUS status;
    ASSERT_TRUE(ControlService(service.Get(), SERVICE_CONTROL_STOP, &status));
    EXPECT_TRUE(WaitForState(1)) << "stopped again";
}

TEST_F(ServiceInstallTest, InstallWithoutAnExecutableDoesNothing) {
    // No "V_PSRP" and no installation directory.
    EXPECT_EQ(-1, InstallService(1, PREFS_TEST_DRIVER, PREFS_TEST_PROFILE));
    EXPECT_EQ(-1, InstallService(0, PREFS_TEST_DRIVER, PREFS_TEST_PROFILE));
    EXPECT_EQ(-1, UpdateService(PREFS_TEST_DRIVER, PREFS_TEST_PROFILE));
    EXPECT_FALSE(RegularFileExists(m_installed)) << "nothing copied";
    PumpFor(300);
    EXPECT_EQ(-1, GetServiceState());
}

TEST_F(ServiceInstallTest, UpdateReplacesAnOlderInstalledCopy) {
    RegisterExecutable();
    InstallOlderCopy();
    ASSERT_TRUE(SetTimes(m_installed, 2001, 2030)) << "written later, but last read long ago";
    ASSERT_TRUE(SetTimes(m_executable, 2020, 2002));

    EXPECT_EQ(1, UpdateService(PREFS_TEST_DRIVER, PREFS_TEST_PROFILE));
    EXPECT_EQ(ReadFileBytes(m_executable), ReadFileBytes(m_installed)) << "the executable replaced the older copy";
    EXPECT_TRUE(WaitForState(2)) << "the new copy runs as the service; state " << GetServiceState();
    EXPECT_EQ("\"" + m_installed + "\"", ServiceImagePath());
    EXPECT_EQ(1, ServiceAnswers());
}

TEST_F(ServiceInstallTest, UpdateLeavesACurrentCopyAlone) {
    RegisterExecutable();
    InstallOlderCopy();
    const std::string installed = ReadFileBytes(m_installed);
    ASSERT_TRUE(SetTimes(m_installed, 2020, 2001));
    ASSERT_TRUE(SetTimes(m_executable, 2019, 2030)) << "written later, but last read before the copy";

    EXPECT_EQ(0, UpdateService(PREFS_TEST_DRIVER, PREFS_TEST_PROFILE));
    EXPECT_EQ(installed, ReadFileBytes(m_installed));
    EXPECT_EQ(2, GetServiceState()) << "the running service was not touched";
}

// CompareServiceFile with a file of its own: "<temp>\pw cmp\pwcmpsvc.exe" and
// its copy in the system directory.
class CompareServiceFileTest : public PrefsTest {
protected:
    void SetUp() override {
        PrefsTest::SetUp();
        m_sourceDir = m_dir + "\\pw cmp";
        CreateDirectoryA(m_sourceDir.c_str(), nullptr);
        m_source = m_sourceDir + "\\pwcmpsvc.exe";
        m_installed = SystemDirectory() + "\\pwcmpsvc.exe";
    }
    void TearDown() override {
        DeleteFileA(m_source.c_str());
        DeleteFileA(m_installed.c_str());
        PrefsTest::TearDown();
        RemoveDirectoryA(m_sourceDir.c_str());
    }
    std::string m_sourceDir;
    std::string m_source;
    std::string m_installed;
};

TEST_F(CompareServiceFileTest, TheLastAccessTimesDecide) {
    const struct {
        const char* label;
        bool installedExists;
        WORD sourceAccess, sourceWrite, installedAccess, installedWrite;
        int expected;
    } kCases[] = {
        {"the source read later", true, 2020, 2010, 2019, 2010, 1},
        {"both read at the same time", true, 2020, 2010, 2020, 2010, 0},
        {"the copy read later", true, 2019, 2010, 2020, 2010, 0},
        {"the source written later, read earlier", true, 2019, 2030, 2020, 2001, 0},
        {"the copy written later, read earlier", true, 2020, 2001, 2019, 2030, 1},
        {"no installed copy", false, 2001, 2001, 0, 0, 1},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.label);
        ASSERT_TRUE(WriteBytes(m_source, "source"));
        ASSERT_TRUE(SetTimes(m_source, c.sourceAccess, c.sourceWrite));
        DeleteFileA(m_installed.c_str());
        if (c.installedExists) {
            ASSERT_TRUE(WriteBytes(m_installed, "installed"));
            ASSERT_TRUE(SetTimes(m_installed, c.installedAccess, c.installedWrite));
        }
        char installedPath[MAX_PATH] = "unchanged";
        EXPECT_EQ(c.expected, CompareServiceFile(m_source.c_str(), installedPath));
        EXPECT_STREQ(m_installed.c_str(), installedPath);
        EXPECT_EQ("source", ReadFileBytes(m_source)) << "nothing copied";
    }
}

TEST_F(CompareServiceFileTest, FilesThatCannotBeOpened) {
    char installedPath[MAX_PATH] = "";
    EXPECT_EQ(-3, CompareServiceFile(m_source.c_str(), installedPath)) << "no source";
    EXPECT_EQ(-1, CompareServiceFile(nullptr, installedPath));
    EXPECT_EQ(-1, CompareServiceFile(m_source.c_str(), nullptr));

    ASSERT_TRUE(WriteBytes(m_source, "source"));
    ASSERT_TRUE(WriteBytes(m_installed, "installed"));
    ASSERT_TRUE(SetTimes(m_source, 2001, 2001));
    ASSERT_TRUE(SetTimes(m_installed, 2020, 2020));
    {
        CFileHandle held(CreateFileA(m_installed.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(held);
        EXPECT_EQ(1, CompareServiceFile(m_source.c_str(), installedPath)) << "a copy that cannot be opened";
    }
    EXPECT_EQ(0, CompareServiceFile(m_source.c_str(), installedPath)) << "readable again, and current";
    {
        CFileHandle held(CreateFileA(m_source.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(held);
        EXPECT_EQ(-3, CompareServiceFile(m_source.c_str(), installedPath)) << "a source that cannot be opened";
    }
}

TEST(IsAdministrator, AgreesWithTheTokenMembership) {
    SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    PSID administrators = nullptr;
    ASSERT_TRUE(AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0,
                                         &administrators));
    BOOL member = FALSE;
    ASSERT_TRUE(CheckTokenMembership(nullptr, administrators, &member));
    FreeSid(administrators);
    EXPECT_EQ(member ? 1 : 0, IsAdministrator()) << "the process token";

    // With a token of the thread's own, that one is asked.
    ASSERT_TRUE(ImpersonateSelf(SecurityImpersonation));
    EXPECT_EQ(member ? 1 : 0, IsAdministrator()) << "the thread token";
    RevertToSelf();
}

}  // namespace
