/*
 * Builds a complete PNG in memory from raw RGB rows. EncodePng runs FilterRow five times per row
 * and keeps the cheapest result in `best`. The kept rows, each led by its filter type byte, are
 * joined in one buffer, compressed as a whole and wrapped by Chunk, which adds length and
 * checksum. Bad dimensions or a null picture give an empty vector.
 */
#include "tools/screenshots/PngWriter.h"

#include <cstdlib>

#include "tools/screenshots/Deflate.h"

namespace {

const int kChannels = 3;

void Put32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

// The length counts the data alone, but the CRC covers type and data, so `start` is taken after
// the length is written. The array parameter admits only four-letter literals plus their zero,
// which is not copied. Empty data still gives 12 bytes: 4 + 4 + 0 + 4.
void Chunk(std::vector<uint8_t>& out, const char (&type)[5], const std::vector<uint8_t>& data) {
    Put32(out, static_cast<uint32_t>(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    Put32(out, Crc32(out.data() + start, out.size() - start));
}

// Picks the neighbour closest to a + b - c, with ties going to a, then b; a PNG reader relies on
// the same tie order. For a=50, b=60, c=40, p is 70 and the distances are 20, 10 and 30, so b is
// returned.
uint8_t Paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return static_cast<uint8_t>(a);
    return static_cast<uint8_t>(pb <= pc ? b : c);
}

// One row with filter type 0..4 into out (the type byte first).
void FilterRow(int type, const uint8_t* row, const uint8_t* above, size_t bytes, uint8_t* out) {
    out[0] = static_cast<uint8_t>(type);
    for (size_t i = 0; i < bytes; ++i) {
        const int a = i >= size_t(kChannels) ? row[i - kChannels] : 0;
        const int b = above ? above[i] : 0;
        const int c = above && i >= size_t(kChannels) ? above[i - kChannels] : 0;
        int predicted = 0;
        switch (type) {
        case 1: predicted = a; break;
        case 2: predicted = b; break;
        case 3: predicted = (a + b) / 2; break;
        case 4: predicted = Paeth(a, b, c); break;
        default: break;
        }
        // The difference wraps modulo 256: 5 - 10 is stored as 251, and a reader adding 10 gets 5
        // back.
        out[i + 1] = static_cast<uint8_t>(row[i] - predicted);
    }
}

}  // namespace

uint32_t Crc32(const uint8_t* data, size_t length, uint32_t crc) {
    static uint32_t table[256];
    static bool ready = false;
    if (!ready) {
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[n] = c;
        }
        ready = true;
    }
    // Inverting on entry and exit lets an earlier result be passed as `crc` to continue over the
    // next piece of data; 0 starts afresh.
    crc = ~crc;
    for (size_t i = 0; i < length; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

std::vector<uint8_t> EncodePng(int width, int height, const uint8_t* rgb, size_t stride) {
    std::vector<uint8_t> png;
    if (width <= 0 || height <= 0 || !rgb) return png;
    const size_t rowBytes = size_t(width) * kChannels;
    std::vector<uint8_t> filtered;
    filtered.reserve((rowBytes + 1) * size_t(height));
    std::vector<uint8_t> candidate(rowBytes + 1), best(rowBytes + 1);
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = rgb + size_t(y) * stride;
        const uint8_t* above = y > 0 ? row - stride : nullptr;
        unsigned long bestSum = ~0ul;
        for (int type = 0; type <= 4; ++type) {
            FilterRow(type, row, above, rowBytes, candidate.data());
            // The bytes read as signed values: small differences count as small.
            unsigned long sum = 0;
            // Starts at 1 to keep the type byte out of the cost; 251 counts as 5.
            for (size_t i = 1; i <= rowBytes; ++i) sum += static_cast<unsigned long>(std::abs(int8_t(candidate[i])));
            if (sum < bestSum) {
                bestSum = sum;
                // The swap saves a copy; the old best left in `candidate` is fully overwritten by
                // the next FilterRow.
                best.swap(candidate);
            }
        }
        filtered.insert(filtered.end(), best.begin(), best.end());
    }

    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    png.assign(kSignature, kSignature + 8);
    std::vector<uint8_t> header;
    Put32(header, static_cast<uint32_t>(width));
    Put32(header, static_cast<uint32_t>(height));
    header.push_back(8);  // bits per channel
    header.push_back(2);  // colour type: RGB
    header.push_back(0);  // deflate
    header.push_back(0);  // adaptive filtering
    header.push_back(0);  // not interlaced
    Chunk(png, "IHDR", header);
    Chunk(png, "IDAT", ZlibCompress(filtered.data(), filtered.size()));
    Chunk(png, "IEND", std::vector<uint8_t>());
    return png;
}
