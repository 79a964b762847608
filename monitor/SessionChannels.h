// The session's two channels and the device ID, as PrGetChannel and
// PrGetDeviceID read them.
#pragma once
#include <windows.h>

// 0 both channels found and opened; 1 failure. The outputs may be null.
int OpenSessionChannels(DWORD* mainChannelId, DWORD* subChannelId);
// 0 the ID was copied; 1 the size query was answered, or failure.
int ReadSessionDeviceID(char* buffer, int* size);
