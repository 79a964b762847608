#include <windows.h>

#include "bridge/BridgeClient.h"

// Nothing is started here: the helper comes with the first call that needs it.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    if (reason == DLL_PROCESS_ATTACH) {
        DisableThreadLibraryCalls(instance);
        BridgeAttach();
    } else if (reason == DLL_PROCESS_DETACH) {
        BridgeDetach(reserved != nullptr);
    }
    return TRUE;
}
