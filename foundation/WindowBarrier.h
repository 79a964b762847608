// The exception barrier of every window procedure, dialog procedure and
// subclass procedure of the library: a handler's exception never unwinds into
// the system's window code or the host's message loop. Each procedure runs its
// handlers in a try block that starts with ProbeWindowHandler and ends in
//     catch (...) { TraceWindowException("Name", message); ... its answer ... }
#pragma once
#include <windows.h>

// Called with the procedure's name and the message inside the try block of
// every procedure, before the handlers run. Null in the product; a test sets
// one that throws, to see each barrier hold.
using WINDOW_HANDLER_PROBE = void (*)(const char* procedure, UINT message);
void SetWindowHandlerProbe(WINDOW_HANDLER_PROBE probe);

void ProbeWindowHandler(const char* procedure, UINT message);

// Only inside a catch block: traces the procedure, the message and, for a
// std::exception, its what(). Never throws.
void TraceWindowException(const char* procedure, UINT message) noexcept;
