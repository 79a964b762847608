// The size-then-data exchange against a library that answers from a table: where
// it ends, what it allocates, what it hands back, and that a size from outside
// never reaches an allocation or a buffer it does not fit.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "link/BidiExchange.h"

namespace {

// One scripted library: the two answers and the sizes it reports with them.
struct SCRIPT {
    int nFirst;
    int nFirstSize;
    int nSecond;
    int nSecondSize;  // -999: the size it was given
    const char* pszData;
};

// nGiven stays -1 when the exchange ends before the data call.
struct CALLS {
    int nCount = 0;
    int nGiven = -1;  // the size the data call was given
};

BIDI_EXCHANGE Exchange(const SCRIPT& script, const BIDI_EXCHANGE_RULE& rule, CALLS* calls, void* buffer = nullptr,
                       int capacity = 0) {
    // Plays the library: a null data pointer marks the size query, and any other pointer marks the
    // data call. The script supplies the answer and the size for each.
    return ExchangeWithLibrary(
        [&](void* data, int* size) {
            ++calls->nCount;
            if (!data) {
                *size = script.nFirstSize;
                return script.nFirst;
            }
            calls->nGiven = *size;
            const size_t length = std::strlen(script.pszData);
            // Copies the shorter of the scripted text and the size offered, so the fake itself
            // stays within the block even when it later claims to have written more.
            std::memcpy(data, script.pszData, length < static_cast<size_t>(*size) ? length : *size);
            // Sets the claimed size apart from the bytes really copied, which is how a row can
            // report 6 bytes for a block of 5.
            if (script.nSecondSize != -999) *size = script.nSecondSize;
            return script.nSecond;
        },
        rule, buffer, capacity);
}

// Accepts block sizes from 0 to 16, and goes on after -4 or a positive size answer.
const BIDI_EXCHANGE_RULE kAnyReply = {SIZE_ANSWER_SUCCESS, 0, 16};

}  // namespace

// Each row names where the exchange has to stop. One call means it ended at the size query or at
// the check of the size; two means the data call was made. The same answer can go either way by
// rule: 7 goes on under SIZE_ANSWER_NOT_ZERO but ends under SIZE_ANSWER_MORE_DATA.
TEST(BidiExchange, EndsWhereTheLibraryOrTheRuleSays) {
    const struct {
        BIDI_EXCHANGE_RULE rule;
        SCRIPT script;
        ExchangeEnd end;
        int calls;
        const char* label;
    } cases[] = {
        {kAnyReply, {-4, 5, 5, 5, "hello"}, EXCHANGE_DONE, 2, "the ordinary exchange"},
        {kAnyReply, {-10, 5, 0, 0, ""}, EXCHANGE_SIZE_FAILED, 1, "a negative size answer ends it"},
        {kAnyReply, {3, 4, 4, -999, "abcd"}, EXCHANGE_DONE, 2, "success answers go on under SIZE_ANSWER_SUCCESS"},
        {{SIZE_ANSWER_NOT_ZERO, 0, 16}, {0, 4, 0, 0, ""}, EXCHANGE_SIZE_FAILED, 1, "0 ends it under NOT_ZERO"},
        {{SIZE_ANSWER_NOT_ZERO, 0, 16}, {7, 4, 4, -999, "abcd"}, EXCHANGE_DONE, 2, "a positive answer goes on"},
        {{SIZE_ANSWER_MORE_DATA, 0, 16}, {7, 4, 4, -999, "abcd"}, EXCHANGE_SIZE_FAILED, 1, "only -4 under MORE_DATA"},
        {kAnyReply, {-4, -1, 0, 0, ""}, EXCHANGE_SIZE_REFUSED, 1, "a negative size"},
        {kAnyReply, {-4, 17, 0, 0, ""}, EXCHANGE_SIZE_REFUSED, 1, "a size above the cap"},
        {kAnyReply, {-4, 0x7FFFFFFF, 0, 0, ""}, EXCHANGE_SIZE_REFUSED, 1, "a size whose NUL would overflow"},
        {{SIZE_ANSWER_MORE_DATA, 1, 16}, {-4, 0, 0, 0, ""}, EXCHANGE_SIZE_REFUSED, 1, "below the minimum"},
        {kAnyReply, {-4, 5, -17, 5, "hello"}, EXCHANGE_DATA_FAILED, 2, "the data call fails"},
        {kAnyReply, {-4, 5, 5, 6, "hello"}, EXCHANGE_DATA_OVERSIZE, 2, "more claimed than given"},
        {kAnyReply, {-4, 5, 5, -2, "hello"}, EXCHANGE_DATA_OVERSIZE, 2, "a negative data size"},
    };
    for (const auto& c : cases) {
        CALLS calls;
        BIDI_EXCHANGE ex = Exchange(c.script, c.rule, &calls);
        EXPECT_EQ(c.end, ex.nEnd) << c.label;
        EXPECT_EQ(c.calls, calls.nCount) << c.label;
        EXPECT_EQ(c.script.nFirst, ex.nFirst) << c.label;
        EXPECT_EQ(c.calls == 2, ex.MadeDataCall()) << c.label;
        if (c.calls == 2) {
            // The library is told the size it asked for, such as 5 for "hello", without the extra
            // byte that is kept for the NUL.
            EXPECT_EQ(c.script.nFirstSize, calls.nGiven) << c.label;
        }
        // An oversized claim still hands out the buffer, because bytes did arrive; a failed data
        // call does not.
        const bool handsOut = c.end == EXCHANGE_DONE || c.end == EXCHANGE_DATA_OVERSIZE;
        EXPECT_EQ(handsOut, static_cast<bool>(ex.data)) << c.label << ": the buffer is kept only with data";
    }
}

// The size handed back is the claimed one, limited to the block. A claim of 9 for a block of 5
// gives 5 and "hello"; a claim of 3 gives "hel", so the NUL goes at the reported size even though
// "hello" was copied.
TEST(BidiExchange, DataEndsWithANulAndNeverPastItsBuffer) {
    const struct {
        SCRIPT script;
        int size;
        std::string data;
        const char* label;
    } cases[] = {
        {{-4, 5, 5, 5, "hello"}, 5, "hello", "all of it"},
        {{-4, 5, 3, 3, "hello"}, 3, "hel", "less than asked for"},
        {{-4, 5, 5, 9, "hello"}, 5, "hello", "claimed longer: cut at the buffer"},
        {{-4, 0, 0, 0, ""}, 0, "", "an empty block"},
    };
    for (const auto& c : cases) {
        CALLS calls;
        BIDI_EXCHANGE ex = Exchange(c.script, kAnyReply, &calls);
        // Size 0 also has to yield a buffer, since the string is read from it below.
        ASSERT_TRUE(ex.data) << c.label;
        EXPECT_EQ(c.size, ex.nSize) << c.label;
        // Built from the bare pointer, so it reads up to the first NUL; a misplaced NUL would
        // change the text.
        EXPECT_EQ(c.data, std::string(ex.data.Get())) << c.label;
    }
}

// The caller's capacity is both the cap in the rule and the room passed along. 8 bytes fit in 8,
// with no place left for a NUL, while 9 are refused after the size query.
TEST(BidiExchange, CallersBufferBoundsTheSizeAndIsNeverReplaced) {
    char buffer[8];
    const struct {
        SCRIPT script;
        int capacity;
        ExchangeEnd end;
        const char* label;
    } cases[] = {
        {{-4, 8, 8, 8, "12345678"}, 8, EXCHANGE_DONE, "exactly fits"},
        {{-4, 9, 9, 9, "123456789"}, 8, EXCHANGE_SIZE_REFUSED, "larger than the caller's buffer"},
        {{-4, 4, 4, 4, "1234"}, 0, EXCHANGE_SIZE_REFUSED, "no room at all"},
    };
    for (const auto& c : cases) {
        CALLS calls;
        // The dots show afterwards whether a refused exchange wrote anything into the caller's
        // buffer.
        std::memset(buffer, '.', sizeof buffer);
        const BIDI_EXCHANGE_RULE rule = {SIZE_ANSWER_MORE_DATA, 1, c.capacity};
        BIDI_EXCHANGE ex = Exchange(c.script, rule, &calls, buffer, c.capacity);
        EXPECT_EQ(c.end, ex.nEnd) << c.label;
        EXPECT_FALSE(ex.data) << c.label << ": nothing is allocated beside the caller's buffer";
        EXPECT_EQ(c.end == EXCHANGE_DONE ? 2 : 1, calls.nCount) << c.label;
        const std::string held(buffer, sizeof buffer);
        EXPECT_EQ(c.end == EXCHANGE_DONE ? std::string("12345678") : std::string(8, '.'), held) << c.label;
    }
}
