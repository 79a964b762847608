// Reads the scenario text (an INI-like, line-based format; docs/simulation.md).
// The text comes from a file anyone may write: every read is bounded and every
// malformed line is rejected with its line number.
#pragma once
#include "sim/Scenario.h"

// Longest line accepted, in bytes, without its line end.
const size_t SIM_MAX_LINE = 4096;
// Upper bounds of the lists, so that a runaway file cannot eat the process.
const size_t SIM_MAX_PRINTERS = 32;
const size_t SIM_MAX_ITEMS = 256;

// 1 and *out filled, or 0 with "line N: what" in *error (out is then unspecified).
int ParseScenario(const char* text, size_t length, SIM_SCENARIO* out, std::string* error);

// Byte strings of the scenario are written with escapes: \r \n \t \f \0 \\ and
// \xHH (exactly two hex digits). 1 on success, 0 on a bad or unfinished escape.
int DecodeEscapes(const char* text, size_t length, std::string* out);

// Decimal, or hexadecimal after 0x, with an optional sign; 1 when the whole
// text is a number within [minimum, maximum].
int ParseNumber(const std::string& text, long long minimum, long long maximum, long long* out);
