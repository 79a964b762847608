// The notification decision that the status query, the status window and the
// preferences share, and the notification items the user can switch.
#pragma once
#include <windows.h>

// 0 decided; 1 no decision possible (no target, or no key / "Notify" subkey).
// A sound plays only for a status the user is notified of, with sounds on.
int QueryNotification(const char* localName, const char* networkName, int notifyItem, int* sound, int* notify);
// The same on a target already looked up (prefs/TargetCache.h).
class CTargetAccess;
int QueryNotification(CTargetAccess& target, int notifyItem, int* sound, int* notify);

// Enumerates the notification items the user can switch: 0 and the next item,
// 1 at the end of the list (the index back at 0). caption: 260 bytes.
int GetNotifyItem(HINSTANCE instance, int* index, char* caption, int* itemNumber);
