// The simulated printer world outside the library: what a printer installation
// would have left on the machine (spooler printers, the installation keys, the
// setup files), the scenario file itself, and the printing marker. Used by the
// simworld tool and, directly, by tests and the demo.
//
// Every function returning int gives 0 on success and otherwise a non-zero
// value, with the reason in SimLastError(). None of them throws.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "sim/Scenario.h"
#include "sim/SentCommand.h"

// Writes the world of a scenario file: for each printer the spooler entry
// (local printers only), HKLM "software\VESKA\PRW3\Profile" <profile> = setup
// file, the driver key "software\VESKA\PRW3\Driver\<driver>" (ZBAPI32,
// LocalMonitoringTimer, NetworkMonitoringTimer when given, InstallPath), the
// setup file in the scenario's SetupDir (its language sections name our sound
// files in "WVV" keys, sim/SimSounds.h), the sound files in the installation
// directory when it exists, and HKLM "Software\PrintwatchSim" "Scenario" = the
// scenario's full path. The world applied before is cleared first, and so is
// the record of the commands sent while the scenario played before. A file named like a printer's ResDll that lies beside the running
// program is copied next to the setup file, where the language lookup looks.
int SimApplyWorld(const char* scenarioPath);

// Removes everything the last SimApplyWorld wrote (it keeps a list of it under
// HKLM "Software\PrintwatchSim\Applied"), and the "Scenario" value.
int SimClearWorld();

// Replaces a file in one step (temporary file renamed over it, retried while a
// reader holds it open). Use it for every rewrite of a scenario in use.
int SimWriteScenario(const char* path, const char* text);

// The printing marker of a printer: a named file mapping "V_PTMS_" + name (with
// \ turned into /). It exists as long as the returned handle, or another handle
// to it, is open. Null on failure.
HANDLE SimCreateMarker(const char* printerName);

// Holds the marker for ms milliseconds, then lets it go.
int SimHoldMarker(const char* printerName, DWORD ms);

// Follows the scenario's timelines for ms milliseconds and holds each printer's
// marker while its current step is a "printing" step (the file is re-read when
// it changes). This is the process that "prints" in a demo.
int SimPlayMarkers(const char* scenarioPath, DWORD ms);

// Where SimApplyWorld puts the setup file of a printer: SetupDir, the profile
// name with characters unfit for file names replaced by '_', ".ini".
std::string SimSetupFilePath(const SIM_SCENARIO& scenario, const SIM_PRINTER& printer);

// The record of the commands sent while the scenario plays: the scenario's
// path with ".sent" added (empty when that does not fit into MAX_PATH). Every
// process that loads the simulated library appends to it; SimApplyWorld and
// SimClearWorld delete it.
std::string SimCommandLogPath(const char* scenarioPath);

// The commands sent so far, oldest first (none when nothing was sent).
int SimReadSentCommands(const char* scenarioPath, std::vector<SIM_SENT_COMMAND>* out);

// Why the last failing call of this header failed.
// Loads Wine's spooler library behind our winspool.drv (when ours is the one
// loaded) on the calling thread. A program that starts threads calls it first,
// on its main thread, as the real spooler is loaded with the program: Wine's
// library sets up its spooler in its DllMain, under the loader lock, which
// must not happen while other threads of the process paint or load libraries.
void SimLoadSpooler();

const char* SimLastError();
