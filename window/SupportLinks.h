// The status window's ways to further help: the support target that the
// printer's software registers (a problem-solver file or a support web page)
// and the WinHelp file of the tips.
#pragma once
#include <windows.h>

#include "foundation/RefString.h"

enum {
    SUPPORT_LINK_NONE = 0,
    SUPPORT_LINK_PROBLEM_SOLVER = 1,  // a file, opened without asking
    SUPPORT_LINK_URL = 2,             // a web page, opened after the user agrees
};

struct SUPPORT_LINK {
    CRefString strTarget;  // a file path or a URL; empty with SUPPORT_LINK_NONE
    int nKind;
};

// The support target of a driver, from HKEY_LOCAL_MACHINE "software\VESKA\" +
// driver name + " PSolver" (value "KeyFile"), else + " TS_URL" (value
// "TSupportURL"): subkey "E" first, then each subkey in enumeration order. A
// problem-solver file found under any subkey but "E" counts only when it exists.
SUPPORT_LINK FindSupportLink(const char* driverName);
// Whether HTML pages can be opened: HKEY_CLASSES_ROOT ".HTM" opens.
int IsHtmlAvailable();

// The tips' WinHelp file: the driver key's "InstallPath", a backslash when it
// is not empty, and the setup file's "ONEPOINT" from its language section, cut
// to fit MAX_PATH bytes. 1 with the path, 0 when there is no "ONEPOINT".
int GetTipHelpPath(const char* setupFile, const char* driverKey, char* path);
// Opens the tips' WinHelp file at the topic (read as an int: a negative topic
// opens nothing). The help call's result, or 0 when nothing was opened.
int OpenTipHelp(DWORD topic, const char* setupFile, const char* driverKey);

// WinHelpA's shape; tests put a recorder in its place (a real WinHelpA on a
// missing file waits for the user).
typedef BOOL(WINAPI* PFN_WinHelp)(HWND owner, LPCSTR helpFile, UINT command, ULONG_PTR data);
// Replaces the help call, process-wide; null restores WinHelpA. Returns the
// one in use before.
PFN_WinHelp SetWinHelpFunction(PFN_WinHelp help);
