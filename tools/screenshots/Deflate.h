// The zlib stream of the screenshots' PNG files: LZ77 over a 32 KiB window,
// coded with the fixed Huffman codes of deflate (one final block), framed by
// the zlib header and the Adler-32 of the data. Pure logic; the same input
// always gives the same bytes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

uint32_t Adler32(const uint8_t* data, size_t length, uint32_t adler = 1);
// The zlib stream (RFC 1950 around RFC 1951) of the data.
std::vector<uint8_t> ZlibCompress(const uint8_t* data, size_t length);
