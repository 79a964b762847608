#include "prefs/TargetStatus.h"

#include "foundation/RegistryKey.h"
#include "prefs/MonitoringTarget.h"
#include "prefs/TargetCache.h"
#include "prefs/TargetValues.h"

namespace {

int StoreStatusAt(const char* keyPath, const void* reply, int length, DWORD channelId) {
    CRegistryKey key(HKEY_CURRENT_USER, keyPath, TRUE, KEY_ALL_ACCESS);
    if (!key.IsOpen()) return 2;
    key.WriteBinary(kTargetStatus, reply, length > 0 ? static_cast<DWORD>(length) : 0);
    key.WriteDword(kTargetChannel, channelId);
    return 0;
}

void WriteComStatusAt(const char* keyPath, DWORD value) {
    CRegistryKey key(HKEY_CURRENT_USER, keyPath, TRUE, KEY_ALL_ACCESS);
    if (key.IsOpen()) key.WriteDword(kTargetComStatus, value);
}

DWORD ReadComStatusAt(const char* keyPath) {
    CRegistryKey key(HKEY_CURRENT_USER, keyPath, TRUE, KEY_ALL_ACCESS);
    if (!key.IsOpen()) return COMSTATUS_MISSING_TARGET;
    return key.ReadDword(kTargetComStatus, COMSTATUS_TAKEN);
}

BOOL SetDword(HKEY key, const char* name, DWORD value) {
    return RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value) ==
           ERROR_SUCCESS;
}

}  // namespace

bool FindPrinterTarget(const char* localName, const char* networkName, char* keyPath) {
    const char* name = nullptr;
    const int network = ChooseTarget(localName, networkName, &name);
    if (!name) return false;
    return FindTarget(name, network, keyPath) == 0;
}

int StoreStatus(const char* localName, const char* networkName, const void* reply, int length, DWORD channelId) {
    char keyPath[MAX_PATH] = {0};
    if (!FindPrinterTarget(localName, networkName, keyPath)) return 1;
    return StoreStatusAt(keyPath, reply, length, channelId);
}

void WriteComStatus(const char* localName, const char* networkName, DWORD value) {
    char keyPath[MAX_PATH] = {0};
    if (FindPrinterTarget(localName, networkName, keyPath)) WriteComStatusAt(keyPath, value);
}

DWORD ReadComStatus(const char* localName, const char* networkName) {
    char keyPath[MAX_PATH] = {0};
    if (!FindPrinterTarget(localName, networkName, keyPath)) return COMSTATUS_MISSING_TARGET;
    return ReadComStatusAt(keyPath);
}

int StoreStatus(const CTargetAccess& target, const void* reply, int length, DWORD channelId) {
    if (!target.IsFound()) return 1;
    const HKEY key = target.GetKey();
    if (!key) return StoreStatusAt(target.GetPath(), reply, length, channelId);
    if (reply || length <= 0)
        RegSetValueExA(key, kTargetStatus, 0, REG_BINARY, static_cast<const BYTE*>(reply),
                       length > 0 ? static_cast<DWORD>(length) : 0);
    SetDword(key, kTargetChannel, channelId);
    return 0;
}

void WriteComStatus(const CTargetAccess& target, DWORD value) {
    if (!target.IsFound()) return;
    if (const HKEY key = target.GetKey())
        SetDword(key, kTargetComStatus, value);
    else
        WriteComStatusAt(target.GetPath(), value);
}

DWORD ReadComStatus(const CTargetAccess& target) {
    if (!target.IsFound()) return COMSTATUS_MISSING_TARGET;
    if (const HKEY key = target.GetKey()) return ReadKeyDword(key, kTargetComStatus, COMSTATUS_TAKEN);
    return ReadComStatusAt(target.GetPath());
}
