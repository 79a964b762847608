#include "exports/ExportGuard.h"

namespace {

// Built with the other objects of this priority, before the application object
// and the export calls a host can make, and deleted at unload after them.
CCriticalSection g_exportLock __attribute__((init_priority(1000)));

}  // namespace

CCriticalSection& ExportLock() { return g_exportLock; }
