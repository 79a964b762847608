// The eleven cdecl entry points of the simulated ZBAPI.DLL. They only forward to
// CSimBidi and keep every exception inside the DLL.
#include <windows.h>

#include "sim/SimBidi.h"
#include "sim/SimDefs.h"

HINSTANCE g_hSimInstance = nullptr;

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, void*) {
    // Thread notifications stay on: the runtime frees a thread's exception
    // record when the thread ends (foundation/DllRuntime.cpp).
    if (reason == DLL_PROCESS_ATTACH) g_hSimInstance = instance;
    return TRUE;
}

#define SIM_GUARD(call)    \
    try {                  \
        return call;       \
    } catch (...) {        \
        return ZBR_FAILED; \
    }

extern "C" {

int __cdecl ZBInitialize() { SIM_GUARD(CSimBidi::Instance().Initialize()) }

int __cdecl ZBRelease() { SIM_GUARD(CSimBidi::Instance().Release()) }

int __cdecl ZBGetAvailableChannel(int type, const char* name, void* buffer, int* size) {
    SIM_GUARD(CSimBidi::Instance().GetAvailableChannel(type, name, buffer, size))
}

int __cdecl ZBGetDeviceID(int type, const char* name, char* buffer, int* size) {
    SIM_GUARD(CSimBidi::Instance().GetDeviceID(type, name, buffer, size))
}

int __cdecl ZBOpenChannel(int type, const char* name, DWORD channelId) {
    SIM_GUARD(CSimBidi::Instance().OpenChannel(type, name, channelId))
}

int __cdecl ZBCloseChannel(int handle) { SIM_GUARD(CSimBidi::Instance().CloseChannel(handle)) }

int __cdecl ZBSetOption(int handle, int option, const void* value) {
    SIM_GUARD(CSimBidi::Instance().SetOption(handle, option, value))
}

int __cdecl ZBReceiveCancel(int handle) { SIM_GUARD(CSimBidi::Instance().ReceiveCancel(handle)) }

int __cdecl ZBGetStatus(int handle, void* buffer, int* size) {
    SIM_GUARD(CSimBidi::Instance().GetStatus(handle, buffer, size))
}

int __cdecl ZBReceive(int handle, void* buffer, int* size, int timeout) {
    SIM_GUARD(CSimBidi::Instance().Receive(handle, buffer, size, timeout))
}

// ZBNOSEND.DLL is the same library without this entry point, for the loader's
// "incomplete library" case.
#ifndef PW_SIM_NO_SEND
int __cdecl ZBSend(int handle, const void* data, int length) {
    SIM_GUARD(CSimBidi::Instance().Send(handle, data, length))
}
#endif

}  // extern "C"
