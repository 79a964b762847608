/*
 * Walks and edits the fixed-size records of a mapped window table, where the first byte of a
 * record tells free, end or in use. ChooseWindowTableLayout picks the offsets by name length,
 * CWindowTableName holds the folded name, and Find compares it record by record up to the end
 * marker. Insert reuses a free record or moves the marker on, and Remove frees a record by its
 * first byte alone.
 */
#include "prefs/WindowTableRecords.h"

#include <cstring>
#include <initializer_list>

namespace {

// mapping name          name  record  mapping   type 0 1    2    3
const WINDOW_TABLE_LAYOUT kWindowTableLayouts[] = {
    {"PrwV2MapFile_02", 260, 274, 137000, {266, 262, 262, 270}},
    {"PrwV2MapFile2_02", 520, 534, 267000, {526, 522, 522, 530}},
};

// One 4-byte move each way, so that another process never sees half a handle
// (x86 is little-endian, as the layout is).
uint32_t ReadHandleField(const uint8_t* p) {
    // Copied bytewise because fields are unaligned: offset 262, for one, is not a multiple of 4.
    uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

void WriteHandleField(uint8_t* p, uint32_t v) { std::memcpy(p, &v, sizeof v); }

}  // namespace

const WINDOW_TABLE_LAYOUT* ChooseWindowTableLayout(size_t nameLength) {
    if (nameLength == 0) return nullptr;
    for (const WINDOW_TABLE_LAYOUT& layout : kWindowTableLayouts) {
        if (nameLength <= layout.cchName) return &layout;
    }
    return nullptr;
}

size_t BoundedNameLength(const char* name, size_t limit) {
    size_t n = 0;
    while (n <= limit && name[n]) ++n;
    // At most limit + 1: with a limit of 520 a longer name gives 521, which no layout takes.
    return n;
}

CWindowTableName::CWindowTableName(const char* name, size_t length, PFN_FOLD_CASE fold)
    : m_length(length), m_fold(fold) {
    // No terminator is copied; m_length alone bounds both arrays.
    std::memcpy(m_original, name, length);
    std::memcpy(m_upper, name, length);
    m_fold(m_upper, length);
}

bool CWindowTableName::Matches(const uint8_t* field, size_t fieldSize) const {
    size_t n = 0;
    while (n < fieldSize && field[n]) ++n;
    if (n != m_length) return false;
    // n is at most the field size, 260 or 520, so the copy fits even when the field holds no NUL.
    char upper[WINDOW_TABLE_LONGEST_NAME];
    std::memcpy(upper, field, n);
    m_fold(upper, n);
    return std::memcmp(upper, m_upper, n) == 0;
}

uint8_t* CWindowTableRecords::Find(const CWindowTableName& name, bool& ended) const {
    ended = false;
    // Both layouts come to 500 records: 137000 / 274 and 267000 / 534.
    for (size_t i = 0; i < RecordCount(); ++i) {
        uint8_t* record = Record(i);
        if (record[0] == WINDOW_TABLE_END) {
            ended = true;
            return nullptr;
        }
        // A free record has length 0 and cannot match, as an empty name gets no layout.
        if (name.Matches(record, m_layout.cchName)) return record;
    }
    return nullptr;
}

void CWindowTableRecords::Fill(uint8_t* record, const CWindowTableName& name, int type, uint32_t handle) const {
    // In the smaller layout these are bytes 260 and 261; the handles fill 262 to 273, up to the
    // record size of 274.
    record[m_layout.cchName] = 0;
    record[m_layout.cchName + 1] = 0;
    WriteHandleField(record + m_layout.offHandle[0], 0);
    WriteHandleField(record + m_layout.offHandle[1], 0);
    WriteHandleField(record + m_layout.offHandle[3], 0);
    // Must follow the clearing above, which covers this field too. Type 2 needs no clearing of its
    // own, since it shares type 1's offset.
    WriteHandleField(record + m_layout.offHandle[type], handle);
    // The name follows the handles, so the first byte still says free or end while they are being
    // set.
    std::memcpy(record, name.Original(), name.Length());
    // Cuts off what a longer earlier name left in a reused record; a full-length name is ended by
    // the zero bytes after the field.
    if (name.Length() < m_layout.cchName) record[name.Length()] = 0;
}

bool CWindowTableRecords::Insert(const CWindowTableName& name, int type, uint32_t handle) const {
    // A name that starts with the end marker's byte would end the table at its
    // record and hide every record after it: it is not recorded at all.
    if (static_cast<uint8_t>(name.Original()[0]) == WINDOW_TABLE_END) return false;
    for (size_t i = 0; i < RecordCount(); ++i) {
        uint8_t* record = Record(i);
        if (record[0] == WINDOW_TABLE_FREE_RECORD) {
            Fill(record, name, type, handle);
            return true;
        }
        if (record[0] == WINDOW_TABLE_END) {
            if (i + 1 == RecordCount()) return false;
            // The new marker is set before Fill overwrites the old one, so a walk still finds an
            // end.
            Record(i + 1)[0] = WINDOW_TABLE_END;
            Fill(record, name, type, handle);
            return true;
        }
    }
    return false;
}

uint32_t CWindowTableRecords::Handle(const uint8_t* record, int type) const {
    return ReadHandleField(record + m_layout.offHandle[type]);
}

void CWindowTableRecords::SetHandle(uint8_t* record, int type, uint32_t handle) const {
    WriteHandleField(record + m_layout.offHandle[type], handle);
}

void CWindowTableRecords::Remove(uint8_t* record, int type) const {
    // The record stays while another field is set.
    const size_t own = m_layout.offHandle[type];
    bool othersEmpty = true;
    // Offsets are compared, not types: removing type 2 also skips type 1's field, which is the
    // same one.
    for (size_t offset : {m_layout.offHandle[0], m_layout.offHandle[1], m_layout.offHandle[3]}) {
        if (offset != own && ReadHandleField(record + offset) != 0) othersEmpty = false;
    }
    if (othersEmpty) record[0] = WINDOW_TABLE_FREE_RECORD;
    WriteHandleField(record + own, 0);
}
