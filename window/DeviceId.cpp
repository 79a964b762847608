/*
 * The search is case-sensitive and keeps spaces as they are: "MFG:X;MDL:AB 12;" gives "AB 12",
 * while "mdl:AB;" gives an empty string.
 */
#include "window/DeviceId.h"

std::string ModelFromDeviceId(const char* id, size_t length) {
    if (!id) return std::string();
    const std::string text(id, length);
    const size_t tag = text.find("MDL:");
    if (tag == std::string::npos) return std::string();
    const size_t start = tag + 4;
    const size_t end = text.find(';', start);
    if (end == std::string::npos) return std::string();
    return text.substr(start, end - start);
}
