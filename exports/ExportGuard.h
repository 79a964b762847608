// The one way into the library: every export runs its body through RunExport,
// which opens the trace scope named after the export and keeps every exception
// inside, turning it into the export's failure code. The library lives in other
// people's processes; nothing it throws may reach them.
//
// Hosts call from any thread. The exports' process-wide state (the application
// object, the printer profile, the session) is used only under ExportLock():
// the session exports hold it for their whole call (RunSerializedExport), the
// two window exports only while they set that state up, never while a window
// runs its message loop, so that a window on one thread and polls on another
// go on together.
#pragma once
#include "foundation/Handle.h"
#include "foundation/Trace.h"

// Guards the application object, its profile and its session. Recursive: a
// printer library that an export calls may call an export back on the same
// thread.
CCriticalSection& ExportLock();

// body(const CTraceScope&) -> the export's result.
template <class Body>
int RunExport(const char* scopeName, int failureCode, Body body) noexcept {
    try {
        CTraceScope scope(scopeName);
        try {
            return body(scope);
        } catch (...) {
            return failureCode;
        }
    } catch (...) {
        return failureCode;
    }
}

// RunExport with the export lock held for the whole call.
template <class Body>
int RunSerializedExport(const char* scopeName, int failureCode, Body body) noexcept {
    CLock lock(ExportLock());
    return RunExport(scopeName, failureCode, body);
}
