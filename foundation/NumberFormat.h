// Resource texts formatted with numbers. A text of the resource library is
// outside input: it is formatted only when every conversion in it is an
// integer conversion the given values can fill, so that no conversion reads
// past the values or takes a number for a pointer.
#pragma once
#include <windows.h>

#include "foundation/RefString.h"

// Up to this many values per text.
constexpr int kMaxFormatValues = 2;

// The text with its conversions filled from `values`, in order. Allowed are
// %d, %i and %u with the flags "-+ #0", a width and a precision of at most two
// digits each and an optional 'l', and "%%". A text with any other conversion,
// or with more conversions than `count`, is given back as it stands.
CRefString FormatNumbers(const char* format, const DWORD* values, int count);
