// PNG files through the Windows Imaging Component: pictures are written with
// its PNG encoder and read back with its decoder (Wine implements both over
// libpng), so no codec of our own exists. Pictures are compared by their
// decoded pixels, never by their bytes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// 8-bit RGB, top row first, nWidth * 3 bytes a row and no padding.
struct RGB_PICTURE {
    int nWidth = 0;
    int nHeight = 0;
    std::vector<uint8_t> rgb;
};

// rgb: height rows of width * 3 bytes (red, green, blue), each `stride` bytes
// from the one before. False for an empty picture or when anything fails; a
// file that was begun is then removed.
bool WritePngFile(const std::string& path, int width, int height, const uint8_t* rgb, size_t stride);
// Any picture the decoder reads, converted to 8-bit RGB. False when the file
// cannot be read or decoded.
bool ReadPngFile(const std::string& path, RGB_PICTURE* picture);
