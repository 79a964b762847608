// The screenshot encoder: CRC-32 and Adler-32 against their published check
// values, the zlib stream through an inflate of the tests' own, and whole PNG
// files read back chunk by chunk to the pixels they were made from.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/tools/Inflate.h"
#include "tools/screenshots/Deflate.h"
#include "tools/screenshots/PngWriter.h"

namespace {

std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// PNG numbers are big-endian: 00 00 00 0D is 13.
uint32_t Read32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// A fixed pseudo-random sequence (no library generator: the same on every runtime).
std::vector<uint8_t> Noise(size_t n, uint32_t seed) {
    std::vector<uint8_t> out(n);
    for (size_t i = 0; i < n; ++i) {
        // Unsigned arithmetic wraps by definition, which keeps the sequence the same everywhere.
        // The output byte comes from bits 16 to 23, because the lowest bits of such a generator
        // repeat after short cycles.
        seed = seed * 1103515245u + 12345u;
        out[i] = static_cast<uint8_t>(seed >> 16);
    }
    return out;
}

// Adler-32 can be followed by hand: it starts with the sums 1 and 0, so "a" (97) makes both 98, or
// 0x00620062. Empty input leaves the start value 1.
TEST(ChecksumTest, KnownValues) {
    // input          CRC-32       Adler-32
    const struct {
        const char* text;
        uint32_t crc;
        uint32_t adler;
    } cases[] = {
        {"", 0x00000000u, 0x00000001u},
        {"a", 0xE8B7BE43u, 0x00620062u},
        {"123456789", 0xCBF43926u, 0x091E01DEu},
        {"Wikipedia", 0xADAAC02Eu, 0x11E60398u},
        {"The quick brown fox jumps over the lazy dog", 0x414FA339u, 0x5BDC0FDAu},
    };
    for (const auto& c : cases) {
        const std::vector<uint8_t> data = Bytes(c.text);
        EXPECT_EQ(c.crc, Crc32(data.data(), data.size())) << c.text;
        EXPECT_EQ(c.adler, Adler32(data.data(), data.size())) << c.text;
    }
}

TEST(ChecksumTest, ChunkedEqualsWhole) {
    // Long enough for Adler-32's deferred modulo to matter (all 0xFF bytes).
    const std::vector<uint8_t> data(100000, 0xFF);
    const uint32_t crcPart = Crc32(data.data(), 40000);
    const uint32_t adlerPart = Adler32(data.data(), 40000);
    // Passing the first part's checksum as the third argument continues it over the remaining
    // 60000 bytes.
    EXPECT_EQ(Crc32(data.data(), data.size()), Crc32(data.data() + 40000, 60000, crcPart));
    EXPECT_EQ(Adler32(data.data(), data.size()), Adler32(data.data() + 40000, 60000, adlerPart));
    // sum of 100000 bytes of 255 and the sum of the running sums, modulo 65521
    const uint64_t a = (1 + 100000ull * 255) % 65521;
    uint64_t b = 0;
    // After i bytes the first sum is 1 + 255 * i, and b adds these up, starting with 256. This
    // reference is needed because the comparisons above would also hold if whole and chunked runs
    // shared the same error.
    for (uint64_t i = 1; i <= 100000; ++i) b = (b + 1 + i * 255) % 65521;
    EXPECT_EQ(uint32_t((b << 16) | a), Adler32(data.data(), data.size()));
}

TEST(DeflateTest, RoundTripsAndCompresses) {
    std::vector<uint8_t> runs(70000, 0xC8);  // longer than the window: matches reach back 32768
    // A differing byte at every 997th place breaks the long run, so the encoder has to start new
    // matches.
    for (size_t i = 0; i < runs.size(); i += 997) runs[i] = static_cast<uint8_t>(i);
    std::vector<uint8_t> text;
    // Only 17 different lines occur, so from the 18th on each has an exact earlier copy.
    for (int i = 0; i < 300; ++i) {
        const std::string line = "row " + std::to_string(i % 17) + ": the status window, ready\n";
        text.insert(text.end(), line.begin(), line.end());
    }
    std::vector<uint8_t> maxMatch;  // every length and distance code
    // Runs of 1 to 399 equal bytes, 79800 in all. Neighbouring runs differ in value, and those
    // well past 258 bytes are longer than a single match can cover.
    for (int n = 1; n < 400; ++n) maxMatch.insert(maxMatch.end(), size_t(n), static_cast<uint8_t>(n * 7));
    // label          data                         at most this many bytes compressed
    const struct {
        const char* label;
        std::vector<uint8_t> data;
        // The smallest limits are exact sums: 2 header bytes, 4 for Adler-32, 3 bits of block
        // header and a 7-bit end code. Empty input thus needs 10 bits, or 2 bytes, which makes 8;
        // the byte 42 adds 8 bits and makes 9. Noise may cost up to 9 bits a byte, hence the
        // factor 9 / 8.
        size_t limit;
    } cases[] = {
        {"empty", {}, 8},
        {"one byte", {42}, 9},
        {"two bytes", {1, 2}, 10},
        {"runs", runs, 1500},
        {"repeated text", text, 2000},
        {"growing runs", maxMatch, 20000},
        {"noise", Noise(50000, 7), 50000 * 9 / 8 + 16},  // literals of 8 or 9 bits
    };
    for (const auto& c : cases) {
        const std::vector<uint8_t> z = ZlibCompress(c.data.data(), c.data.size());
        std::vector<uint8_t> back;
        ASSERT_TRUE(ZlibInflate(z.data(), z.size(), &back)) << c.label;
        EXPECT_EQ(c.data, back) << c.label;
        EXPECT_LE(z.size(), c.limit) << c.label;
        // The same input must give the same bytes on a second call.
        EXPECT_EQ(z, ZlibCompress(c.data.data(), c.data.size())) << c.label << ": not deterministic";
    }
}

TEST(DeflateTest, InflateRefusesDamage) {
    const std::vector<uint8_t> data = Bytes("status window status window status window");
    std::vector<uint8_t> z = ZlibCompress(data.data(), data.size());
    std::vector<uint8_t> back;
    std::vector<uint8_t> badAdler = z;
    // Only the stored checksum changes, so the blocks still unpack and the final comparison has to
    // refuse the stream.
    badAdler.back() ^= 1;
    EXPECT_FALSE(ZlibInflate(badAdler.data(), badAdler.size(), &back));
    // Inflate takes the last four bytes that remain as the checksum, so the block data it sees is
    // six bytes short.
    std::vector<uint8_t> cut(z.begin(), z.end() - 6);
    EXPECT_FALSE(ZlibInflate(cut.data(), cut.size(), &back));
}

// Reads a PNG back: signature, chunk CRCs, IHDR, the IDAT stream, unfiltering.
struct DECODED {
    // Set only at the very end of Decode; with false, the other fields may be partly filled.
    bool ok = false;
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> rgb;
    std::vector<std::string> chunks;
};

DECODED Decode(const std::vector<uint8_t>& png) {
    DECODED d;
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (png.size() < 8 || std::memcmp(png.data(), kSignature, 8) != 0) return d;
    std::vector<uint8_t> idat;
    size_t at = 8;
    // A chunk has 12 bytes besides its data: length, type and CRC, four each.
    while (at + 12 <= png.size()) {
        const uint32_t length = Read32(&png[at]);
        // Subtracting cannot wrap here, as the loop condition guarantees the 12 bytes; adding a
        // huge length to the position could.
        if (length > png.size() - at - 12) return d;
        const std::string type(png.begin() + at + 4, png.begin() + at + 8);
        // The CRC covers type and data but not the length field, hence length + 4.
        if (Read32(&png[at + 8 + length]) != Crc32(&png[at + 4], length + 4)) return d;
        const uint8_t* body = &png[at + 8];
        if (type == "IHDR") {
            // Accepts just 8-bit RGB without interlacing, the layout the unfiltering below assumes
            // with its 3 bytes a pixel.
            if (length != 13 || body[8] != 8 || body[9] != 2 || body[10] || body[11] || body[12]) return d;
            d.width = Read32(body);
            d.height = Read32(body + 4);
        } else if (type == "IDAT") {
            // The data of all IDAT chunks forms one zlib stream, so it is joined before inflating.
            idat.insert(idat.end(), body, body + length);
        }
        d.chunks.push_back(type);
        at += 12 + length;
    }
    std::vector<uint8_t> raw;
    // The walk must end exactly at the end of the file; a cut chunk or stray bytes after the last
    // one fail here.
    if (at != png.size() || !ZlibInflate(idat.data(), idat.size(), &raw)) return d;
    const size_t row = size_t(d.width) * 3;
    // Each row starts with one filter byte: a 61 x 47 picture has (183 + 1) * 47 = 8648 bytes.
    if (raw.size() != (row + 1) * d.height) return d;
    d.rgb.resize(row * d.height);
    for (uint32_t y = 0; y < d.height; ++y) {
        const uint8_t type = raw[y * (row + 1)];
        const uint8_t* in = &raw[y * (row + 1) + 1];
        uint8_t* out = &d.rgb[y * row];
        // Filters refer to unfiltered bytes, so the row above is taken from the output, which
        // requires going from top to bottom.
        const uint8_t* up = y ? out - row : nullptr;
        for (size_t i = 0; i < row; ++i) {
            // These are the same colour's bytes to the left, above, and above left; outside the
            // picture they count as 0.
            const int a = i >= 3 ? out[i - 3] : 0, b = up ? up[i] : 0, c = up && i >= 3 ? up[i - 3] : 0;
            const int p = a + b - c, pa = abs(p - a), pb = abs(p - b), pc = abs(p - c);
            // Picks the neighbour closest to a + b - c, with ties going to a, then b. For a = 10,
            // b = 20, c = 10 the estimate is 20, so b is taken.
            const int paeth = pa <= pb && pa <= pc ? a : (pb <= pc ? b : c);
            const int predicted[5] = {0, a, b, (a + b) / 2, paeth};
            // Must precede the lookup, as the table has five entries.
            if (type > 4) return d;
            // The sum is kept modulo 256: 200 + 100 gives 44.
            out[i] = static_cast<uint8_t>(in[i] + predicted[type]);
        }
    }
    d.ok = true;
    return d;
}

TEST(PngWriterTest, PixelsReadBack) {
    // A picture with flat areas, gradients, edges and noise, so that every
    // filter type is picked for some row; a stride wider than the row.
    const int w = 61, h = 47;
    // A row is 183 bytes and the stride 188; the 5 bytes between rows must not reach the file.
    const size_t stride = w * 3 + 5;
    std::vector<uint8_t> pixels(stride * h, 0xEE);
    const std::vector<uint8_t> noise = Noise(stride * h, 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &pixels[y * stride + x * 3];
            if (y < 10) {
                p[0] = 240, p[1] = 240, p[2] = 240;
            } else if (y < 25) {
                p[0] = static_cast<uint8_t>(x * 4), p[1] = static_cast<uint8_t>(y * 5),
                p[2] = static_cast<uint8_t>(x + y);
            } else if (y < 35) {
                // A checkerboard with cells 5 pixels wide and 3 high gives hard edges in both
                // directions.
                p[0] = p[1] = p[2] = (x / 5 + y / 3) % 2 ? 0 : 255;
            } else {
                std::memcpy(p, &noise[y * stride + x * 3], 3);
            }
        }
    const std::vector<uint8_t> png = EncodePng(w, h, pixels.data(), stride);
    const DECODED d = Decode(png);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(uint32_t(w), d.width);
    EXPECT_EQ(uint32_t(h), d.height);
    EXPECT_EQ((std::vector<std::string>{"IHDR", "IDAT", "IEND"}), d.chunks);
    // Compared row by row, since rows lie 188 bytes apart in the source and 183 in the decoded
    // picture.
    for (int y = 0; y < h; ++y) ASSERT_EQ(0, std::memcmp(&pixels[y * stride], &d.rgb[y * w * 3], w * 3)) << "row " << y;
    EXPECT_EQ(png, EncodePng(w, h, pixels.data(), stride)) << "not deterministic";
}

TEST(PngWriterTest, WindowSizedFlatPictureStaysSmall) {
    // A dialog-like picture: grey with a few lines, 480 x 400.
    const int w = 480, h = 400;
    std::vector<uint8_t> pixels(size_t(w) * h * 3, 0xF0);
    // Draws ten lines, changing only the first byte of each pixel. The raw picture has 576000
    // bytes, so the limit asks for a reduction to less than a seventieth.
    for (int y = 40; y < h; y += 37)
        for (int x = 10; x < w - 10; ++x) pixels[(size_t(y) * w + x) * 3] = 0x20;
    const std::vector<uint8_t> png = EncodePng(w, h, pixels.data(), size_t(w) * 3);
    ASSERT_TRUE(Decode(png).ok);
    EXPECT_LT(png.size(), 8000u);
}

// Each call has one unusable argument, in turn the width, the height and the pixel pointer, so
// each check is tested by itself.
TEST(PngWriterTest, EmptyPictureGivesNothing) {
    const uint8_t pixel[3] = {1, 2, 3};
    EXPECT_TRUE(EncodePng(0, 5, pixel, 3).empty());
    EXPECT_TRUE(EncodePng(5, 0, pixel, 3).empty());
    EXPECT_TRUE(EncodePng(1, 1, nullptr, 3).empty());
}

}  // namespace
