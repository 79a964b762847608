#include "prefs/WindowTable.h"

#include <cstring>
#include <utility>

// A record: the printer name (NUL-terminated unless it fills the field), two
// bytes that are always 0 and so also end a full-length name, then three
// 32-bit handles, little-endian and unaligned. Records follow one another from
// offset 0; a first byte of 0 marks a free record, 0xFF the end of the table.
struct WINDOW_TABLE_LAYOUT {
    const char* pszMapping;
    size_t cchName;        // name field in bytes: the longest name it takes
    size_t cbRecord;
    size_t cbMapping;
    size_t offHandle[4];   // handle field of window types 0, 1, 2 and 3
};

// mapping name          name  record  mapping   type 0 1    2    3
static const WINDOW_TABLE_LAYOUT WindowTableLayouts[] = {
    { "PrwV2MapFile_02",  260, 274, 137000, { 266, 262, 262, 270 } },
    { "PrwV2MapFile2_02", 520, 534, 267000, { 526, 522, 522, 530 } },
};

static const BYTE FREE_RECORD = 0x00;
static const BYTE END_OF_TABLE = 0xFF;

// The caller's names are trusted pointers, but a runaway string must not make
// us scan far: one character past the longest name is enough to refuse it.
static size_t BoundedLength(const char* s, size_t limit) {
    size_t n = 0;
    while (n <= limit && s[n]) ++n;
    return n;
}

static const char* ChoosePrinterName(const char* localName, const char* networkName) {
    if (localName && localName[0]) return localName;
    if (networkName && networkName[0]) return networkName;
    return "";
}

static const WINDOW_TABLE_LAYOUT* ChooseLayout(size_t nameLength) {
    if (nameLength == 0) return nullptr;  // an empty name would match free records
    for (const WINDOW_TABLE_LAYOUT& layout : WindowTableLayouts) {
        if (nameLength <= layout.cchName) return &layout;
    }
    return nullptr;
}

// One 4-byte move each way, so that another process never sees half a handle
// (x86 is little-endian, as the layout is).
static DWORD ReadHandleField(const BYTE* p) {
    DWORD v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

static void WriteHandleField(BYTE* p, DWORD v) { std::memcpy(p, &v, sizeof v); }

static DWORD HandleValue(HWND window) { return static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(window)); }

// The printer name, upper-cased once, that records are compared against.
class CWindowTableName {
public:
    CWindowTableName(const char* name, size_t length) : m_length(length) {
        std::memcpy(m_original, name, length);
        std::memcpy(m_upper, name, length);
        CharUpperBuffA(m_upper, static_cast<DWORD>(length));
    }

    const char* Original() const { return m_original; }
    size_t Length() const { return m_length; }

    // Another process may have left anything in the field: the name there ends
    // at its first NUL or at the end of the field, whichever comes first.
    bool Matches(const BYTE* field, size_t fieldSize) const {
        size_t n = 0;
        while (n < fieldSize && field[n]) ++n;
        if (n != m_length) return false;
        char upper[520];
        std::memcpy(upper, field, n);
        CharUpperBuffA(upper, static_cast<DWORD>(n));
        return std::memcmp(upper, m_upper, n) == 0;
    }

private:
    size_t m_length;
    char m_original[520];
    char m_upper[520];
};

// The whole table, mapped at once: every walk stays inside the mapping's size.
class CWindowTableView {
public:
    CWindowTableView(HANDLE mapping, const WINDOW_TABLE_LAYOUT& layout)
        : m_layout(layout),
          m_view(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, layout.cbMapping)) {}

    bool IsValid() const { return m_view.IsValid(); }
    size_t RecordCount() const { return m_layout.cbMapping / m_layout.cbRecord; }
    BYTE* Record(size_t i) const { return static_cast<BYTE*>(m_view.Get()) + i * m_layout.cbRecord; }
    const WINDOW_TABLE_LAYOUT& Layout() const { return m_layout; }

    // The record of the name, or null when the end marker or the end of the
    // mapping comes first. `ended` says which of the two stopped the walk.
    BYTE* Find(const CWindowTableName& name, bool& ended) const {
        ended = false;
        for (size_t i = 0; i < RecordCount(); ++i) {
            BYTE* record = Record(i);
            if (record[0] == END_OF_TABLE) {
                ended = true;
                return nullptr;
            }
            if (name.Matches(record, m_layout.cchName)) return record;
        }
        return nullptr;
    }

private:
    const WINDOW_TABLE_LAYOUT& m_layout;
    CMappedView m_view;
};

static void FillRecord(BYTE* record, const WINDOW_TABLE_LAYOUT& layout, const CWindowTableName& name,
                int type, HWND window) {
    record[layout.cchName] = 0;
    record[layout.cchName + 1] = 0;
    WriteHandleField(record + layout.offHandle[0], 0);
    WriteHandleField(record + layout.offHandle[1], 0);
    WriteHandleField(record + layout.offHandle[3], 0);
    WriteHandleField(record + layout.offHandle[type], HandleValue(window));
    std::memcpy(record, name.Original(), name.Length());
    if (name.Length() < layout.cchName) record[name.Length()] = 0;
}

// Takes the first free record, or the end marker's record with the marker moved
// one on. The last record can only hold the marker, since the marker would
// have nowhere to go: the table is then full and nothing is recorded.
static void Insert(const CWindowTableView& table, const CWindowTableName& name, int type, HWND window) {
    for (size_t i = 0; i < table.RecordCount(); ++i) {
        BYTE* record = table.Record(i);
        if (record[0] == FREE_RECORD) {
            FillRecord(record, table.Layout(), name, type, window);
            return;
        }
        if (record[0] == END_OF_TABLE) {
            if (i + 1 == table.RecordCount()) return;
            table.Record(i + 1)[0] = END_OF_TABLE;
            FillRecord(record, table.Layout(), name, type, window);
            return;
        }
    }
}

int RegisterWindow(const char* localName, const char* networkName, int type,
                   HWND window, HWND* existing, CKernelHandle& mapping) {
    if (existing) *existing = nullptr;
    mapping.Reset();

    const char* printerName = ChoosePrinterName(localName, networkName);
    const WINDOW_TABLE_LAYOUT* layout = ChooseLayout(BoundedLength(printerName, 520));
    if (!layout || type < 0 || type > 3) return WINDOW_TABLE_BAD_NAME;
    CWindowTableName name(printerName, BoundedLength(printerName, 520));

    SetLastError(ERROR_SUCCESS);
    CKernelHandle file(CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                          static_cast<DWORD>(layout->cbMapping), layout->pszMapping));
    const bool isNew = GetLastError() != ERROR_ALREADY_EXISTS;
    if (!file) return WINDOW_TABLE_NO_MAPPING;

    CWindowTableView table(file.Get(), *layout);
    if (!table.IsValid()) return WINDOW_TABLE_VIEW_FAILED;
    if (isNew) table.Record(0)[0] = END_OF_TABLE;

    bool ended = false;
    BYTE* record = table.Find(name, ended);
    int result = WINDOW_TABLE_REGISTERED;
    if (record) {
        BYTE* field = record + layout->offHandle[type];
        HWND held = reinterpret_cast<HWND>(static_cast<ULONG_PTR>(ReadHandleField(field)));
        if (held && IsWindow(held)) {
            if (existing) *existing = held;
            result = WINDOW_TABLE_EXISTS;
        } else {
            WriteHandleField(field, HandleValue(window));
        }
    } else if (ended) {
        Insert(table, name, type, window);
    }
    // Without a match or an end marker the table is full: the window goes on
    // unregistered.

    mapping = std::move(file);
    return result;
}

bool TakeOverWindow(const CKernelHandle& mapping, const char* localName, const char* networkName, int type,
                    HWND held, HWND window) {
    const char* printerName = ChoosePrinterName(localName, networkName);
    const size_t length = BoundedLength(printerName, 520);
    const WINDOW_TABLE_LAYOUT* layout = ChooseLayout(length);
    if (!layout || type < 0 || type > 3 || !mapping) return false;
    CWindowTableName name(printerName, length);
    CWindowTableView table(mapping.Get(), *layout);
    if (!table.IsValid()) return false;
    bool ended = false;
    BYTE* record = table.Find(name, ended);
    if (!record) return false;
    BYTE* field = record + layout->offHandle[type];
    if (ReadHandleField(field) != HandleValue(held)) return false;
    WriteHandleField(field, HandleValue(window));
    return true;
}

void UnregisterWindow(CKernelHandle& mapping, const char* localName,
                      const char* networkName, int type, int useNetwork) {
    const char* printerName = useNetwork ? networkName : localName;
    if (!printerName) return;
    const size_t length = BoundedLength(printerName, 520);
    const WINDOW_TABLE_LAYOUT* layout = ChooseLayout(length);
    if (!layout || type < 0 || type > 3) return;
    CWindowTableName name(printerName, length);

    CWindowTableView table(mapping.Get(), *layout);
    if (!table.IsValid()) {
        mapping.Reset();
        return;
    }
    bool ended = false;
    BYTE* record = table.Find(name, ended);
    if (!record) return;

    // Types 1 and 2 share one field; the record stays while another field is set.
    const size_t own = layout->offHandle[type];
    bool othersEmpty = true;
    for (size_t offset : { layout->offHandle[0], layout->offHandle[1], layout->offHandle[3] }) {
        if (offset != own && ReadHandleField(record + offset) != 0) othersEmpty = false;
    }
    if (othersEmpty) record[0] = FREE_RECORD;
    WriteHandleField(record + own, 0);
}
