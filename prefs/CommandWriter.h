// Writing the options of a companion program: the text of a command file and
// the command lines that start the tray icon program. Pure logic, no Windows
// headers.
//
// Every command line starts with the program path in double quotes: unquoted,
// a path with blanks would let CreateProcess or the shell that reads the Run
// key start "C:\Program.exe" or the like instead. The options after it keep
// their syntax, so the companion programs read them as ever.
#pragma once
#include <string>

#include "prefs/CommandOptions.h"

// The command file's text: one line per string option that is not empty
// ("/P \"value\"") and per flag that is set ("/R"), in the fixed order P, D, O,
// M, J, S, R, E, U, C, BE, BH, BU, BD, BI, BN, VKM, each ended by `lineEnd`.
// False (out untouched) when a value holds a line feed: its line would break
// in two, and its tail would be read as an option of its own.
bool FormatCommandFile(const COMMAND_OPTIONS& options, const char* lineEnd, std::string* out);

// "\"path\"". False when the path holds a double quote, which no file name
// may, and which would end the quoted path early.
bool QuoteProgramPath(const char* path, std::string* out);

// The tray icon program's command line when no command file is used:
//   "program" /P<n> "<local>" /O<n> "<network>" /M "<profile>" <" /R" or "">
// with n the length of the name that follows, so that a name may hold double
// quotes. The profile name gets a length too when it holds a double quote.
bool FormatTrayCommandLine(const char* program, const char* localName, const char* networkName, const char* profileName,
                           int trayOff, std::string* out);

// The same options for the Run entry: without the closing blank and /R.
bool FormatAutostartCommandLine(const char* program, const char* localName, const char* networkName,
                                const char* profileName, std::string* out);

// "program" /<option> "<file>", with option 'F' (read and deleted) or 'A' (read
// and kept). False when the file name holds a double quote.
bool FormatCommandFileCommandLine(const char* program, char option, const char* file, std::string* out);
