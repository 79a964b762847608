// The screenshots' PNG files through the Windows Imaging Component: what is
// written reads back to the same pixels, the file is a PNG, and what is not a
// picture is refused.
#include "tools/screenshots/PngFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/TempFolder.h"

namespace {

// A fixed pseudo-random sequence (no library generator: the same on every runtime).
std::vector<uint8_t> Noise(size_t n, uint32_t seed) {
    std::vector<uint8_t> out(n);
    for (size_t i = 0; i < n; ++i) {
        seed = seed * 1103515245u + 12345u;
        out[i] = static_cast<uint8_t>(seed >> 16);
    }
    return out;
}

}  // namespace

TEST(PngFileTest, PixelsReadBackAsWritten) {
    // Flat areas, gradients, edges and noise; a stride wider than the row, and
    // red and blue apart everywhere so that a swapped order shows.
    const int w = 61, h = 47;
    const size_t stride = w * 3 + 5;
    std::vector<uint8_t> pixels(stride * h, 0xEE);
    const std::vector<uint8_t> noise = Noise(stride * h, 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &pixels[y * stride + x * 3];
            if (y < 10) {
                p[0] = 240, p[1] = 120, p[2] = 10;
            } else if (y < 25) {
                p[0] = static_cast<uint8_t>(x * 4), p[1] = static_cast<uint8_t>(y * 5),
                p[2] = static_cast<uint8_t>(x + y);
            } else if (y < 35) {
                p[0] = p[1] = p[2] = (x / 5 + y / 3) % 2 ? 0 : 255;
            } else {
                std::memcpy(p, &noise[y * stride + x * 3], 3);
            }
        }
    CTempDir dir;
    const std::string path = dir.Path("picture.png");
    ASSERT_TRUE(WritePngFile(path, w, h, pixels.data(), stride));
    const std::string bytes = ReadWholeFile(path);
    ASSERT_GE(bytes.size(), 8u);
    EXPECT_EQ(std::string("\x89PNG\r\n\x1a\n", 8), bytes.substr(0, 8)) << "the PNG signature";

    RGB_PICTURE read;
    ASSERT_TRUE(ReadPngFile(path, &read));
    EXPECT_EQ(w, read.nWidth);
    EXPECT_EQ(h, read.nHeight);
    ASSERT_EQ(size_t(w) * h * 3, read.rgb.size());
    for (int y = 0; y < h; ++y)
        ASSERT_EQ(0, std::memcmp(&pixels[y * stride], &read.rgb[y * w * 3], w * 3)) << "row " << y;
}

TEST(PngFileTest, EmptyPicturesAndWhatIsNoPictureAreRefused) {
    CTempDir dir;
    const uint8_t pixel[3] = {1, 2, 3};
    const struct {
        int width;
        int height;
        const uint8_t* rgb;
        size_t stride;
        const char* label;
    } refused[] = {
        {0, 5, pixel, 3, "no width"},
        {5, 0, pixel, 3, "no height"},
        {1, 1, nullptr, 3, "no pixels"},
        {2, 1, pixel, 3, "a stride shorter than the row"},
    };
    for (const auto& c : refused) {
        const std::string path = dir.Path("refused.png");
        EXPECT_FALSE(WritePngFile(path, c.width, c.height, c.rgb, c.stride)) << c.label;
        EXPECT_FALSE(FileExists(path)) << c.label << ": nothing is left behind";
    }

    RGB_PICTURE read;
    EXPECT_FALSE(ReadPngFile(dir.Path("missing.png"), &read));
    ASSERT_TRUE(WriteWholeFile(dir.Path("text.png"), "not a picture at all"));
    EXPECT_FALSE(ReadPngFile(dir.Path("text.png"), &read));
    EXPECT_EQ(0, read.nWidth);
    EXPECT_TRUE(read.rgb.empty());
}
