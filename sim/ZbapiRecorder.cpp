// ZBREC.DLL: the simulated bidirectional library with a record of the bytes
// the core library sends. Named by a driver key's "ZBAPI32" (the scenario's
// `Library = ZBREC.DLL`), it forwards every entry point to ZBAPI.DLL and
// appends each ZBSend's bytes to the file named by PRW_SIM_SEND_RECORD
// (sim/RecorderDefs.h). ZBAPI.DLL's own answers are untouched.
#include <windows.h>

#include <cstdio>
#include <string>

#include "link/BidiApi.h"
#include "sim/RecorderDefs.h"

namespace {

// What a call answers when ZBAPI.DLL or its entry point is missing.
const int kFailed = -1;

const char* const kEntryNames[ZB_ENTRY_COUNT] = {
    "ZBInitialize",  "ZBRelease",      "ZBGetDeviceID", "ZBGetAvailableChannel",
    "ZBOpenChannel", "ZBCloseChannel", "ZBSetOption",   "ZBReceiveCancel",
    "ZBGetStatus",   "ZBReceive",      "ZBSend",
};

HMODULE g_hLibrary = nullptr;
FARPROC g_entries[ZB_ENTRY_COUNT];
LONG volatile g_nLoaded = 0;  // 0 not yet, 1 loading, 2 done

// Loaded once, on the first call; given back when this library is unloaded.
void LoadOnce() {
    if (InterlockedCompareExchange(&g_nLoaded, 1, 0) == 0) {
        g_hLibrary = LoadLibraryA("ZBAPI.DLL");
        for (int i = 0; i < ZB_ENTRY_COUNT; ++i)
            g_entries[i] = g_hLibrary ? GetProcAddress(g_hLibrary, kEntryNames[i]) : nullptr;
        InterlockedExchange(&g_nLoaded, 2);
    }
    while (InterlockedCompareExchange(&g_nLoaded, 2, 2) != 2) Sleep(1);
}

template <class PFN>
PFN Entry(int slot) {
    LoadOnce();
    return reinterpret_cast<PFN>(g_entries[slot]);
}

void RecordSend(const void* data, int length) {
    char path[MAX_PATH] = "";
    const DWORD pathLength = GetEnvironmentVariableA(SIM_SEND_RECORD_ENV, path, sizeof(path));
    if (pathLength == 0 || pathLength >= sizeof(path) || !data || length < 0) return;
    std::string line;
    const BYTE* bytes = static_cast<const BYTE*>(data);
    for (int i = 0; i < length; ++i) {
        char hex[4];
        snprintf(hex, sizeof(hex), i ? " %02X" : "%02X", bytes[i]);
        line += hex;
    }
    line += "\n";
    HANDLE file = CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    CloseHandle(file);
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, void* reserved) {
    // Only an unload by FreeLibrary gives the library back; at process exit
    // it may be gone already.
    if (reason == DLL_PROCESS_DETACH && !reserved && g_hLibrary) FreeLibrary(g_hLibrary);
    return TRUE;
}

#define FORWARD(slot, type, ...)  \
    type pfn = Entry<type>(slot); \
    return pfn ? pfn(__VA_ARGS__) : kFailed;

extern "C" {

int __cdecl ZBInitialize() {
    PFN_ZBInitialize pfn = Entry<PFN_ZBInitialize>(ZB_INITIALIZE);
    return pfn ? pfn() : kFailed;
}

int __cdecl ZBRelease() {
    PFN_ZBRelease pfn = Entry<PFN_ZBRelease>(ZB_RELEASE);
    return pfn ? pfn() : kFailed;
}

int __cdecl ZBGetAvailableChannel(int type, const char* name, void* buffer, int* size) {
    FORWARD(ZB_GET_AVAILABLE_CHANNEL, PFN_ZBGetAvailableChannel, type, name, buffer, size)
}

int __cdecl ZBGetDeviceID(int type, const char* name, char* buffer, int* size) {
    FORWARD(ZB_GET_DEVICE_ID, PFN_ZBGetDeviceID, type, name, buffer, size)
}

int __cdecl ZBOpenChannel(int type, const char* name, DWORD channelId) {
    FORWARD(ZB_OPEN_CHANNEL, PFN_ZBOpenChannel, type, name, channelId)
}

int __cdecl ZBCloseChannel(int handle) { FORWARD(ZB_CLOSE_CHANNEL, PFN_ZBCloseChannel, handle) }

int __cdecl ZBSetOption(int handle, int option, void* value) {
    FORWARD(ZB_SET_OPTION, PFN_ZBSetOption, handle, option, value)
}

int __cdecl ZBReceiveCancel(int handle) { FORWARD(ZB_RECEIVE_CANCEL, PFN_ZBReceiveCancel, handle) }

int __cdecl ZBGetStatus(int handle, void* buffer, int* size) {
    FORWARD(ZB_GET_STATUS, PFN_ZBGetStatus, handle, buffer, size)
}

int __cdecl ZBReceive(int handle, void* buffer, int* size, int timeout) {
    FORWARD(ZB_RECEIVE, PFN_ZBReceive, handle, buffer, size, timeout)
}

int __cdecl ZBSend(int handle, const void* data, int length) {
    try {
        RecordSend(data, length);
    } catch (...) {}
    FORWARD(ZB_SEND, PFN_ZBSend, handle, data, length)
}

}  // extern "C"
