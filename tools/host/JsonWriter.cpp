/*
 * Builds a JSON object as text while members are added: each adder writes the comma and the quoted
 * key through Key, appends its value to m_members and returns the object, so calls can be chained.
 * The braces go on only when Line is called, so a nested object is copied in as it stands at that
 * moment. Keys are not checked for duplicates; one added twice is written twice.
 */
#include "tools/host/JsonWriter.h"

#include <cmath>
#include <cstdio>

namespace {

const char kHex[] = "0123456789abcdef";

// Four hex digits, highest first: 0x1F gives the digits 0, 0, 1, f. Bits above the sixteenth would
// be dropped, so a code must not exceed 0xFFFF.
void AppendEscape(std::string* out, unsigned code) {
    out->append("\\u");
    for (int shift = 12; shift >= 0; shift -= 4) out->push_back(kHex[(code >> shift) & 0xF]);
}

// The length of the well-formed UTF-8 sequence at text[0] (1 to 4), or 0 when
// the bytes there are not one: a stray continuation byte, a lead byte without
// its continuations, an overlong form, a surrogate or a code point above U+10FFFF.
size_t SequenceLength(const unsigned char* text, size_t left) {
    const unsigned char lead = text[0];
    if (lead < 0x80) return 1;
    size_t length;
    unsigned low = 0x80, high = 0xBF;  // the allowed range of the second byte
    // C0 and C1 are left out because they could only begin overlong forms of codes below 0x80.
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;   // overlong below U+0800
        if (lead == 0xED) high = 0x9F;  // the surrogates U+D800 to U+DFFF
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;   // overlong below U+10000
        if (lead == 0xF4) high = 0x8F;  // above U+10FFFF
    } else
        return 0;
    // This must come before the reads below: a sequence cut off by the end of the text counts as
    // malformed instead of being read past its end.
    if (left < length) return 0;
    if (text[1] < low || text[1] > high) return 0;
    for (size_t i = 2; i < length; ++i)
        if (text[i] < 0x80 || text[i] > 0xBF) return 0;
    return length;
}

}  // namespace

std::string JsonQuote(const char* text, size_t length) {
    std::string out;
    out.reserve(length + 2);
    out.push_back('"');
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    size_t i = 0;
    while (i < length) {
        const unsigned char c = p[i];
        if (c == '"' || c == '\\') {
            out.push_back('\\');
            out.push_back(static_cast<char>(c));
            ++i;
        } else if (c == '\n') {
            out.append("\\n");
            ++i;
        } else if (c == '\r') {
            out.append("\\r");
            ++i;
        } else if (c == '\t') {
            out.append("\\t");
            ++i;
        } else if (c < 0x20 || c == 0x7F) {
            AppendEscape(&out, c);
            ++i;
        } else {
            const size_t n = SequenceLength(p + i, length - i);
            // Only one byte is skipped, so decoding resumes at the very next one: the bytes E2 82
            // 41 become two U+FFFD and then the letter A.
            if (n == 0) {
                AppendEscape(&out, 0xFFFD);
                ++i;
            } else {
                out.append(text + i, n);
                i += n;
            }
        }
    }
    out.push_back('"');
    return out;
}

void CJsonObject::Key(const char* key) {
    if (!m_members.empty()) m_members.push_back(',');
    m_members += JsonQuote(key, std::char_traits<char>::length(key));
    m_members.push_back(':');
}

CJsonObject& CJsonObject::Text(const char* key, const std::string& value) {
    Key(key);
    m_members += JsonQuote(value);
    return *this;
}

CJsonObject& CJsonObject::Number(const char* key, long long value) {
    Key(key);
    m_members += std::to_string(value);
    return *this;
}

CJsonObject& CJsonObject::Decimal(const char* key, double value, int decimals) {
    Key(key);
    // JSON has no notation for NaN or infinity, so such a value is written as null and the line
    // still parses.
    if (!std::isfinite(value)) {
        m_members += "null";
        return *this;
    }
    // A negative precision would make snprintf ignore it and fall back to six digits. With 2
    // decimals, 12.3456 is written as 12.35.
    if (decimals < 0) decimals = 0;
    if (decimals > 6) decimals = 6;
    char text[64];
    snprintf(text, sizeof text, "%.*f", decimals, value);
    m_members += text;
    return *this;
}

CJsonObject& CJsonObject::Bool(const char* key, bool value) {
    Key(key);
    m_members += value ? "true" : "false";
    return *this;
}

CJsonObject& CJsonObject::Null(const char* key) {
    Key(key);
    m_members += "null";
    return *this;
}

CJsonObject& CJsonObject::Object(const char* key, const CJsonObject& value) {
    Key(key);
    m_members += value.Line();
    return *this;
}

CJsonObject& CJsonObject::Objects(const char* key, const std::vector<CJsonObject>& values) {
    Key(key);
    m_members.push_back('[');
    for (size_t i = 0; i < values.size(); ++i) {
        if (i) m_members.push_back(',');
        m_members += values[i].Line();
    }
    m_members.push_back(']');
    return *this;
}

CJsonObject& CJsonObject::Texts(const char* key, const std::vector<std::string>& values) {
    Key(key);
    m_members.push_back('[');
    for (size_t i = 0; i < values.size(); ++i) {
        if (i) m_members.push_back(',');
        m_members += JsonQuote(values[i]);
    }
    m_members.push_back(']');
    return *this;
}
