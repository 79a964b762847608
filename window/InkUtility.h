// The printer's ink replacement utility, a library named by "UTILITY" in the
// language section of the setup file, as the status window calls it. Both
// exports are cdecl (the caller removes the arguments, as with every export of
// this product) and take the local printer name, the "DRVNAME" of the profile
// section, the network printer name and the profile name; the network form
// takes the status record's utility value fifth, widened to 32 bits. Their
// results are not used.
#pragma once

constexpr char kUtInkReplacement[] = "UtInkReplacement";
constexpr char kWndInkReplacement[] = "WndInkReplacement";

typedef int(__cdecl* PFN_UtInkReplacement)(const char* localName, const char* driverName, const char* networkName,
                                           const char* profileName);
typedef int(__cdecl* PFN_WndInkReplacement)(const char* localName, const char* driverName, const char* networkName,
                                            const char* profileName, int value);
