// Handing the tray icon setting of one printer to the tray icon program: its
// entry in the user's Run key, so that it starts at log-on, and starting it now.
#pragma once
#include <windows.h>

#include "foundation/RegistryPaths.h"  // kRunKey

// Under kRunKey (HKEY_CURRENT_USER): one REG_SZ per printer, named by the local
// name (or the network name when the local name is empty), holding the
// program's command line.

// Tray icon on: the Run entry becomes "program" /A "<system directory>\V_Pxxxx.tmp"
// with a command file of P, O and M there (or, when that file cannot be
// written, the options on the line itself), after the command file that the old
// entry named is deleted. The command file is also copied into the temporary
// directory, and `copyPath` (MAX_PATH bytes) gets the copy's path, else "".
// Tray icon off: the entry and its command file are deleted. Returns 1.
int UpdateTrayAutostart(int trayIconEnabled, char* copyPath, const char* localName, const char* networkName,
                        const char* profileName);

// Starts the tray icon program for the printer with a command file of P, O, M
// (and R when the icon is off) in the temporary directory, which the program
// reads and deletes: "program" /F "V_Pxxxx.tmp". When no file can be made the
// options go on the command line. 1 started; 0 not, and the file is deleted.
int StartTrayProgram(int trayIconEnabled, const char* localName, const char* networkName, const char* profileName);

// What the preferences do after OK: UpdateTrayAutostart, StartTrayProgram, and
// the temporary copy deleted. StartTrayProgram's result.
int ApplyTrayIconSetting(int trayIconEnabled, const char* localName, const char* networkName, const char* profileName);
