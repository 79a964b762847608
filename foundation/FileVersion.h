// The product version of a file: "ProductVersion" of its version resource, in
// the language and code page of its first translation.
#pragma once
#include <windows.h>

// 1 with the version text in `output` (MAX_PATH bytes, cut to fit; empty when
// the value is), else 0 with an empty output: no file, no version resource, no
// translation or no "ProductVersion" there.
int GetProductVersion(const char* filePath, char* output);
