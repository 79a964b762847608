// The product's companion programs: where they are (a value of the printer's
// driver key, else the installation directory), and starting one.
#pragma once
#include <windows.h>

// Driver key values that hold each program's full path, and the programs' files.
constexpr char kCompanionTrayValue[] = "V_PICN";
constexpr char kCompanionTrayFile[] = "V_PICON2.EXE";
constexpr char kCompanionPresdValue[] = "V_PENV";
constexpr char kCompanionPresdFile[] = "V_PRESD2.EXE";
constexpr char kCompanionServiceValue[] = "V_PSRP";
constexpr char kCompanionServiceFile[] = "V_PSERV2.EXE";

// 1 with the program's full path in `path` (MAX_PATH bytes), else 0. The driver
// key's value counts when it names an existing .exe file by a fully qualified path;
// otherwise the installation directory's file is taken and written back as the
// value (a failed write is ignored). A null or empty driver name is looked up
// from the profile name.
int FindCompanionProgram(char* path, const char* valueName, const char* fileName, const char* driverName,
                         const char* profileName);
int FindTrayIconProgram(char* path, const char* driverName, const char* profileName);
int FindPresdProgram(char* path, const char* driverName, const char* profileName);
int FindServiceProgram(char* path, const char* driverName, const char* profileName);

// Starts the program of a command line and does not wait for it: 1 started,
// else 0. The program is the line's first word: a path in double quotes (the
// form every command line of this library has), or the text up to the first
// blank. It must be a fully qualified path ("C:\..." or "\\server\...") of an
// .exe file and is handed to CreateProcessA as the application name, so neither
// a blank in the path, nor the current directory, nor PATH can make it start
// another file, and no batch file brings in cmd.exe to read the arguments. No handles are inherited, no creation flags, the caller's
// environment and directory; both handles returned are closed at once.
int RunProgram(const char* commandLine);
