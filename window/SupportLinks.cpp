/*
 * Finds where the status window can send the user for more help, and opens the tips' help file. A
 * support lookup walks the registry in two rounds, first for a problem-solver file and then for a
 * web address, and the first usable value ends it. The help path is built from the setup file and
 * the driver's key, then handed to a replaceable help call, the one piece of state kept here.
 */
#include "window/SupportLinks.h"

#include <cstdio>

#include "foundation/DriverKey.h"
#include "foundation/Handle.h"
#include "foundation/RegistryKey.h"
#include "foundation/RegistryPaths.h"
#include "foundation/SetupFile.h"

namespace {

// Never null, since SetWinHelpFunction turns null into WinHelpA; OpenTipHelp therefore calls it
// untested.
PFN_WinHelp g_pfnWinHelp = WinHelpA;

const char kFirstSubkey[] = "E";

bool FileExists(const char* path) {
    WIN32_FIND_DATAA found;
    CFindHandle find(FindFirstFileA(path, &found));
    return find.IsValid();
}

// A missing subkey, an unreadable value and an empty value all give an empty string, which
// FindTarget takes as "go on searching".
CRefString ReadTarget(HKEY key, const char* subkey, const char* valueName) {
    CRegistryKey sub(key, subkey);
    if (!sub.IsOpen()) return CRefString();
    char value[MAX_PATH] = "";
    if (!sub.ReadStringTo(valueName, value, sizeof(value))) return CRefString();
    return CRefString(value);
}

// Subkey "E" is the driver's own entry and is taken as it stands; the others
// may be left behind by software since removed, so with testFile they count
// only when their file is there.
CRefString FindTarget(const char* driverName, const char* keySuffix, const char* valueName, bool testFile) {
    CRegistryKey root(HKEY_LOCAL_MACHINE, CRefString(kVendorKey) + driverName + keySuffix, FALSE, KEY_READ);
    if (!root.IsOpen()) return CRefString();
    CRefString target = ReadTarget(root.GetHandle(), kFirstSubkey, valueName);
    if (!target.IsEmpty()) return target;
    // "E" may come up again here, harmlessly: its value was already found empty. An empty name
    // ends the enumeration.
    for (DWORD index = 0;; ++index) {
        const CRefString name = root.EnumSubkey(index);
        if (name.IsEmpty()) break;
        target = ReadTarget(root.GetHandle(), name, valueName);
        if (!target.IsEmpty() && (!testFile || FileExists(target))) return target;
    }
    return CRefString();
}

}  // namespace

SUPPORT_LINK FindSupportLink(const char* driverName) {
    SUPPORT_LINK link;
    link.nKind = SUPPORT_LINK_NONE;
    if (!driverName) driverName = "";
    link.strTarget = FindTarget(driverName, " PSolver", "KeyFile", true);
    if (!link.strTarget.IsEmpty()) {
        link.nKind = SUPPORT_LINK_PROBLEM_SOLVER;
        return link;
    }
    // A URL cannot be looked up on disk, so no file test is asked for.
    link.strTarget = FindTarget(driverName, " TS_URL", "TSupportURL", false);
    if (!link.strTarget.IsEmpty()) link.nKind = SUPPORT_LINK_URL;
    return link;
}

int IsHtmlAvailable() {
    CRegistryKey key(HKEY_CLASSES_ROOT, ".HTM");
    return key.IsOpen() ? 1 : 0;
}

// The caller's buffer must hold MAX_PATH bytes, as no size is passed. On 0 it is left unwritten.
int GetTipHelpPath(const char* setupFile, const char* driverKey, char* path) {
    if (!setupFile || !path) return 0;
    char onePoint[MAX_PATH] = "";
    if (ReadLanguageString("ONEPOINT", onePoint, sizeof(onePoint), setupFile) != 0) return 0;
    char installPath[MAX_PATH] = "";
    // An empty key name would open HKEY_LOCAL_MACHINE itself.
    if (driverKey && driverKey[0]) {
        CRegistryKey key(HKEY_LOCAL_MACHINE, driverKey);
        // Without an install path the result is the bare "ONEPOINT" value.
        if (!key.IsOpen() || !key.ReadStringTo(kDriverInstallPath, installPath, sizeof(installPath)))
            installPath[0] = '\0';
    }
    // snprintf cuts a path that does not fit and still ends it.
    if (installPath[0])
        snprintf(path, MAX_PATH, "%s\\%s", installPath, onePoint);
    else
        snprintf(path, MAX_PATH, "%s", onePoint);
    return 1;
}

int OpenTipHelp(DWORD topic, const char* setupFile, const char* driverKey) {
    // For example, topic 0xFFFFFFFF becomes -1 and is refused before any path is built.
    const int context = static_cast<int>(topic);
    if (context < 0) return 0;
    char path[MAX_PATH];
    if (!GetTipHelpPath(setupFile, driverKey, path)) return 0;
    return g_pfnWinHelp(GetDesktopWindow(), path, HELP_CONTEXT, static_cast<ULONG_PTR>(context));
}

PFN_WinHelp SetWinHelpFunction(PFN_WinHelp help) {
    PFN_WinHelp old = g_pfnWinHelp;
    g_pfnWinHelp = help ? help : WinHelpA;
    return old;
}
