// The owner of a spooler printer handle. Apart from Handle.h because winspool.h
// renames SetPrinter and AddJob, names that classes of the status window use:
// only the files that open printers include it (a header that only holds an
// owner includes PrinterTraits.h).
#pragma once
#include <windows.h>
#include <winspool.h>

#include "foundation/PrinterTraits.h"

inline void PrinterTraits::Close(Type h) { ClosePrinter(h); }
