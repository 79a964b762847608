// Where ReadPackedDib finds colour table and bits, and what it refuses.
#include <gtest/gtest.h>
#include <cstring>
#include <vector>
#include "foundation/dialog/PackedDib.h"

namespace {

// Builds a header followed by `tail` zero bytes, which stand for colour table, masks and pixels
// together. Only their number matters to these tests, so each case sets the block's size exactly.
std::vector<BYTE> InfoDib(LONG width, LONG height, WORD bits, DWORD compression, DWORD clrUsed, size_t tail,
                          DWORD sizeImage = 0) {
    BITMAPINFOHEADER h = {};
    h.biSize = sizeof(h);
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = bits;
    h.biCompression = compression;
    h.biSizeImage = sizeImage;
    h.biClrUsed = clrUsed;
    std::vector<BYTE> dib(sizeof(h) + tail);
    std::memcpy(dib.data(), &h, sizeof(h));
    return dib;
}

// The older header has 12 bytes, 16-bit sizes and no fields for compression or used colours, so
// its table length follows from the bit count alone.
std::vector<BYTE> CoreDib(WORD width, WORD height, WORD bits, size_t tail) {
    BITMAPCOREHEADER h = {};
    h.bcSize = sizeof(h);
    h.bcWidth = width;
    h.bcHeight = height;
    h.bcPlanes = 1;
    h.bcBitCount = bits;
    std::vector<BYTE> dib(sizeof(h) + tail);
    std::memcpy(dib.data(), &h, sizeof(h));
    return dib;
}

TEST(PackedDibTest, FindsTheBitsAfterTheColourTable) {
    // For 8 bpp the bits start at 40 + 256 * 4 = 1064 and need 2 rows of 4 bytes, so 1072 bytes
    // pass and 1071 do not. In the overflow case a row has 0x40000000 * 32 bits, which is 0 in
    // 32-bit arithmetic and would seem to fit. A biClrUsed of 0xFFFFFFFF times 4 would likewise
    // wrap, to just below zero.
    struct Case {
        std::vector<BYTE> dib;
        bool valid;
        // Left at 0 in refused cases, like the colour count, because the loop does not look at
        // either of them there.
        int bitsOffset;  // from the start of the block
        int colours;
        const char* label;
    } cases[] = {
        // 4 x 2 pixels: a row is 4 bytes at 1 and 8 bpp, 8 at 16, 12 at 24 and 16 at 32 bpp.
        {InfoDib(4, 2, 8, BI_RGB, 0, 1024 + 8), true, 40 + 1024, 256, "8 bpp: 256 four-byte colours"},
        {InfoDib(4, 2, 8, BI_RGB, 0, 1024 + 7), false, 0, 0, "8 bpp: one byte short"},
        {InfoDib(4, 2, 8, BI_RGB, 16, 64 + 8), true, 40 + 64, 16, "8 bpp with biClrUsed 16"},
        {InfoDib(4, 2, 24, BI_RGB, 0, 24), true, 40, 0, "24 bpp: no table"},
        {InfoDib(4, -2, 24, BI_RGB, 0, 24), true, 40, 0, "top-down 24 bpp"},
        {InfoDib(4, 2, 32, BI_RGB, 0, 32), true, 40, 0, "32 bpp: no table (not 2 to the 32)"},
        {InfoDib(4, 2, 16, BI_RGB, 0, 16), true, 40, 0, "16 bpp: no table (not 2 to the 16)"},
        {InfoDib(4, 2, 16, BI_BITFIELDS, 0, 12 + 16), true, 40 + 12, 0, "16 bpp bit fields: three masks"},
        {InfoDib(4, 2, 1, BI_RGB, 0, 8 + 8), true, 48, 2, "1 bpp: two colours, rows padded to 4"},
        {InfoDib(4, 2, 8, BI_RLE8, 0, 1024 + 10, 10), true, 40 + 1024, 256, "RLE8 with its own size"},
        {InfoDib(4, 2, 8, BI_RLE8, 0, 1024 + 10, 11), false, 0, 0, "RLE8 size beyond the block"},
        {InfoDib(4, 2, 8, BI_RLE8, 0, 1024 + 10, 0), false, 0, 0, "RLE8 without a size"},
        {InfoDib(0x40000000, 0x40000000, 32, BI_RGB, 0, 16), false, 0, 0, "sizes that overflow 32 bits"},
        {InfoDib(4, 2, 8, BI_RGB, 0xFFFFFFFF, 16), false, 0, 0, "biClrUsed beyond the block"},
        {InfoDib(0, 2, 24, BI_RGB, 0, 24), false, 0, 0, "zero width"},
        {InfoDib(4, 0, 24, BI_RGB, 0, 24), false, 0, 0, "zero height"},
        {InfoDib(4, 2, 7, BI_RGB, 0, 64), false, 0, 0, "bit count 7"},
        {CoreDib(4, 2, 8, 768 + 8), true, 12 + 768, 256, "core 8 bpp: 256 three-byte colours"},
        {CoreDib(4, 2, 1, 6 + 8), true, 12 + 6, 2, "core 1 bpp"},
        {CoreDib(4, 2, 24, 24), true, 12, 0, "core 24 bpp"},
        {CoreDib(4, 2, 8, 768 + 7), false, 0, 0, "core 8 bpp: one byte short"},
        {std::vector<BYTE>{12, 0, 0}, false, 0, 0, "shorter than the size field"},
        {std::vector<BYTE>{12, 0, 0, 0, 4, 0}, false, 0, 0, "core header cut short"},
        {std::vector<BYTE>{20, 0, 0, 0, 4, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         false, 0, 0, "header of 20 bytes: neither core nor info"},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so values from the one before cannot satisfy the checks.
        PACKED_DIB dib = {};
        const bool valid = ReadPackedDib(c.dib.data(), static_cast<DWORD>(c.dib.size()), dib);
        // Ends the test on a mismatch, since the pointer compared below means something only after
        // a successful read.
        ASSERT_EQ(c.valid, valid) << c.label;
        if (!valid) continue;
        // pBits points into the case's own vector, whose address is unknown, so the distance from
        // its start is compared.
        EXPECT_EQ(c.bitsOffset, dib.pBits - c.dib.data()) << c.label;
        EXPECT_EQ(c.colours, dib.nColourEntries) << c.label;
        EXPECT_EQ(4, dib.nWidth) << c.label;
        // The top-down case stores a height of -2 and must still report 2.
        EXPECT_EQ(2, dib.nHeight) << c.label;
    }
    PACKED_DIB dib = {};
    // The size is given as 100, so the block cannot be refused for being too short: the null
    // pointer itself has to be noticed.
    EXPECT_FALSE(ReadPackedDib(nullptr, 100, dib)) << "null block";
}

}  // namespace
