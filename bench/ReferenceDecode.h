// The text status reply parser and the status table walks as they stood before
// their rewrite for speed, kept unchanged as the yardstick: the benchmark runs
// them beside the current code in one run, and the differential tests and fuzz
// target require the two to agree on every input, in the result and in every
// byte of the record.
#pragma once
#include <cstdint>

#include "status/StatusReply.h"

int ReferenceParseStatusReply(StatusReply* out, const char* data, int length);
// The code table walked row by row; *row gets the row index or -1.
uint16_t ReferenceMatchStatusCode(const StatusReply& reply, int* row);
// The status records walked row by row up to the end record.
int ReferenceFindStatusRecord(uint16_t kind, int statusNo);
