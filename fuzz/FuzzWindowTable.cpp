// The window table's record walks over tables of any content, as another (or a
// broken) process may leave them: registering, finding and removing a printer's
// window never touches a byte outside the mapping, and what is recorded can be
// found again. The first byte chooses the table, the window type and how the
// rest of the table is filled; the second the name's length; the name's bytes
// follow, then the table's first bytes.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "prefs/WindowTableRecords.h"

namespace {

void FoldAscii(char* text, size_t length) {
    for (size_t i = 0; i < length; ++i) text[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
}

const uint32_t kOurs = 0x00010203;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const bool longNames = data[0] & 1;
    const int type = (data[0] >> 1) & 3;
    // How the table goes on after the given bytes: 0 zeros, 1 end markers, 2 the
    // given bytes over again, 3 the given bytes over again from each record on
    // and an end marker in the last record (a table that is full).
    const int fill = (data[0] >> 3) & 3;
    // Short names take 1 to 256 characters, long ones 261 to 516.
    const size_t nameLength = (longNames ? 261 : 1) + data[1];
    std::string name;
    for (size_t i = 0; i < nameLength; ++i) {
        const uint8_t c = 2 + i < size ? data[2 + i] : 'x';
        name.push_back(c ? static_cast<char>(c) : 'n');  // a caller's name has no NUL inside
    }
    const uint8_t* table = data + (2 + nameLength < size ? 2 + nameLength : size);
    const size_t tableBytes = static_cast<size_t>(data + size - table);

    const WINDOW_TABLE_LAYOUT* layout = ChooseWindowTableLayout(BoundedNameLength(name.c_str(), 520));
    if (!layout || layout->cchName != (longNames ? 520u : 260u)) std::abort();
    // Exactly the mapping's size, so that a walk past its end is seen; made once
    // per table, since large allocations are slow under the sanitizers.
    static std::vector<uint8_t> tables[2];
    std::vector<uint8_t>& mapping = tables[longNames ? 1 : 0];
    mapping.resize(layout->cbMapping);
    const size_t given = tableBytes < mapping.size() ? tableBytes : mapping.size();
    if (given) std::memcpy(mapping.data(), table, given);
    if (fill < 2 || !given) {
        std::memset(mapping.data() + given, fill == 1 ? WINDOW_TABLE_END : 0, mapping.size() - given);
    } else {
        const size_t step = fill == 2 ? given : layout->cbRecord;
        const size_t first = fill == 2 ? given : (given + step - 1) / step * step;
        if (fill == 3) std::memset(mapping.data() + given, 0, first - given);
        for (size_t at = first; at < mapping.size(); at += step) {
            const size_t n = given < step ? given : step;
            std::memcpy(mapping.data() + at, table, n < mapping.size() - at ? n : mapping.size() - at);
        }
        if (fill == 3) mapping[(mapping.size() / layout->cbRecord - 1) * layout->cbRecord] = WINDOW_TABLE_END;
    }

    CWindowTableRecords records(mapping.data(), *layout);
    CWindowTableName printer(name.c_str(), name.size(), FoldAscii);
    bool ended = false;
    uint8_t* record = records.Find(printer, ended);
    if (record) {
        const size_t offset = static_cast<size_t>(record - mapping.data());
        if (offset % layout->cbRecord || offset / layout->cbRecord >= records.RecordCount()) std::abort();
        if (!printer.Matches(record, layout->cchName) || ended) std::abort();
        records.SetHandle(record, type, kOurs);
    } else if (ended) {
        if (records.Insert(printer, type, kOurs)) {
            record = records.Find(printer, ended);
            if (!record) std::abort();
        }
    }
    if (!record) return 0;
    if (records.Handle(record, type) != kOurs) std::abort();
    if (type == 1 || type == 2) {
        if (records.Handle(record, 1) != records.Handle(record, 2)) std::abort();
    }

    const bool othersEmpty = (type == 0 || records.Handle(record, 0) == 0) &&
                             (type == 1 || type == 2 || records.Handle(record, 1) == 0) &&
                             (type == 3 || records.Handle(record, 3) == 0);
    records.Remove(record, type);
    if (records.Handle(record, type) != 0) std::abort();
    if (othersEmpty && record[0] != WINDOW_TABLE_FREE_RECORD) std::abort();
    return 0;
}
