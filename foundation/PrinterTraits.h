// The owner of a spooler printer handle, for a header that holds one but must
// not include winspool.h, which renames SetPrinter and AddJob (names that
// classes of the status window and the progress meter use). The close is
// defined in PrinterHandle.h: the file that opens or closes the printer
// includes that one.
#pragma once
#include <windows.h>

#include "foundation/Handle.h"

struct PrinterTraits {
    using Type = HANDLE;
    static Type Empty() { return nullptr; }
    static void Close(Type h);
};
using CPrinterHandle = CHandle<PrinterTraits>;
