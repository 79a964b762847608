// bridge_peer: another 64-bit process for the fault tests.
//   bridge_peer intrude HOST_PID HELPER  tries the pipes of HOST_PID's library
//     (the names its library gives them), then starts HELPER with a pipe of its
//     own and HOST_PID as the host. 0 when both were refused; 1 when a pipe let
//     it in; 2 when the helper greeted it.
//   bridge_peer host  loads V_PMON02.DLL, makes one call and waits to be killed.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

int Intrude(unsigned long host, const char* helper) {
    for (int serial = 1; serial <= 8; ++serial) {
        char name[80];
        std::snprintf(name, sizeof(name), "\\\\.\\pipe\\Printwatch.Bridge.%lu.%d", host, serial);
        HANDLE pipe = CreateFileA(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        if (pipe != INVALID_HANDLE_VALUE) {
            CloseHandle(pipe);
            return 1;
        }
    }
    // A helper handed a pipe whose other end is not the host it is told of.
    SECURITY_ATTRIBUTES inherit = {sizeof(inherit), nullptr, TRUE};
    char name[80];
    std::snprintf(name, sizeof(name), "\\\\.\\pipe\\Printwatch.Peer.%lu", GetCurrentProcessId());
    HANDLE server = CreateNamedPipeA(name, PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0, nullptr);
    HANDLE client = CreateFileA(name, GENERIC_READ | GENERIC_WRITE, 0, &inherit, OPEN_EXISTING, 0, nullptr);
    HANDLE self = nullptr;
    DuplicateHandle(GetCurrentProcess(), GetCurrentProcess(), GetCurrentProcess(), &self, SYNCHRONIZE, TRUE, 0);
    std::string command = std::string("\"") + helper + "\" 1 " + std::to_string(host) + " " +
                          std::to_string(reinterpret_cast<UINT_PTR>(client)) + " " +
                          std::to_string(reinterpret_cast<UINT_PTR>(self));
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(helper, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) return 3;
    CloseHandle(process.hThread);
    CloseHandle(client);
    // A helper that takes the pipe greets at once; one that refuses ends.
    DWORD available = 0;
    int result = 0;
    for (int i = 0; i < 100; ++i) {
        if (PeekNamedPipe(server, nullptr, 0, nullptr, &available, nullptr) && available > 0) {
            result = 2;
            break;
        }
        if (WaitForSingleObject(process.hProcess, 50) == WAIT_OBJECT_0) break;
    }
    DWORD code = 0;
    if (result == 0 && (WaitForSingleObject(process.hProcess, 5000) != WAIT_OBJECT_0 ||
                        !GetExitCodeProcess(process.hProcess, &code) || code == 0))
        result = 2;
    TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hProcess);
    CloseHandle(server);
    return result;
}

int Host() {
    HMODULE library = LoadLibraryA("V_PMON02.DLL");
    if (!library) return 3;
    typedef int(__cdecl * PFN)(const char*, const char*, const char*, const char*);
    PFN release = reinterpret_cast<PFN>(reinterpret_cast<void*>(GetProcAddress(library, "PrReleaseRegistry")));
    if (!release) return 3;
    release("PW Test Printer", "VESKA PX-T", "PW Test Printer", "PX-T");
    Sleep(60000);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "intrude") return Intrude(std::strtoul(argv[2], nullptr, 10), argv[3]);
    if (argc == 2 && std::string(argv[1]) == "host") return Host();
    return 90;
}
