// The record of the commands sent to the simulated printers: one line per
// ZBSend that reached a printer, appended by every process that loaded the
// library to a file beside the scenario (sim/CommandLog.h). Tests read it
// back; the timelines take the commands that end their waiting steps from it,
// so that a command sent in one process changes the printer for all of them.
// Pure text handling: no Windows headers, built natively too.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "sim/Scenario.h"

// Bytes of a command kept in the record; the length sent is kept whatever it is.
const size_t SIM_SENT_KEEP = 256;

struct SIM_SENT_COMMAND {
    uint64_t qwTime = 0;  // when it was sent: a FILETIME as one number (100 ns since 1601)
    int nType = 1;        // the printer's type: 1 local, 0 network
    std::string strPrinter;
    uint32_t dwChannel = 0;  // the ID of the channel it was sent on
    uint32_t dwLength = 0;   // bytes sent
    std::string strBytes;    // the first of them, at most SIM_SENT_KEEP
};

// One line, without its line end:
// "TIME TYPE CHANNEL LENGTH HEX PRINTER", TIME 16 and CHANNEL 8 hexadecimal
// digits, LENGTH decimal, HEX the kept bytes (two digits each), the printer
// name last (it may hold blanks). strBytes beyond SIM_SENT_KEEP is not written.
std::string FormatSentCommand(const SIM_SENT_COMMAND& command);

// Reads a line of that form (a line end is allowed); false for anything else.
bool ParseSentCommand(const char* line, size_t length, SIM_SENT_COMMAND* out);

// Every well-formed line of a record text, in order; other lines are skipped.
std::vector<SIM_SENT_COMMAND> ParseSentCommands(const char* text, size_t length);

// The events of one printer's timeline whose origin is the FILETIME origin:
// the commands sent to it (same type, name without regard to case) at or after
// the origin that one of its steps waits for, each counting once its reply is
// ready (the delay of its Reply line; at once without one), in that order.
std::vector<SIM_COMMAND_EVENT> CommandEvents(const SIM_PRINTER& printer, const std::vector<SIM_SENT_COMMAND>& sent,
                                             uint64_t origin);
