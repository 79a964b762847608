#include "link/CommandChannel.h"

#include <cstdlib>

#include "link/BidiExchange.h"

namespace {

// Two ASCII letters, a 16-bit little-endian count of parameter bytes, the parameters.
struct PRINTER_COMMAND {
    const char* name;
    BYTE bytes[10];
    int length;
};

enum {
    CMD_PE,
    CMD_PJ,
    CMD_RS,
    CMD_II,
    CMD_IR,
    CMD_EX
};

static const PRINTER_COMMAND kCommands[] = {
    // clang-format off
    // command  bytes                                                   length
    { "pe", { 0x70, 0x65, 0x01, 0x00, 0x01 },                           5 },   // recovery from paper out
    { "pj", { 0x70, 0x6A, 0x01, 0x00, 0x01 },                           5 },   // recovery from a paper jam
    { "rs", { 0x72, 0x73, 0x01, 0x00, 0x01 },                           5 },   // printer reset
    { "ii", { 0x69, 0x69, 0x01, 0x00, 0x01 },                           5 },   // cartridge information
    { "ir", { 0x69, 0x72, 0x01, 0x00, 0x80 },                           5 },   // cartridge status, "IR:" reply
    { "ex", { 0x65, 0x78, 0x06, 0x00, 0x00, 0x00, 0x00, 0x00, 0x19, 0x00 }, 10 }, // cartridge chip check
    // clang-format on
};

// Replies may be empty; an empty size answer still asks for the data.
const BIDI_EXCHANGE_RULE kReplyRule = {SIZE_ANSWER_SUCCESS, 0, kMaxExchangeSize};

}  // namespace

CCommandChannel::CCommandChannel(int type, const char* name, DWORD channelId)
    : CBidiChannel(type, name, channelId, ZB_ATTR_COMMAND) {}

CCommandChannel::~CCommandChannel() { Close(); }

int CCommandChannel::SendCommand(const void* bytes, int length, char** reply) {
    if (reply) *reply = nullptr;
    if (!IsOpen()) return ZB_ERR_NOT_OPEN;
    int result = Send(bytes, length);
    if (result < 0) return result;
    return GetPrinterReply(reply);
}

int CCommandChannel::GetPrinterReply(char** reply) {
    if (reply) *reply = nullptr;
    BIDI_EXCHANGE ex = ExchangeWithLibrary(
        [this](void* buffer, int* size) { return Receive(buffer, size, kZbReceiveTimeoutMs); }, kReplyRule);
    switch (ex.nEnd) {
    case EXCHANGE_SIZE_FAILED: return ex.nFirst == ZB_ERR_NO_REPLY ? 0 : ex.nFirst;
    case EXCHANGE_SIZE_REFUSED:
    case EXCHANGE_NO_MEMORY: return ZB_ERR_MORE_DATA;
    case EXCHANGE_DATA_FAILED: return ex.nSecond == ZB_ERR_NO_REPLY ? 0 : ex.nSecond;
    default:
        // A reply claimed longer than its buffer is taken as far as the buffer
        // goes. Without a slot for it, it is freed here.
        if (reply) *reply = ex.data.Release();
        return ex.nSize;
    }
}

void CCommandChannel::FreeReply(char* reply) { free(reply); }

int CCommandChannel::SendTableCommand(int index, char** reply) {
    const PRINTER_COMMAND& command = kCommands[index];
    return SendCommand(command.bytes, command.length, reply);
}

int CCommandChannel::SendPaperOutRecovery(char** reply) { return SendTableCommand(CMD_PE, reply); }
int CCommandChannel::SendPaperJamRecovery(char** reply) { return SendTableCommand(CMD_PJ, reply); }
int CCommandChannel::SendReset(char** reply) { return SendTableCommand(CMD_RS, reply); }
int CCommandChannel::GetKtagCartridgeInfo(char** reply) { return SendTableCommand(CMD_II, reply); }
int CCommandChannel::SendStatusRequest(char** reply) { return SendTableCommand(CMD_IR, reply); }
int CCommandChannel::SendChipCheck(char** reply) { return SendTableCommand(CMD_EX, reply); }

int CCommandChannel::PostStatusRequest() {
    if (!IsOpen()) return ZB_ERR_NOT_OPEN;
    const PRINTER_COMMAND& command = kCommands[CMD_IR];
    return Send(command.bytes, command.length);
}
