// The printer's setup file (an INI file): the [Language] section and its choice
// for the user's language, reads from the chosen section, and the driver name.
#pragma once
#include <windows.h>

// 0 or more with the chosen section name; -1 no usable section or no entry whose
// resource library exists; -3 out of memory; -4 the name does not fit (*capacity
// is then the size needed).
int GetLanguageSection(char* section, int* capacity, const char* setupFile);
// Same, for a given language identifier (GetLanguageSection uses the user's).
int GetLanguageSectionFor(LANGID lang, char* section, int* capacity, const char* setupFile);
// 0 when a non-empty value was read, else -1.
int ReadLanguageString(const char* key, char* buffer, int capacity, const char* setupFile);
// -1 when the language section cannot be found, else the value or the default.
int ReadLanguageInt(const char* key, int defaultValue, const char* setupFile);
// 1 with the driver name in a 260-byte buffer when the setup file is registered.
int GetDriverName(const char* profileName, char* buffer);
