// The cost of PurgeStaleTargets over many local targets, beside the I/O it
// cannot avoid, in one run: for stale targets (their printers are gone) and for
// live ones (their printers are in the spooler, as registry-only printers of
// Wine's spooler). The count of targets is the first argument (default 2000).
#include <windows.h>
#include <winspool.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/RegistryTree.h"
#include "prefs/MonitoringTarget.h"

namespace {

// Set once at the start of main; making the keys, removing the printers and the final check all
// rely on the same count.
int kTargets = 2000;
const char kPrinters[] = "System\\CurrentControlSet\\Control\\Print\\Printers";

// Counter ticks to milliseconds: 25000 ticks at 10000000 per second are 2.5 ms.
double Milliseconds(LARGE_INTEGER from, LARGE_INTEGER to, LARGE_INTEGER frequency) {
    return 1e3 * static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Targets and printers are matched by this name, so both are built here: prefix "Bench Live" and 7
// give "Bench Live 0007". From 10000 on the number simply grows wider.
std::string PrinterName(const char* prefix, int i) {
    char name[64];
    snprintf(name, sizeof(name), "%s %04d", prefix, i);
    return name;
}

void SetString(HKEY key, const char* name, const std::string& value) {
    // The size includes the terminating NUL, which a REG_SZ value is expected to carry; TimeDirect
    // reads the name back as a C string.
    RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>(value.size() + 1));
}

// Local targets P0000000000000000 on, named prefix + number.
void MakeTargets(const char* prefix) {
    // Starts from an empty root, since the count after the purge is compared with exactly
    // kTargets. Targets that were there before the run are removed too.
    DeleteRegistryTree(HKEY_CURRENT_USER, kTargetRootLocal);
    for (int i = 0; i < kTargets; ++i) {
        char path[MAX_PATH];
        snprintf(path, sizeof(path), "%s\\P%016d", kTargetRootLocal, i);
        HKEY key = nullptr;
        // Creating the key also creates missing parents, so the root deleted above comes back with
        // the first target. One that cannot be made is skipped, and the live count in main then
        // falls short.
        if (RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
            ERROR_SUCCESS)
            continue;
        SetString(key, "Name", PrinterName(prefix, i));
        DWORD zero = 0;
        RegSetValueExA(key, "Setting", 0, REG_DWORD, reinterpret_cast<BYTE*>(&zero), sizeof(zero));
        RegCloseKey(key);
    }
}

// Adds the printers or removes them again, by the same names, so both calls need the same prefix
// and an unchanged kTargets.
void MakePrinters(const char* prefix, bool add) {
    for (int i = 0; i < kTargets; ++i) {
        const std::string path = std::string(kPrinters) + "\\" + PrinterName(prefix, i);
        if (!add) {
            // RegDeleteKeyA takes the key's values with it but refuses a key that has subkeys.
            RegDeleteKeyA(HKEY_LOCAL_MACHINE, path.c_str());
            continue;
        }
        HKEY key = nullptr;
        if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
            ERROR_SUCCESS)
            continue;
        SetString(key, "Name", PrinterName(prefix, i));
        SetString(key, "Port", "FILE:");
        SetString(key, "Print Processor", "winprint");
        SetString(key, "Datatype", "RAW");
        SetString(key, "Printer Driver", "Bench Driver");
        RegCloseKey(key);
    }
}

int CountTargets() {
    HKEY root = nullptr;
    // -1 matches neither count that main expects, so a root that cannot be opened ends the run as
    // an error instead of passing for an empty one.
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kTargetRootLocal, 0, KEY_READ, &root) != ERROR_SUCCESS) return -1;
    DWORD count = 0;
    RegQueryInfoKeyA(root, nullptr, nullptr, nullptr, &count, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                     nullptr);
    RegCloseKey(root);
    return static_cast<int>(count);
}

// Times the purge alone; the targets and printers must already be in place, so that making them is
// not counted.
double TimePurge(LARGE_INTEGER frequency) {
    LARGE_INTEGER t0, t1;
    QueryPerformanceCounter(&t0);
    PurgeStaleTargets();
    QueryPerformanceCounter(&t1);
    return Milliseconds(t0, t1, frequency);
}

// What the purge must do at the least, done here directly with one key handle
// per target: read each "Name"; for stale targets mark "Setting", look for
// subkeys and delete the key; for live ones ask the spooler for the printer
// (OpenPrinterA, GetPrinterA at level 2).
double TimeDirect(LARGE_INTEGER frequency, bool stale) {
    LARGE_INTEGER t0, t1;
    QueryPerformanceCounter(&t0);
    HKEY root = nullptr;
    RegOpenKeyExA(HKEY_CURRENT_USER, kTargetRootLocal, 0, KEY_ALL_ACCESS, &root);
    DWORD index = 0;
    for (;;) {
        char subkey[MAX_PATH];
        // Reset on each round because RegEnumKeyExA overwrites it with the name's length without
        // the NUL. After "P" and 16 digits it would be 17, too small for the next name, which
        // needs 18, and the loop would end early.
        DWORD length = sizeof(subkey);
        if (RegEnumKeyExA(root, index, subkey, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        HKEY target = nullptr;
        char name[MAX_PATH] = "";
        DWORD size = sizeof(name);
        if (RegOpenKeyExA(root, subkey, 0, KEY_ALL_ACCESS, &target) != ERROR_SUCCESS) break;
        RegQueryValueExA(target, "Name", nullptr, nullptr, reinterpret_cast<BYTE*>(name), &size);
        if (stale) {
            DWORD setting = 255;
            RegSetValueExA(target, "Setting", 0, REG_DWORD, reinterpret_cast<BYTE*>(&setting), sizeof(setting));
            char child[MAX_PATH];
            length = sizeof(child);
            // Only the cost of looking matters here, so the result is not used; MakeTargets gives
            // the targets no subkeys.
            RegEnumKeyExA(target, 0, child, &length, nullptr, nullptr, nullptr, nullptr);
            // Closed before the delete, because a deleted key is not fully gone while a handle to
            // it is open.
            RegCloseKey(target);
            // Deleting moves the remaining keys down, so index stays at 0 for stale targets.
            // Counting up as well would skip every second key; live targets stay in place and need
            // the step below.
            RegDeleteKeyA(root, subkey);
        } else {
            RegCloseKey(target);
            HANDLE printer = nullptr;
            if (OpenPrinterA(name, &printer, nullptr)) {
                BYTE probe[4];
                DWORD needed = 0;
                // The first call has too small a buffer on purpose and only yields the size
                // needed; the second reads the data.
                GetPrinterA(printer, 2, probe, sizeof(probe), &needed);
                // At least one byte, so that data() points to real storage even when no size came
                // back.
                std::vector<BYTE> info(needed ? needed : 1);
                GetPrinterA(printer, 2, info.data(), needed, &needed);
                ClosePrinter(printer);
            }
            ++index;
        }
    }
    RegCloseKey(root);
    QueryPerformanceCounter(&t1);
    return Milliseconds(t0, t1, frequency);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) kTargets = atoi(argv[1]);
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    HKEY network = nullptr;  // the purge needs both roots
    if (RegCreateKeyExA(HKEY_CURRENT_USER, kTargetRootNetwork, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &network,
                        nullptr) == ERROR_SUCCESS)
        RegCloseKey(network);

    MakeTargets("Bench Gone");
    const double stalePurge = TimePurge(frequency);
    const int staleLeft = CountTargets();
    // The purge has deleted the first set, so the direct run needs a new one of the same size.
    MakeTargets("Bench Gone");
    const double staleDirect = TimeDirect(frequency, true);

    // The printers must exist before the purge runs, or it would find these targets stale as well.
    MakePrinters("Bench Live", true);
    MakeTargets("Bench Live");
    const double livePurge = TimePurge(frequency);
    const int liveLeft = CountTargets();
    // Live targets survive the purge, so the direct run reads the same set without making it
    // again.
    const double liveDirect = TimeDirect(frequency, false);
    // Removed before the check below, so that a run that ends in an error leaves no bench printers
    // behind either.
    MakePrinters("Bench Live", false);
    DeleteRegistryTree(HKEY_CURRENT_USER, "software\\VESKA\\PRW3\\PRWData");

    // A purge that left stale targets or dropped live ones did different work from the baseline,
    // so its times are not printed.
    if (staleLeft != 0 || liveLeft != kTargets) {
        printf("the purge went wrong: %d stale and %d live targets left (0 and %d expected)\n", staleLeft, liveLeft,
               kTargets);
        return 1;
    }
    printf("PurgeStaleTargets over %d local targets, beside the I/O it cannot avoid:\n", kTargets);
    printf("                    purge      baseline   ratio\n");
    // The ratio is purge over baseline: 300 ms beside 200 ms gives 1.50, half as much again as the
    // direct calls take.
    printf("  stale targets  %8.1f ms %8.1f ms %7.2f   baseline: read each Name, mark, delete each key\n", stalePurge,
           staleDirect, stalePurge / staleDirect);
    printf("  live targets   %8.1f ms %8.1f ms %7.2f   baseline: read each Name, ask the spooler for each\n", livePurge,
           liveDirect, livePurge / liveDirect);
    return 0;
}
