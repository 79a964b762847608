#include "sim/WinspoolForward.h"

#include <cstring>

#include "sim/WinspoolForwards.h"

namespace {

HMODULE volatile g_builtin = nullptr;
LONG volatile g_refusedLoads = 0;

// The exception a call to a missing entry point raises (STATUS_ENTRYPOINT_NOT_FOUND).
const DWORD kEntryPointNotFound = 0xC0000139;

// Whether this thread holds the loader lock: it runs inside a DllMain or a
// load. The process's loader lock is the critical section that the PEB names
// (offset 0xA0 on x86; Wine keeps it there too).
bool HoldsLoaderLock() {
    const BYTE* peb = nullptr;
    asm volatile("movl %%fs:0x30, %0" : "=r"(peb));
    const RTL_CRITICAL_SECTION* loader = peb ? *reinterpret_cast<RTL_CRITICAL_SECTION* const*>(peb + 0xA0) : nullptr;
    return loader && reinterpret_cast<ULONG_PTR>(loader->OwningThread) == GetCurrentThreadId();
}

}  // namespace

HMODULE WspBuiltin() {
    HMODULE builtin = g_builtin;
    if (builtin) return builtin;
    // Wine's library sets up its whole spooler in its DllMain (spoolss.dll,
    // localspl.dll, the printers' registry, a wait on a mutex that other
    // processes share), all under the loader lock. Started from another
    // library's DllMain, that work runs inside a load that already holds the
    // lock, and every other thread that starts, ends or loads a library waits
    // for it, which a window thread painting at that moment may never get
    // out of. So it is never loaded under the loader lock: the call fails as
    // with no spooler, and the next call from ordinary code loads it.
    if (HoldsLoaderLock()) {
        InterlockedIncrement(&g_refusedLoads);
        OutputDebugStringA("simulated spooler: Wine's winspool.drv is not loaded under the loader lock\n");
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    char path[MAX_PATH];
    const char kFile[] = "\\winspool.drv";
    UINT n = GetSystemDirectoryA(path, sizeof path);
    if (n == 0 || n + sizeof kFile > sizeof path) return nullptr;
    std::memcpy(path + n, kFile, sizeof kFile);
    builtin = LoadLibraryA(path);
    if (!builtin) return nullptr;
    // Two threads may both load it: the loader counts references, and the one
    // that loses gives its reference back.
    if (InterlockedCompareExchangePointer(reinterpret_cast<void* volatile*>(&g_builtin), builtin, nullptr) != nullptr) {
        FreeLibrary(builtin);
        builtin = g_builtin;
    }
    return builtin;
}

LONG WspRefusedLoads() { return g_refusedLoads; }

FARPROC WspBuiltinEntry(const char* name) {
    HMODULE builtin = WspBuiltin();
    return builtin ? GetProcAddress(builtin, name) : nullptr;
}

extern "C" void* WspResolveSlot(WSP_SLOT* slot) {
    void* target = slot->pTarget;
    if (target) return target;
    target = reinterpret_cast<void*>(WspBuiltinEntry(slot->pszName));
    if (!target) {
        OutputDebugStringA("simulated spooler: Wine's winspool.drv has no ");
        OutputDebugStringA(slot->pszName);
        OutputDebugStringA("\n");
        ULONG_PTR argument = reinterpret_cast<ULONG_PTR>(slot->pszName);
        RaiseException(kEntryPointNotFound, EXCEPTION_NONCONTINUABLE, 1, &argument);
    }
    slot->pTarget = target;
    return target;
}

// Each forwarded entry point is a stub that pushes its slot and jumps to
// WspForwardCommon, which finds the target and jumps there with the caller's
// stack as it was: the stub never knows its arguments. ECX and EDX are kept
// for the target in case a caller passes anything in them.
asm(".text\n"
    "WspForwardCommon:\n"
    "    pushl %ecx\n"
    "    pushl %edx\n"
    "    pushl 8(%esp)\n"
    "    call _WspResolveSlot\n"
    "    addl $4, %esp\n"
    "    popl %edx\n"
    "    popl %ecx\n"
    "    movl %eax, (%esp)\n"
    "    ret\n");

#define WSP_DEFINE_FORWARD(name)                \
    extern "C" WSP_SLOT WspSlot_##name;         \
    WSP_SLOT WspSlot_##name = {#name, nullptr}; \
    asm(".text\n"                               \
        ".globl _WspFwd_" #name                 \
        "\n"                                    \
        "_WspFwd_" #name                        \
        ":\n"                                   \
        "    pushl $_WspSlot_" #name            \
        "\n"                                    \
        "    jmp WspForwardCommon\n");
WSP_FORWARDED_ENTRIES(WSP_DEFINE_FORWARD)
