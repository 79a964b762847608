// The records of the shared window table and the walks over them, on a view of
// the mapping's bytes. Other processes write the same memory, so every byte is
// untrusted and every walk stays inside the mapping's size. No Windows calls:
// the mapping, the liveness of a handle and the case folding of names are the
// caller's (prefs/WindowTable.cpp), so this builds natively and is fuzzed.
#pragma once
#include <cstddef>
#include <cstdint>

// A record: the printer name (NUL-terminated unless it fills the field), two
// bytes that are always 0 and so also end a full-length name, then three
// 32-bit handles, little-endian and unaligned. Records follow one another from
// offset 0; a first byte of 0 marks a free record, 0xFF the end of the table.
struct WINDOW_TABLE_LAYOUT {
    const char* pszMapping;
    size_t cchName;  // name field in bytes: the longest name it takes
    size_t cbRecord;
    size_t cbMapping;
    size_t offHandle[4];  // handle field of window types 0, 1, 2 and 3
};

const size_t WINDOW_TABLE_LONGEST_NAME = 520;
const uint8_t WINDOW_TABLE_FREE_RECORD = 0x00;
const uint8_t WINDOW_TABLE_END = 0xFF;

// The table for a name of this length: the first for up to 260 characters, the
// second for up to 520; null for an empty name (it would match free records)
// or a longer one.
const WINDOW_TABLE_LAYOUT* ChooseWindowTableLayout(size_t nameLength);

// The length of a caller's name, looking at no more than limit + 1 characters:
// enough to refuse a runaway string.
size_t BoundedNameLength(const char* name, size_t limit);

// Folds `length` characters in place to upper case, as names are compared.
typedef void (*PFN_FOLD_CASE)(char* text, size_t length);

// The printer name, folded once, that records are compared against. The length
// is at most WINDOW_TABLE_LONGEST_NAME.
class CWindowTableName {
public:
    CWindowTableName(const char* name, size_t length, PFN_FOLD_CASE fold);

    const char* Original() const { return m_original; }
    size_t Length() const { return m_length; }

    // Another process may have left anything in the field: the name there ends
    // at its first NUL or at the end of the field, whichever comes first.
    bool Matches(const uint8_t* field, size_t fieldSize) const;

private:
    size_t m_length;
    PFN_FOLD_CASE m_fold;
    char m_original[WINDOW_TABLE_LONGEST_NAME];
    char m_upper[WINDOW_TABLE_LONGEST_NAME];
};

// The records of one whole mapped table: `base` points at the layout's
// cbMapping bytes.
class CWindowTableRecords {
public:
    CWindowTableRecords(uint8_t* base, const WINDOW_TABLE_LAYOUT& layout) : m_base(base), m_layout(layout) {}

    size_t RecordCount() const { return m_layout.cbMapping / m_layout.cbRecord; }
    uint8_t* Record(size_t i) const { return m_base + i * m_layout.cbRecord; }
    const WINDOW_TABLE_LAYOUT& Layout() const { return m_layout; }

    // The record of the name, or null when the end marker or the end of the
    // mapping comes first. `ended` says which of the two stopped the walk.
    uint8_t* Find(const CWindowTableName& name, bool& ended) const;

    // Records the name with `handle` in the type's field in the first free
    // record, or in the end marker's record with the marker moved one on. The
    // last record can only hold the marker, since the marker would have nowhere
    // to go: the table is then full and nothing is recorded (false). Nor is a
    // name whose first byte is the end marker's, which would end the table.
    bool Insert(const CWindowTableName& name, int type, uint32_t handle) const;

    uint32_t Handle(const uint8_t* record, int type) const;
    void SetHandle(uint8_t* record, int type, uint32_t handle) const;

    // Clears the type's field; frees the record first when no other type is
    // registered in it. Types 1 and 2 share one field.
    void Remove(uint8_t* record, int type) const;

private:
    void Fill(uint8_t* record, const CWindowTableName& name, int type, uint32_t handle) const;

    uint8_t* m_base;
    const WINDOW_TABLE_LAYOUT& m_layout;
};
