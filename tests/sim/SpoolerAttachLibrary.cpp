// spoolattach.dll: a library whose DllMain asks the spooler for a printer, as
// some printer-maker libraries do when they are loaded. Its load runs under the
// loader lock, where our winspool.drv must not load Wine's library behind it.
#include <windows.h>

#include <winspool.h>

namespace {
BOOL g_opened = FALSE;
DWORD g_error = 0;
}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, void*) {
    if (reason == DLL_PROCESS_ATTACH) {
        HANDLE printer = nullptr;
        char name[] = "No such printer";
        g_opened = OpenPrinterA(name, &printer, nullptr);
        g_error = g_opened ? 0 : GetLastError();
        if (g_opened) ClosePrinter(printer);
    }
    return TRUE;
}

// What the attach's OpenPrinterA gave: 1 opened, 0 not; *error its error code.
extern "C" int __cdecl SpoolAttachResult(DWORD* error) {
    *error = g_error;
    return g_opened ? 1 : 0;
}
