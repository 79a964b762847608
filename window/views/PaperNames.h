// The name of a paper code as the printer's driver lists it. Kept apart from
// the view: winspool.h renames SetPrinter and AddJob, names the window's
// classes use.
#pragma once
#include <windows.h>

#include "foundation/RefString.h"

// Asks the driver of the printer `device` (a spooler name; `port` is passed
// with it) for its paper sources and, source by source with the printer's
// default settings, for the papers it offers there; the first paper whose code
// is `code` gives the name. -> 1 with the name, 0 when no source lists the
// code or the driver cannot be asked.
int FindPaperName(const char* device, const char* port, WORD code, CRefString* name);
