// INKUTIL.DLL, the ink replacement utility of the simulated printers: it does
// not replace anything, it records what the status window called it with
// (sim/RecorderDefs.h) and may take its time, as a utility the user works with.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "sim/RecorderDefs.h"
#include "window/InkUtility.h"

namespace {

const DWORD kMaxHoldMs = 10000;

std::string Text(const char* text) { return text ? text : "(null)"; }

void Record(const std::string& line) {
    char path[MAX_PATH] = "";
    const DWORD length = GetEnvironmentVariableA(SIM_INK_RECORD_ENV, path, sizeof(path));
    if (length == 0 || length >= sizeof(path)) return;
    HANDLE file = CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    CloseHandle(file);
}

void Hold() {
    char value[16] = "";
    const DWORD length = GetEnvironmentVariableA(SIM_INK_HOLD_ENV, value, sizeof(value));
    if (length == 0 || length >= sizeof(value)) return;
    DWORD ms = static_cast<DWORD>(strtoul(value, nullptr, 10));
    if (ms > kMaxHoldMs) ms = kMaxHoldMs;
    Sleep(ms);
}

std::string Line(const char* name, const char* local, const char* driver, const char* network, const char* profile) {
    return std::string(name) + "\t" + Text(local) + "\t" + Text(driver) + "\t" + Text(network) + "\t" + Text(profile);
}

}  // namespace

extern "C" int __cdecl UtInkReplacement(const char* local, const char* driver, const char* network,
                                        const char* profile) {
    try {
        Record(Line(kUtInkReplacement, local, driver, network, profile) + "\n");
        Hold();
    } catch (...) {}
    return 0;
}

extern "C" int __cdecl WndInkReplacement(const char* local, const char* driver, const char* network,
                                         const char* profile, int value) {
    try {
        Record(Line(kWndInkReplacement, local, driver, network, profile) + "\t" + std::to_string(value) + "\n");
        Hold();
    } catch (...) {}
    return 0;
}

// The exports have the types the status window calls them through: a
// mismatch in arguments or calling convention does not compile.
[[maybe_unused]] static const PFN_UtInkReplacement kUtInkReplacementType = &UtInkReplacement;
[[maybe_unused]] static const PFN_WndInkReplacement kWndInkReplacementType = &WndInkReplacement;
