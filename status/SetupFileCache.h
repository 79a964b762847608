// The reads that every status record's support lookup makes, remembered between
// records: the setup file's language section values and whether HTML pages can
// be opened. Each result is the one the uncached read gives now; a remembered
// one is used only after a check, cheap beside the read, of what it rests on.
//
// Setup file reads depend on the file's contents and, through the choice of the
// language section, on which resource libraries lie beside it. They are kept
// per setup file while its last write time and size and its directory's last
// write time (which a file created, deleted or renamed in it changes) stay as
// they were, for the user's language. Files whose resource library names are
// not plain file names, and relative setup file paths, are read every time.
#pragma once
#include <windows.h>

// As ReadLanguageInt (foundation/SetupFile.h).
int CachedLanguageInt(const char* key, int defaultValue, const char* setupFile);
// As ReadLanguageString: 0 when a non-empty value was read, else -1.
int CachedLanguageString(const char* key, char* buffer, int capacity, const char* setupFile);

// 1 when HKEY_CLASSES_ROOT ".HTM" opens for reading, else 0. Remembered while
// no key is created or deleted directly under Software\Classes of
// HKEY_LOCAL_MACHINE and of HKEY_CURRENT_USER, the two halves of that view (or,
// for a user without that key, directly under Software).
int IsHtmlClassRegistered();
