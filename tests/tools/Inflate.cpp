/*
 * Unpacks a zlib stream block by block until one is marked final, then compares the Adler-32 of
 * the result. Stored blocks are copied from the input; compressed ones go through FixedBlock,
 * which takes symbols from FixedSymbol and extra bits from CBitReader. The reader's position and
 * the output carry over between blocks, and back references read from that same output. After a
 * failure the output may hold a part of the data.
 */
#include "tests/tools/Inflate.h"

#include "tools/screenshots/Deflate.h"

namespace {

// Indexed by symbol - 257: symbol 266 takes entry 9, base 13 with one extra bit, so length 13 or
// 14.
const uint16_t kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                  31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
const uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                  2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
// Indexed by the distance code: code 4 has base 5 and one extra bit, so distance 5 or 6.
const uint16_t kDistanceBase[30] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                    33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                    1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
const uint8_t kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                    6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

class CBitReader {
public:
    CBitReader(const uint8_t* data, size_t length) : m_pData(data), m_nLength(length), m_nBit(0) {}
    // The first bit read becomes the lowest. A count of 0 succeeds even at the end of the data; a
    // failed read does not restore the position.
    bool Bits(int count, uint32_t* value) {
        *value = 0;
        for (int i = 0; i < count; ++i) {
            if (m_nBit / 8 >= m_nLength) return false;
            *value |= uint32_t((m_pData[m_nBit / 8] >> (m_nBit % 8)) & 1) << i;
            ++m_nBit;
        }
        return true;
    }
    // One Huffman code bit, top bit first.
    bool Append(uint32_t* code) {
        uint32_t bit;
        if (!Bits(1, &bit)) return false;
        *code = (*code << 1) | bit;
        return true;
    }
    // Rounds up: bit 3 moves to 8, and 8 stays.
    void AlignToByte() { m_nBit = (m_nBit + 7) / 8 * 8; }
    size_t BytePosition() const { return m_nBit / 8; }
    void SkipBytes(size_t n) { m_nBit += n * 8; }

private:
    const uint8_t* m_pData;
    size_t m_nLength;
    size_t m_nBit;
};

// The fixed literal/length code, read bit by bit (7, 8 or 9 bits).
bool FixedSymbol(CBitReader& bits, int* symbol) {
    // The code grows from 7 to 9 bits and is tested at each length. Seven bits give 256 to 279,
    // eight give 0 to 143 or 280 to 287, nine give 144 to 255; 0x30 is literal 0 and 0x190 is 144.
    uint32_t code = 0;
    for (int i = 0; i < 7; ++i)
        if (!bits.Append(&code)) return false;
    if (code <= 0x17) {
        *symbol = 256 + int(code);
        return true;
    }
    if (!bits.Append(&code)) return false;
    if (code >= 0x30 && code <= 0xBF) {
        *symbol = int(code) - 0x30;
        return true;
    }
    if (code >= 0xC0 && code <= 0xC7) {
        *symbol = 280 + int(code) - 0xC0;
        return true;
    }
    if (!bits.Append(&code)) return false;
    if (code >= 0x190 && code <= 0x1FF) {
        *symbol = 144 + int(code) - 0x190;
        return true;
    }
    return false;
}

bool FixedBlock(CBitReader& bits, std::vector<uint8_t>* out) {
    for (;;) {
        int symbol;
        if (!FixedSymbol(bits, &symbol)) return false;
        if (symbol < 256) {
            out->push_back(static_cast<uint8_t>(symbol));
            continue;
        }
        if (symbol == 256) return true;
        // The code can express 286 and 287, but the length tables end at 285.
        if (symbol > 285) return false;
        uint32_t extra, dcode = 0;
        if (!bits.Bits(kLengthExtra[symbol - 257], &extra)) return false;
        const size_t length = kLengthBase[symbol - 257] + extra;
        for (int i = 0; i < 5; ++i)
            if (!bits.Append(&dcode)) return false;
        // Five bits reach 31, while the table ends at 29.
        if (dcode > 29 || !bits.Bits(kDistanceExtra[dcode], &extra)) return false;
        const size_t distance = kDistanceBase[dcode] + extra;
        if (distance > out->size()) return false;
        // Copies byte by byte because source and target may overlap: distance 1 with length 5
        // repeats the last byte five times.
        for (size_t i = 0; i < length; ++i) out->push_back((*out)[out->size() - distance]);
    }
}

}  // namespace

bool ZlibInflate(const uint8_t* data, size_t length, std::vector<uint8_t>* out) {
    out->clear();
    // Six bytes are the header and the checksum. The first two, read as one big-endian number,
    // must divide by 31: 0x7801 is 30721, or 31 * 991. Bit 0x20 announces a preset dictionary,
    // which is refused.
    if (length < 6 || (data[0] & 0x0F) != 8 || ((data[0] << 8) | data[1]) % 31 != 0 || (data[1] & 0x20)) return false;
    CBitReader bits(data + 2, length - 6);
    uint32_t final = 0;
    while (!final) {
        uint32_t type;
        if (!bits.Bits(1, &final) || !bits.Bits(2, &type)) return false;
        if (type == 0) {
            bits.AlignToByte();
            const size_t at = bits.BytePosition();
            if (at + 4 > length - 6) return false;
            const uint8_t* p = data + 2 + at;
            const size_t n = p[0] | (p[1] << 8);
            // The length is followed by its complement: 0x0005 goes with 0xFFFA.
            if ((n ^ 0xFFFF) != size_t(p[2] | (p[3] << 8)) || at + 4 + n > length - 6) return false;
            out->insert(out->end(), p + 4, p + 4 + n);
            bits.SkipBytes(4 + n);
        } else if (type == 1) {
            if (!FixedBlock(bits, out)) return false;
        } else {
            return false;
        }
    }
    const uint8_t* tail = data + length - 4;
    // The checksum is big-endian, unlike the stored block's length.
    const uint32_t stored = (uint32_t(tail[0]) << 24) | (uint32_t(tail[1]) << 16) | (uint32_t(tail[2]) << 8) | tail[3];
    return stored == Adler32(out->data(), out->size());
}
