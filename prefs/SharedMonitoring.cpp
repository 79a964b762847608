#include "prefs/SharedMonitoring.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/DriverKey.h"
#include "foundation/RegistryKey.h"
#include "foundation/RegistryPaths.h"
#include "foundation/Trace.h"
#include "prefs/CommandWriter.h"
#include "prefs/CompanionProgram.h"

namespace {

const char kSetupProgramKey[] = "ZBAPISetup";
const char kSetupProgramDefault[] = "zbapiset.exe";
const char kDefaultSetupDirectory[] = "\\Program Files\\Common Files\\VESKA\\ZBAPI";

// The setup program's directory: "InstallDir", else the Windows drive's
// common files folder of the library.
std::string SetupDirectory() {
    char installDir[MAX_PATH] = "";
    CRegistryKey info(HKEY_LOCAL_MACHINE, kZbapiInfoKey);
    if (info.IsOpen() && info.ReadStringTo("InstallDir", installDir, sizeof installDir) && installDir[0])
        return installDir;
    char windows[MAX_PATH] = "";
    const UINT length = GetWindowsDirectoryA(windows, sizeof windows);
    std::string drive;
    if (length >= 2 && length < sizeof windows && windows[1] == ':') drive.assign(windows, 2);
    return drive + kDefaultSetupDirectory;
}

}  // namespace

int IsSecondGenerationLibrary(const char* driverName) {
    CTraceScope scope("IsSecondGenerationLibrary");
    if (!driverName || !driverName[0]) return 0;
    const CRegistryKey driverKey = OpenDriverKey(driverName);
    char library[MAX_PATH] = "";
    if (!driverKey.IsOpen() || !driverKey.ReadStringTo(kDriverLibraryValue, library, sizeof library)) return 0;
    return lstrcmpiA(library, kSecondGenerationLibrary) == 0 ? 1 : 0;
}

int ReadSharedMonitoringState(const char* driverName) {
    CTraceScope scope("ReadSharedMonitoring");
    if (IsSecondGenerationLibrary(driverName)) {
        CRegistryKey agent2(HKEY_LOCAL_MACHINE, kSharedAgent2Key);
        DWORD allow = 0;
        return agent2.IsOpen() && agent2.TryReadDword(kSharedAgent2Value, &allow) && allow == 1 ? 1 : 0;
    }
    CRegistryKey agent(HKEY_LOCAL_MACHINE, kSharedAgentKey);
    return agent.IsOpen() ? 1 : 0;
}

int HasNwlinkProtocol() {
    CRegistryKey nwlink(HKEY_LOCAL_MACHINE, kNwlinkKey);
    return nwlink.IsOpen() ? 1 : 0;
}

int RunLibrarySetup(int on, HWND answerWindow, const char* profileName, const char* setupFile) {
    CTraceScope scope("RunLibrarySetup");
    std::string program = SetupDirectory();
    if (program.empty() || program.back() != '\\') program += '\\';
    char fileName[MAX_PATH] = "";
    GetPrivateProfileStringA(profileName ? profileName : "", kSetupProgramKey, kSetupProgramDefault, fileName,
                             sizeof fileName, setupFile ? setupFile : "");
    program += fileName;
    if (program.size() >= MAX_PATH) return 0;

    // Quoted: the default directory lies under "Program Files", and RunProgram
    // takes an unquoted program path to end at its first blank.
    std::string commandLine;
    if (!QuoteProgramPath(program.c_str(), &commandLine)) return 0;
    char options[128];
    std::snprintf(options, sizeof options, " /Act=Ch /ZBP=A:NC /Ret=WM:%lx;%x /Agt=%s",
                  static_cast<unsigned long>(reinterpret_cast<ULONG_PTR>(answerWindow)), WM_LIBRARY_SETUP_ANSWER,
                  on ? "On" : "Off");
    commandLine += options;
    return RunProgram(commandLine.c_str());
}
