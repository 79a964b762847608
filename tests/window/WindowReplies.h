// What several window tests share of the simulated printer: status replies,
// the texts the window shows for them, and the commands its buttons send, as
// the simulated printer records them.
#pragma once
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "sim/SentCommand.h"

// Each test program has its own copy.
namespace {

const char kPaperJamReply[] = "@BDC ST\\r\\nST:00;ER:04;\\f";  // 6: IDS_DISCHARGE_PAPER
const UINT kReadyText = 3004, kPaperOutText = 3012, kPaperJamText = 3010;
const DWORD kJobId = 0x4D;

const char kPaperOutRecovery[] = "70 65 01 00 01";
const char kPaperJamRecovery[] = "70 6A 01 00 01";
const char kReset[] = "72 73 01 00 01";
const char kCartridgeStatusRequest[] = "69 72 01 00 80";

// A scenario's line for a status reply.
inline std::string StatusLine(const char* reply) { return std::string("Status = ") + reply + "\n"; }

// The commands from the one at `first` on, each as its bytes in hexadecimal
// ("70 65 01 00 01"), but for the cartridge status request that the detail
// layout sends by itself on its cartridge channel.
inline std::vector<std::string> SentAfter(const std::vector<SIM_SENT_COMMAND>& all, size_t first) {
    std::vector<std::string> sent;
    for (size_t i = first; i < all.size(); ++i) {
        std::string hex;
        for (unsigned char c : all[i].strBytes) {
            char two[4];
            snprintf(two, sizeof two, "%02X", c);
            if (!hex.empty()) hex += ' ';
            hex += two;
        }
        if (hex != kCartridgeStatusRequest) sent.push_back(hex);
    }
    return sent;
}

}  // namespace
