// simworld: sets up and tears down the simulated printer world from a shell.
//   simworld apply <scenario>          write printers, installation keys, setup files
//   simworld clear                     remove what apply wrote
//   simworld write <path> <text>       replace a file in one step (text with \n escapes)
//   simworld hold-marker <printer> <ms>  hold the printing marker for a while
//   simworld play <scenario> <ms>      hold markers while the timelines say "printing"
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "sim/ScenarioParser.h"
#include "sim/SimWorld.h"

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: simworld apply <scenario> | clear | write <path> <text> |\n"
                 "       hold-marker <printer> <ms> | play <scenario> <ms>\n");
    return 2;
}

int Report(int rc) {
    if (rc) std::fprintf(stderr, "simworld: %s\n", SimLastError());
    return rc ? 1 : 0;
}

bool ParseMs(const char* text, DWORD* out) {
    long long n = 0;
    if (!ParseNumber(text, 0, 0x7FFFFFFF, &n)) return false;
    *out = static_cast<DWORD>(n);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        if (argc < 2) return Usage();
        std::string verb = argv[1];
        DWORD ms = 0;
        if (verb == "apply" && argc == 3) return Report(SimApplyWorld(argv[2]));
        if (verb == "clear" && argc == 2) return Report(SimClearWorld());
        if (verb == "write" && argc == 4) {
            std::string text;
            if (!DecodeEscapes(argv[3], std::strlen(argv[3]), &text)) {
                std::fprintf(stderr, "simworld: bad escape in text\n");
                return 1;
            }
            return Report(SimWriteScenario(argv[2], text.c_str()));
        }
        if (verb == "hold-marker" && argc == 4 && ParseMs(argv[3], &ms)) return Report(SimHoldMarker(argv[2], ms));
        if (verb == "play" && argc == 4 && ParseMs(argv[3], &ms)) return Report(SimPlayMarkers(argv[2], ms));
        return Usage();
    } catch (...) {
        std::fprintf(stderr, "simworld: out of memory\n");
        return 1;
    }
}
