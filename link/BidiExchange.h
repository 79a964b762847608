// The bidirectional library's two-call exchange: a first call without a buffer
// answers ZB_ERR_MORE_DATA and the size it needs, a second call fills a buffer of
// that size. Every block that comes from the library in two calls (status
// replies, device IDs, channel lists, command replies) goes through here. The
// sizes come from the library, and through it from the printer: none outside the
// rule's bounds is taken, and the data call may not claim more than it was given.
// What each result means is the caller's: the exchange reports where it ended
// and what the library answered.
#pragma once
#include <climits>
#include <cstdlib>

#include "foundation/Handle.h"
#include "link/BidiApi.h"

// Longest block taken from the library in one exchange.
constexpr int kMaxExchangeSize = 64 * 1024;

// Which answers of the size call go on to the data call.
enum ExchangeSizeAnswer {
    SIZE_ANSWER_MORE_DATA,  // only ZB_ERR_MORE_DATA
    SIZE_ANSWER_NOT_ZERO,   // ZB_ERR_MORE_DATA or a positive result; 0 means there is nothing
    SIZE_ANSWER_SUCCESS,    // ZB_ERR_MORE_DATA or any result of 0 or more
};

struct BIDI_EXCHANGE_RULE {
    ExchangeSizeAnswer nAnswer;
    int nMinSize;  // sizes below it are refused (0 or 1)
    int nCap;      // sizes above it are refused
};

// Where an exchange ended.
enum ExchangeEnd {
    EXCHANGE_DONE,           // both calls made; the data call answered 0 or more within its buffer
    EXCHANGE_SIZE_FAILED,    // the size call's answer does not go on (nFirst)
    EXCHANGE_SIZE_REFUSED,   // the size asked for is outside the rule's bounds (nNeeded)
    EXCHANGE_NO_MEMORY,      // no buffer of that size
    EXCHANGE_DATA_FAILED,    // the data call answered a negative result (nSecond)
    EXCHANGE_DATA_OVERSIZE,  // the data call answered 0 or more but a size outside its buffer
};

struct BIDI_EXCHANGE {
    ExchangeEnd nEnd = EXCHANGE_SIZE_FAILED;
    int nFirst = 0;   // the size call's result
    int nNeeded = 0;  // the size it asked for
    int nSecond = 0;  // the data call's result, 0 when it was not made
    int nSize = 0;    // bytes of data: the data call's size, or the buffer's when it claimed more
    // The buffer the exchange allocated: nNeeded + 1 bytes, zero-filled, with a NUL
    // after the data. Empty when the caller gave its own buffer.
    CMallocBlock<char> data;

    bool MadeDataCall() const {
        return nEnd == EXCHANGE_DONE || nEnd == EXCHANGE_DATA_FAILED || nEnd == EXCHANGE_DATA_OVERSIZE;
    }
};

inline bool SizeAnswerGoesOn(int result, ExchangeSizeAnswer answer) {
    if (result == ZB_ERR_MORE_DATA) return true;
    switch (answer) {
    case SIZE_ANSWER_NOT_ZERO: return result > 0;
    case SIZE_ANSWER_SUCCESS: return result >= 0;
    default: return false;
    }
}

// call(void* buffer, int* size) -> the library's result, as the entry points take
// them. With buffer null the exchange allocates one; otherwise the data goes into
// the caller's `capacity` bytes and nothing larger is asked for.
template <class Call>
BIDI_EXCHANGE ExchangeWithLibrary(Call call, const BIDI_EXCHANGE_RULE& rule, void* buffer = nullptr, int capacity = 0) {
    BIDI_EXCHANGE ex;
    int size = 0;
    ex.nFirst = call(nullptr, &size);
    ex.nNeeded = size;
    if (!SizeAnswerGoesOn(ex.nFirst, rule.nAnswer)) {
        ex.nEnd = EXCHANGE_SIZE_FAILED;
        return ex;
    }
    int cap = rule.nCap < INT_MAX ? rule.nCap : INT_MAX - 1;  // room for the NUL
    if (buffer && capacity < cap) cap = capacity;
    if (size < 0 || size < rule.nMinSize || size > cap) {
        ex.nEnd = EXCHANGE_SIZE_REFUSED;
        return ex;
    }
    if (!buffer) {
        ex.data.Reset(static_cast<char*>(calloc(static_cast<size_t>(size) + 1, 1)));
        if (!ex.data) {
            ex.nEnd = EXCHANGE_NO_MEMORY;
            return ex;
        }
        buffer = ex.data.Get();
    }
    const int given = size;
    ex.nSecond = call(buffer, &size);
    if (ex.nSecond < 0) {
        ex.nEnd = EXCHANGE_DATA_FAILED;
        ex.data.Reset();
        return ex;
    }
    const bool fits = size >= 0 && size <= given;
    ex.nSize = fits ? size : given;
    ex.nEnd = fits ? EXCHANGE_DONE : EXCHANGE_DATA_OVERSIZE;
    if (ex.data) ex.data.Get()[ex.nSize] = '\0';
    return ex;
}
