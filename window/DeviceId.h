// The model name in a printer's IEEE 1284 device ID.
#pragma once
#include <cstddef>
#include <string>

// The text after the first "MDL:" up to the next ';'. Empty when there is no
// "MDL:" or no ';' after it. The ID may hold NUL bytes: only `length` counts.
std::string ModelFromDeviceId(const char* id, size_t length);
