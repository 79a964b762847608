// Wine's own winspool.drv, reached from our library of the same name. Wine
// loads ours in place of its own when WINEDLLOVERRIDES says "winspool.drv=n,b"
// and ours lies beside the program; LoadLibraryA of Wine's by its path in the
// system directory then gives Wine's as a second module. It is loaded on the
// first call that needs it (a program that starts threads loads it first, on
// its main thread: SimLoadSpooler), never in DllMain and never while the caller
// holds the loader lock.
#pragma once
#include <windows.h>

// Wine's own library, or null when it cannot be loaded, or when it is not
// loaded yet and the caller holds the loader lock (error ERROR_MOD_NOT_FOUND).
HMODULE WspBuiltin();

// How many times a load of Wine's library was refused under the loader lock.
LONG WspRefusedLoads();

// An entry point of Wine's own library, or null.
FARPROC WspBuiltinEntry(const char* name);

// One forwarded entry point: its name and, once looked up, Wine's function.
struct WSP_SLOT {
    const char* pszName;
    void* volatile pTarget;
};

// Looks the slot's function up in Wine's library (once). An entry point that
// cannot be found ends the call with a non-continuable exception, as Wine does
// for a function it does not implement: nothing sensible can be returned.
extern "C" void* WspResolveSlot(WSP_SLOT* slot);
