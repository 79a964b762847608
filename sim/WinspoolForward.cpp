#include "sim/WinspoolForward.h"

#include <cstring>

#include "sim/WinspoolForwards.h"

namespace {

HMODULE volatile g_builtin = nullptr;

// The exception a call to a missing entry point raises (STATUS_ENTRYPOINT_NOT_FOUND).
const DWORD kEntryPointNotFound = 0xC0000139;

}  // namespace

HMODULE WspBuiltin() {
    HMODULE builtin = g_builtin;
    if (builtin) return builtin;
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
