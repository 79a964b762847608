// A program that the status window's support tests register as a support
// target: started by ShellExecuteA, it appends its command line to a file named
// after itself ("<program path>.log") and exits.
#include <windows.h>

#include <cstdio>

int main() {
    char path[MAX_PATH + 8] = "";
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return 1;
    lstrcatA(path, ".log");
    FILE* log = fopen(path, "a");
    if (!log) return 2;
    fprintf(log, "%s\n", GetCommandLineA());
    fclose(log);
    return 0;
}
