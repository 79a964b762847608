// PNG files of the screenshots: 8-bit RGB, one IDAT chunk, each row filtered
// with the filter type that gives it the smallest sum of absolute values. Pure
// logic; the same pixels always give the same bytes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

uint32_t Crc32(const uint8_t* data, size_t length, uint32_t crc = 0);
// rgb: height rows of width * 3 bytes (red, green, blue), top row first, each
// `stride` bytes from the one before. An empty result for a size of 0.
std::vector<uint8_t> EncodePng(int width, int height, const uint8_t* rgb, size_t stride);
