// Monitoring targets: the per-user registry key of each monitored printer,
// under HKEY_CURRENT_USER, named "P" + a 16-digit serial and tied to its printer
// by its "Name" value. Key paths are handed out relative to HKEY_CURRENT_USER in
// caller buffers of MAX_PATH (260) bytes. Also the installation lookups under
// HKEY_LOCAL_MACHINE that the preferences and companion programs share.
#pragma once
#include <windows.h>

#include "foundation/RegistryPaths.h"

// The printer library's export that fills a new target with its defaults:
// local name, driver name, network name, profile name and three null pointers.
typedef int(__cdecl* PFN_PrnDllSetRegDefaultValue)(const char* localName, const char* driverName,
                                                   const char* networkName, const char* profileName, const char*,
                                                   const char*, const char*);

// The name a printer goes by (its target, its window table slot, its window
// titles): the local name, or the network name when the local name is null or
// empty; never null.
const char* PrinterNameOf(const char* localName, const char* networkName);

// The one choice of root every caller makes: a network target (1) when the
// local name is null or empty and the network name is not; *name gets the name
// the target is looked up by.
int ChooseTarget(const char* localName, const char* networkName, const char** name);
const char* TargetRoot(int network);

// 0 found (path in keyPath); 1 no such target (a name of MAX_PATH characters or
// more never matches); 4 the root cannot be read.
int FindTarget(const char* name, int network, char* keyPath);
// The steps of FindTarget's walk, for a cache that walks the targets itself:
// subkey `index` of an open root into 260 bytes (false at the end of the list,
// on a failure or for an empty name); "Name" of an open target into 260 bytes
// (false when missing, not a string or too long); the root path, a backslash
// and the subkey into MAX_PATH bytes (false when it does not fit).
bool EnumTargetSubkey(HKEY root, DWORD index, char* name);
bool ReadOpenTargetName(HKEY target, char* name);
bool MakeTargetPath(char* out, const char* rootPath, const char* subkey);
// 0 found or created and filled; 1 creating failed (also for a name of MAX_PATH
// characters or more, which is refused before anything is touched); 4 no
// printer library, or the request comes from inside a printer library call
// on this thread, or another thread's call did not end within 2 s (the target
// is created but the library is not called); 5 no
// "PrSetRegDefaultValue" in it; else that export's result.
int EnsureTarget(const char* localName, const char* networkName, const char* profileName, int* network, char* keyPath);
// 0 created at the lowest free serial; 1 "Setting" did not read back 0;
// 2 writing "Name" failed, or the name is MAX_PATH characters or longer and
// could not be read back; 3 creating a subkey failed; 4 creating the root failed.
int CreateTarget(const char* name, int network, char* keyPath);
// Deletes local targets whose printer the spooler no longer has and network
// targets without a name. 0, or -1 when a root cannot be opened for full access.
int PurgeStaleTargets();
// 0 the key and everything below it deleted; -1 otherwise.
int DeleteKeyTree(const char* keyPath);

// 1 with the driver key's string value in buffer (260 bytes), else 0. A null or
// empty driver name is looked up from the profile name.
int ReadDriverValue(char* buffer, const char* valueName, const char* driverName, const char* profileName);
// 1 with the installation directory and one trailing backslash, else 0.
int GetInstallDirectory(char* buffer, const char* driverName, const char* profileName);
// 1 with the full path of the setup file's "PrnDll", else 0.
int GetPrinterLibraryPath(char* buffer, const char* driverName, const char* profileName);
