#include "foundation/DriverKey.h"

#include "foundation/RegistryPaths.h"

CRefString DriverKeyPath(const char* driverName) {
    if (!driverName || !driverName[0]) return CRefString();
    return CRefString(kDriverKeyPrefix) + driverName;
}

CRegistryKey OpenDriverKey(const char* driverName, REGSAM access) {
    const CRefString path = DriverKeyPath(driverName);
    // A null root opens nothing.
    return CRegistryKey(path.IsEmpty() ? nullptr : HKEY_LOCAL_MACHINE, path, FALSE, access);
}
