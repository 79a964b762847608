// Linked into every DLL of ours that has code (pw_dll), as its entry point.
//
// The GCC runtime that goes statically into each DLL (win32 thread model) was
// written for a process that loads it once: three of its pieces keep something
// for the life of the process, so every load and unload of a DLL would leave it
// behind, and a host that loads one of ours a thousand times would run out of
// thread-local storage slots (the runtime aborts when TlsAlloc fails) or bloat:
//
// - the per-thread exception record (__cxa_get_globals) lives in emulated TLS,
//   which takes a TlsAlloc slot and a semaphore on first use and never gives
//   them back. We define __cxa_get_globals here instead, on a slot of our own
//   that is taken at attach (a failure fails the load) and freed at detach, so
//   the runtime's emulated TLS is not linked at all;
// - the emergency pool for exceptions thrown when memory runs out is allocated
//   at start-up and never freed: __gnu_cxx::__freeres() frees it;
// - its mutexes are semaphores that some owners never close (the unwinder's
//   frame registry, the guard of function-local statics). Every semaphore the
//   runtime creates comes through this DLL's import of CreateSemaphoreW and
//   every close through its import of CloseHandle, so both slots point here:
//   the semaphores still open once the runtime has finished its teardown are
//   closed after it.
//
// Nothing in our own code creates semaphores or uses thread_local: the ledger
// below is for the runtime's, and thread_local would bring emulated TLS back.
#include <windows.h>

extern "C" BOOL WINAPI DllMainCRTStartup(HANDLE instance, DWORD reason, LPVOID reserved);

// Present when the DLL uses exceptions (the pool comes with them).
namespace __gnu_cxx {
void __freeres() noexcept __attribute__((weak));
}

namespace {

// The C++ ABI's per-thread exception record.
struct EH_GLOBALS {
    void* caughtExceptions;
    unsigned int uncaughtExceptions;
};

typedef HANDLE(WINAPI* PFN_CREATE_SEMAPHORE)(LPSECURITY_ATTRIBUTES, LONG, LONG, LPCWSTR);
typedef BOOL(WINAPI* PFN_CLOSE_HANDLE)(HANDLE);

PFN_CREATE_SEMAPHORE g_pfnCreateSemaphore = nullptr;
PFN_CLOSE_HANDLE g_pfnCloseHandle = nullptr;

// The runtime makes a handful of semaphores; a full ledger only means that a
// later one is not closed for it.
const int kLedgerSize = 32;
HANDLE volatile g_semaphores[kLedgerSize];

DWORD g_ehSlot = TLS_OUT_OF_INDEXES;
HANDLE g_ehHeap = nullptr;  // the records of all threads, destroyed at detach
// For a thread whose record cannot be allocated: shared, but it keeps the
// runtime from ending the host process, which is what it would do otherwise.
EH_GLOBALS g_ehFallback;

bool ResolveKernelEntries() {
    if (g_pfnCreateSemaphore && g_pfnCloseHandle) return true;
    HMODULE kernel = GetModuleHandleA("KERNEL32.DLL");
    if (!kernel) return false;
    g_pfnCreateSemaphore =
        reinterpret_cast<PFN_CREATE_SEMAPHORE>(reinterpret_cast<void*>(GetProcAddress(kernel, "CreateSemaphoreW")));
    g_pfnCloseHandle =
        reinterpret_cast<PFN_CLOSE_HANDLE>(reinterpret_cast<void*>(GetProcAddress(kernel, "CloseHandle")));
    return g_pfnCreateSemaphore && g_pfnCloseHandle;
}

HANDLE WINAPI LedgerCreateSemaphore(LPSECURITY_ATTRIBUTES attributes, LONG initial, LONG maximum, LPCWSTR name) {
    if (!ResolveKernelEntries()) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    HANDLE semaphore = g_pfnCreateSemaphore(attributes, initial, maximum, name);
    if (semaphore) {
        for (HANDLE volatile& entry : g_semaphores)
            if (!entry && !InterlockedCompareExchangePointer(&entry, semaphore, nullptr)) break;
    }
    return semaphore;
}

BOOL WINAPI LedgerCloseHandle(HANDLE handle) {
    if (!ResolveKernelEntries()) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return FALSE;
    }
    if (handle) {
        for (HANDLE volatile& entry : g_semaphores)
            if (entry == handle && InterlockedCompareExchangePointer(&entry, nullptr, handle) == handle) break;
    }
    return g_pfnCloseHandle(handle);
}

void FreeThreadRecord() {
    if (g_ehSlot == TLS_OUT_OF_INDEXES) return;
    void* record = TlsGetValue(g_ehSlot);
    if (record && record != &g_ehFallback) HeapFree(g_ehHeap, 0, record);
    TlsSetValue(g_ehSlot, nullptr);
}

bool TakeRuntime() {
    if (!ResolveKernelEntries()) return false;
    g_ehSlot = TlsAlloc();
    if (g_ehSlot == TLS_OUT_OF_INDEXES) return false;
    g_ehHeap = HeapCreate(0, 0, 0);
    return g_ehHeap != nullptr;
}

// After the runtime's own teardown: nothing of this DLL runs any more.
void GiveBackRuntime() {
    if (&__gnu_cxx::__freeres) __gnu_cxx::__freeres();
    for (HANDLE volatile& entry : g_semaphores) {
        HANDLE semaphore = InterlockedExchangePointer(&entry, nullptr);
        if (semaphore) g_pfnCloseHandle(semaphore);
    }
    if (g_ehHeap) HeapDestroy(g_ehHeap);
    g_ehHeap = nullptr;
    if (g_ehSlot != TLS_OUT_OF_INDEXES) TlsFree(g_ehSlot);
    g_ehSlot = TLS_OUT_OF_INDEXES;
}

}  // namespace

extern "C" {

// The import slots that the runtime's objects call through.
void* g_pImpCreateSemaphoreW __asm__("__imp__CreateSemaphoreW@16") = reinterpret_cast<void*>(&LedgerCreateSemaphore);
void* g_pImpCloseHandle __asm__("__imp__CloseHandle@4") = reinterpret_cast<void*>(&LedgerCloseHandle);

EH_GLOBALS* __cxa_get_globals() noexcept {
    if (g_ehSlot == TLS_OUT_OF_INDEXES) return &g_ehFallback;
    EH_GLOBALS* record = static_cast<EH_GLOBALS*>(TlsGetValue(g_ehSlot));
    if (!record) {
        record = static_cast<EH_GLOBALS*>(HeapAlloc(g_ehHeap, HEAP_ZERO_MEMORY, sizeof(EH_GLOBALS)));
        if (!record) record = &g_ehFallback;
        TlsSetValue(g_ehSlot, record);
    }
    return record;
}

EH_GLOBALS* __cxa_get_globals_fast() noexcept { return __cxa_get_globals(); }

BOOL WINAPI PwDllEntry(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    switch (reason) {
    case DLL_PROCESS_ATTACH:
        // Before the runtime starts (its start-up already makes semaphores and
        // may throw): a slot or heap the process cannot give fails the load.
        if (!TakeRuntime() || !DllMainCRTStartup(instance, reason, reserved)) {
            GiveBackRuntime();
            return FALSE;
        }
        return TRUE;
    case DLL_THREAD_DETACH: {
        BOOL result = DllMainCRTStartup(instance, reason, reserved);
        FreeThreadRecord();
        return result;
    }
    case DLL_PROCESS_DETACH: {
        BOOL result = DllMainCRTStartup(instance, reason, reserved);
        // At process exit (reserved set) the other threads are gone, maybe in
        // the middle of a heap call: the process gives everything back anyway.
        if (!reserved) GiveBackRuntime();
        return result;
    }
    default: return DllMainCRTStartup(instance, reason, reserved);
    }
}

}  // extern "C"
