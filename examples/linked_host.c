/* A host linked against V_PMON02.DLL's import library (libv_pmon02.a for
   MinGW, V_PMON02.lib for Microsoft's linker) instead of loading it: start a
   session, ask for the channels, read the device ID (size first, then the
   text), the polling interval and the status, end the session.
     linked_host.exe [LOCAL DRIVER NETWORK PROFILE]   (default: the demo printer) */
#include <stdio.h>
#include <stdlib.h>

#include "printwatch.h"

int main(int argc, char** argv) {
    const char* local = argc > 4 ? argv[1] : "VESKA PX-700";
    const char* driver = argc > 4 ? argv[2] : "VESKA PX-700";
    const char* network = argc > 4 ? argv[3] : "VESKA PX-700";
    const char* profile = argc > 4 ? argv[4] : "PX-700";
    unsigned long mainId = 0, subId = 0;
    int result, size = 0, networkFlag = -1, notify, sound, printState, statusNo, notifyClass;
    char* deviceId;

    result = PrMonitoringStart(0, local, driver, network, profile, NULL, "PWRES.DLL", NULL);
    printf("PrMonitoringStart: %d\n", result);
    if (result != PW_OK) return 1;
    result = PrGetChannel(&mainId, &subId);
    printf("PrGetChannel: %d, main channel 0x%08lX, sub channel 0x%08lX\n", result, mainId, subId);

    /* The first call only reports the size the ID needs. */
    result = PrGetDeviceID(NULL, &size);
    printf("PrGetDeviceID(size): %d, size %d\n", result, size);
    deviceId = size > 0 ? (char*)malloc((size_t)size + 1) : NULL;
    if (deviceId) {
        size += 1; /* room for the NUL: the size counts the ID's bytes */
        result = PrGetDeviceID(deviceId, &size);
        printf("PrGetDeviceID: %d, \"%s\"\n", result, result == PW_OK ? deviceId : "");
        free(deviceId);
    }

    result = PrGetTimerValue(mainId, &networkFlag);
    printf("PrGetTimerValue: %d s, network %d\n", result, networkFlag);
    result = PrGetStatus(PW_MODE_QUIET, &notify, &sound, &printState, &statusNo, &notifyClass);
    printf("PrGetStatus: %d, notify %d, sound %d, print state %d, status %d, notify class %d\n", result, notify, sound,
           printState, statusNo, notifyClass);
    printf("PrMonitoringEnd: %d\n", PrMonitoringEnd());
    return 0;
}
