/*
 * Compresses in one greedy pass: at each position it looks up earlier places with the same
 * three-byte hash, takes the longest match found, and sends either a length and distance pair or
 * the plain byte. Both forms go straight to a bit writer that appends to the output vector, so no
 * symbols are buffered. The two header bytes come before the first bit, and the end symbol and a
 * flush must precede the checksum, which starts on a byte boundary.
 */
#include "tools/screenshots/Deflate.h"

namespace {

const int kWindow = 32768;
const int kMinMatch = 3;
const int kMaxMatch = 258;
const int kHashBits = 15;
const int kMaxChain = 96;  // candidates tried per position: speed against size

// Length codes 257..285: the shortest length of each and its extra bits.
const uint16_t kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                  31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
const uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                  2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
// Distance codes 0..29.
const uint16_t kDistanceBase[30] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                    33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                    1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
const uint8_t kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                    6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// Bits go out least significant first; Huffman codes are sent from their top bit.
class CBitWriter {
public:
    explicit CBitWriter(std::vector<uint8_t>* out) : m_pOut(out), m_dwBits(0), m_nCount(0) {}
    // The value must have no bits set above count, or they would corrupt what follows. At most 7
    // bits stay pending between calls, so even 13 extra bits fit in the 32-bit accumulator.
    void Bits(uint32_t value, int count) {
        m_dwBits |= value << m_nCount;
        m_nCount += count;
        while (m_nCount >= 8) {
            m_pOut->push_back(static_cast<uint8_t>(m_dwBits));
            m_dwBits >>= 8;
            m_nCount -= 8;
        }
    }
    void Code(uint32_t code, int length) {
        uint32_t reversed = 0;
        // Mirrors the code so that Bits sends its top bit first: 0x30 in 8 bits, 00110000, becomes
        // 00001100.
        for (int i = 0; i < length; ++i) reversed |= ((code >> i) & 1u) << (length - 1 - i);
        Bits(reversed, length);
    }
    void Flush() {
        // Pads a partial last byte with zero bits.
        if (m_nCount > 0) m_pOut->push_back(static_cast<uint8_t>(m_dwBits));
        m_dwBits = 0;
        m_nCount = 0;
    }

private:
    std::vector<uint8_t>* m_pOut;
    uint32_t m_dwBits;
    int m_nCount;
};

// The fixed literal/length code of a symbol 0..287.
void FixedSymbol(CBitWriter& bits, int symbol) {
    if (symbol < 144)
        bits.Code(0x30 + symbol, 8);
    else if (symbol < 256)
        bits.Code(0x190 + (symbol - 144), 9);
    else if (symbol < 280)
        bits.Code(symbol - 256, 7);
    else
        bits.Code(0xC0 + (symbol - 280), 8);
}

// Length must be 3..258 and distance 1..32768. Length 20 takes base 19 (symbol 269) with extra
// value 1 in 2 bits; distance 100 takes base 97 (code 13) with extra value 3 in 5 bits.
void Match(CBitWriter& bits, int length, int distance) {
    int code = 28;
    while (kLengthBase[code] > length) --code;
    FixedSymbol(bits, 257 + code);
    bits.Bits(length - kLengthBase[code], kLengthExtra[code]);
    int dcode = 29;
    while (kDistanceBase[dcode] > distance) --dcode;
    bits.Code(dcode, 5);
    bits.Bits(distance - kDistanceBase[dcode], kDistanceExtra[dcode]);
}

uint32_t Hash3(const uint8_t* p) {
    const uint32_t v = (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
    // The top 15 bits of the product index the head table. Different triples can collide, so the
    // caller compares the actual bytes.
    return (v * 2654435761u) >> (32 - kHashBits);
}

}  // namespace

// Passing an earlier result as adler continues the sum over the next piece of data.
uint32_t Adler32(const uint8_t* data, size_t length, uint32_t adler) {
    uint32_t a = adler & 0xFFFF, b = adler >> 16;
    while (length > 0) {
        // 5552 bytes is the longest run whose sums cannot overflow 32 bits.
        size_t run = length < 5552 ? length : 5552;
        length -= run;
        while (run-- > 0) {
            a += *data++;
            b += a;
        }
        a %= 65521;
        b %= 65521;
    }
    return (b << 16) | a;
}

std::vector<uint8_t> ZlibCompress(const uint8_t* data, size_t length) {
    std::vector<uint8_t> out;
    out.reserve(length / 4 + 64);
    // CMF: deflate with a 32 KiB window; FLG: no dictionary, check bits.
    out.push_back(0x78);
    out.push_back(0x01);
    CBitWriter bits(&out);
    bits.Bits(1, 1);  // the final block
    bits.Bits(1, 2);  // fixed Huffman codes

    // head holds the newest position for each hash, -1 for none; prev links a position to the one
    // before it with the same hash, in a ring of the last 32768 positions.
    std::vector<int32_t> head(size_t(1) << kHashBits, -1);
    std::vector<int32_t> prev(kWindow, -1);
    auto insert = [&](size_t pos) {
        // The last two positions lack three bytes to hash and are not indexed.
        if (pos + kMinMatch > length) return;
        const uint32_t h = Hash3(data + pos);
        prev[pos % kWindow] = head[h];
        head[h] = static_cast<int32_t>(pos);
    };
    size_t pos = 0;
    while (pos < length) {
        int bestLength = 0, bestDistance = 0;
        if (pos + kMinMatch <= length) {
            const int limit = static_cast<int>(length - pos < size_t(kMaxMatch) ? length - pos : kMaxMatch);
            int32_t candidate = head[Hash3(data + pos)];
            for (int chain = 0; candidate >= 0 && chain < kMaxChain; ++chain) {
                const size_t distance = pos - static_cast<size_t>(candidate);
                if (distance > size_t(kWindow)) break;
                const uint8_t* a = data + candidate;
                const uint8_t* b = data + pos;
                // A candidate that differs at the current best length cannot beat it, so the full
                // comparison is skipped.
                if (a[bestLength] == b[bestLength] || bestLength == 0) {
                    int n = 0;
                    while (n < limit && a[n] == b[n]) ++n;
                    if (n > bestLength) {
                        bestLength = n;
                        bestDistance = static_cast<int>(distance);
                        // Stopping here also keeps the bestLength index above within the data.
                        if (n == limit) break;
                    }
                }
                const int32_t next = prev[candidate % kWindow];
                // An older entry of the slot's ring position has been overwritten.
                if (next >= candidate) break;
                candidate = next;
            }
        }
        if (bestLength >= kMinMatch) {
            Match(bits, bestLength, bestDistance);
            // Indexes every position covered, so later matches can start inside this one;
            // inserting after the search keeps a position from finding itself.
            for (int i = 0; i < bestLength; ++i) insert(pos + i);
            pos += bestLength;
        } else {
            FixedSymbol(bits, data[pos]);
            insert(pos);
            ++pos;
        }
    }
    // End of block. Empty input goes straight here and yields 78 01 03 00 00 00 00 01.
    FixedSymbol(bits, 256);
    bits.Flush();
    const uint32_t adler = Adler32(data, length);
    // The checksum covers the uncompressed data and goes out high byte first, unlike the deflate
    // bits.
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(adler >> shift));
    return out;
}
