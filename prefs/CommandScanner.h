// Reading the options of a companion program: from a command line, and from the
// lines of a command file. Pure logic, no Windows headers.
//
// The text comes from outside (a Run entry, a command file anyone may have
// written): nothing is read outside [text, text + length), an embedded NUL ends
// the text as it would end a C string, and every value is cut to its field.
#pragma once
#include <cstddef>

#include "prefs/CommandOptions.h"

// The line buffer of a command file reader: 1299 characters of a line and a NUL.
// The rest of a longer line is dropped, never read as a line of its own.
const size_t kCommandFileLineSize = 1300;

// Scans a command line and stores each option into its field. Outside double
// quotes a slash starts an option; its name runs to a digit, a blank, a tab, CR,
// LF, a double quote, a slash or the end. Digits before the next double quote,
// slash or LF give the value's length (other characters among them are
// skipped); with a length the value is that many characters after the opening
// quote (so it may hold quotes), and scanning goes on after its closing quote.
// Without a length the value is the text inside the next pair of quotes. An
// option whose opening quote does not come before the next slash or LF has an
// empty value; one whose value would run past the end is taken empty and ends
// the scan. A stray double quote toggles the inside-quotes state, so a quoted
// program path in front of the options may hold slashes. Returns the number of
// options stored (names not in the table do not count).
int ScanCommandLine(const char* text, size_t length, COMMAND_OPTIONS* options);

// One line of a command file: the name is the letters after its first slash,
// the value the text between its first and its last double quote (empty with
// fewer than two). 1 when an option was stored, else 0.
int ParseCommandFileLine(const char* line, size_t length, COMMAND_OPTIONS* options);

// A command file's text, line by line: lines end at LF, a CR before the LF is
// dropped (as a text-mode read drops it), and each line is cut to the 1299
// characters of the reader's buffer. Returns the number of options stored;
// `storedMask`, when given, gets bit i set for each kCommandOptions[i] stored.
int ParseCommandFileText(const char* text, size_t length, COMMAND_OPTIONS* options,
                         unsigned long* storedMask = nullptr);
