// The messages between the 64-bit V_PMON02.DLL and its 32-bit helper process.
//
// One message is a header of 12 bytes (magic, version, operation, payload
// length, little-endian) and a payload of tagged fields. Each operation has one
// fixed layout for its request and one for its reply (BridgeLayout): a string
// of field kinds, 'i' a 32-bit integer, 's' a string or null, 'b' a byte block
// or null. Both sides read what the other sent as untrusted: a message is taken
// only when its header is valid, every field has the kind its layout says,
// every length stays inside the payload and within its bound, and nothing is
// left over. Pure logic, built natively and fuzzed.
#pragma once
#include <cstddef>
#include <cstdint>

const uint32_t kBridgeMagic = 0x42575750;  // "PWWB"
// A helper answers only messages of its own version; the library checks the
// version of the helper's greeting before its first call.
const uint16_t kBridgeVersion = 1;
const size_t kBridgeHeaderSize = 12;
// A string crosses with its NUL; a longer one fails the call on the sending side.
const uint32_t kBridgeMaxString = 32 * 1024;
// A byte block: a request block, a device ID, printer data.
const uint32_t kBridgeMaxBytes = 1024 * 1024;
// No layout holds more than this; a payload never needs more.
const int kBridgeMaxInts = 8;
const int kBridgeMaxStrings = 7;
const uint32_t kBridgeMaxPayload = kBridgeMaxBytes + kBridgeMaxStrings * (kBridgeMaxString + 5) + 256;

// Operations: the greeting, then one per export. A reply carries the
// operation it answers with BRIDGE_REPLY added.
enum : uint16_t {
    BRIDGE_HELLO = 0,
    BRIDGE_MONITORING_START = 1,
    BRIDGE_MONITORING_END = 2,
    BRIDGE_GET_CHANNEL = 3,
    BRIDGE_GET_DEVICE_ID = 4,
    BRIDGE_GET_STATUS = 5,
    BRIDGE_SEND_PRINTER_DATA = 6,
    BRIDGE_GET_PRINTER_DATA = 7,
    BRIDGE_RELEASE_PRINTER_DATA = 8,
    BRIDGE_SET_REG_DEFAULT_VALUE = 9,
    BRIDGE_RELEASE_REGISTRY = 10,
    BRIDGE_GET_TIMER_VALUE = 11,
    BRIDGE_START_VIEW = 12,
    BRIDGE_START_PREFERENCE = 13,
    BRIDGE_LAST_OP = 13,
    BRIDGE_REPLY = 0x8000,
};

struct BRIDGE_HEADER {
    uint16_t wOp;
    uint32_t dwLength;  // payload bytes after the header
};

// The fields of one message, in their layout's order within each kind. The
// pointers of a decoded message point into the payload it was decoded from.
struct BRIDGE_FIELDS {
    int32_t anInt[kBridgeMaxInts];
    const char* apszString[kBridgeMaxStrings];  // null: the caller passed none
    const void* pBytes;                         // null: none (cbBytes 0)
    uint32_t cbBytes;
};

// The layout of an operation's request (reply false) or reply; null for an
// operation that does not exist.
const char* BridgeLayout(uint16_t op, bool reply);

// 12 bytes of header for a payload of `length` bytes.
void EncodeBridgeHeader(uint16_t op, uint32_t length, unsigned char out[kBridgeHeaderSize]);
// true with the header read when the magic and version are ours, the operation
// is a known request or reply and the length is within kBridgeMaxPayload.
bool DecodeBridgeHeader(const unsigned char* data, size_t size, BRIDGE_HEADER* header);

// The payload size the fields take in `layout`; 0 when a string or the block
// is over its bound (the payload of a layout without fields is also 0 bytes:
// check `layout` first).
size_t BridgePayloadSize(const char* layout, const BRIDGE_FIELDS& fields, bool* fits);
// Writes the payload into out (BridgePayloadSize bytes).
void EncodeBridgeFields(const char* layout, const BRIDGE_FIELDS& fields, unsigned char* out);
// true with every field read when the payload holds exactly `layout`.
bool DecodeBridgeFields(const char* layout, const unsigned char* data, size_t size, BRIDGE_FIELDS* fields);
