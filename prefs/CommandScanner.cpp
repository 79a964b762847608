#include "prefs/CommandScanner.h"

#include <cstring>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool EndsName(char c) { return IsDigit(c) || c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '"' || c == '/'; }

// Up to the first NUL: the text is a C string to every other reader of it.
size_t TextLength(const char* text, size_t length) {
    if (!text) return 0;
    const void* nul = std::memchr(text, '\0', length);
    return nul ? static_cast<size_t>(static_cast<const char*>(nul) - text) : length;
}

const char* FindChar(const char* from, const char* end, char c) {
    if (from >= end) return nullptr;
    return static_cast<const char*>(std::memchr(from, c, static_cast<size_t>(end - from)));
}

// One option whose name starts at `p` (just after its slash). Stores it and
// returns where scanning goes on.
const char* ScanOption(const char* p, const char* end, COMMAND_OPTIONS* options, int* stored) {
    const char* name = p;
    while (p < end && !EndsName(*p)) ++p;
    const size_t nameLength = static_cast<size_t>(p - name);

    // The length: digits up to the next quote, slash or LF. It only has to be
    // told apart from "longer than what is left", so it stops growing there.
    const size_t left = static_cast<size_t>(end - p);
    bool hasLength = false;
    size_t valueLength = 0;
    for (; p < end && *p != '"' && *p != '/' && *p != '\n'; ++p) {
        if (!IsDigit(*p)) continue;
        hasLength = true;
        if (valueLength <= left) valueLength = valueLength * 10 + static_cast<size_t>(*p - '0');
    }

    const char* value = "";
    size_t taken = 0;
    const char* next = p;
    if (p < end && *p == '"') {
        const char* open = p + 1;
        if (hasLength) {
            if (valueLength <= static_cast<size_t>(end - open)) {
                value = open;
                taken = valueLength;
                // The closing quote: the first one from the value's end on, so
                // that a wrong length does not turn the rest of the line inside out.
                const char* close = FindChar(open + valueLength, end, '"');
                next = close ? close + 1 : end;
            } else {
                next = end;
            }
        } else {
            const char* close = FindChar(open, end, '"');
            if (close) {
                value = open;
                taken = static_cast<size_t>(close - open);
                next = close + 1;
            } else {
                next = end;
            }
        }
    }
    *stored += StoreCommandOption(options, name, nameLength, value, taken);
    return next;
}

// One command file line; `stored` gets the option stored, if any.
int ParseLine(const char* line, size_t length, COMMAND_OPTIONS* options, const COMMAND_OPTION** stored) {
    if (!options) return 0;
    length = TextLength(line, length);
    const char* const end = line + length;
    const char* slash = FindChar(line, end, '/');
    if (!slash) return 0;
    const char* name = slash + 1;
    const char* p = name;
    while (p < end && IsLetter(*p)) ++p;
    const size_t nameLength = static_cast<size_t>(p - name);

    const char* value = "";
    size_t valueLength = 0;
    const char* first = FindChar(line, end, '"');
    if (first) {
        const char* last = end - 1;
        while (last > first && *last != '"') --last;
        if (last > first) {
            value = first + 1;
            valueLength = static_cast<size_t>(last - value);
        }
    }
    if (stored) *stored = FindCommandOption(name, nameLength);
    return StoreCommandOption(options, name, nameLength, value, valueLength);
}

}  // namespace

int ScanCommandLine(const char* text, size_t length, COMMAND_OPTIONS* options) {
    if (!options) return 0;
    length = TextLength(text, length);
    const char* p = text;
    const char* const end = text + length;
    bool inQuotes = false;
    int stored = 0;
    while (p < end) {
        const char c = *p++;
        if (c == '"') {
            inQuotes = !inQuotes;
        } else if (c == '/' && !inQuotes) {
            p = ScanOption(p, end, options, &stored);
        }
    }
    return stored;
}

int ParseCommandFileLine(const char* line, size_t length, COMMAND_OPTIONS* options) {
    return ParseLine(line, length, options, nullptr);
}

int ParseCommandFileText(const char* text, size_t length, COMMAND_OPTIONS* options, unsigned long* storedMask) {
    if (storedMask) *storedMask = 0;
    if (!text || !options) return 0;
    const char* p = text;
    const char* const end = text + length;
    int stored = 0;
    while (p < end) {
        const char* newline = FindChar(p, end, '\n');
        const char* lineEnd = newline ? newline : end;
        size_t lineLength = static_cast<size_t>(lineEnd - p);
        if (newline && lineLength > 0 && p[lineLength - 1] == '\r') --lineLength;
        if (lineLength > kCommandFileLineSize - 1) lineLength = kCommandFileLineSize - 1;
        const COMMAND_OPTION* option = nullptr;
        if (ParseLine(p, lineLength, options, &option)) {
            ++stored;
            if (storedMask) *storedMask |= 1ul << (option - kCommandOptions);
        }
        p = newline ? newline + 1 : end;
    }
    return stored;
}
