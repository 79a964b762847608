// The pair's messages as the other side might send them: a header, then a
// payload read with every layout, requests and replies.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "bridge/BridgeMessage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    BRIDGE_HEADER header;
    DecodeBridgeHeader(data, size, &header);
    const unsigned char* payload = size >= kBridgeHeaderSize ? data + kBridgeHeaderSize : data;
    const size_t length = size >= kBridgeHeaderSize ? size - kBridgeHeaderSize : size;
    for (uint16_t op = 0; op <= BRIDGE_LAST_OP; ++op) {
        for (bool reply : {false, true}) {
            BRIDGE_FIELDS fields;
            const char* layout = BridgeLayout(op, reply);
            if (!DecodeBridgeFields(layout, payload, length, &fields)) continue;
            // What decoded encodes again to the same bytes.
            bool fits = false;
            const size_t again = BridgePayloadSize(layout, fields, &fits);
            if (!fits || again != length) __builtin_trap();
            unsigned char* out = new unsigned char[again ? again : 1];
            EncodeBridgeFields(layout, fields, out);
            if (std::memcmp(out, payload, again) != 0) __builtin_trap();
            delete[] out;
        }
    }
    return 0;
}
