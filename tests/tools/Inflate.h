// A small inflate for the tests of the screenshot encoder: zlib streams whose
// deflate blocks are stored or use the fixed Huffman codes (what the encoder
// writes). Every read is bounds-checked; a bad stream gives false.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// Checks the zlib header and the Adler-32 at the end.
bool ZlibInflate(const uint8_t* data, size_t length, std::vector<uint8_t>* out);
