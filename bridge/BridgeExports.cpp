// The thirteen exports of the 64-bit V_PMON02.DLL: each hands its arguments to
// the 32-bit library in the helper process (BridgeClient.h) and gives back its
// result and out-values. What the 32-bit library writes through a pointer the
// helper writes into a slot of its own, and this side copies it to the
// caller's pointer, so a pointer the caller passes as null stays null there too.
#include "exports/Exports.h"

#include <cstring>

#include "bridge/BridgeClient.h"
#include "progress/RequestBlock.h"

namespace {

// What an export returns when its call cannot reach the 32-bit library: its
// code for a profile or session failure.
const int kFailed = 1;
const int kTimerFailed = -1;
// PrStartView's dialog type of a progress request, the one that reads its block.
const int kProgressRequest = 3;

// A request block crosses by value: the bytes its header's total size
// counts, as the 32-bit library copies them. A block whose total size no
// reader takes crosses as an empty header, which no reader takes either.
const unsigned char kNoBlock[kRequestHeaderSize] = {};

void PutBlock(const void* block, BRIDGE_FIELDS* fields) {
    if (!block) return;
    const unsigned char* bytes = static_cast<const unsigned char*>(block);
    const uint32_t total = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
    if (total >= kRequestHeaderSize && total <= kRequestMaxBlockSize) {
        fields->pBytes = block;
        fields->cbBytes = total;
    } else {
        fields->pBytes = kNoBlock;
        fields->cbBytes = sizeof(kNoBlock);
    }
}

int SimpleCall(uint16_t op, const BRIDGE_FIELDS& request, int failure, BRIDGE_WAIT wait = BRIDGE_WAIT_BOUNDED) {
    CBridgeCall call;
    if (!call.Run(op, request, wait)) return failure;
    return call.Reply().anInt[0];
}

int ExchangePrinterData(uint16_t op, int request, int* size, void** data) {
    BRIDGE_FIELDS in = {};
    in.anInt[0] = request;
    in.anInt[1] = size != nullptr;
    in.anInt[2] = size ? *size : 0;
    in.anInt[3] = data != nullptr;
    CBridgeCall call;
    if (!call.Run(op, in, BRIDGE_WAIT_BOUNDED)) return kFailed;
    const BRIDGE_FIELDS& out = call.Reply();
    if (out.anInt[0] == 0) {
        if (size) *size = out.anInt[1];
        if (data) *data = call.KeepData(out);
    }
    return out.anInt[0];
}

}  // namespace

PR_EXPORT int __cdecl PrMonitoringStart(DWORD notifyWindow, const char* localName, const char* driverName,
                                        const char* networkName, const char* profileName, const char* setupFile,
                                        const char* resourceLibrary, void* jobData) {
    BRIDGE_FIELDS in = {};
    in.anInt[0] = static_cast<int32_t>(notifyWindow);
    const char* strings[] = {localName, driverName, networkName, profileName, setupFile, resourceLibrary};
    std::memcpy(in.apszString, strings, sizeof(strings));
    PutBlock(jobData, &in);
    // A job printed to a file is waited for in there, as long as it prints.
    return SimpleCall(BRIDGE_MONITORING_START, in, kFailed, jobData ? BRIDGE_WAIT_HELPER : BRIDGE_WAIT_BOUNDED);
}

PR_EXPORT int __cdecl PrMonitoringEnd(void) { return SimpleCall(BRIDGE_MONITORING_END, BRIDGE_FIELDS(), kFailed); }

PR_EXPORT int __cdecl PrGetChannel(DWORD* mainChannelId, DWORD* subChannelId) {
    if (mainChannelId) *mainChannelId = 0;
    if (subChannelId) *subChannelId = 0;
    BRIDGE_FIELDS in = {};
    in.anInt[0] = mainChannelId != nullptr;
    in.anInt[1] = subChannelId != nullptr;
    CBridgeCall call;
    if (!call.Run(BRIDGE_GET_CHANNEL, in, BRIDGE_WAIT_BOUNDED)) return kFailed;
    const BRIDGE_FIELDS& out = call.Reply();
    if (mainChannelId) *mainChannelId = static_cast<DWORD>(out.anInt[1]);
    if (subChannelId) *subChannelId = static_cast<DWORD>(out.anInt[2]);
    return out.anInt[0];
}

PR_EXPORT int __cdecl PrGetDeviceID(char* buffer, int* size) {
    if (buffer) buffer[0] = '\0';
    BRIDGE_FIELDS in = {};
    in.anInt[0] = buffer != nullptr;
    in.anInt[1] = size != nullptr;
    in.anInt[2] = size ? *size : 0;
    const int capacity = buffer && size ? *size : 0;
    CBridgeCall call;
    if (!call.Run(BRIDGE_GET_DEVICE_ID, in, BRIDGE_WAIT_BOUNDED)) return kFailed;
    const BRIDGE_FIELDS& out = call.Reply();
    if (size) *size = out.anInt[1];
    // The ID's bytes, never more than the caller's buffer holds.
    if (buffer && out.pBytes && capacity > 0) {
        const uint32_t bytes = out.cbBytes < static_cast<uint32_t>(capacity) ? out.cbBytes : capacity;
        std::memcpy(buffer, out.pBytes, bytes);
    }
    return out.anInt[0];
}

PR_EXPORT int __cdecl PrGetStatus(int mode, int* notify, int* sound, int* printState, int* statusNo, int* notifyClass) {
    int* outs[] = {notify, sound, printState, statusNo, notifyClass};
    BRIDGE_FIELDS in = {};
    in.anInt[0] = mode;
    for (int i = 0; i < 5; ++i)
        if (outs[i]) in.anInt[1] |= 1 << i;
    CBridgeCall call;
    if (!call.Run(BRIDGE_GET_STATUS, in, BRIDGE_WAIT_BOUNDED)) return kFailed;
    const BRIDGE_FIELDS& out = call.Reply();
    for (int i = 0; i < 5; ++i)
        if (outs[i]) *outs[i] = out.anInt[1 + i];
    return out.anInt[0];
}

PR_EXPORT int __cdecl PrSendPrinterData(int request, int* size, void** data) {
    return ExchangePrinterData(BRIDGE_SEND_PRINTER_DATA, request, size, data);
}

PR_EXPORT int __cdecl PrGetPrinterData(int request, int* size, void** data) {
    return ExchangePrinterData(BRIDGE_GET_PRINTER_DATA, request, size, data);
}

PR_EXPORT int __cdecl PrReleasePrinterData(void** data) {
    // Without a helper there is no session, and without one the call touches
    // nothing: no helper is started for it.
    if (!BridgeHelperRunning()) return 0;
    BRIDGE_FIELDS in = {};
    in.anInt[0] = data != nullptr;
    CBridgeCall call;
    if (!call.Run(BRIDGE_RELEASE_PRINTER_DATA, in, BRIDGE_WAIT_BOUNDED)) return 0;
    // The session let go of its data: so does this side, and the caller's
    // pointer is cleared as the 32-bit library clears it.
    if (call.Reply().anInt[1]) {
        call.FreeData();
        if (data) *data = nullptr;
    }
    return 0;
}

PR_EXPORT int __cdecl PrSetRegDefaultValue(const char* localName, const char* driverName, const char* networkName,
                                           const char* profileName, const char* setupFile) {
    BRIDGE_FIELDS in = {};
    const char* strings[] = {localName, driverName, networkName, profileName, setupFile};
    std::memcpy(in.apszString, strings, sizeof(strings));
    return SimpleCall(BRIDGE_SET_REG_DEFAULT_VALUE, in, kFailed);
}

PR_EXPORT int __cdecl PrReleaseRegistry(const char* localName, const char* driverName, const char* networkName,
                                        const char* profileName) {
    BRIDGE_FIELDS in = {};
    const char* strings[] = {localName, driverName, networkName, profileName};
    std::memcpy(in.apszString, strings, sizeof(strings));
    return SimpleCall(BRIDGE_RELEASE_REGISTRY, in, kFailed);
}

PR_EXPORT int __cdecl PrGetTimerValue(DWORD channelId, int* networkFlag) {
    BRIDGE_FIELDS in = {};
    in.anInt[0] = static_cast<int32_t>(channelId);
    in.anInt[1] = networkFlag != nullptr;
    CBridgeCall call;
    if (!call.Run(BRIDGE_GET_TIMER_VALUE, in, BRIDGE_WAIT_BOUNDED)) return kTimerFailed;
    if (networkFlag) *networkFlag = call.Reply().anInt[1];
    return call.Reply().anInt[0];
}

PR_EXPORT int __cdecl PrStartView(int dialogType, const char* localName, const char* driverName,
                                  const char* networkName, const char* profileName, const char* setupFile,
                                  const char* resourceLibrary, void* requestBlock, DWORD argumentCount) {
    BRIDGE_FIELDS in = {};
    in.anInt[0] = dialogType;
    in.anInt[1] = static_cast<int32_t>(argumentCount);
    const char* strings[] = {localName, driverName, networkName, profileName, setupFile, resourceLibrary};
    std::memcpy(in.apszString, strings, sizeof(strings));
    // The block is read only for a progress request that counts it.
    if (dialogType == kProgressRequest && argumentCount >= 4) PutBlock(requestBlock, &in);
    return SimpleCall(BRIDGE_START_VIEW, in, kFailed, BRIDGE_WAIT_WINDOW);
}

PR_EXPORT int __cdecl PrStartPreference(const char* localName, const char* driverName, const char* networkName,
                                        const char* profileName, const char* unused, const char* resourceLibrary) {
    BRIDGE_FIELDS in = {};
    const char* strings[] = {localName, driverName, networkName, profileName, unused, resourceLibrary};
    std::memcpy(in.apszString, strings, sizeof(strings));
    return SimpleCall(BRIDGE_START_PREFERENCE, in, kFailed, BRIDGE_WAIT_WINDOW);
}
