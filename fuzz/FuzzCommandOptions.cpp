// The companion programs' options over arbitrary bytes, read both as a command
// line and as a command file: no read outside the input (ASan watches
// libFuzzer's exact-size copy), nothing used past the length, every value ending
// inside its field, and the writer giving back to the reader exactly the values
// it read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "prefs/CommandOptions.h"
#include "prefs/CommandScanner.h"
#include "prefs/CommandWriter.h"

namespace {

const size_t kWrittenOptions = 17;  // all but F and A

void CheckFields(const COMMAND_OPTIONS& o) {
    for (size_t i = 0; i < kCommandOptionCount; ++i) {
        const COMMAND_OPTION& option = kCommandOptions[i];
        if (option.kind == COMMAND_FLAG) {
            const int flag = o.*(option.pFlag);
            if (flag != 0 && flag != 1) std::abort();
        } else if (!std::memchr(o.*(option.pString), '\0', kCommandValueSize)) {
            std::abort();
        }
    }
}

bool SameWritten(const COMMAND_OPTIONS& a, const COMMAND_OPTIONS& b) {
    for (size_t i = 0; i < kWrittenOptions; ++i) {
        const COMMAND_OPTION& option = kCommandOptions[i];
        if (option.kind == COMMAND_FLAG) {
            if (a.*(option.pFlag) != b.*(option.pFlag)) return false;
        } else if (std::strcmp(a.*(option.pString), b.*(option.pString)) != 0) {
            return false;
        }
    }
    return true;
}

COMMAND_OPTIONS Empty() {
    COMMAND_OPTIONS o;
    ClearCommandOptions(&o);
    return o;
}

void CommandLine(const char* bytes, size_t size) {
    COMMAND_OPTIONS o = Empty();
    ScanCommandLine(bytes, size, &o);
    CheckFields(o);

    static const char kTail[] = "\" /P \"tail\" /R /O9 \"";
    std::vector<char> longer(bytes, bytes + size);
    longer.insert(longer.end(), kTail, kTail + sizeof kTail - 1);
    COMMAND_OPTIONS again = Empty();
    ScanCommandLine(longer.data(), size, &again);
    if (std::memcmp(&o, &again, sizeof o) != 0) std::abort();

    // The tray icon program's line carries any names the scanner can hold.
    std::string line;
    if (!FormatTrayCommandLine("C:\\Program Files\\V_PICON2.EXE", o.szP, o.szO, o.szM, o.bR, &line)) std::abort();
    COMMAND_OPTIONS back = Empty();
    ScanCommandLine(line.data(), line.size(), &back);
    COMMAND_OPTIONS expected = Empty();
    SetCommandString(expected.szP, o.szP);
    SetCommandString(expected.szO, o.szO);
    SetCommandString(expected.szM, o.szM);
    expected.bR = o.bR;
    if (std::memcmp(&expected, &back, sizeof back) != 0) std::abort();
}

void CommandFile(const char* bytes, size_t size) {
    COMMAND_OPTIONS o = Empty();
    unsigned long mask = 0;
    const int stored = ParseCommandFileText(bytes, size, &o, &mask);
    CheckFields(o);
    if (stored < 0 || (mask >> kCommandOptionCount) != 0 || (stored == 0) != (mask == 0)) std::abort();

    static const char kTail[] = "x\"\n/R\n/P \"tail\"\n";
    std::vector<char> longer(bytes, bytes + size);
    longer.insert(longer.end(), kTail, kTail + sizeof kTail - 1);
    COMMAND_OPTIONS again = Empty();
    ParseCommandFileText(longer.data(), size, &again);
    if (std::memcmp(&o, &again, sizeof o) != 0) std::abort();

    // Values read from lines hold no line feed, so they can always be written,
    // and read back the same.
    std::string text;
    if (!FormatCommandFile(o, "\r\n", &text)) std::abort();
    COMMAND_OPTIONS back = Empty();
    ParseCommandFileText(text.data(), text.size(), &back);
    if (!SameWritten(o, back)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* bytes = reinterpret_cast<const char*>(data);
    CommandLine(bytes, size);
    CommandFile(bytes, size);
    return 0;
}
