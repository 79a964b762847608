// The status query of the exported interface and the notification decision it
// shares with the status window and the preferences.
#pragma once
#include <windows.h>

class CTraceScope;

// PrGetStatus: 1 a status (read or substituted) was delivered, or no session /
// invalid profile / unusable library (outputs untouched); 0 the printer has no
// status; -1 the library reported -17, memory ran out or no substitute exists.
// Its lines go to the export's scope.
int GetStatus(const CTraceScope& scope, int mode, int* notify, int* sound, int* printState, int* statusNo,
              int* notifyClass);

// 0 decided; 1 no decision possible (no target, or no key / "Notify" subkey).
int QueryNotification(const char* localName, const char* networkName, int notifyItem,
                      int* sound, int* notify);

// Enumerates the notification items the user can switch: 0 and the next item,
// 1 at the end of the list (the index back at 0). caption: 260 bytes.
int GetNotifyItem(HINSTANCE instance, int* index, char* caption, int* itemNumber);

// 0 written; 1 no monitoring target; 2 the target key cannot be opened.
int StoreStatus(const char* localName, const char* networkName, const void* reply, int length,
                DWORD channelId);
void WriteComStatus(const char* localName, const char* networkName, DWORD value);
// The value, 2 when it is missing, 1 when there is no target or no key.
DWORD ReadComStatus(const char* localName, const char* networkName);
