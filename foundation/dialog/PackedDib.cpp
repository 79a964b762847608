/*
 * Works out where the colour table and pixel bits of a packed DIB lie and refuses a block too
 * small to hold them. The header size selects one of two layouts, whose fields are brought to a
 * common form before the shared size check. The resulting pointers lead into the caller's block,
 * so it must outlive the PACKED_DIB. After a false return the structure may be partly filled and
 * must not be used.
 */
#include "foundation/dialog/PackedDib.h"
#include <climits>
#include <cstring>

namespace {

constexpr DWORD kCoreHeaderSize = sizeof(BITMAPCOREHEADER);  // 12
constexpr DWORD kInfoHeaderSize = sizeof(BITMAPINFOHEADER);  // 40
constexpr DWORD kClrUsedEnd = 36;                            // header size that still holds biClrUsed
constexpr int kMaxIndexedBitCount = 8;                       // above this a DIB has no colour table of its own
constexpr DWORD kBitfieldMasksSize = 3 * sizeof(DWORD);

bool IsValidBitCount(int bits) { return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32; }

// Colour entries implied by the bit count alone.
int DefaultColourEntries(int bitCount) { return bitCount <= kMaxIndexedBitCount ? 1 << bitCount : 0; }

// Copying avoids any demand on the alignment of the block. The caller checks beforehand that the
// bytes are there.
template <class T>
T ReadAt(const BYTE* p, DWORD offset) {
    T value;
    std::memcpy(&value, p + offset, sizeof(value));
    return value;
}

}  // namespace

bool ReadPackedDib(const void* data, DWORD size, PACKED_DIB& dib) {
    const BYTE* p = static_cast<const BYTE*>(data);
    if (!p || size < sizeof(DWORD)) return false;
    const DWORD headerSize = ReadAt<DWORD>(p, 0);
    if (headerSize > size) return false;

    DWORD compression = BI_RGB;
    DWORD sizeImage = 0;
    DWORD masksBytes = 0;
    dib.bCoreHeader = headerSize == kCoreHeaderSize;
    if (dib.bCoreHeader) {
        const BITMAPCOREHEADER core = ReadAt<BITMAPCOREHEADER>(p, 0);
        dib.nWidth = core.bcWidth;
        dib.nHeight = core.bcHeight;
        dib.nBitCount = core.bcBitCount;
        if (dib.nBitCount > kMaxIndexedBitCount && dib.nBitCount != 24) return false;
        dib.nColourEntries = DefaultColourEntries(dib.nBitCount);
        dib.nColourEntrySize = sizeof(RGBTRIPLE);
    } else {
        // Anything GDI takes besides the core header is a BITMAPINFOHEADER or larger.
        if (headerSize < kInfoHeaderSize) return false;
        const BITMAPINFOHEADER info = ReadAt<BITMAPINFOHEADER>(p, 0);
        // LONG_MIN has no positive counterpart in a LONG, so negating it below would overflow.
        if (info.biHeight == 0 || info.biHeight == LONG_MIN) return false;
        dib.nWidth = info.biWidth;
        dib.nHeight = info.biHeight < 0 ? -info.biHeight : info.biHeight;
        dib.nBitCount = info.biBitCount;
        compression = info.biCompression;
        sizeImage = info.biSizeImage;
        const bool clrUsedGiven = headerSize >= kClrUsedEnd && info.biClrUsed != 0;
        // Each entry takes four bytes, so a count above the block's size in bytes can never fit;
        // refusing it here comes before the narrowing to int.
        if (clrUsedGiven && info.biClrUsed > size) return false;
        dib.nColourEntries = clrUsedGiven ? static_cast<int>(info.biClrUsed) : DefaultColourEntries(dib.nBitCount);
        dib.nColourEntrySize = sizeof(RGBQUAD);
        // Only the plain header is followed by the three masks; later headers hold them.
        if (compression == BI_BITFIELDS && headerSize == kInfoHeaderSize) masksBytes = kBitfieldMasksSize;
    }
    if (dib.nWidth <= 0 || dib.nHeight <= 0 || !IsValidBitCount(dib.nBitCount)) return false;

    const ULONGLONG tableBytes = static_cast<ULONGLONG>(dib.nColourEntries) * dib.nColourEntrySize;
    ULONGLONG bitsBytes;
    if (compression == BI_RGB || compression == BI_BITFIELDS) {
        // Rows are padded to whole DWORDs: 10 pixels of 24 bits need 240 bits, and (240 + 31) / 32
        // * 4 gives 32 bytes. The arithmetic is 64-bit because 100000 x 100000 pixels of 32 bits
        // already exceed a DWORD.
        const ULONGLONG stride = (static_cast<ULONGLONG>(dib.nWidth) * dib.nBitCount + 31) / 32 * 4;
        bitsBytes = stride * dib.nHeight;
    } else {
        // Run-length and other encodings say their own size.
        if (sizeImage == 0) return false;
        bitsBytes = sizeImage;
    }
    // An 8-bit image of 100 x 50 with a 40-byte header and a full table needs 40 + 1024 + 5000 =
    // 6064 bytes, and its bits start at offset 1064.
    if (headerSize + masksBytes + tableBytes + bitsBytes > size) return false;

    dib.pInfo = reinterpret_cast<const BITMAPINFO*>(p);
    dib.pColours = p + headerSize + masksBytes;
    dib.pBits = dib.pColours + tableBytes;
    return true;
}
