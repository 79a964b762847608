#include "foundation/Trace.h"
#include "foundation/RegistryKey.h"
#include "foundation/RegistryPaths.h"
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <windows.h>

// Off until the application object reads the registry switch at load.
static int g_traceSwitch = 0;
// Shared by every thread: the exports, the windows of several threads and
// their workers trace at the same time. Counted with interlocked operations, so
// that a depth never drifts (a lost decrement would wrap it and indent a line
// by billions of blanks); a line may still come out at another thread's depth.
static volatile LONG g_depth[3] = {0, 0, 0};
// No line is indented further than this, whatever the depth.
static const LONG kMaxIndent = 64;
static char g_tracePath[MAX_PATH] = "C:\\TALOR.LOG";

CTraceScope::CTraceScope(const char* name, unsigned counter) : m_counter(counter < 3 ? counter : 0) {
    // The header stands at the depth of the enclosing scope; only what is
    // written after it through this scope is indented one level deeper.
    Write("\n");
    Write("---\n");
    if (name) Write("%s\n", name);
    InterlockedIncrement(&g_depth[m_counter]);
}

CTraceScope::~CTraceScope() { InterlockedDecrement(&g_depth[m_counter]); }

int CTraceScope::Write(const char* format, ...) const {
    if (!g_traceSwitch || !format) return 0;
    // Opened and closed for every line so that a crash loses nothing but the
    // line being written.
    FILE* file = fopen(g_tracePath, "a");
    if (!file) return 0;
    fprintf(file, "%08x: ", static_cast<unsigned>(GetTickCount()));
    const LONG depth = g_depth[m_counter];
    for (LONG i = 0; i < depth && i < kMaxIndent; ++i) fputs("  ", file);
    va_list args;
    va_start(args, format);
    vfprintf(file, format, args);
    va_end(args);
    return fclose(file);
}

void SetTraceSwitch(int on) { g_traceSwitch = on ? 1 : 0; }

int GetTraceSwitch() { return g_traceSwitch; }

int ReadTraceSwitchFromRegistry() {
    CRegistryKey key(HKEY_LOCAL_MACHINE, kInstallKey);
    if (key.IsOpen()) SetTraceSwitch(key.ReadDword("log", 0) != 0);
    return g_traceSwitch;
}

const char* GetTraceFilePath() { return g_tracePath; }

void SetTraceFilePath(const char* path) {
    if (!path) return;
    lstrcpynA(g_tracePath, path, sizeof g_tracePath);
}
