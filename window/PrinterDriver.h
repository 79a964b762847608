// The spooler's driver name of a printer. Kept apart from the window code:
// winspool.h renames SetPrinter and AddJob, which the window's classes use.
#pragma once
#include "foundation/RefString.h"

// Through OpenPrinterA and GetPrinterA level 2; empty when the printer cannot
// be opened or read, or names no driver.
CRefString ReadPrinterDriver(const char* localName);
