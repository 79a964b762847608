// What several window tests share of the simulated printer: status replies,
// the texts the window shows for them, and the commands its buttons send, as
// the simulated printer records them.
#pragma once
#include <windows.h>

#include <string>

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

}  // namespace
