// The status query of the exported interface. The notification decision and
// the values it leaves under the monitoring target are in prefs/.
#pragma once
#include <windows.h>

class CTraceScope;

// PrGetStatus: 1 a status (read or substituted) was delivered, or no session /
// invalid profile / unusable library (outputs untouched); 0 the printer has no
// status; -1 the library reported -17, memory ran out or no substitute exists.
// Its lines go to the export's scope.
int GetStatus(const CTraceScope& scope, int mode, int* notify, int* sound, int* printState, int* statusNo,
              int* notifyClass);
