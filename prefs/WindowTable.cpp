#include "prefs/WindowTable.h"

#include <utility>

#include "prefs/WindowTableRecords.h"

const char kWindowTableMutexName[] = "PrwV2MapFileMutex_02";

namespace {

// The table's mutex for one walk, held when it came within the bound.
class CWindowTableLock {
public:
    CWindowTableLock() : m_mutex(CreateMutexA(nullptr, FALSE, kWindowTableMutexName)), m_bOwned(false) {
        if (!m_mutex) return;
        const DWORD wait = WaitForSingleObject(m_mutex.Get(), kWindowTableLockWaitMs);
        m_bOwned = wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED;
    }
    ~CWindowTableLock() {
        if (m_bOwned) ReleaseMutex(m_mutex.Get());
    }
    CWindowTableLock(const CWindowTableLock&) = delete;
    CWindowTableLock& operator=(const CWindowTableLock&) = delete;

private:
    CKernelHandle m_mutex;
    bool m_bOwned;
};

// Yields "" rather than null, so BoundedNameLength can read it; the length 0 then gets no layout
// and the callers refuse it.
const char* ChoosePrinterName(const char* localName, const char* networkName) {
    if (localName && localName[0]) return localName;
    if (networkName && networkName[0]) return networkName;
    return "";
}

// Names compare as the system upper-cases them in the ANSI code page.
void FoldCase(char* text, size_t length) { CharUpperBuffA(text, static_cast<DWORD>(length)); }

// Window handles have 32 significant bits even on 64-bit Windows, so the cast to the table's field
// loses nothing.
DWORD HandleValue(HWND window) { return static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(window)); }

// The whole table, mapped at once: every walk stays inside the mapping's size.
class CWindowTableView {
public:
    CWindowTableView(HANDLE mapping, const WINDOW_TABLE_LAYOUT& layout)
        : m_view(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, layout.cbMapping)),
          m_records(static_cast<uint8_t*>(m_view.Get()), layout) {}

    bool IsValid() const { return m_view.IsValid(); }
    const CWindowTableRecords& Records() const { return m_records; }

private:
    // Declared before m_records, whose initializer calls m_view.Get(): members are constructed in
    // declaration order.
    CMappedView m_view;
    CWindowTableRecords m_records;
};

}  // namespace

int RegisterWindow(const char* localName, const char* networkName, int type, HWND window, HWND* existing,
                   CKernelHandle& mapping) {
    if (existing) *existing = nullptr;
    mapping.Reset();

    const char* printerName = ChoosePrinterName(localName, networkName);
    const size_t length = BoundedNameLength(printerName, WINDOW_TABLE_LONGEST_NAME);
    const WINDOW_TABLE_LAYOUT* layout = ChooseWindowTableLayout(length);
    if (!layout || type < 0 || type > 3) return WINDOW_TABLE_BAD_NAME;
    CWindowTableName name(printerName, length, FoldCase);

    // From the creation on: the process that makes the table writes its end
    // marker before anyone else may look into it.
    CWindowTableLock lock;
    SetLastError(ERROR_SUCCESS);
    CKernelHandle file(CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                          static_cast<DWORD>(layout->cbMapping), layout->pszMapping));
    const bool isNew = GetLastError() != ERROR_ALREADY_EXISTS;
    if (!file) return WINDOW_TABLE_NO_MAPPING;

    CWindowTableView table(file.Get(), *layout);
    if (!table.IsValid()) return WINDOW_TABLE_VIEW_FAILED;
    const CWindowTableRecords& records = table.Records();
    if (isNew) records.Record(0)[0] = WINDOW_TABLE_END;

    bool ended = false;
    uint8_t* record = records.Find(name, ended);
    int result = WINDOW_TABLE_REGISTERED;
    if (record) {
        HWND held = reinterpret_cast<HWND>(static_cast<ULONG_PTR>(records.Handle(record, type)));
        if (held && IsWindow(held)) {
            if (existing) *existing = held;
            result = WINDOW_TABLE_EXISTS;
        } else {
            records.SetHandle(record, type, HandleValue(window));
        }
    } else if (ended) {
        records.Insert(name, type, HandleValue(window));
    }
    // Without a match or an end marker the table is full: the window goes on
    // unregistered.

    mapping = std::move(file);
    return result;
}

bool TakeOverWindow(const CKernelHandle& mapping, const char* localName, const char* networkName, int type, HWND held,
                    HWND window) {
    const char* printerName = ChoosePrinterName(localName, networkName);
    const size_t length = BoundedNameLength(printerName, WINDOW_TABLE_LONGEST_NAME);
    const WINDOW_TABLE_LAYOUT* layout = ChooseWindowTableLayout(length);
    if (!layout || type < 0 || type > 3 || !mapping) return false;
    CWindowTableName name(printerName, length, FoldCase);
    CWindowTableLock lock;
    CWindowTableView table(mapping.Get(), *layout);
    if (!table.IsValid()) return false;
    const CWindowTableRecords& records = table.Records();
    bool ended = false;
    uint8_t* record = records.Find(name, ended);
    if (!record || records.Handle(record, type) != HandleValue(held)) return false;
    records.SetHandle(record, type, HandleValue(window));
    return true;
}

void UnregisterWindow(CKernelHandle& mapping, const char* localName, const char* networkName, int type,
                      int useNetwork) {
    const char* printerName = useNetwork ? networkName : localName;
    if (!printerName) return;
    const size_t length = BoundedNameLength(printerName, WINDOW_TABLE_LONGEST_NAME);
    const WINDOW_TABLE_LAYOUT* layout = ChooseWindowTableLayout(length);
    if (!layout || type < 0 || type > 3) return;
    CWindowTableName name(printerName, length, FoldCase);

    CWindowTableLock lock;
    CWindowTableView table(mapping.Get(), *layout);
    if (!table.IsValid()) {
        mapping.Reset();
        return;
    }
    bool ended = false;
    uint8_t* record = table.Records().Find(name, ended);
    if (record) table.Records().Remove(record, type);
}
