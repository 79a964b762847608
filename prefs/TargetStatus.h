// What the status query and the status window keep under a printer's monitoring
// target for each other: the last status reply, its channel and the ComStatus
// state (TargetValues.h). The target is found by the network name when the local
// name is null or empty and the network name is not, else by the local name.
#pragma once
#include <windows.h>

class CTargetAccess;

// The printer's monitoring target key path into keyPath (MAX_PATH bytes); false
// when it has none.
bool FindPrinterTarget(const char* localName, const char* networkName, char* keyPath);

// 0 written; 1 no monitoring target; 2 the target key cannot be opened.
int StoreStatus(const char* localName, const char* networkName, const void* reply, int length, DWORD channelId);
void WriteComStatus(const char* localName, const char* networkName, DWORD value);
// The value, 2 when it is missing, COMSTATUS_MISSING_TARGET when there is no
// target or no key.
DWORD ReadComStatus(const char* localName, const char* networkName);

// The same on a target already looked up (prefs/TargetCache.h), for a status
// read that uses it several times.
int StoreStatus(const CTargetAccess& target, const void* reply, int length, DWORD channelId);
void WriteComStatus(const CTargetAccess& target, DWORD value);
DWORD ReadComStatus(const CTargetAccess& target);
