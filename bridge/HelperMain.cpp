// V_PMON32.EXE: the 32-bit helper of one 64-bit host process. It loads the
// 32-bit V_PMON02.DLL beside it and calls its exports for the host, one
// message at a time, over the pipe end the host's library handed it
// (BridgeClient.cpp). It serves nobody else: the pipe is the only way in, and
// it must belong to the host named on the command line. It ends when the pipe
// closes (the host's library was unloaded), when a message does not decode, and
// when the host process ends.
//
//   V_PMON32.EXE VERSION HOST_PID PIPE_HANDLE HOST_HANDLE
// GetNamedPipeServerProcessId is a Vista function; the helper runs only beside
// a 64-bit Windows.
#undef _WIN32_WINNT
#define _WIN32_WINNT 0x0600
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "bridge/BridgeMessage.h"
#include "bridge/HelperCalls.h"

namespace {

HANDLE s_pipe = nullptr;

bool ReadAll(void* data, DWORD size) {
    unsigned char* at = static_cast<unsigned char*>(data);
    while (size > 0) {
        DWORD done = 0;
        if (!ReadFile(s_pipe, at, size, &done, nullptr) || done == 0 || done > size) return false;
        at += done;
        size -= done;
    }
    return true;
}

bool WriteAll(const void* data, DWORD size) {
    const unsigned char* at = static_cast<const unsigned char*>(data);
    while (size > 0) {
        DWORD done = 0;
        if (!WriteFile(s_pipe, at, size, &done, nullptr) || done == 0 || done > size) return false;
        at += done;
        size -= done;
    }
    return true;
}

bool SendReply(uint16_t op, const BRIDGE_FIELDS& fields) {
    const char* layout = BridgeLayout(op, true);
    bool fits = false;
    const size_t payload = BridgePayloadSize(layout, fields, &fits);
    if (!fits) return false;
    unsigned char* message = static_cast<unsigned char*>(HeapAlloc(GetProcessHeap(), 0, kBridgeHeaderSize + payload));
    if (!message) return false;
    EncodeBridgeHeader(static_cast<uint16_t>(op | BRIDGE_REPLY), static_cast<uint32_t>(payload), message);
    EncodeBridgeFields(layout, fields, message + kBridgeHeaderSize);
    const bool sent = WriteAll(message, static_cast<DWORD>(kBridgeHeaderSize + payload));
    HeapFree(GetProcessHeap(), 0, message);
    return sent;
}

// The host's end: the helper has no reason to outlive it.
DWORD WINAPI WatchHost(void* host) {
    WaitForSingleObject(static_cast<HANDLE>(host), INFINITE);
    ExitProcess(0);
}

// Serves requests until the pipe closes or a message is not ours. The library
// sends one request and waits for its answer, so a read takes what has come,
// most often the whole request at once.
int Serve(HELPER_EXPORTS& exports) {
    const DWORD kFirstRead = 4096;
    unsigned char* message = static_cast<unsigned char*>(HeapAlloc(GetProcessHeap(), 0, kFirstRead));
    DWORD capacity = message ? kFirstRead : 0;
    while (message) {
        DWORD got = 0;
        while (got < kBridgeHeaderSize) {
            DWORD done = 0;
            if (!ReadFile(s_pipe, message + got, kFirstRead - got, &done, nullptr) || done == 0) break;
            got += done;
        }
        BRIDGE_HEADER header = {};
        if (got < kBridgeHeaderSize || !DecodeBridgeHeader(message, got, &header) || (header.wOp & BRIDGE_REPLY) ||
            header.wOp == BRIDGE_HELLO)
            break;
        const DWORD total = static_cast<DWORD>(kBridgeHeaderSize + header.dwLength);
        if (got > total) break;
        if (total > capacity) {
            void* grown = HeapReAlloc(GetProcessHeap(), 0, message, total);
            if (!grown) break;
            message = static_cast<unsigned char*>(grown);
            capacity = total;
        }
        if (got < total && !ReadAll(message + got, total - got)) break;
        BRIDGE_FIELDS request;
        if (!DecodeBridgeFields(BridgeLayout(header.wOp, false), message + kBridgeHeaderSize, header.dwLength,
                                &request))
            break;
        CHelperReply reply;
        RunHelperCall(exports, header.wOp, request, &reply);
        if (!SendReply(header.wOp, reply.Fields())) break;
    }
    if (message) HeapFree(GetProcessHeap(), 0, message);
    return 0;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int) {
    unsigned version = 0;
    unsigned long hostId = 0;
    unsigned long long pipe = 0;
    unsigned long long host = 0;
    if (std::sscanf(commandLine, "%u %lu %llu %llu", &version, &hostId, &pipe, &host) != 4) return 2;
    if (version != kBridgeVersion) return 2;
    s_pipe = reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(pipe));
    // The pipe's other end must be the host's: a handle value given by anyone
    // else names nothing of ours.
    ULONG serverId = 0;
    if (GetFileType(s_pipe) != FILE_TYPE_PIPE || !GetNamedPipeServerProcessId(s_pipe, &serverId) || serverId != hostId)
        return 2;
    HANDLE watcher =
        CreateThread(nullptr, 0, WatchHost, reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(host)), 0, nullptr);
    if (!watcher) return 2;
    CloseHandle(watcher);

    HELPER_EXPORTS exports;
    if (!LoadHelperExports(&exports)) return 3;
    BRIDGE_FIELDS hello = {};
    hello.anInt[0] = kBridgeVersion;
    hello.anInt[1] = static_cast<int32_t>(GetCurrentProcessId());
    if (!SendReply(BRIDGE_HELLO, hello)) return 4;
    return Serve(exports);
}
