/*
 * Checks a guide block once in Read, then decodes its page records from the block on demand, so
 * the block must outlive the reader's use of it.
 */
#include "progress/GuideReader.h"

namespace {

const size_t kCountSize = 2;
const size_t kPageSize = 8;
const uint32_t kLastId = 0xFFFF;

uint16_t Word(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

bool CGuideReader::Read(const void* data, size_t size) {
    m_pPages = nullptr;
    m_nPageCount = 0;
    m_strCaption.clear();
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    if (!bytes || size < kCountSize) return false;
    const size_t count = Word(bytes);
    // Dividing the space left avoids a product that could overflow. Three pages need 2 + 24 bytes:
    // with size 25, 23 / 8 gives 2 and the block is refused, while 26 passes with an empty
    // caption.
    if (count == 0 || count > (size - kCountSize) / kPageSize) return false;

    m_pPages = bytes + kCountSize;
    m_nPageCount = static_cast<int>(count);
    const uint8_t* caption = m_pPages + count * kPageSize;
    const uint8_t* end = bytes + size;
    const uint8_t* stop = caption;
    while (stop < end && *stop) ++stop;
    m_strCaption.assign(reinterpret_cast<const char*>(caption), static_cast<size_t>(stop - caption));
    return true;
}

bool CGuideReader::GetPage(int index, GUIDE_PAGE* page) const {
    if (index < 0 || index >= m_nPageCount) return false;
    const uint8_t* record = m_pPages + static_cast<size_t>(index) * kPageSize;
    page->wTextId = Word(record);
    page->wPictureCount = Word(record + 2);
    page->wFirstPicture = Word(record + 4);
    page->wFlags = Word(record + 6);
    return true;
}

std::vector<uint32_t> CGuideReader::PictureIds(const GUIDE_PAGE& page) {
    std::vector<uint32_t> ids;
    const uint32_t first = page.wFirstPicture;
    uint32_t count = page.wPictureCount;
    // Cuts the run at the last ID: first 0xFFFE with count 5 leaves 0xFFFF - 0xFFFE + 1 = 2 IDs.
    if (count > kLastId - first + 1) count = kLastId - first + 1;
    ids.reserve(count);
    for (uint32_t i = 0; i < count; ++i) ids.push_back(first + i);
    return ids;
}
