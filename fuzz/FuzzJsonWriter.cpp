// The host's JSON writer with hostile texts (printer names, status texts and
// documents as another program may hand them: quotes, backslashes, control
// characters, double-byte text of an ANSI code page, invalid bytes): the line
// must parse as JSON, give back the same text when the text is well-formed
// UTF-8, and what it gave back must go round again unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "tools/host/JsonWriter.h"

namespace {

bool IsUtf8(const std::string& text) {
    try {
        (void)nlohmann::json(text).dump();
        return true;
    } catch (const nlohmann::json::type_error&) {
        return false;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first byte splits the input into a key and a value, so that keys are hostile too.
    const size_t split = size ? data[0] % (size) : 0;
    const std::string key(reinterpret_cast<const char*>(data) + (size ? 1 : 0), split ? split - 1 : 0);
    const std::string value(reinterpret_cast<const char*>(data) + (split ? split : (size ? 1 : 0)),
                            size - (split ? split : (size ? 1 : 0)));
    const std::string line =
        CJsonObject().Text("value", value).Objects("list", {CJsonObject().Text("text", key)}).Line();
    if (line.find('\n') != std::string::npos || line.find('\r') != std::string::npos) abort();
    nlohmann::json parsed;
    try {
        parsed = nlohmann::json::parse(line);
    } catch (const nlohmann::json::parse_error&) {
        abort();
    }
    const std::string back = parsed["value"].get<std::string>();
    if (IsUtf8(value) && back != value) abort();
    if (!IsUtf8(back)) abort();
    // What came back is well-formed, so it goes round again unchanged.
    if (nlohmann::json::parse(CJsonObject().Text("value", back).Line())["value"].get<std::string>() != back) abort();
    if (IsUtf8(key) && parsed["list"][0]["text"].get<std::string>() != key) abort();
    return 0;
}
