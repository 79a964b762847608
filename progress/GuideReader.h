// CGuideReader: reads a guide resource in place. A guide is a block of 16-bit
// little-endian words: the page count N, N page records of four words (text
// string ID, picture count, first picture ID, flags), then the caption as 8-bit
// text ending in a zero byte. The block comes from the resource library, so
// every read is checked against its size. Pure logic.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct GUIDE_PAGE {
    uint16_t wTextId;        // string ID of the page text
    uint16_t wPictureCount;  // 0: the page has no picture
    uint16_t wFirstPicture;  // the pictures are wFirstPicture .. wFirstPicture + wPictureCount - 1
    uint16_t wFlags;         // GUIDE_PAGE_* of resources/ProgressIds.h
};

class CGuideReader {
public:
    CGuideReader() : m_pPages(nullptr), m_nPageCount(0) {}

    // Refuses (false) a block shorter than its page count says, or one without
    // a page. A caption without its zero byte ends where the block ends.
    bool Read(const void* data, size_t size);
    int GetPageCount() const { return m_nPageCount; }
    const std::string& GetCaption() const { return m_strCaption; }
    // -> false for an index outside the pages.
    bool GetPage(int index, GUIDE_PAGE* page) const;
    // The picture IDs of a page, in the order shown; a run that would go past
    // the last 16-bit ID stops there.
    static std::vector<uint32_t> PictureIds(const GUIDE_PAGE& page);

private:
    const uint8_t* m_pPages;  // the first page record, inside the block
    int m_nPageCount;
    std::string m_strCaption;
};
