#include "foundation/WindowBarrier.h"

#include <atomic>
#include <exception>

#include "foundation/Trace.h"

namespace {

// Set by a test while windows of other threads may read it.
std::atomic<WINDOW_HANDLER_PROBE> g_probe{nullptr};

}  // namespace

void SetWindowHandlerProbe(WINDOW_HANDLER_PROBE probe) { g_probe = probe; }

void ProbeWindowHandler(const char* procedure, UINT message) {
    if (const WINDOW_HANDLER_PROBE probe = g_probe.load()) probe(procedure, message);
}

void TraceWindowException(const char* procedure, UINT message) noexcept {
    const char* what = "unknown exception";
    try {
        throw;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {}
    CTraceScope scope("WindowBarrier");
    scope.Write("%s: exception in message 0x%04x: %s\n", procedure ? procedure : "?", message, what ? what : "");
}
