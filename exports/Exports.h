// The exported interface of V_PMON02.DLL. Every export is cdecl and returns an
// int. V_PMON02.def is the one list of what the library exports (the build checks
// the DLL against it); these declarations only give the names C linkage.
#pragma once
#include <windows.h>

#define PR_EXPORT extern "C"

PR_EXPORT int __cdecl PrMonitoringStart(DWORD notifyWindow, const char* localName, const char* driverName,
                                        const char* networkName, const char* profileName, const char* setupFile,
                                        const char* resourceLibrary, void* jobData);
PR_EXPORT int __cdecl PrMonitoringEnd(void);
PR_EXPORT int __cdecl PrGetChannel(DWORD* mainChannelId, DWORD* subChannelId);
PR_EXPORT int __cdecl PrGetDeviceID(char* buffer, int* size);
PR_EXPORT int __cdecl PrGetStatus(int mode, int* notify, int* sound, int* printState, int* statusNo, int* notifyClass);
PR_EXPORT int __cdecl PrSendPrinterData(int request, int* size, void** data);
PR_EXPORT int __cdecl PrGetPrinterData(int request, int* size, void** data);
PR_EXPORT int __cdecl PrReleasePrinterData(void** data);
PR_EXPORT int __cdecl PrSetRegDefaultValue(const char* localName, const char* driverName, const char* networkName,
                                           const char* profileName, const char* setupFile);
PR_EXPORT int __cdecl PrReleaseRegistry(const char* localName, const char* driverName, const char* networkName,
                                        const char* profileName);
PR_EXPORT int __cdecl PrGetTimerValue(DWORD channelId, int* networkFlag);
PR_EXPORT int __cdecl PrStartView(int dialogType, const char* localName, const char* driverName,
                                  const char* networkName, const char* profileName, const char* setupFile,
                                  const char* resourceLibrary, void* requestBlock, DWORD argumentCount);
PR_EXPORT int __cdecl PrStartPreference(const char* localName, const char* driverName, const char* networkName,
                                        const char* profileName, const char* unused, const char* resourceLibrary);
