// spoolattachprobe.exe OUTPUT: a fresh process, with our winspool.drv, that
// loads spoolattach.dll (whose DllMain calls the spooler) and writes to OUTPUT
// as "key=value" lines how many spooler libraries the process holds right
// after the load (ours comes with it, as its import), and after an ordinary call of ours that needs Wine's
// library; and what the attach's call gave. tests/sim/SpoolerTest.cpp reads them.
#include <windows.h>

#include <tlhelp32.h>

#include <cstdio>
#include <string>

namespace {

// Modules of this process named winspool.drv: ours, and Wine's once loaded.
int SpoolerModules() {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return -1;
    MODULEENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    int count = 0;
    for (BOOL more = Module32First(snapshot, &entry); more; more = Module32Next(snapshot, &entry))
        if (lstrcmpiA(entry.szModule, "winspool.drv") == 0) ++count;
    CloseHandle(snapshot);
    return count;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    std::string out;
    HMODULE library = LoadLibraryA("spoolattach.dll");
    out += "loaded=" + std::to_string(library != nullptr) + "\n";
    out += "attach=" + std::to_string(SpoolerModules()) + "\n";
    typedef int(__cdecl * PFN_RESULT)(DWORD*);
    PFN_RESULT result = library ? reinterpret_cast<PFN_RESULT>(GetProcAddress(library, "SpoolAttachResult")) : nullptr;
    if (result) {
        DWORD error = 0;
        const int opened = result(&error);
        out += "open=" + std::to_string(opened) + "," + std::to_string(error) + "\n";
    }
    typedef HMODULE(WINAPI * PFN_SIM)();
    PFN_SIM sim = reinterpret_cast<PFN_SIM>(GetProcAddress(GetModuleHandleA("winspool.drv"), "PwSimSpooler"));
    out += "ours=" + std::to_string(sim != nullptr) + "\n";
    if (sim) out += "builtin=" + std::to_string(sim() != nullptr) + "\n";
    out += "after=" + std::to_string(SpoolerModules()) + "\n";
    FILE* file = fopen(argv[1], "wb");
    if (!file) return 1;
    fputs(out.c_str(), file);
    fclose(file);
    return 0;
}
