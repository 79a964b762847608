// Alone in its file so that the linker takes it only where no other folder
// that links the spooler has given it already.
#include <windows.h>
#include <winspool.h>

#include "foundation/Handle.h"

void PrinterTraits::Close(HANDLE h) {
    ClosePrinter(h);
}
