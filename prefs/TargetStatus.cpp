/*
 * Turns a printer's two names into the registry path of its monitoring target, then reads or
 * writes the status values there. StoreStatus, WriteComStatus and ReadComStatus each look the
 * target up again through FindPrinterTarget, so they share nothing but the registry key itself.
 */
#include "prefs/TargetStatus.h"

#include "foundation/RegistryKey.h"
#include "prefs/MonitoringTarget.h"
#include "prefs/TargetValues.h"

bool FindPrinterTarget(const char* localName, const char* networkName, char* keyPath) {
    const char* name = nullptr;
    const int network = ChooseTarget(localName, networkName, &name);
    if (!name) return false;
    return FindTarget(name, network, keyPath) == 0;
}

int StoreStatus(const char* localName, const char* networkName, const void* reply, int length, DWORD channelId) {
    char keyPath[MAX_PATH] = {0};
    if (!FindPrinterTarget(localName, networkName, keyPath)) return 1;
    CRegistryKey key(HKEY_CURRENT_USER, keyPath, TRUE, KEY_ALL_ACCESS);
    if (!key.IsOpen()) return 2;
    // A negative length becomes an empty value: cast straight to DWORD, -1 would ask for
    // 4294967295 bytes.
    key.WriteBinary(kTargetStatus, reply, length > 0 ? static_cast<DWORD>(length) : 0);
    key.WriteDword(kTargetChannel, channelId);
    return 0;
}

void WriteComStatus(const char* localName, const char* networkName, DWORD value) {
    char keyPath[MAX_PATH] = {0};
    if (!FindPrinterTarget(localName, networkName, keyPath)) return;
    CRegistryKey key(HKEY_CURRENT_USER, keyPath, TRUE, KEY_ALL_ACCESS);
    if (key.IsOpen()) key.WriteDword(kTargetComStatus, value);
}

DWORD ReadComStatus(const char* localName, const char* networkName) {
    char keyPath[MAX_PATH] = {0};
    if (!FindPrinterTarget(localName, networkName, keyPath)) return 1;
    CRegistryKey key(HKEY_CURRENT_USER, keyPath, TRUE, KEY_ALL_ACCESS);
    if (!key.IsOpen()) return 1;
    // The default makes a target without the value read as 2, nothing new.
    return key.ReadDword(kTargetComStatus, COMSTATUS_TAKEN);
}
