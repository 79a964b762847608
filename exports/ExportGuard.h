// The one way into the library: every export runs its body through RunExport,
// which opens the trace scope named after the export and keeps every exception
// inside, turning it into the export's failure code. The library lives in other
// people's processes; nothing it throws may reach them.
#pragma once
#include "foundation/Trace.h"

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
