// The file that records the commands sent to the simulated printers: the
// scenario's path with ".sent" added, so that every process that plays one
// scenario writes to and reads from the same record (sim/SentCommand.h for its
// lines). Bounded: once it holds SIM_MAX_COMMAND_LOG bytes nothing more is
// added, and a command of any length adds one line of bounded size.
#pragma once
#include <windows.h>

#include <vector>

#include "sim/ScenarioFile.h"
#include "sim/SentCommand.h"

// Below the reader's bound (SIM_MAX_FILE), with room for lines that other
// processes add between the size check and their write.
const DWORD SIM_MAX_COMMAND_LOG = SIM_MAX_FILE - 64 * 1024;

// The record's path for a scenario path; false when it does not fit.
bool CommandLogPath(const char* scenarioPath, char* buffer, DWORD capacity);

// Appends one line in one write. False when the record is full or cannot be written.
bool AppendCommandLog(const char* logPath, const SIM_SENT_COMMAND& command);

// Every line of the record (none when it does not exist).
bool ReadCommandLog(const char* logPath, std::vector<SIM_SENT_COMMAND>* out);
