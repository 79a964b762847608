// The scenario file on disk: where it is, whether it changed, reading it within
// bounds, and replacing it in one step so that readers in other processes never
// see half a file.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>

#include "foundation/FileStamp.h"
#include "sim/Scenario.h"

// Larger files are refused: a scenario is a page of hand-written text.
const DWORD SIM_MAX_FILE = 1024 * 1024;

// PRW_SIM_SCENARIO, else HKLM "Software\PrintwatchSim" "Scenario". False when
// neither names a path that fits into MAX_PATH bytes.
bool FindScenarioPath(char* buffer, DWORD capacity);

// Last write time and size: the file counts as changed when either differs.
typedef FILE_STAMP SIM_FILE_STAMP;

// The whole file, at most SIM_MAX_FILE bytes; false on any failure.
bool ReadFileText(const char* path, std::string* out);

// Writes path.tmp<pid> and renames it over path (retried while another process
// has the file open: Wine then fails the rename with error 5). The new file's
// write time is kept after the old one's, so that a rewrite within the clock's
// resolution is still seen as a change. 0 or a Win32 error code.
DWORD WriteFileAtomic(const char* path, const char* data, size_t length);

// Milliseconds since a file time (0 when it lies in the future).
uint64_t ElapsedSince(const FILETIME& origin);

// Reads and parses the scenario the library would use now.
// 1 and *out filled, or 0 with a reason in *error.
int LoadScenario(const char* path, SIM_SCENARIO* out, SIM_FILE_STAMP* stamp, std::string* error);
