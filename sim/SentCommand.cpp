/*
 * Turns records of sent commands into text lines and back, then derives from them the events that
 * move a printer's timeline on. FormatSentCommand writes one line; ParseSentCommand accepts that
 * layout and refuses anything that deviates, and ParseSentCommands applies it line by line to a
 * whole text. CommandEvents then filters the parsed records for one printer and converts their
 * times to milliseconds after an origin. No state is kept between calls, so a change to the line
 * layout must be made in the formatter and the parser together.
 */
#include "sim/SentCommand.h"

#include <algorithm>
#include <cstdio>

namespace {

// Formatting cuts a longer name to this many bytes and parsing refuses one, so both sides must
// share the bound.
const size_t kMaxPrinterName = 259;

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The next field up to a blank; false when it is empty or the line ends first.
bool NextField(const std::string& line, size_t* pos, std::string* field) {
    // A field counts only when a blank follows it, so this cannot read the last field of a line.
    size_t end = line.find(' ', *pos);
    if (end == std::string::npos || end == *pos) return false;
    *field = line.substr(*pos, end - *pos);
    *pos = end + 1;
    return true;
}

// Demands exactly the given number of digits. The callers ask for 16 and 8, so the shifts never
// push a digit out of the 64 bits.
bool ParseHex(const std::string& text, size_t digits, uint64_t* out) {
    if (text.size() != digits) return false;
    uint64_t v = 0;
    for (char c : text) {
        int d = HexDigit(c);
        if (d < 0) return false;
        v = (v << 4) | static_cast<uint64_t>(d);
    }
    *out = v;
    return true;
}

bool ParseDecimal(const std::string& text, uint32_t* out) {
    // Ten digits at most keep the 64-bit sum from overflowing; 4294967296 also has ten and is
    // caught by the range check after the loop.
    if (text.empty() || text.size() > 10) return false;
    uint64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + static_cast<uint64_t>(c - '0');
    }
    if (v > UINT32_MAX) return false;
    *out = static_cast<uint32_t>(v);
    return true;
}

bool SameName(const std::string& a, const std::string& b) { return SimEqualNoCase(a, b.c_str()); }

}  // namespace

std::string FormatSentCommand(const SIM_SENT_COMMAND& command) {
    static const char kDigits[] = "0123456789ABCDEF";
    // The longest head takes 39 characters (16 + 1 + 8 + 10 and four blanks) plus the NUL.
    char head[64];
    std::snprintf(head, sizeof head, "%08X%08X %d %08X %u ", static_cast<unsigned>(command.qwTime >> 32),
                  static_cast<unsigned>(command.qwTime & 0xFFFFFFFFu), command.nType == 0 ? 0 : 1,
                  static_cast<unsigned>(command.dwChannel), static_cast<unsigned>(command.dwLength));
    std::string line = head;
    size_t kept = std::min(command.strBytes.size(), SIM_SENT_KEEP);
    for (size_t i = 0; i < kept; ++i) {
        unsigned char b = static_cast<unsigned char>(command.strBytes[i]);
        line += kDigits[b >> 4];
        line += kDigits[b & 15];
    }
    // Written even when no bytes were kept, because the parser needs this blank to find where the
    // name starts.
    line += ' ';
    line += command.strPrinter.substr(0, kMaxPrinterName);
    return line;
}

bool ParseSentCommand(const char* text, size_t length, SIM_SENT_COMMAND* out) {
    if (!text || !out) return false;
    while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r')) --length;
    // The longest line FormatSentCommand writes, and a little room.
    if (length > 64 + 2 * SIM_SENT_KEEP + kMaxPrinterName) return false;
    std::string line(text, length);
    size_t pos = 0;
    std::string time, type, channel, count, hex;
    if (!NextField(line, &pos, &time) || !NextField(line, &pos, &type) || !NextField(line, &pos, &channel) ||
        !NextField(line, &pos, &count))
        return false;
    // The bytes may be empty (two blanks in a row), the printer name may not.
    size_t end = line.find(' ', pos);
    if (end == std::string::npos) return false;
    hex = line.substr(pos, end - pos);
    std::string printer = line.substr(end + 1);

    // Filled locally and copied out only at the end, so a refused line leaves *out untouched.
    SIM_SENT_COMMAND c;
    uint64_t channelId = 0;
    if (!ParseHex(time, 16, &c.qwTime) || !ParseHex(channel, 8, &channelId)) return false;
    c.dwChannel = static_cast<uint32_t>(channelId);
    if (type != "0" && type != "1") return false;
    c.nType = type[0] - '0';
    if (!ParseDecimal(count, &c.dwLength)) return false;
    if (hex.size() % 2 != 0 || hex.size() / 2 > SIM_SENT_KEEP || hex.size() / 2 > c.dwLength) return false;
    // Together with the check above, the byte count must be the smaller of the length and
    // SIM_SENT_KEEP: length 3 needs 6 digits, length 300 needs 512. This rejects a line cut off
    // within its bytes.
    if (hex.size() / 2 < c.dwLength && hex.size() / 2 < SIM_SENT_KEEP) return false;  // bytes missing
    for (size_t i = 0; i < hex.size(); i += 2) {
        int hi = HexDigit(hex[i]), lo = HexDigit(hex[i + 1]);
        if (hi < 0 || lo < 0) return false;
        c.strBytes.push_back(static_cast<char>(hi * 16 + lo));
    }
    if (printer.empty() || printer.size() > kMaxPrinterName) return false;
    for (char ch : printer)
        if (static_cast<unsigned char>(ch) < 0x20) return false;
    c.strPrinter = printer;
    *out = c;
    return true;
}

std::vector<SIM_SENT_COMMAND> ParseSentCommands(const char* text, size_t length) {
    std::vector<SIM_SENT_COMMAND> list;
    if (!text) return list;
    size_t pos = 0;
    while (pos < length) {
        size_t end = pos;
        while (end < length && text[end] != '\n') ++end;
        SIM_SENT_COMMAND c;
        if (ParseSentCommand(text + pos, end - pos, &c)) list.push_back(c);
        // Steps over the line feed; after a last line without one, pos passes length and the loop
        // ends.
        pos = end + 1;
    }
    return list;
}

std::vector<SIM_COMMAND_EVENT> CommandEvents(const SIM_PRINTER& printer, const std::vector<SIM_SENT_COMMAND>& sent,
                                             uint64_t origin) {
    std::vector<SIM_COMMAND_EVENT> events;
    for (const SIM_SENT_COMMAND& c : sent) {
        // The time check also keeps the unsigned subtraction below from wrapping, and two bytes
        // are needed to fill szCommand.
        if (c.qwTime < origin || c.strBytes.size() < 2 || c.nType != printer.nType ||
            !SameName(printer.strName, c.strPrinter))
            continue;
        // A flag rather than a count: a command yields one event even when several steps wait for
        // it.
        bool waited = false;
        for (const SIM_STEP& s : printer.steps)
            if (StepWaitsFor(s, c.strBytes.c_str())) waited = true;
        if (!waited) continue;
        const SIM_REPLY* reply = FindReply(printer, c.strBytes.data(), c.strBytes.size());
        SIM_COMMAND_EVENT e;
        // 10000 units of 100 ns make a millisecond: a command 25,000,000 units after the origin
        // with a delay of 300 counts at 2800.
        e.qwAt = (c.qwTime - origin) / 10000 + (reply && !reply->bNone ? reply->dwDelay : 0);
        e.szCommand[0] = SimLowerAscii(c.strBytes[0]);
        e.szCommand[1] = SimLowerAscii(c.strBytes[1]);
        e.szCommand[2] = '\0';
        events.push_back(e);
    }
    // Sent in this order, but a later command with a shorter delay counts first.
    std::stable_sort(events.begin(), events.end(),
                     [](const SIM_COMMAND_EVENT& a, const SIM_COMMAND_EVENT& b) { return a.qwAt < b.qwAt; });
    return events;
}
