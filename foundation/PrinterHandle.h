// The owner of a spooler printer handle. Apart from Handle.h because winspool.h
// renames SetPrinter and AddJob, names that classes of the status window use:
// only the files that open printers include it.
#pragma once
#include <windows.h>
#include <winspool.h>

#include "foundation/Handle.h"

struct PrinterTraits {
    using Type = HANDLE;
    static Type Empty() { return nullptr; }
    static void Close(Type h) { ClosePrinter(h); }
};
using CPrinterHandle = CHandle<PrinterTraits>;
