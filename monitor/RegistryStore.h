// The exports that work on the registry store: the printer's default settings,
// the profile-only set-up and the polling interval of a channel.
#pragma once
#include <windows.h>

class CTraceScope;

// 0 defaults and notification defaults written; 4 the notification defaults were
// not; 1 the profile failed or the target key did not open.
int SetRegDefaultValue(const char* localName, const char* driverName, const char* networkName, const char* profileName,
                       const char* setupFile);
int WriteDefaultValues(const char* setupFile, const char* section, const char* targetKey);
// 0 when the profile was set up, else 1.
int ReleaseRegistry(const char* localName, const char* driverName, const char* networkName, const char* profileName);
// The polling interval in seconds, or -1. Its lines go to the export's scope.
int GetTimerValue(const CTraceScope& scope, DWORD channelId, int* networkFlag);
