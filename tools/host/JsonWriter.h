// One JSON object on one line, for the host's machine-readable stream
// (pwhost --json). Every text goes through one escaping routine: the bytes are
// taken as UTF-8 (a caller converts text of the ANSI code page first), quotes,
// backslashes and control characters are escaped, and a byte that is not part
// of a well-formed UTF-8 sequence becomes U+FFFD, so that the line always
// parses as JSON whatever the text holds. Pure logic, built natively too.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The JSON string literal of `text` (quotes included).
std::string JsonQuote(const char* text, size_t length);
inline std::string JsonQuote(const std::string& text) { return JsonQuote(text.data(), text.size()); }

class CJsonObject {
public:
    CJsonObject& Text(const char* key, const std::string& value);
    CJsonObject& Number(const char* key, long long value);
    // A fixed-point number with `decimals` digits after the point (0 to 6).
    CJsonObject& Decimal(const char* key, double value, int decimals);
    CJsonObject& Bool(const char* key, bool value);
    CJsonObject& Null(const char* key);
    CJsonObject& Object(const char* key, const CJsonObject& value);
    CJsonObject& Objects(const char* key, const std::vector<CJsonObject>& values);
    CJsonObject& Texts(const char* key, const std::vector<std::string>& values);

    // The object as one line, without a line end.
    std::string Line() const { return "{" + m_members + "}"; }

private:
    void Key(const char* key);
    std::string m_members;
};
