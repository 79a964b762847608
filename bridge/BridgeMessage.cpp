#include "bridge/BridgeMessage.h"

#include <cstring>

namespace {

enum : unsigned char {
    TAG_INT = 1,
    TAG_NULL = 2,
    TAG_STRING = 3,
    TAG_BYTES = 4,
};

// request, reply, by operation
const char* const kLayouts[BRIDGE_LAST_OP + 1][2] = {
    /* HELLO                 */ {"", "ii"},  // reply: version, helper process ID
    /* MONITORING_START      */ {"issssssb", "i"},
    /* MONITORING_END        */ {"", "i"},
    /* GET_CHANNEL           */ {"ii", "iii"},
    /* GET_DEVICE_ID         */ {"iii", "iib"},
    /* GET_STATUS            */ {"ii", "iiiiii"},
    /* SEND_PRINTER_DATA     */ {"iiii", "iib"},
    /* GET_PRINTER_DATA      */ {"iiii", "iib"},
    /* RELEASE_PRINTER_DATA  */ {"i", "ii"},
    /* SET_REG_DEFAULT_VALUE */ {"sssss", "i"},
    /* RELEASE_REGISTRY      */ {"ssss", "i"},
    /* GET_TIMER_VALUE       */ {"ii", "ii"},
    /* START_VIEW            */ {"issssssbi", "i"},
    /* START_PREFERENCE      */ {"ssssss", "i"},
};

void PutU32(unsigned char* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

uint32_t GetU32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace

const char* BridgeLayout(uint16_t op, bool reply) {
    if (op > BRIDGE_LAST_OP) return nullptr;
    return kLayouts[op][reply ? 1 : 0];
}

void EncodeBridgeHeader(uint16_t op, uint32_t length, unsigned char out[kBridgeHeaderSize]) {
    PutU32(out, kBridgeMagic);
    out[4] = static_cast<unsigned char>(kBridgeVersion);
    out[5] = static_cast<unsigned char>(kBridgeVersion >> 8);
    out[6] = static_cast<unsigned char>(op);
    out[7] = static_cast<unsigned char>(op >> 8);
    PutU32(out + 8, length);
}

bool DecodeBridgeHeader(const unsigned char* data, size_t size, BRIDGE_HEADER* header) {
    if (!data || size < kBridgeHeaderSize) return false;
    if (GetU32(data) != kBridgeMagic) return false;
    if ((data[4] | data[5] << 8) != kBridgeVersion) return false;
    const uint16_t op = static_cast<uint16_t>(data[6] | data[7] << 8);
    if (!BridgeLayout(static_cast<uint16_t>(op & ~BRIDGE_REPLY), true)) return false;
    const uint32_t length = GetU32(data + 8);
    if (length > kBridgeMaxPayload) return false;
    header->wOp = op;
    header->dwLength = length;
    return true;
}

size_t BridgePayloadSize(const char* layout, const BRIDGE_FIELDS& fields, bool* fits) {
    *fits = true;
    size_t size = 0;
    int strings = 0;
    for (const char* k = layout; *k; ++k) {
        if (*k == 'i') {
            size += 5;
        } else if (*k == 's') {
            const char* text = fields.apszString[strings++];
            if (!text) {
                size += 1;
                continue;
            }
            // strnlen: a string over the bound is not read to its end.
            const void* nul = std::memchr(text, '\0', kBridgeMaxString);
            if (!nul) {
                *fits = false;
                return 0;
            }
            size += 5 + static_cast<size_t>(static_cast<const char*>(nul) - text) + 1;
        } else {
            if (!fields.pBytes) {
                size += 1;
                continue;
            }
            if (fields.cbBytes > kBridgeMaxBytes) {
                *fits = false;
                return 0;
            }
            size += 5 + fields.cbBytes;
        }
    }
    return size;
}

void EncodeBridgeFields(const char* layout, const BRIDGE_FIELDS& fields, unsigned char* out) {
    int ints = 0;
    int strings = 0;
    for (const char* k = layout; *k; ++k) {
        if (*k == 'i') {
            *out++ = TAG_INT;
            PutU32(out, static_cast<uint32_t>(fields.anInt[ints++]));
            out += 4;
            continue;
        }
        const void* data = nullptr;
        uint32_t size = 0;
        if (*k == 's') {
            const char* text = fields.apszString[strings++];
            if (text) {
                data = text;
                size = static_cast<uint32_t>(std::strlen(text) + 1);
            }
        } else if (fields.pBytes) {
            data = fields.pBytes;
            size = fields.cbBytes;
        }
        if (!data) {
            *out++ = TAG_NULL;
            continue;
        }
        *out++ = *k == 's' ? TAG_STRING : TAG_BYTES;
        PutU32(out, size);
        out += 4;
        if (size) std::memcpy(out, data, size);
        out += size;
    }
}

bool DecodeBridgeFields(const char* layout, const unsigned char* data, size_t size, BRIDGE_FIELDS* fields) {
    std::memset(fields, 0, sizeof(*fields));
    if (!layout || (!data && size)) return false;
    size_t at = 0;
    int ints = 0;
    int strings = 0;
    for (const char* k = layout; *k; ++k) {
        if (at >= size) return false;
        const unsigned char tag = data[at++];
        if (*k == 'i') {
            if (tag != TAG_INT || size - at < 4 || ints >= kBridgeMaxInts) return false;
            fields->anInt[ints++] = static_cast<int32_t>(GetU32(data + at));
            at += 4;
            continue;
        }
        if (*k == 's' && strings >= kBridgeMaxStrings) return false;
        if (tag == TAG_NULL) {
            if (*k == 's') fields->apszString[strings++] = nullptr;
            continue;
        }
        const unsigned char wanted = *k == 's' ? TAG_STRING : TAG_BYTES;
        if (tag != wanted || size - at < 4) return false;
        const uint32_t length = GetU32(data + at);
        at += 4;
        if (length > size - at) return false;
        const unsigned char* item = data + at;
        at += length;
        if (*k == 's') {
            // A string ends with its NUL, at the end of its length and nowhere before.
            if (length == 0 || length > kBridgeMaxString || item[length - 1] != '\0' ||
                std::memchr(item, '\0', length) != item + length - 1)
                return false;
            fields->apszString[strings++] = reinterpret_cast<const char*>(item);
        } else {
            if (length > kBridgeMaxBytes) return false;
            // An empty block still points somewhere: the caller gave one.
            fields->pBytes = item;
            fields->cbBytes = length;
        }
    }
    return at == size;
}
