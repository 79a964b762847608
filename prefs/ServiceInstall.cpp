#include "prefs/ServiceInstall.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/Handle.h"
#include "foundation/Trace.h"
#include "prefs/CommandWriter.h"
#include "prefs/CompanionProgram.h"

namespace {

// UpdateService waits for the removed service this often and this long.
const DWORD kRemoveWaitMs = 500;
const int kRemoveWaits = 20;

bool IsExistingFile(const char* path) {
    const DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// "<system directory>\<name>" into MAX_PATH bytes; false without a system
// directory or when it does not fit.
bool SystemPath(const char* name, char* path) {
    char system[MAX_PATH];
    const UINT length = GetSystemDirectoryA(system, sizeof system);
    if (length == 0 || length >= sizeof system) return false;
    std::string joined(system, length);
    if (joined.back() != '\\') joined += '\\';
    joined += name;
    if (joined.size() >= MAX_PATH) return false;
    std::memcpy(path, joined.c_str(), joined.size() + 1);
    return true;
}

// Opens a file as the comparison does: read access, no sharing.
CFileHandle OpenForTimes(const char* path) {
    return CFileHandle(CreateFileA(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

}  // namespace

int GetServiceState() {
    CTraceScope scope("GetServiceState");
    CServiceHandle manager(OpenSCManagerA(nullptr, nullptr, SC_MANAGER_CONNECT));
    if (!manager) return -2;
    CServiceHandle service(OpenServiceA(manager.Get(), kJobServiceName, SERVICE_QUERY_STATUS));
    if (!service) return -1;
    SERVICE_STATUS status;
    if (!QueryServiceStatus(service.Get(), &status)) return 0;
    return status.dwCurrentState == SERVICE_RUNNING ? 2 : 1;
}

int InstallService(int install, const char* driverName, const char* profileName) {
    CTraceScope scope("InstallService");
    char executable[MAX_PATH] = "";
    if (!FindServiceProgram(executable, driverName, profileName) || !executable[0]) return -1;
    if (!IsExistingFile(executable)) return -2;
    char installed[MAX_PATH];
    if (!SystemPath(kCompanionServiceFile, installed)) return -1;
    if (install) CopyFileA(executable, installed, FALSE);
    std::string commandLine;
    if (!QuoteProgramPath(installed, &commandLine)) return -1;
    commandLine += install ? " /IS" : " /R";
    return RunProgram(commandLine.c_str()) ? 1 : 0;
}

int UpdateService(const char* driverName, const char* profileName) {
    CTraceScope scope("UpdateService");
    char executable[MAX_PATH] = "";
    if (!FindServiceProgram(executable, driverName, profileName) || !executable[0]) return -1;
    char installed[MAX_PATH];
    const int compared = CompareServiceFile(executable, installed);
    if (compared <= 0) return compared;
    InstallService(0, driverName, profileName);
    for (int i = 0; i < kRemoveWaits && GetServiceState() >= 0; ++i) Sleep(kRemoveWaitMs);
    CopyFileA(executable, installed, FALSE);
    InstallService(1, driverName, profileName);
    return 1;
}

int CompareServiceFile(const char* executable, char* installedPath) {
    CTraceScope scope("CompareServiceFile");
    if (!executable || !executable[0] || !installedPath) return -1;
    const char* backslash = std::strrchr(executable, '\\');
    char installed[MAX_PATH];
    if (!SystemPath(backslash ? backslash + 1 : executable, installed)) return -1;
    lstrcpynA(installedPath, installed, MAX_PATH);

    CFileHandle source = OpenForTimes(executable);
    FILETIME sourceCreated, sourceAccessed, sourceWritten;
    if (!source || !GetFileTime(source.Get(), &sourceCreated, &sourceAccessed, &sourceWritten)) return -3;
    CFileHandle copy = OpenForTimes(installed);
    FILETIME copyCreated, copyAccessed, copyWritten;
    if (!copy || !GetFileTime(copy.Get(), &copyCreated, &copyAccessed, &copyWritten)) return 1;
    // The last-access times, not the last-write times, decide.
    return CompareFileTime(&sourceAccessed, &copyAccessed) > 0 ? 1 : 0;
}

int IsAdministrator() {
    CTraceScope scope("IsAdministrator");
    HANDLE opened = nullptr;
    if (!OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &opened) &&
        (GetLastError() != ERROR_NO_TOKEN || !OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &opened)))
        return 0;
    CKernelHandle token(opened);
    DWORD size = 0;
    if (GetTokenInformation(token.Get(), TokenGroups, nullptr, 0, &size) ||
        GetLastError() != ERROR_INSUFFICIENT_BUFFER || size < sizeof(TOKEN_GROUPS))
        return 0;
    std::vector<BYTE> buffer(size);
    if (!GetTokenInformation(token.Get(), TokenGroups, buffer.data(), size, &size)) return 0;
    SID_IDENTIFIER_AUTHORITY ntAuthority = SECURITY_NT_AUTHORITY;
    PSID administrators = nullptr;
    if (!AllocateAndInitializeSid(&ntAuthority, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0,
                                  0, &administrators))
        return 0;
    const TOKEN_GROUPS* groups = reinterpret_cast<const TOKEN_GROUPS*>(buffer.data());
    int found = 0;
    const DWORD room = (size - offsetof(TOKEN_GROUPS, Groups)) / sizeof(SID_AND_ATTRIBUTES);
    for (DWORD i = 0; i < groups->GroupCount && i < room && !found; ++i)
        if (EqualSid(groups->Groups[i].Sid, administrators)) found = 1;
    FreeSid(administrators);
    return found;
}
