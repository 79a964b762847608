#include "prefs/MonitoringTarget.h"

#include <cstdio>
#include <cstring>

#include "foundation/DriverKey.h"
#include "foundation/Handle.h"
#include "foundation/PrinterHandle.h"
#include "foundation/RegistryTree.h"
#include "foundation/RegistryKey.h"
#include "foundation/SetupFile.h"
#include "prefs/TargetValues.h"

namespace {

const DWORD kSettingCreated = 0;
const DWORD kSettingStale = 255;
const DWORD kTimerDefaultSeconds = 10;
const int kSerialLimit = 2147483647;

// "Name" is read back into MAX_PATH bytes: a longer name could be written but
// never found again.
bool FitsTargetName(const char* name) { return FitsBuffer(name, MAX_PATH); }

// The printer library's PrSetRegDefaultValue may call back into this library,
// which ensures the same target again and normally finds it. When it does not,
// the library must not be called once more from inside itself, or the two
// would recurse without end: one call into a printer library at a time. The
// thread inside it is kept here, so that its own second request is told apart
// from another thread's (the preferences dialog ensures targets on its own
// thread beside the exports): that one waits for the call in progress, for a
// bounded time, since the printer library is another maker's code.
volatile LONG g_printerLibraryThread = 0;
const DWORD kPrinterLibraryWaitMs = 2000;

class CPrinterLibraryCall {
public:
    CPrinterLibraryCall() : m_bEntered(false) {
        const LONG self = static_cast<LONG>(GetCurrentThreadId());
        if (g_printerLibraryThread == self) return;
        for (DWORD waited = 0;; waited += 10) {
            if (InterlockedCompareExchange(&g_printerLibraryThread, self, 0) == 0) {
                m_bEntered = true;
                return;
            }
            if (waited >= kPrinterLibraryWaitMs) return;
            Sleep(10);
        }
    }
    ~CPrinterLibraryCall() {
        if (m_bEntered) InterlockedExchange(&g_printerLibraryThread, 0);
    }
    CPrinterLibraryCall(const CPrinterLibraryCall&) = delete;
    CPrinterLibraryCall& operator=(const CPrinterLibraryCall&) = delete;
    // False from inside the call on its own thread, or when another thread's
    // call did not end within the bound.
    bool IsEntered() const { return m_bEntered; }

private:
    bool m_bEntered;
};

// Joins a key path and a subkey name; false when it does not fit.
bool JoinKeyPath(char* out, size_t capacity, const char* path, const char* subkey) {
    int n = snprintf(out, capacity, "%s\\%s", path, subkey);
    return n >= 0 && static_cast<size_t>(n) < capacity;
}

bool EnumSubkeyName(HKEY key, DWORD index, char* name) { return EnumTargetSubkey(key, index, name); }

}  // namespace

bool EnumTargetSubkey(HKEY key, DWORD index, char* name) {
    DWORD length = MAX_PATH;
    if (RegEnumKeyExA(key, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) return false;
    name[length < MAX_PATH ? length : MAX_PATH - 1] = '\0';
    return name[0] != '\0';
}

bool ReadOpenTargetName(HKEY target, char* name) {
    // As CRegistryKey::ReadStringTo reads it: a string that fits with its NUL.
    char value[MAX_PATH];
    DWORD type = 0;
    DWORD size = sizeof(value);
    if (RegQueryValueExA(target, kTargetName, nullptr, &type, reinterpret_cast<BYTE*>(value), &size) != ERROR_SUCCESS)
        return false;
    if ((type != REG_SZ && type != REG_EXPAND_SZ) || !TerminateRegistryString(value, size, sizeof(value))) return false;
    lstrcpynA(name, value, MAX_PATH);
    return true;
}

bool MakeTargetPath(char* out, const char* rootPath, const char* subkey) {
    return JoinKeyPath(out, MAX_PATH, rootPath, subkey);
}

namespace {

// "Name" of a target into 260 bytes; false when missing, not a string or too long.
bool ReadTargetName(HKEY root, const char* subkey, char* name) {
    CRegistryKey target(root, subkey, FALSE, KEY_READ);
    return target.IsOpen() && ReadOpenTargetName(target.GetHandle(), name);
}

// The setup file path registered for the profile; false when missing or empty.
bool ReadSetupFilePath(const char* profileName, char* path) {
    if (!profileName) return false;
    CRegistryKey profiles(HKEY_LOCAL_MACHINE, kProfileKey, FALSE, KEY_READ);
    if (!profiles.IsOpen()) return false;
    char value[MAX_PATH];
    if (!profiles.ReadStringTo(profileName, value, sizeof(value)) || !value[0]) return false;
    lstrcpynA(path, value, MAX_PATH);
    return true;
}

// "Name" of an open target into 260 bytes, as ReadTargetName reads it; an empty
// text when it is missing, not a string or too long.
void QueryTargetName(HKEY target, char* name) {
    DWORD type = 0;
    DWORD size = MAX_PATH;
    if (RegQueryValueExA(target, kTargetName, nullptr, &type, reinterpret_cast<BYTE*>(name), &size) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ) || !TerminateRegistryString(name, size, MAX_PATH))
        name[0] = '\0';
}

// A local target is stale when it has no name or its printer is gone from the
// spooler. When the spooler cannot say (GetPrinterA fails, no memory), the
// target stays.
bool IsStaleLocalTarget(char* name) {
    if (!name[0]) return true;
    CPrinterHandle printer;
    if (!OpenPrinterA(name, printer.Put(), nullptr)) return true;
    BYTE probe[4];
    DWORD needed = 0;
    if (GetPrinterA(printer.Get(), 2, probe, sizeof(probe), &needed)) return false;
    if (needed < sizeof(PRINTER_INFO_2A)) return false;
    CLocalMemory memory(LocalAlloc(LMEM_FIXED, needed));
    if (!memory) return false;
    if (!GetPrinterA(printer.Get(), 2, static_cast<BYTE*>(memory.Get()), needed, &needed)) return false;
    const PRINTER_INFO_2A* info = static_cast<const PRINTER_INFO_2A*>(memory.Get());
    return !info->pDriverName || !info->pPrintProcessor;
}

bool IsNamelessTarget(char* name) { return !name[0]; }

// Walks every target of a root once, deleting those `isStale` picks by their
// name, as DeleteKeyTree would but through the one handle each target is
// opened with: the registry calls are most of the purge's cost. A target that
// cannot be opened for full access could be neither marked nor deleted, so it
// stays. A deleted target's successor moves into its index, so the index only
// advances past targets that stay.
template <class IsStale>
void PurgeRoot(HKEY root, IsStale isStale, bool markSetting) {
    DWORD index = 0;
    char subkey[MAX_PATH];
    while (EnumSubkeyName(root, index, subkey)) {
        HKEY opened = nullptr;
        if (RegOpenKeyExA(root, subkey, 0, KEY_ALL_ACCESS, &opened) != ERROR_SUCCESS) {
            ++index;
            continue;
        }
        CRegKeyHandle target(opened);
        char name[MAX_PATH];
        QueryTargetName(target.Get(), name);
        if (!isStale(name)) {
            ++index;
            continue;
        }
        if (markSetting) {
            const DWORD setting = kSettingStale;
            RegSetValueExA(target.Get(), kTargetSetting, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&setting),
                           sizeof(setting));
        }
        const bool emptied = DeleteRegistrySubkeys(target.Get()) == ERROR_SUCCESS;
        target.Reset();
        if (!emptied || RegDeleteKeyA(root, subkey) != ERROR_SUCCESS) ++index;
    }
}

}  // namespace

const char* PrinterNameOf(const char* localName, const char* networkName) {
    if (localName && localName[0]) return localName;
    return networkName ? networkName : "";
}

int ChooseTarget(const char* localName, const char* networkName, const char** name) {
    const bool noLocal = !localName || !localName[0];
    const bool network = noLocal && networkName && networkName[0];
    if (name) *name = PrinterNameOf(localName, networkName);
    return network ? 1 : 0;
}

const char* TargetRoot(int network) { return network ? kTargetRootNetwork : kTargetRootLocal; }

int FindTarget(const char* name, int network, char* keyPath) {
    const char* rootPath = TargetRoot(network);
    CRegistryKey root(HKEY_CURRENT_USER, rootPath, FALSE, KEY_READ);
    if (!root.IsOpen()) return 4;
    if (!name || !keyPath || !FitsTargetName(name)) return 1;
    char subkey[MAX_PATH];
    for (DWORD index = 0; EnumSubkeyName(root.GetHandle(), index, subkey); ++index) {
        char value[MAX_PATH];
        if (!ReadTargetName(root.GetHandle(), subkey, value)) continue;
        if (lstrcmpiA(value, name) != 0) continue;
        char path[MAX_PATH];
        // A subkey whose path does not fit the caller's buffer cannot be handed out.
        if (!JoinKeyPath(path, sizeof(path), rootPath, subkey)) continue;
        lstrcpynA(keyPath, path, MAX_PATH);
        return 0;
    }
    return 1;
}

int CreateTarget(const char* name, int network, char* keyPath) {
    if (!FitsTargetName(name)) return 2;
    const char* rootPath = TargetRoot(network);
    CRegistryKey root(HKEY_CURRENT_USER, rootPath, TRUE, KEY_ALL_ACCESS);
    if (!root.IsOpen()) return 4;
    int result = 3;
    for (int serial = 0; serial < kSerialLimit; ++serial) {
        char path[MAX_PATH];
        snprintf(path, sizeof(path), "%s\\P%016d", rootPath, serial);
        CRegistryKey target(HKEY_CURRENT_USER, path, TRUE, KEY_ALL_ACCESS);
        if (!target.IsOpen()) {
            result = 3;
            break;
        }
        if (!target.WasCreated()) continue;
        if (!target.WriteString(kTargetName, name ? name : "")) {
            result = 2;
            break;
        }
        if (keyPath) lstrcpynA(keyPath, path, MAX_PATH);
        target.WriteDword(kTargetSetting, kSettingCreated);
        target.WriteDword(kTargetTimer, kTimerDefaultSeconds);
        DWORD setting = kSettingStale;
        result = (target.TryReadDword(kTargetSetting, &setting) && setting == kSettingCreated) ? 0 : 1;
        break;
    }
    return result;
}

int PurgeStaleTargets() {
    {
        CRegistryKey root(HKEY_CURRENT_USER, kTargetRootLocal, FALSE, KEY_ALL_ACCESS);
        if (!root.IsOpen()) return -1;
        PurgeRoot(root.GetHandle(), IsStaleLocalTarget, true);
    }
    CRegistryKey root(HKEY_CURRENT_USER, kTargetRootNetwork, FALSE, KEY_ALL_ACCESS);
    if (!root.IsOpen()) return -1;
    PurgeRoot(root.GetHandle(), IsNamelessTarget, false);
    return 0;
}

int DeleteKeyTree(const char* keyPath) {
    if (!keyPath) return -1;
    CRegKeyHandle key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, keyPath, 0, KEY_ALL_ACCESS, key.Put()) != ERROR_SUCCESS) return -1;
    if (DeleteRegistrySubkeys(key.Get()) != ERROR_SUCCESS) return -1;
    // A key that stays must not be reported as gone: the purge walk relies on it.
    if (RegDeleteKeyA(HKEY_CURRENT_USER, keyPath) != ERROR_SUCCESS) return -1;
    return 0;
}

int EnsureTarget(const char* localName, const char* networkName, const char* profileName, int* network, char* keyPath) {
    const char* name = nullptr;
    const int isNetwork = ChooseTarget(localName, networkName, &name);
    if (network) *network = isNetwork;
    if (!FitsTargetName(name)) return 1;
    if (FindTarget(name, isNetwork, keyPath) == 0) return 0;
    PurgeStaleTargets();
    if (CreateTarget(name, isNetwork, keyPath) != 0) return 1;

    CPrinterLibraryCall call;
    if (!call.IsEntered()) return 4;

    char driverName[MAX_PATH] = "";
    GetDriverName(profileName, driverName);
    char libraryPath[MAX_PATH] = "";
    if (!GetPrinterLibraryPath(libraryPath, driverName, profileName)) return 4;
    CModule library(LoadLibraryA(libraryPath));
    if (!library) return 4;
    PFN_PrnDllSetRegDefaultValue setDefaults =
        reinterpret_cast<PFN_PrnDllSetRegDefaultValue>(GetProcAddress(library.Get(), "PrSetRegDefaultValue"));
    if (!setDefaults) return 5;
    return setDefaults(localName, driverName, networkName, profileName, nullptr, nullptr, nullptr);
}

int ReadDriverValue(char* buffer, const char* valueName, const char* driverName, const char* profileName) {
    if (!buffer) return 0;
    char lookedUp[MAX_PATH] = "";
    if (!driverName || !driverName[0]) {
        // Without a driver name the key would be the Driver key itself.
        if (!GetDriverName(profileName, lookedUp) || !lookedUp[0]) return 0;
        driverName = lookedUp;
    }
    const CRegistryKey driverKey = OpenDriverKey(driverName);
    if (!driverKey.IsOpen()) return 0;
    char value[MAX_PATH];
    if (!driverKey.ReadStringTo(valueName, value, sizeof(value))) return 0;
    lstrcpynA(buffer, value, MAX_PATH);
    return 1;
}

int GetInstallDirectory(char* buffer, const char* driverName, const char* profileName) {
    if (!buffer || !profileName) return 0;
    char directory[MAX_PATH] = "";
    if (ReadDriverValue(directory, kDriverInstallPath, driverName, profileName) && directory[0]) {
        const size_t length = strlen(directory);
        if (directory[length - 1] == '\\') directory[length - 1] = '\0';
    } else {
        char setupFile[MAX_PATH];
        if (!ReadSetupFilePath(profileName, setupFile)) {
            buffer[0] = '\0';
            return 0;
        }
        char* lastBackslash = strrchr(setupFile, '\\');
        // A bare file name has no directory of its own.
        if (!lastBackslash) return 0;
        *lastBackslash = '\0';
        lstrcpynA(directory, setupFile, sizeof(directory));
    }
    if (!directory[0]) return 0;
    WIN32_FIND_DATAA found;
    CFindHandle find(FindFirstFileA(directory, &found));
    if (!find) return 0;
    if (driverName && driverName[0]) {
        CRegistryKey driverKey = OpenDriverKey(driverName, KEY_ALL_ACCESS);
        driverKey.WriteString(kDriverInstallPath, directory);
    }
    const size_t length = strlen(directory);
    if (length + 2 > MAX_PATH) return 0;
    directory[length] = '\\';
    directory[length + 1] = '\0';
    lstrcpynA(buffer, directory, MAX_PATH);
    return 1;
}

int GetPrinterLibraryPath(char* buffer, const char* driverName, const char* profileName) {
    if (!buffer) return 0;
    char setupFile[MAX_PATH];
    if (!ReadSetupFilePath(profileName, setupFile)) return 0;
    char library[MAX_PATH] = "";
    const DWORD read = GetPrivateProfileStringA(profileName, "PrnDll", "", library, sizeof(library), setupFile);
    // 258 characters is where a 260-byte buffer counts as overflowed.
    if (read == 0 || read == 258) return 0;
    char directory[MAX_PATH];
    if (!GetInstallDirectory(directory, driverName, profileName)) lstrcpynA(directory, ".\\", sizeof(directory));
    char path[2 * MAX_PATH];
    int n = snprintf(path, sizeof(path), "%s%s", directory, library);
    if (n < 0 || n >= MAX_PATH) return 0;
    lstrcpynA(buffer, path, MAX_PATH);
    return 1;
}
