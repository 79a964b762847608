/*
 * Builds the text of a command file and the command lines that start a program with its options,
 * in the form the scanner reads back. Each text is put together in a local string and handed over
 * when complete, so a refused value leaves the caller's string as it was. Null strings are written
 * as empty ones.
 */
#include "prefs/CommandWriter.h"

#include <cstring>

namespace {

// The lines of a command file: every option but F and A, in table order.
const size_t kWrittenOptionCount = 17;

const char* Text(const char* s) { return s ? s : ""; }

void AppendLengthValue(std::string* line, const char* option, const char* value, bool withLength) {
    *line += ' ';
    *line += option;
    // The length lets a value hold quotes: Lab "2" has 7 characters and becomes /P7 "Lab "2"",
    // from which the scanner takes exactly 7.
    if (withLength) *line += std::to_string(std::strlen(value));
    *line += " \"";
    *line += value;
    *line += '"';
}

bool FormatPrinterOptions(const char* program, const char* localName, const char* networkName, const char* profileName,
                          std::string* out) {
    std::string line;
    if (!QuoteProgramPath(program, &line)) return false;
    const char* profile = Text(profileName);
    AppendLengthValue(&line, "/P", Text(localName), true);
    AppendLengthValue(&line, "/O", Text(networkName), true);
    // Without a length the value ends at its next double quote, and the rest of
    // the name would open a quote that swallows the options after it.
    AppendLengthValue(&line, "/M", profile, std::strchr(profile, '"') != nullptr);
    *out = line;
    return true;
}

}  // namespace

bool FormatCommandFile(const COMMAND_OPTIONS& options, const char* lineEnd, std::string* out) {
    if (!out) return false;
    std::string text;
    for (size_t i = 0; i < kWrittenOptionCount; ++i) {
        const COMMAND_OPTION& option = kCommandOptions[i];
        if (option.kind == COMMAND_FLAG) {
            if (!(options.*(option.pFlag))) continue;
            text += '/';
            text += option.pszName;
        } else {
            const char* value = options.*(option.pString);
            if (!value[0]) continue;
            // A line feed would split the value, and "X", LF, "/R" in P would be read back as R
            // too. Quotes may stay, since the reader goes to the line's last one.
            if (std::strchr(value, '\n')) return false;
            text += '/';
            text += option.pszName;
            text += " \"";
            text += value;
            text += '"';
        }
        text += Text(lineEnd);
    }
    *out = text;
    return true;
}

bool QuoteProgramPath(const char* path, std::string* out) {
    // The path carries no length, so a quote inside it would end it early and expose its slashes
    // as options.
    if (!out || std::strchr(Text(path), '"')) return false;
    *out = '"';
    *out += Text(path);
    *out += '"';
    return true;
}

bool FormatTrayCommandLine(const char* program, const char* localName, const char* networkName, const char* profileName,
                           int trayOff, std::string* out) {
    if (!out || !FormatPrinterOptions(program, localName, networkName, profileName, out)) return false;
    *out += ' ';
    if (trayOff) *out += " /R";
    return true;
}

bool FormatAutostartCommandLine(const char* program, const char* localName, const char* networkName,
                                const char* profileName, std::string* out) {
    // out is tested here because FormatPrinterOptions writes through it untested.
    return out && FormatPrinterOptions(program, localName, networkName, profileName, out);
}

bool FormatCommandFileCommandLine(const char* program, char option, const char* file, std::string* out) {
    // The letter decides the file's fate in CCommandFile: F has it deleted after reading, A keeps
    // it. Lower case is refused.
    if (!out || (option != 'F' && option != 'A') || std::strchr(Text(file), '"')) return false;
    std::string line;
    if (!QuoteProgramPath(program, &line)) return false;
    line += " /";
    line += option;
    line += " \"";
    line += Text(file);
    line += '"';
    *out = line;
    return true;
}
