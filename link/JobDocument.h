// Reading a job's document name through a job reader, as the progress meter
// keeps it: a short, always terminated text.
#pragma once
#include <windows.h>

#include <cstddef>

class CJobReader;

// The longest document item read at all: the length comes from the provider or
// the service, and only the first characters are kept anyway.
const DWORD kMaxJobDocumentItem = 64 * 1024;

// Asks for JOBDATA_DOCUMENT with no buffer to learn its length, then reads it
// into a buffer of that length, and copies at most capacity - 1 characters of
// it into out (the meter keeps 63 of a 64-byte field), always zero-terminated.
// 1 when the name was read; else 0 and out is empty.
int ReadJobDocument(CJobReader& reader, DWORD queue, DWORD job, char* out, size_t capacity);
