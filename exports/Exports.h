// The exported interface of V_PMON02.DLL. Every export is cdecl and returns an
// int. V_PMON02.def is the one list of what the library exports (the build checks
// the DLL against it); the prototypes are the public header's, which the
// definitions must match (a C function defined with other parameters or result
// does not compile), so the header shipped to hosts cannot drift from them.
#pragma once
#include <windows.h>

#include "include/printwatch.h"

#define PR_EXPORT extern "C"
