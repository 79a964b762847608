// The job-progress service: its state in the service control manager, and its
// installation from the copy of V_PSERV2.EXE in the Windows system directory.
// The executable installs and removes itself when started with " /IS" or
// " /R"; nothing here waits for it, except UpdateService for the old service
// to go.
#pragma once
#include <windows.h>

#include "link/JobData.h"  // kJobServiceName

// -2 the service control manager cannot be opened; -1 the service does not
// exist; 0 its status cannot be queried; 1 it exists and is not running; 2 it
// is running.
int GetServiceState();

// Finds the service executable (driver key value "V_PSRP", else the
// installation directory's V_PSERV2.EXE), and when installing copies it over
// "<system directory>\V_PSERV2.EXE"; then starts that copy with " /IS"
// (install) or " /R" (remove), its path in double quotes. 1 started, -1 no
// executable or no system directory, -2 the executable does not exist, 0 the
// program did not start.
int InstallService(int install, const char* driverName, const char* profileName);

// Replaces an installed copy that CompareServiceFile finds older: removes the
// service, waits up to 10 s for it to go, copies the executable and installs
// again. 1 replaced, 0 already current, or a negative code of InstallService
// or CompareServiceFile.
int UpdateService(const char* driverName, const char* profileName);

// `installedPath` (MAX_PATH bytes) gets the system directory followed by the
// executable's file name. 1 the installed copy must be replaced (it cannot be
// opened or read, or the executable's last-access time is later than the
// copy's); 0 it is current; -1 bad arguments or no system directory; -3 the
// executable cannot be opened or its times cannot be read.
int CompareServiceFile(const char* executable, char* installedPath);

// 1 when the thread's token (or the process token, when the thread has none)
// holds the built-in Administrators group, else 0.
int IsAdministrator();
