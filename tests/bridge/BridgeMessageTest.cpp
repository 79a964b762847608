// The pair's message format: every layout crosses whole, and what the other
// side sends is taken only when it is exactly what its layout says.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "bridge/BridgeMessage.h"

namespace {

std::vector<unsigned char> Encode(const char* layout, const BRIDGE_FIELDS& fields) {
    bool fits = false;
    std::vector<unsigned char> out(BridgePayloadSize(layout, fields, &fits));
    EXPECT_TRUE(fits) << layout;
    EncodeBridgeFields(layout, fields, out.data());
    return out;
}

BRIDGE_FIELDS Sample(const char* layout) {
    static const char* const kTexts[] = {"PW Test Printer", "", nullptr, "PX-T", "C:\\a.ini", "PWRES.DLL", "x"};
    static const unsigned char kBlock[] = {24, 0, 0, 0, 1, 2, 3};
    BRIDGE_FIELDS f = {};
    int ints = 0, strings = 0;
    for (const char* k = layout; *k; ++k) {
        if (*k == 'i') f.anInt[ints] = ints == 0 ? -1 : 0x7FFF0000 + ints, ++ints;
        if (*k == 's') f.apszString[strings] = kTexts[strings], ++strings;
        if (*k == 'b') f.pBytes = kBlock, f.cbBytes = sizeof(kBlock);
    }
    return f;
}

}  // namespace

TEST(BridgeMessageTest, EveryLayoutRoundTrips) {
    for (uint16_t op = 0; op <= BRIDGE_LAST_OP; ++op) {
        for (bool reply : {false, true}) {
            const char* layout = BridgeLayout(op, reply);
            ASSERT_NE(nullptr, layout) << op;
            const BRIDGE_FIELDS sent = Sample(layout);
            const std::vector<unsigned char> payload = Encode(layout, sent);
            BRIDGE_FIELDS got;
            ASSERT_TRUE(DecodeBridgeFields(layout, payload.data(), payload.size(), &got)) << op << " " << layout;
            int ints = 0, strings = 0;
            for (const char* k = layout; *k; ++k) {
                if (*k == 'i') {
                    EXPECT_EQ(sent.anInt[ints], got.anInt[ints]) << layout;
                    ++ints;
                }
                if (*k == 's') {
                    if (!sent.apszString[strings]) {
                        EXPECT_EQ(nullptr, got.apszString[strings]) << layout;
                    } else {
                        EXPECT_STREQ(sent.apszString[strings], got.apszString[strings]) << layout;
                    }
                    ++strings;
                }
                if (*k == 'b') {
                    ASSERT_EQ(sent.cbBytes, got.cbBytes) << layout;
                    EXPECT_EQ(0, std::memcmp(sent.pBytes, got.pBytes, sent.cbBytes)) << layout;
                }
            }
        }
    }
    EXPECT_EQ(nullptr, BridgeLayout(BRIDGE_LAST_OP + 1, false));
}

TEST(BridgeMessageTest, NullAndEmptyBlocksStayApart) {
    BRIDGE_FIELDS none = {};
    static const unsigned char kAny = 0;
    BRIDGE_FIELDS empty = {};
    empty.pBytes = &kAny;
    for (const BRIDGE_FIELDS* f : {&none, &empty}) {
        std::vector<unsigned char> payload = Encode("b", *f);
        BRIDGE_FIELDS got;
        ASSERT_TRUE(DecodeBridgeFields("b", payload.data(), payload.size(), &got));
        EXPECT_EQ(f->pBytes != nullptr, got.pBytes != nullptr);
        EXPECT_EQ(0u, got.cbBytes);
    }
}

TEST(BridgeMessageTest, PayloadsThatAreNotTheirLayoutAreRefused) {
    const unsigned char intField[] = {1, 5, 0, 0, 0};
    const struct {
        const char* layout;
        std::vector<unsigned char> payload;
        const char* label;
    } cases[] = {
        {"i", {}, "a field missing"},
        {"i", {1, 5, 0, 0}, "an integer cut short"},
        {"i", {1, 5, 0, 0, 0, 0}, "a byte left over"},
        {"", {1}, "bytes for an empty layout"},
        {"i", {2}, "null for an integer"},
        {"s", {4, 1, 0, 0, 0, 0}, "block tag for a string"},
        {"b", {3, 1, 0, 0, 0, 0}, "string tag for a block"},
        {"s", {3, 0, 0, 0, 0}, "an empty string without its NUL"},
        {"s", {3, 2, 0, 0, 0, 'a', 'b'}, "a string without its NUL"},
        {"s", {3, 3, 0, 0, 0, 'a', 0, 0}, "a NUL inside a string"},
        {"s", {3, 9, 0, 0, 0, 'a', 0}, "a length past the payload"},
        {"s", {3, 0xFF, 0xFF, 0xFF, 0xFF, 'a', 0}, "a length that wraps"},
        {"b", {4, 0xFF, 0xFF, 0xFF, 0xFF}, "a block length that wraps"},
        {"s", {9, 2, 0, 0, 0, 'a', 0}, "an unknown tag"},
        {"ii", {intField, intField + 5}, "the second integer missing"},
    };
    for (const auto& c : cases) {
        BRIDGE_FIELDS got;
        EXPECT_FALSE(DecodeBridgeFields(c.layout, c.payload.data(), c.payload.size(), &got)) << c.label;
    }
}

TEST(BridgeMessageTest, StringsAndBlocksOverTheirBoundDoNotCross) {
    std::string longText(kBridgeMaxString, 'a');
    BRIDGE_FIELDS f = {};
    f.apszString[0] = longText.c_str();
    bool fits = true;
    BridgePayloadSize("s", f, &fits);
    EXPECT_FALSE(fits) << "a string whose NUL is past the bound";
    longText.resize(kBridgeMaxString - 1);
    f.apszString[0] = longText.c_str();
    BridgePayloadSize("s", f, &fits);
    EXPECT_TRUE(fits) << "the longest string";

    BRIDGE_FIELDS b = {};
    static const unsigned char kAny = 0;
    b.pBytes = &kAny;
    b.cbBytes = kBridgeMaxBytes + 1;
    BridgePayloadSize("b", b, &fits);
    EXPECT_FALSE(fits);

    // A decoded string of more than the bound is refused too.
    std::vector<unsigned char> payload = {3, 0, 0, 0, 0};
    const uint32_t length = kBridgeMaxString + 1;
    std::memcpy(&payload[1], &length, 4);
    payload.resize(5 + length, 'a');
    payload.back() = 0;
    BRIDGE_FIELDS got;
    EXPECT_FALSE(DecodeBridgeFields("s", payload.data(), payload.size(), &got));
}

TEST(BridgeMessageTest, HeadersOfAnotherKindAreRefused) {
    unsigned char header[kBridgeHeaderSize];
    BRIDGE_HEADER got = {};
    EncodeBridgeHeader(BRIDGE_GET_STATUS | BRIDGE_REPLY, 25, header);
    ASSERT_TRUE(DecodeBridgeHeader(header, sizeof(header), &got));
    EXPECT_EQ(BRIDGE_GET_STATUS | BRIDGE_REPLY, got.wOp);
    EXPECT_EQ(25u, got.dwLength);
    EXPECT_FALSE(DecodeBridgeHeader(header, sizeof(header) - 1, &got)) << "cut short";

    const struct {
        size_t offset;
        unsigned char value;
        const char* label;
    } cases[] = {
        {0, 'X', "magic"},
        {4, kBridgeVersion + 1, "another version"},
        {6, BRIDGE_LAST_OP + 1, "an unknown operation"},
        {7, 0x40, "an unknown flag"},
        {11, 0x7F, "a payload over the bound"},
    };
    for (const auto& c : cases) {
        unsigned char changed[kBridgeHeaderSize];
        std::memcpy(changed, header, sizeof(header));
        changed[c.offset] = c.value;
        EXPECT_FALSE(DecodeBridgeHeader(changed, sizeof(changed), &got)) << c.label;
    }
}
