// Shared printer monitoring: whether printers that other computers share are
// monitored. The bidirectional library's monitoring agent carries the choice;
// its own setup program switches the agent on or off and answers the window
// that asked with WM_LIBRARY_SETUP_ANSWER.
#pragma once
#include <windows.h>

#include "foundation/RegistryPaths.h"  // kZbapiInfoKey, kSharedAgent2Key, kSharedAgentKey, kNwlinkKey

// The second-generation agent's switch (a REG_DWORD under kSharedAgent2Key).
constexpr char kSharedAgent2Value[] = "AllowMonitoring";
// The file name of the second-generation library, as the driver key's
// kDriverLibraryValue names it.
constexpr char kSecondGenerationLibrary[] = "ZBAPI2.DLL";

// 1 when the driver key's "ZBAPI32" names ZBAPI2.DLL (in any case), else 0; a
// missing value, a null or empty driver name count as 0.
int IsSecondGenerationLibrary(const char* driverName);

// 0 or 1: with the second-generation library the SAgent2 key's
// "AllowMonitoring" reads as the REG_DWORD 1; with the first generation the
// SAgent key exists.
int ReadSharedMonitoringState(const char* driverName);

// 1 when "Enum\Network\NWLINK" opens for reading under HKEY_LOCAL_MACHINE.
int HasNwlinkProtocol();

// Starts the library's setup program (the profile's "ZBAPISetup" in the setup
// file, default zbapiset.exe, in "InstallDir" of the ZBAPIInfo key or the
// Windows drive's "\Program Files\Common Files\VESKA\ZBAPI") with
//   "<program>" /Act=Ch /ZBP=A:NC /Ret=WM:<window>;40a /Agt=On|Off
// (window in lower-case hexadecimal). 1 started, 0 not. Nothing waits for it.
int RunLibrarySetup(int on, HWND answerWindow, const char* profileName, const char* setupFile);

// The setup program's answer, posted to the window of /Ret: bit 0 of lParam set
// means the agent was switched.
const UINT WM_LIBRARY_SETUP_ANSWER = 0x40A;
