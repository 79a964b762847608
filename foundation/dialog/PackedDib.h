// Layout of a packed DIB (a bitmap resource: header, colour table, bits),
// checked against the size of the block it came in. Bitmap resources come from
// a separate library and are not trusted.
#pragma once
#include <windows.h>

struct PACKED_DIB {
    const BITMAPINFO* pInfo;  // the header, as CreateDIBitmap takes it
    bool bCoreHeader;         // BITMAPCOREHEADER: 16-bit sizes, 3-byte colours
    int nWidth;
    int nHeight;  // absolute value; top-down DIBs have a negative header height
    int nBitCount;
    const BYTE* pColours;  // colour table
    int nColourEntries;
    int nColourEntrySize;  // 3 (core) or 4 bytes
    const BYTE* pBits;
};

// True when header, colour table and bits all lie within the `size` bytes at `data`.
bool ReadPackedDib(const void* data, DWORD size, PACKED_DIB& dib);
