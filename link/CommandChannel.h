// CCommandChannel: a channel that needs both command attribute bits, sends the
// printer's two-letter commands and collects their replies. Replies are heap
// buffers, one byte longer than the reply and NUL-ended, freed with FreeReply.
#pragma once
#include "link/BidiChannel.h"

class CCommandChannel : public CBidiChannel {
public:
    CCommandChannel(int type, const char* name, DWORD channelId);
    // Closes the channel if it is still open.
    ~CCommandChannel() override;

    // -16 when not open; ZBSend's negative result (reply null); else as
    // GetPrinterReply. *reply is null whenever no reply is handed over.
    int SendCommand(const void* bytes, int length, char** reply);
    // -> reply length (0 with a null reply when none came), -4 out of memory,
    // or the library's negative result.
    int GetPrinterReply(char** reply);
    static void FreeReply(char* reply);

    int SendPaperOutRecovery(char** reply);  // "pe"
    int SendPaperJamRecovery(char** reply);  // "pj"
    int SendReset(char** reply);             // "rs"
    int GetKtagCartridgeInfo(char** reply);  // "ii"
    int SendStatusRequest(char** reply);     // "ir"
    int SendChipCheck(char** reply);         // "ex"
    // "ir" without waiting for its reply: the caller collects it when the library
    // posts WM_ZBAPI_READ. -16 when not open, else ZBSend's result.
    int PostStatusRequest();

private:
    int SendTableCommand(int index, char** reply);
};
