// A printer driver's key (HKEY_LOCAL_MACHINE, kDriverKeyPrefix + the driver
// name) and the names of its values that the library reads or writes.
#pragma once
#include <windows.h>

#include "foundation/RefString.h"
#include "foundation/RegistryKey.h"

constexpr char kDriverLibraryValue[] = "ZBAPI32";     // REG_SZ: the bidirectional library; ZBAPI.DLL when missing
constexpr char kDriverInstallPath[] = "InstallPath";  // REG_SZ: the installation's directory
constexpr char kDriverModelId[] = "ModelID";          // REG_SZ: the model's profile name
constexpr char kDriverLocalTimer[] = "LocalMonitoringTimer";      // REG_SZ: polling interval of local printers
constexpr char kDriverNetworkTimer[] = "NetworkMonitoringTimer";  // REG_SZ: the same for network printers

// The key's path below HKEY_LOCAL_MACHINE; empty for a null or empty driver
// name (the Driver key itself is no driver's key).
CRefString DriverKeyPath(const char* driverName);

// The driver's key, opened with `access` (0: KEY_READ); not open for a null or
// empty driver name, or when the key is missing.
CRegistryKey OpenDriverKey(const char* driverName, REGSAM access = 0);
