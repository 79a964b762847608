// The window table as other processes see it: every expectation on the shared
// bytes is read back by wtdump, a separate process that opens the mapping by name.
#include <gtest/gtest.h>

#include <windows.h>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Handle.h"
#include "foundation/Thread.h"
#include "prefs/WindowTable.h"

namespace {

// The layout other processes rely on, written out here on its own.
struct TABLE_SHAPE {
    const char* mapping;
    // Whole mapping in bytes, a multiple of record: 137000 / 274 and 267000 / 534 both give 500
    // records, with no header before record 0.
    size_t size;
    // Stride from one record to the next; the offsets below count from the start of a record.
    size_t record;
    // Doubles as the length of the name field, since the name starts at offset 0 of the record.
    // Parse cuts the name with it, and GarbageTableIsNeverReadOrWrittenPastItsEnd builds a name of
    // exactly this length.
    size_t name;    // name field; the two zero bytes follow it
    size_t status;  // handle of types 1 and 2
    size_t prefs;   // handle of type 0
    size_t other;   // handle of type 3
};
// The offsets follow from the name field: 260 bytes of name, two zero bytes, then three 4-byte
// handles at 262, 266 and 270, which ends the record at 274. Long repeats this after a 520-byte
// name. The handles are not aligned to four bytes, so the tests read and write them bytewise.
const TABLE_SHAPE Short = {"PrwV2MapFile_02", 137000, 274, 260, 262, 266, 270};
const TABLE_SHAPE Long = {"PrwV2MapFile2_02", 267000, 534, 520, 522, 526, 530};

using CTestWindow = CWindowHandle;

// Builds the value from single bytes because the handle fields are unaligned. The bytes 78 56 34
// 12 give 0x12345678. The top byte is widened to DWORD before the shift, so that a value of 0x80
// or more is not shifted into the sign bit of an int.
DWORD Le32(const std::string& bytes, size_t offset) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + offset);
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<DWORD>(p[3]) << 24);
}

// A window handle as the table stores it. Windows handles have 32 significant bits even in a
// 64-bit process, so cutting the pointer to a DWORD keeps the handle distinguishable.
DWORD Value(HWND window) { return static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(window)); }

// One record as the other process read it.
struct SEEN_RECORD {
    // Kept apart from the name because it also carries the record's state: 0 is a free record,
    // 0xFF the end marker, and another value is the first character of a name.
    unsigned char first = 0;
    std::string name;       // up to the first NUL inside the name field
    unsigned reserved = 0;  // the two bytes after the name field
    DWORD status = 0, prefs = 0, other = 0;
};

// Keeps the trailing separator, so that a program name can be appended directly. With no separator
// in the path, npos + 1 wraps to 0 and the result is empty, which leaves a relative name.
std::string ThisDirectory() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string dir(path);
    return dir.substr(0, dir.find_last_of("\\/") + 1);
}

// Runs wtdump on [offset, offset + length) of the mapping; its exit code.
int DumpInOtherProcess(const char* mapping, size_t offset, size_t length, std::string& bytes) {
    // Cleared first, so that a caller who ignores the exit code never sees the bytes of an earlier
    // dump.
    bytes.clear();
    char tempDir[MAX_PATH] = {}, outFile[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, tempDir);
    // With 0 as the unique number this call also creates the file, to reserve its name. Each way
    // out below therefore has to delete it, even when wtdump never ran.
    GetTempFileNameA(tempDir, "wtd", 0, outFile);
    std::string command = "\"" + ThisDirectory() + "wtdump.exe\" " + mapping + " " + std::to_string(offset) + " " +
                          std::to_string(length) + " \"" + outFile + "\"";
    // CreateProcessA takes the command line as a writable char pointer, so it gets a buffer of its
    // own with the terminating zero added by hand.
    std::vector<char> line(command.begin(), command.end());
    line.push_back(0);

    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    // No handles are inherited, so wtdump can reach the table by its name alone, as an unrelated
    // process would. The -1 for a failed start lies outside wtdump's own codes 0 to 4.
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        DeleteFileA(outFile);
        return -1;
    }
    // Both handles that CreateProcessA returned belong to the caller; the wrappers close them on
    // return.
    CKernelHandle process(pi.hProcess), thread(pi.hThread);
    // Stays in place when the wait times out, so a hung wtdump gives a code that is neither
    // success nor one of wtdump's own.
    DWORD code = 0xDEAD;
    if (WaitForSingleObject(process.Get(), 30000) == WAIT_OBJECT_0) GetExitCodeProcess(process.Get(), &code);

    // The block also ends the life of the input handle: it does not share deletion, so DeleteFileA
    // below would fail while it is open.
    if (code == 0) {
        CFileHandle in(CreateFileA(outFile, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
        // Sized before the read because ReadFile writes straight into the string. A short read
        // empties it again while the code stays 0; Parse then reports the record it cannot find.
        bytes.resize(length);
        DWORD read = 0;
        if (!in || !ReadFile(in.Get(), &bytes[0], static_cast<DWORD>(length), &read, nullptr) || read != length)
            bytes.clear();
    }
    DeleteFileA(outFile);
    return static_cast<int>(code);
}

// Records [first, first + count) as another process reads them.
std::string Dump(const TABLE_SHAPE& shape, size_t first, size_t count) {
    // Turns record numbers into bytes: Dump(Short, 1, 1) asks for 274 bytes at offset 274, for
    // which wtdump maps 548 bytes. A failure is recorded without stopping the test, and the caller
    // gets an empty string.
    std::string bytes;
    int code = DumpInOtherProcess(shape.mapping, first * shape.record, count * shape.record, bytes);
    EXPECT_EQ(0, code) << "wtdump of " << shape.mapping << " records " << first << ".." << first + count - 1;
    return bytes;
}

// The range ends exactly at the mapping's end, so this also fails when the mapping is smaller than
// the shape says.
std::string WholeTable(const TABLE_SHAPE& shape) { return Dump(shape, 0, shape.size / shape.record); }

// wtdump's exit code 2: no process holds the mapping.
bool MappingExists(const TABLE_SHAPE& shape) {
    // One byte is enough, since wtdump opens the mapping before it looks at the range. An answer
    // other than 2 counts as existing, even -1 for a wtdump that did not start, so a broken helper
    // makes the EXPECT_FALSE checks fail instead of pass.
    std::string bytes;
    return DumpInOtherProcess(shape.mapping, 0, 1, bytes) != 2;
}

// The index counts from the start of the dump, not of the table: after Dump(Short, 5, 2), index 1
// is the table's record 6.
SEEN_RECORD Parse(const TABLE_SHAPE& shape, const std::string& dump, size_t index) {
    SEEN_RECORD r;
    const size_t at = index * shape.record;
    // A dump that failed or came back short ends up here. The default record is returned after the
    // failure is noted, so the caller's comparisons go on without reading past the string.
    if (dump.size() < at + shape.record) {
        ADD_FAILURE() << "dump of " << dump.size() << " bytes has no record " << index;
        return r;
    }
    r.first = static_cast<unsigned char>(dump[at]);
    // The field is cut out before the NUL is looked for. A name of 260 characters has no NUL
    // inside the field; find then gives npos and the whole field is the name, without running on
    // into the bytes after it.
    std::string field = dump.substr(at, shape.name);
    r.name = field.substr(0, field.find('\0'));
    // Low byte first, like the handles, so both bytes take part in a comparison with 0.
    r.reserved = static_cast<unsigned char>(dump[at + shape.name]) |
                 (static_cast<unsigned char>(dump[at + shape.name + 1]) << 8);
    r.status = Le32(dump, at + shape.status);
    r.prefs = Le32(dump, at + shape.prefs);
    r.other = Le32(dump, at + shape.other);
    return r;
}

// Dumps a single record afresh on each call, so it shows the table at that moment. Two calls are
// two separate looks; tests that compare neighbouring records parse one Dump instead.
SEEN_RECORD Seen(const TABLE_SHAPE& shape, size_t index) { return Parse(shape, Dump(shape, index, 1), 0); }

// Checks every field except the state byte on its own, and expects the reserved bytes to be zero
// in all cases. The label tells which step of a test failed.
void ExpectRecord(const SEEN_RECORD& r, const std::string& name, DWORD status, DWORD prefs, DWORD other,
                  const char* label) {
    EXPECT_EQ(name, r.name) << label;
    EXPECT_EQ(0u, r.reserved) << label;
    EXPECT_EQ(status, r.status) << label << ": handle of types 1 and 2";
    EXPECT_EQ(prefs, r.prefs) << label << ": handle of type 0";
    EXPECT_EQ(other, r.other) << label << ": handle of type 3";
}

// A table put into the shared memory before the product opens it, as another
// (or a broken) process might have left it.
class CForeignTable {
public:
    // A new mapping backed by the paging file starts zeroed, so a test fills in just the bytes it
    // needs. The size is a parameter so that a table can be made smaller than its shape. The
    // object has to be made before the first RegisterWindow, and it keeps the name alive for as
    // long as it exists.
    CForeignTable(const TABLE_SHAPE& shape, size_t size)
        : m_mapping(CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, static_cast<DWORD>(size),
                                       shape.mapping)),
          m_view(m_mapping ? MapViewOfFile(m_mapping.Get(), FILE_MAP_ALL_ACCESS, 0, 0, size) : nullptr), m_size(size) {}
    bool IsValid() const { return m_view.IsValid(); }
    unsigned char* Bytes() const { return static_cast<unsigned char*>(m_view.Get()); }
    // Takes the length from m_size, since the table is full of zero bytes. It reads through this
    // process's own view, whereas WholeTable goes through wtdump.
    std::string Contents() const { return std::string(reinterpret_cast<const char*>(Bytes()), m_size); }

private:
    // Declared before the view because members are initialized in this order and the view needs
    // the handle. Destruction runs the other way, so the view is unmapped before the handle is
    // closed.
    CKernelHandle m_mapping;
    CMappedView m_view;
    size_t m_size;
};

// Owns the windows that the tests register. They stay alive until the fixture is destroyed, which
// is after the test's own table handles have closed, unless a test ends one early with Destroy.
class WindowTableTest : public ::testing::Test {
protected:
    // Makes a real window that is never shown, because the table tells a live handle from a stale
    // one. The plain handle is returned, so it stays usable when the vector grows and moves its
    // wrappers.
    HWND NewWindow() {
        m_windows.emplace_back(CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                               GetModuleHandleA(nullptr), nullptr));
        EXPECT_TRUE(m_windows.back().IsValid()) << "CreateWindowExA failed, error " << GetLastError();
        return m_windows.back().Get();
    }
    // Ends the window without telling the table, as a crashed program would. The emptied wrapper
    // stays in the vector.
    void Destroy(HWND window) {
        for (CTestWindow& w : m_windows)
            if (w.Get() == window) w.Reset();
    }

    std::vector<CTestWindow> m_windows;
};

TEST_F(WindowTableTest, FirstRegistrationTakesRecordZeroAndMovesTheEndMarker) {
    HWND w = NewWindow();
    CKernelHandle table;
    // A value that is no result of the call, so the nullptr below proves that RegisterWindow wrote
    // the output. Other tests use the same trick.
    HWND existing = reinterpret_cast<HWND>(1);
    ASSERT_EQ(WINDOW_TABLE_REGISTERED, RegisterWindow("Printer A", "Net A", WINDOW_TYPE_STATUS, w, &existing, table));
    EXPECT_EQ(nullptr, existing);
    EXPECT_TRUE(table.IsValid());

    // Two records are read in one dump, so the new record and the marker after it come from the
    // same look at the table.
    std::string dump = Dump(Short, 0, 2);
    ASSERT_EQ(2 * Short.record, dump.size());
    // Starts as a whole record of zeros, so the comparison also covers the unused rest of the name
    // field, the reserved bytes and the two other handles.
    std::string expected(Short.record, '\0');
    expected.replace(0, 9, "Printer A");
    const DWORD h = Value(w);
    // Lays the handle down lowest byte first: 0x00050A2C becomes 2C 0A 05 00 at offsets 262 to
    // 265.
    for (int i = 0; i < 4; ++i) expected[Short.status + i] = static_cast<char>(h >> (8 * i));
    EXPECT_EQ(expected, dump.substr(0, Short.record)) << "record 0, byte for byte";
    EXPECT_EQ(0xFF, static_cast<unsigned char>(dump[Short.record])) << "record 1 starts with the end marker";
    EXPECT_FALSE(MappingExists(Long)) << "a short name leaves the long-name table alone";
}

TEST_F(WindowTableTest, PrinterNameIsTheLocalNameElseTheNetworkName) {
    struct {
        const char* local;
        const char* network;
        const char* recorded;
    } cases[] = {
        {"Local", "Net", "Local"},
        {"", "Net", "Net"},
        {nullptr, "Net", "Net"},
        {"Local", nullptr, "Local"},
    };
    for (const auto& c : cases) {
        const std::string label =
            std::string("local ") + (c.local ? c.local : "(null)") + ", network " + (c.network ? c.network : "(null)");
        CKernelHandle table;
        ASSERT_EQ(0, RegisterWindow(c.local, c.network, WINDOW_TYPE_STATUS, NewWindow(), nullptr, table)) << label;
        EXPECT_EQ(c.recorded, Seen(Short, 0).name) << label;
    }  // the table goes with its last handle: each case starts empty
}

TEST_F(WindowTableTest, SecondLiveWindowLearnsTheFirstAndLeavesTheTable) {
    HWND first = NewWindow();
    CKernelHandle table;
    ASSERT_EQ(0, RegisterWindow("Printer A", "", WINDOW_TYPE_STATUS, first, nullptr, table));
    // Includes record 1, so a second record or a moved end marker would show up as well as a
    // change in record 0.
    const std::string before = Dump(Short, 0, 2);

    // Type 2 shares the status window's field, so it finds the same window.
    for (int type : {WINDOW_TYPE_STATUS, WINDOW_TYPE_STATUS_ALIAS}) {
        CKernelHandle second;
        HWND existing = nullptr;
        EXPECT_EQ(WINDOW_TABLE_EXISTS, RegisterWindow("Printer A", "", type, NewWindow(), &existing, second))
            << "type " << type;
        EXPECT_EQ(first, existing) << "type " << type;
        // The caller gets an open table although it was not registered; TakeOverWindow needs that
        // handle if the caller decides to replace the window found.
        EXPECT_TRUE(second.IsValid()) << "type " << type;
        EXPECT_EQ(before, Dump(Short, 0, 2)) << "type " << type << ": the table must not change";
    }
}

TEST_F(WindowTableTest, StaleHandleIsReplaced) {
    HWND crashed = NewWindow();
    // Made while the first window still exists, so the two handle values are certain to differ.
    // Otherwise the system might hand out the old value again, and the replacement could not be
    // seen.
    HWND next = NewWindow();
    // Stays open after the window is gone. It holds the mapping alive with the stale record in it;
    // without it the next registration would begin with an empty table.
    CKernelHandle table;
    ASSERT_EQ(0, RegisterWindow("Printer A", "", WINDOW_TYPE_STATUS, crashed, nullptr, table));
    Destroy(crashed);  // gone without unregistering

    CKernelHandle again;
    HWND existing = reinterpret_cast<HWND>(1);
    EXPECT_EQ(WINDOW_TABLE_REGISTERED, RegisterWindow("Printer A", "", WINDOW_TYPE_STATUS, next, &existing, again));
    EXPECT_EQ(nullptr, existing);
    std::string dump = Dump(Short, 0, 2);
    ExpectRecord(Parse(Short, dump, 0), "Printer A", Value(next), 0, 0, "record 0 after the replacement");
    EXPECT_EQ(0xFF, Parse(Short, dump, 1).first) << "no second record for the same printer";
}

TEST_F(WindowTableTest, TakeOverReplacesOnlyTheHandleThatWasFound) {
    HWND hung = NewWindow();
    HWND prefs = NewWindow();
    HWND next = NewWindow();
    CKernelHandle table, prefsTable;
    // The three spellings of the name in this test show that a take-over finds the record without
    // regard to case, and the final check that it leaves the name as first written.
    ASSERT_EQ(0, RegisterWindow("printer a", "", WINDOW_TYPE_STATUS, hung, nullptr, table));
    ASSERT_EQ(0, RegisterWindow("Printer A", "", WINDOW_TYPE_PREFERENCES, prefs, nullptr, prefsTable));
    CKernelHandle mine;
    HWND existing = nullptr;
    ASSERT_EQ(WINDOW_TABLE_EXISTS, RegisterWindow("PRINTER A", "", WINDOW_TYPE_STATUS, next, &existing, mine));
    ASSERT_EQ(hung, existing);

    const std::string before = Dump(Short, 0, 2);
    // The caller names the handle it expects to replace. Here the status field holds hung and not
    // prefs, so the call is refused; this protects a window that registered between the lookup and
    // the take-over.
    EXPECT_FALSE(TakeOverWindow(mine, "Printer A", "", WINDOW_TYPE_STATUS, prefs, next))
        << "the field holds another window";
    EXPECT_FALSE(TakeOverWindow(mine, "Printer B", "", WINDOW_TYPE_STATUS, hung, next)) << "no such record";
    EXPECT_FALSE(TakeOverWindow(CKernelHandle(), "Printer A", "", WINDOW_TYPE_STATUS, hung, next)) << "no table";
    EXPECT_EQ(before, Dump(Short, 0, 2)) << "a refused take-over writes nothing";

    EXPECT_TRUE(TakeOverWindow(mine, "Printer A", "", WINDOW_TYPE_STATUS, hung, next));
    std::string dump = Dump(Short, 0, 2);
    ExpectRecord(Parse(Short, dump, 0), "printer a", Value(next), Value(prefs), 0, "record 0 after the take-over");
    EXPECT_EQ(0xFF, Parse(Short, dump, 1).first);
    // The field holds next by now, so of two callers that both found hung, the second is turned
    // away.
    EXPECT_FALSE(TakeOverWindow(mine, "Printer A", "", WINDOW_TYPE_STATUS, hung, next)) << "taken already";
}

TEST_F(WindowTableTest, StatusAndPreferencesShareOneRecordUntilBothLeave) {
    // Either window may close first; the record is freed by the last one.
    const int orders[2][2] = {{WINDOW_TYPE_STATUS, WINDOW_TYPE_PREFERENCES},
                              {WINDOW_TYPE_PREFERENCES, WINDOW_TYPE_STATUS}};
    for (const auto& order : orders) {
        const std::string label = "closing type " + std::to_string(order[0]) + " first";
        // All handles of a round are local to the loop, so the mapping disappears at its end and
        // the second order starts with an empty table.
        HWND status = NewWindow(), prefs = NewWindow();
        CKernelHandle statusTable, prefsTable;
        ASSERT_EQ(0, RegisterWindow("Printer A", "", WINDOW_TYPE_STATUS, status, nullptr, statusTable));
        ASSERT_EQ(0, RegisterWindow("Printer A", "", WINDOW_TYPE_PREFERENCES, prefs, nullptr, prefsTable));
        std::string dump = Dump(Short, 0, 2);
        ExpectRecord(Parse(Short, dump, 0), "Printer A", Value(status), Value(prefs), 0, label.c_str());
        EXPECT_EQ(0xFF, Parse(Short, dump, 1).first) << label;

        // Each window is unregistered through the table handle it was registered with. The handle
        // stays open afterwards, so the mapping can still be read below.
        UnregisterWindow(order[0] == WINDOW_TYPE_STATUS ? statusTable : prefsTable, "Printer A", "", order[0], 0);
        SEEN_RECORD r = Seen(Short, 0);
        EXPECT_EQ('P', r.first) << label << ": the record stays while one window is registered";
        // The field of the type just closed must read 0 and the other keep its handle. Clearing
        // the wrong field, or both, fails one of these two lines.
        EXPECT_EQ(order[0] == WINDOW_TYPE_STATUS ? 0 : Value(status), r.status) << label;
        EXPECT_EQ(order[0] == WINDOW_TYPE_PREFERENCES ? 0 : Value(prefs), r.prefs) << label;

        UnregisterWindow(order[1] == WINDOW_TYPE_STATUS ? statusTable : prefsTable, "Printer A", "", order[1], 0);
        // Freeing sets the first byte to 0 and not to 0xFF: an end marker here would cut off the
        // records that follow.
        EXPECT_EQ(0, Seen(Short, 0).first) << label << ": the last window frees the record";

        HWND other = NewWindow();
        CKernelHandle otherTable;
        ASSERT_EQ(0, RegisterWindow("Printer B", "", WINDOW_TYPE_STATUS, other, nullptr, otherTable));
        dump = Dump(Short, 0, 3);
        ExpectRecord(Parse(Short, dump, 0), "Printer B", Value(other), 0, 0, "the next printer takes the free record");
        // Reusing record 0 must not append anything. If the marker moved with each reuse, the
        // table would fill up although few printers are open.
        EXPECT_EQ(0xFF, Parse(Short, dump, 1).first) << label << ": the end marker stays where it was";
    }
}

TEST_F(WindowTableTest, TypesOneAndTwoShareAFieldAndTypeThreeHasItsOwn) {
    // Type 2 writes the field at offset 262 that type 1 uses, type 3 the one at 270. The field at
    // 266 stays 0 throughout this test.
    HWND alias = NewWindow(), other = NewWindow();
    CKernelHandle aliasTable, otherTable;
    ASSERT_EQ(0, RegisterWindow("Printer A", "", WINDOW_TYPE_STATUS_ALIAS, alias, nullptr, aliasTable));
    ASSERT_EQ(0, RegisterWindow("Printer A", "", WINDOW_TYPE_OTHER, other, nullptr, otherTable));
    ExpectRecord(Seen(Short, 0), "Printer A", Value(alias), 0, Value(other), "types 2 and 3 registered");

    // Registered as type 2 but removed as type 1. Since both name one field, the type given at
    // removal need not be the one given at registration.
    UnregisterWindow(aliasTable, "Printer A", "", WINDOW_TYPE_STATUS, 0);
    ExpectRecord(Seen(Short, 0), "Printer A", 0, 0, Value(other), "removing type 1 clears type 2's handle");
    UnregisterWindow(otherTable, "Printer A", "", WINDOW_TYPE_OTHER, 0);
    EXPECT_EQ(0, Seen(Short, 0).first) << "type 3 was the last one";
}

TEST_F(WindowTableTest, NamesThatDifferOnlyInCaseShareARecord) {
    HWND status = NewWindow(), prefs = NewWindow();
    CKernelHandle statusTable, prefsTable, thirdTable;
    ASSERT_EQ(0, RegisterWindow("OFFICE", "", WINDOW_TYPE_STATUS, status, nullptr, statusTable));
    ASSERT_EQ(0, RegisterWindow("office", "", WINDOW_TYPE_PREFERENCES, prefs, nullptr, prefsTable));
    std::string dump = Dump(Short, 0, 2);
    ExpectRecord(Parse(Short, dump, 0), "OFFICE", Value(status), Value(prefs), 0, "office joins OFFICE's record");
    EXPECT_EQ(0xFF, Parse(Short, dump, 1).first);

    HWND existing = nullptr;
    EXPECT_EQ(WINDOW_TABLE_EXISTS,
              RegisterWindow("Office", "", WINDOW_TYPE_STATUS, NewWindow(), &existing, thirdTable));
    EXPECT_EQ(status, existing);

    // The removal uses a third spelling. A case-sensitive search here would leave the preferences
    // handle behind.
    UnregisterWindow(prefsTable, "oFFICE", "", WINDOW_TYPE_PREFERENCES, 0);
    ExpectRecord(Seen(Short, 0), "OFFICE", Value(status), 0, 0, "unregistered under another case");
}

TEST_F(WindowTableTest, NameLengthChoosesTheTable) {
    struct {
        size_t length;
        const TABLE_SHAPE* in;
        const TABLE_SHAPE* notIn;
    } cases[] = {
        {1, &Short, &Long},
        {260, &Short, &Long},  // fills the field; the zero bytes after it end it
        {261, &Long, &Short},
        {520, &Long, &Short},
    };
    // The lengths sit on both sides of each limit: 260 is the last that fits the short table, 261
    // the first that needs the long one, and 520 the last that fits at all.
    for (const auto& c : cases) {
        const std::string label = std::to_string(c.length) + " characters";
        const std::string name(c.length, 'N');
        HWND w = NewWindow();
        // Closes at the end of each round. Without that the short table of the 260 case would
        // still exist when the 261 case checks that it does not.
        CKernelHandle table;
        ASSERT_EQ(0, RegisterWindow(name.c_str(), "", WINDOW_TYPE_STATUS, w, nullptr, table)) << label;
        std::string dump = Dump(*c.in, 0, 2);
        ExpectRecord(Parse(*c.in, dump, 0), name, Value(w), 0, 0, label.c_str());
        EXPECT_EQ(0xFF, Parse(*c.in, dump, 1).first) << label;
        EXPECT_FALSE(MappingExists(*c.notIn)) << label << ": " << c.notIn->mapping << " must not be made";

        // The name is measured again to choose the table's layout, so the full name has to be
        // passed here too.
        UnregisterWindow(table, name.c_str(), "", WINDOW_TYPE_STATUS, 0);
        EXPECT_EQ(0, Seen(*c.in, 0).first) << label << ": unregistering finds the record in the same table";
    }
}

TEST_F(WindowTableTest, EmptyAndOverlongNamesAreRefusedWithoutATable) {
    // One character past the 520 that the long table holds, and a length far beyond it.
    const std::string overlong(521, 'N'), huge(5000, 'N');
    struct {
        const char* local;
        const char* network;
        const char* label;
    } cases[] = {
        {overlong.c_str(), "", "521 characters"},
        {"", huge.c_str(), "5000-character network name"},
        {"", "", "both names empty"},
        {nullptr, nullptr, "both names null"},
    };
    for (const auto& c : cases) {
        CKernelHandle table;
        HWND existing = reinterpret_cast<HWND>(1);
        EXPECT_EQ(WINDOW_TABLE_BAD_NAME,
                  RegisterWindow(c.local, c.network, WINDOW_TYPE_STATUS, NewWindow(), &existing, table))
            << c.label;
        EXPECT_EQ(nullptr, existing) << c.label;
        EXPECT_FALSE(table.IsValid()) << c.label;
        // A refused name must be turned away before a mapping is created, or each bad call would
        // leave its traces in the shared names.
        EXPECT_FALSE(MappingExists(Short)) << c.label;
        EXPECT_FALSE(MappingExists(Long)) << c.label;
    }
}

TEST_F(WindowTableTest, NameStartingWithTheEndMarkerIsNotRecorded) {
    // A name whose first byte is 0xFF (a letter in some code pages) would end
    // the table at its record, and the records after it would be lost.
    HWND a = NewWindow(), b = NewWindow();
    CKernelHandle tableA, tableB;
    ASSERT_EQ(0, RegisterWindow("Printer A", "", WINDOW_TYPE_STATUS, a, nullptr, tableA));
    ASSERT_EQ(0, RegisterWindow("Printer B", "", WINDOW_TYPE_STATUS, b, nullptr, tableB));
    // Leaves a free record in front of a used one. A name starting with 0xFF would land in record
    // 0, and a search for Printer B would then stop before reaching record 1.
    UnregisterWindow(tableA, "Printer A", "", WINDOW_TYPE_STATUS, 0);  // record 0 is free now
    const std::string before = Dump(Short, 0, 3);

    CKernelHandle table;
    EXPECT_EQ(WINDOW_TABLE_REGISTERED, RegisterWindow("\xFF"
                                                      "Printer C",
                                                      "", WINDOW_TYPE_STATUS, NewWindow(), nullptr, table))
        << "the window goes on unregistered, as with a full table";
    EXPECT_EQ(before, Dump(Short, 0, 3)) << "nothing is written";
    CKernelHandle second;
    HWND existing = nullptr;
    EXPECT_EQ(WINDOW_TABLE_EXISTS, RegisterWindow("Printer B", "", WINDOW_TYPE_STATUS, NewWindow(), &existing, second))
        << "the record after the free one is still found";
    EXPECT_EQ(b, existing);
}

TEST_F(WindowTableTest, TypesOutsideZeroToThreeAreRefused) {
    // The values just outside the range on either side. The answer is the one used for bad names,
    // so callers cannot tell the two refusals apart.
    for (int type : {-1, 4}) {
        CKernelHandle table;
        EXPECT_EQ(WINDOW_TABLE_BAD_NAME, RegisterWindow("Printer A", "", type, NewWindow(), nullptr, table))
            << "type " << type;
        EXPECT_FALSE(table.IsValid()) << "type " << type;
    }
}

// Garbage everywhere: no NUL ends a name and no record is the end marker.
TEST_F(WindowTableTest, GarbageTableIsNeverReadOrWrittenPastItsEnd) {
    for (const TABLE_SHAPE* shape : {&Short, &Long}) {
        CForeignTable foreign(*shape, shape->size);
        ASSERT_TRUE(foreign.IsValid()) << shape->mapping;
        memset(foreign.Bytes(), 'A', shape->size);
        const std::string garbage = foreign.Contents();
        // The unknown name also has to choose the right table: three characters lead to the short
        // one, while the long one needs more than 260.
        const std::string unknown = shape == &Short ? "PRN" : std::string(300, 'B');

        // A name found nowhere: the walk ends with the mapping and records nothing.
        CKernelHandle first, second;
        EXPECT_EQ(0, RegisterWindow(unknown.c_str(), "", WINDOW_TYPE_STATUS, NewWindow(), nullptr, first))
            << shape->mapping;
        EXPECT_EQ(garbage, WholeTable(*shape)) << shape->mapping << ": nothing may be written";
        EXPECT_EQ(0, RegisterWindow(unknown.c_str(), "", WINDOW_TYPE_STATUS, NewWindow(), nullptr, second))
            << shape->mapping << ": a record past the mapping's end would answer 1 here";

        // A name that fills the field matches the record's field alone, not the
        // bytes after it; the garbage handle is no window and is replaced.
        const std::string full(shape->name, 'A');
        // The name is as long as the field, and here the reserved bytes after it hold 'A' as well.
        // A search for a terminating NUL would run past the name, so the match has to stop at the
        // field's length.
        HWND w = NewWindow();
        CKernelHandle third, fourth;
        EXPECT_EQ(0, RegisterWindow(full.c_str(), "", WINDOW_TYPE_STATUS, w, nullptr, third)) << shape->mapping;
        std::string expected = garbage;
        // The garbage handle 0x41414141 gives way to the new window. The name and the reserved
        // bytes keep their 'A's, because an existing record is updated in its handle alone.
        for (int i = 0; i < 4; ++i) expected[shape->status + i] = static_cast<char>(Value(w) >> (8 * i));
        EXPECT_EQ(expected, WholeTable(*shape)) << shape->mapping << ": only record 0's handle changes";
        HWND existing = nullptr;
        EXPECT_EQ(1, RegisterWindow(full.c_str(), "", WINDOW_TYPE_STATUS, NewWindow(), &existing, fourth))
            << shape->mapping;
        EXPECT_EQ(w, existing) << shape->mapping;

        UnregisterWindow(fourth, unknown.c_str(), "", WINDOW_TYPE_STATUS, 0);
        EXPECT_EQ(expected, WholeTable(*shape)) << shape->mapping << ": unregistering an unknown name";
    }
}

TEST_F(WindowTableTest, FullTableLetsTheWindowGoOnUnregistered) {
    struct {
        const char* label;
        int endMarkerAt;  // record index, or -1 for none
        int freeAt;       // record index, or -1 for none
        bool recorded;
    } cases[] = {
        {"500 records in use, no end marker", -1, -1, false},
        {"499 records in use, end marker in the last record", 499, -1, false},
        {"a free record among them", 499, 123, true},
    };
    // In the second case the end marker occupies the last record, number 499. Recording a name
    // there would push the marker to record 500, which lies past the end of the mapping.
    for (const auto& c : cases) {
        CForeignTable foreign(Short, Short.size);
        ASSERT_TRUE(foreign.IsValid()) << c.label;
        for (int i = 0; i < 500; ++i) {
            unsigned char* r = foreign.Bytes() + i * Short.record;
            // The rest of each record is still zero from the new mapping, so each is a well-formed
            // record with a name from P000 to P499 and no windows.
            sprintf(reinterpret_cast<char*>(r), "P%03d", i);
            if (i == c.endMarkerAt) r[0] = 0xFF;
            // Only the first byte is cleared, so record 123 keeps "123" behind it. The new name
            // "New" covers bytes 0 to 2, and byte 3 still holds '3'; unless the writer ends the
            // name, the record would read "New3".
            if (i == c.freeAt) r[0] = 0;
        }
        const std::string before = foreign.Contents();

        HWND w = NewWindow();
        CKernelHandle table, again;
        EXPECT_EQ(WINDOW_TABLE_REGISTERED, RegisterWindow("New", "", WINDOW_TYPE_STATUS, w, nullptr, table)) << c.label;
        EXPECT_TRUE(table.IsValid()) << c.label << ": the table stays usable";
        std::string after = WholeTable(Short);
        HWND existing = nullptr;
        // A second window for the same printer shows whether the first was recorded: if it was,
        // this one is told of it, and if not, both windows go on side by side.
        int second = RegisterWindow("New", "", WINDOW_TYPE_STATUS, NewWindow(), &existing, again);
        if (c.recorded) {
            ExpectRecord(Parse(Short, after, c.freeAt), "New", Value(w), 0, 0, c.label);
            EXPECT_EQ(WINDOW_TABLE_EXISTS, second) << c.label;
            EXPECT_EQ(w, existing) << c.label;
        } else {
            EXPECT_EQ(before, after) << c.label << ": nothing may be written";
            EXPECT_EQ(WINDOW_TABLE_REGISTERED, second) << c.label << ": the first window was not recorded";
        }
    }
}

TEST_F(WindowTableTest, TableTooSmallToMapIsAViewFailure) {
    CForeignTable foreign(Short, 4096);
    ASSERT_TRUE(foreign.IsValid());
    // These bytes look like an empty table with its end marker at record 0. The contents are
    // therefore acceptable, and the size alone, 4096 bytes instead of 137000, causes the failure.
    memset(foreign.Bytes(), 0xFF, 4096);
    CKernelHandle table;
    EXPECT_EQ(WINDOW_TABLE_VIEW_FAILED,
              RegisterWindow("Printer A", "", WINDOW_TYPE_STATUS, NewWindow(), nullptr, table));
    EXPECT_FALSE(table.IsValid()) << "the handle is closed on a view failure";
}

TEST_F(WindowTableTest, NameTakenByAnotherKindOfObjectGivesNoMapping) {
    // Mutexes and file mappings share one namespace in Windows, so creating a mapping under a name
    // held by a mutex fails. The mutex has to stay open until the registration was tried.
    CKernelHandle mutex(CreateMutexA(nullptr, FALSE, Short.mapping));
    ASSERT_TRUE(mutex.IsValid());
    CKernelHandle table;
    EXPECT_EQ(WINDOW_TABLE_NO_MAPPING,
              RegisterWindow("Printer A", "", WINDOW_TYPE_STATUS, NewWindow(), nullptr, table));
    EXPECT_FALSE(table.IsValid());
}

TEST_F(WindowTableTest, UnregisterUsesTheNetworkNameOnlyWhenTold) {
    HWND w = NewWindow();
    CKernelHandle table;
    // With an empty local name the record is filed under the network name, which is why the last
    // argument of UnregisterWindow matters below.
    ASSERT_EQ(0, RegisterWindow("", "Net A", WINDOW_TYPE_STATUS, w, nullptr, table));
    UnregisterWindow(table, "", "Net A", WINDOW_TYPE_STATUS, 0);
    EXPECT_EQ('N', Seen(Short, 0).first) << "flag 0: the empty local name matches nothing";
    UnregisterWindow(table, "", "Net A", WINDOW_TYPE_STATUS, 1);
    EXPECT_EQ(0, Seen(Short, 0).first) << "flag 1: the network name's record is freed";
}

TEST_F(WindowTableTest, UnregisterClosesAHandleThatCannotBeMapped) {
    CKernelHandle table;
    ASSERT_EQ(0, RegisterWindow("Printer A", "", WINDOW_TYPE_STATUS, NewWindow(), nullptr, table));
    // A long name asks for the long-name table's size, more than this mapping has.
    const std::string longName(300, 'L');
    // The handle is for the 137000-byte table, but a 300-character name asks for a view of 267000
    // bytes, and mapping that much of it fails.
    UnregisterWindow(table, longName.c_str(), "", WINDOW_TYPE_STATUS, 0);
    EXPECT_FALSE(table.IsValid());
    EXPECT_FALSE(MappingExists(Short)) << "the last handle is gone with it";
}

}  // namespace

namespace {

// The table's mutex, taken as one of our writers takes it.
class CHeldTableMutex {
public:
    // Opens the mutex by name, or creates it if this is the first user. The wait is bounded, so a
    // test cannot hang here; check IsHeld before relying on the lock.
    CHeldTableMutex() : m_mutex(CreateMutexA(nullptr, FALSE, kWindowTableMutexName)) {
        m_bHeld = m_mutex && WaitForSingleObject(m_mutex.Get(), 5000) == WAIT_OBJECT_0;
    }
    ~CHeldTableMutex() { Release(); }
    bool IsHeld() const { return m_bHeld; }
    // Has to run on the thread that took the mutex, since Windows lets no other thread release it.
    // Clearing the flag makes the destructor's second call harmless.
    void Release() {
        if (m_bHeld) ReleaseMutex(m_mutex.Get());
        m_bHeld = false;
    }

private:
    CKernelHandle m_mutex;
    bool m_bHeld = false;
};

// Copies bytes because the field is unaligned, at offset 262 in the short table. Writing four
// bytes leaves the neighbouring handle alone, even where an HWND has eight.
void PutHandle(unsigned char* record, size_t offset, HWND window) {
    const DWORD h = Value(window);
    memcpy(record + offset, &h, sizeof h);
}

// RegisterWindow on a thread of its own, for a registration that has to wait.
struct PENDING_REGISTRATION {
    // A thread of its own is needed because a mutex can be taken again by its owner: on the test's
    // thread, which holds it, the registration would not wait at all. The fields are outputs of
    // that thread, to be read once Join has succeeded.
    std::string name;
    HWND window = nullptr;
    int result = -1;
    HWND existing = nullptr;
    DWORD ms = 0;
    CKernelHandle table;
    CThread thread;

    // The thread works on this object through its pointer, so the object must stay where it is
    // until the thread has ended. Set name and window before the call.
    bool Start() {
        return thread.Start([this] {
            const DWORD start = GetTickCount();
            result = RegisterWindow(name.c_str(), "", WINDOW_TYPE_STATUS, window, &existing, table);
            // Unsigned subtraction gives the right span even if the tick count wraps to 0 in
            // between.
            ms = GetTickCount() - start;
        });
    }
};

}  // namespace

// A writer of ours half-way through filling record 0 for "Office" (the
// handles are written, the name is not yet: the record still reads "Office2",
// now with the Office window's handle) holds the table's mutex. A status window
// for "Office2" that looks meanwhile must not take that handle for its own
// printer's window: it waits, and then sees the finished record.
TEST_F(WindowTableTest, RecordHalfWrittenByAnotherWriterIsNeverActedOn) {
    CForeignTable foreign(Short, Short.size);
    ASSERT_TRUE(foreign.IsValid());
    unsigned char* record = foreign.Bytes();
    // The record's zeros supply the NUL after "Office2", which the next line copies as seven
    // characters without one.
    memset(record, 0, 2 * Short.record);
    memcpy(record, "Office2", 7);
    record[Short.record] = 0xFF;

    HWND office = NewWindow();
    CHeldTableMutex writer;
    ASSERT_TRUE(writer.IsHeld());
    PutHandle(record, Short.status, office);  // the torn moment: old name, new handle

    PENDING_REGISTRATION reader;
    reader.name = "Office2";
    reader.window = NewWindow();
    ASSERT_TRUE(reader.Start());
    // Join giving up after 150 ms is the expected result. A reader that ignored the mutex would
    // have found a live handle under its own printer's name and ended by now.
    EXPECT_FALSE(reader.thread.Join(150)) << "the reader waits for the writer";
    // Seven bytes are the six letters and the NUL, which overwrites the '2'. This comes before the
    // release, so the reader's first look finds the whole record.
    memcpy(record, "Office", 7);  // the name, with its NUL: the record is whole
    writer.Release();
    ASSERT_TRUE(reader.thread.Join(5000));

    EXPECT_EQ(WINDOW_TABLE_REGISTERED, reader.result) << "no live window of Office2";
    EXPECT_EQ(nullptr, reader.existing) << "the Office window was never taken for Office2's";
    const std::string dump = foreign.Contents();
    ExpectRecord(Parse(Short, dump, 0), "Office", Value(office), 0, 0, "the writer's record");
    // With record 0 now belonging to Office, the reader appends at the end marker in record 1 and
    // moves the marker to record 2, which was zero before.
    ExpectRecord(Parse(Short, dump, 1), "Office2", Value(reader.window), 0, 0, "the reader's own");
    EXPECT_EQ(0xFF, Parse(Short, dump, 2).first);
}

// A holder that never lets go (hung, or suspended in a debugger) costs a
// registration the bound and no more; one that ended without letting go
// leaves the mutex abandoned, and the next registration takes it at once.
TEST_F(WindowTableTest, MutexHeldTooLongCostsTheBoundAndAnAbandonedOneNothing) {
    // Both events are manual-reset, so they stay signalled and it does not matter whether the
    // waiting side arrives before or after the signal.
    CKernelHandle release(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    CKernelHandle taken(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    CThread holder;
    ASSERT_TRUE(holder.Start([&] {
        CHeldTableMutex held;
        SetEvent(taken.Get());
        // Bounded, so the holder ends by itself if an assertion leaves the test early. The mutex
        // is released by the destructor of held, on the thread that owns it.
        WaitForSingleObject(release.Get(), 10000);
    }));
    // The late registration may start only when the mutex is taken, or it could get the mutex
    // first and measure no wait.
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(taken.Get(), 5000));
    PENDING_REGISTRATION late;
    late.name = "Printer A";
    late.window = NewWindow();
    ASSERT_TRUE(late.Start());
    ASSERT_TRUE(late.thread.Join(10000));
    EXPECT_EQ(WINDOW_TABLE_REGISTERED, late.result) << "registered without the mutex";
    // GetTickCount moves in steps of roughly 10 to 16 ms, so a full wait can be measured slightly
    // short; the 20 ms make up for that.
    EXPECT_GE(late.ms + 20, kWindowTableLockWaitMs) << "it waited for the holder";
    EXPECT_LT(late.ms, kWindowTableLockWaitMs + 3000) << "and for no longer than the bound";
    SetEvent(release.Get());
    ASSERT_TRUE(holder.Join(5000));

    CThread dying;
    ASSERT_TRUE(dying.Start([] {
        // A plain handle is used because CHeldTableMutex would release the mutex in its
        // destructor, and a released mutex is not an abandoned one.
        HANDLE mutex = CreateMutexA(nullptr, FALSE, kWindowTableMutexName);
        WaitForSingleObject(mutex, 5000);
        // Ends holding it; the handle stays open so that the mutex lives on.
    }));
    ASSERT_TRUE(dying.Join(5000));
    PENDING_REGISTRATION next;
    next.name = "Printer B";
    next.window = NewWindow();
    ASSERT_TRUE(next.Start());
    ASSERT_TRUE(next.thread.Join(10000));
    EXPECT_EQ(WINDOW_TABLE_REGISTERED, next.result);
    EXPECT_LT(next.ms, kWindowTableLockWaitMs) << "an abandoned mutex is taken at once";
    // Record 1, because Printer A still occupies record 0. This shows that the registration that
    // timed out did write its record.
    EXPECT_EQ("Printer B", Seen(Short, 1).name);
}

// Four processes (wtracer) register and unregister their printers and one
// shared printer as fast as they can, as the status windows of four programs
// do, while this process copies the whole table every few milliseconds under
// the mutex, as our readers read it: no copy is torn (every record before the
// end marker is free or holds one whole name of the race, with its reserved
// bytes zero), and no printer ever has two records.
TEST_F(WindowTableTest, CopiesTakenUnderTheMutexDuringAFourProcessRaceAreNeverTorn) {
    const char* const kNames[] = {"Race printer one", "Race printer two", "Race printer three", "Race printer four",
                                  "Race printer shared by all of them"};
    const DWORD kRaceMs = 2000;
    CKernelHandle table;
    // Holds the mapping open for the whole race. The racers drop their handles after each round,
    // and whenever none was open the table would vanish and begin anew, leaving the view below on
    // an old one.
    ASSERT_EQ(0, RegisterWindow("Race keeper", "", WINDOW_TYPE_STATUS, NewWindow(), nullptr, table));
    std::vector<CKernelHandle> racers;
    for (int i = 0; i < 4; ++i) {
        // Each racer gets a name of its own and the fifth name, which all four fight over; that
        // one provokes duplicate records.
        std::string command = "\"" + ThisDirectory() + "wtracer.exe\" \"" + kNames[i] + "\" \"" + kNames[4] + "\" " +
                              std::to_string(kRaceMs);
        STARTUPINFOA si = {};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi = {};
        ASSERT_TRUE(CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
            << GetLastError();
        // The thread handle is not needed; the process handle is kept to wait for the racer and
        // read its exit code.
        CloseHandle(pi.hThread);
        racers.emplace_back(pi.hProcess);
    }

    CKernelHandle mapping(OpenFileMappingA(FILE_MAP_READ, FALSE, Short.mapping));
    ASSERT_TRUE(mapping.IsValid());
    CMappedView view(MapViewOfFile(mapping.Get(), FILE_MAP_READ, 0, 0, Short.size));
    ASSERT_TRUE(view.IsValid());
    CKernelHandle mutex(CreateMutexA(nullptr, FALSE, kWindowTableMutexName));
    ASSERT_TRUE(mutex.IsValid());
    int copies = 0, torn = 0, withRacers = 0;
    std::string firstTear;
    for (const DWORD start = GetTickCount(); GetTickCount() - start < kRaceMs; Sleep(2)) {
        // An abandoned mutex would return another value and fail here, so a racer that dies while
        // holding it is noticed.
        ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(mutex.Get(), 5000));
        // The table is copied and the mutex released before the copy is examined, so the racers
        // are held up for the copying alone.
        const std::string copy(static_cast<const char*>(view.Get()), Short.size);
        ReleaseMutex(mutex.Get());
        ++copies;
        std::string problem;
        std::vector<std::string> seen;
        size_t i = 0;
        for (; i < Short.size / Short.record && problem.empty(); ++i) {
            const SEEN_RECORD r = Parse(Short, copy, i);
            // Leaves the loop before i is raised, so i stays below 500 when a marker was found.
            // Reaching 500 without a problem means that there was none.
            if (r.first == 0xFF) break;
            // A free record keeps old bytes after its first one, so its other fields prove
            // nothing.
            if (r.first == 0) continue;
            bool known = r.name == "Race keeper";
            for (const char* name : kNames) known = known || r.name == name;
            if (!known) problem = "record " + std::to_string(i) + " holds \"" + r.name + "\"";
            if (r.reserved != 0) problem = "record " + std::to_string(i) + "'s reserved bytes are not zero";
            // Compares with each name met earlier in the same copy. The shared printer is the
            // likely case: two racers could both miss it and each add a record.
            for (const std::string& earlier : seen)
                if (earlier == r.name) problem = "\"" + r.name + "\" twice";
            seen.push_back(r.name);
        }
        if (problem.empty() && i == Short.size / Short.record) problem = "no end marker";
        // Counts each bad copy once but keeps only the first description for the message at the
        // end.
        if (!problem.empty() && torn++ == 0) firstTear = problem;
        // Adds 1 when the copy holds more than the keeper's own record, which means that a racer
        // was registered at that moment.
        withRacers += seen.size() > 1;
    }
    // Each racer times its run from its own start, so it can outlast the loop above; the wait
    // allows for that.
    for (CKernelHandle& racer : racers) {
        ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(racer.Get(), 20000)) << "a racer did not end";
        // Preset to a failure, so an exit code that could not be read does not pass for 0.
        DWORD code = 1;
        GetExitCodeProcess(racer.Get(), &code);
        EXPECT_EQ(0u, code) << "wtracer's exit code";
    }
    // Sleep(2) can last a whole timer tick of about 16 ms, which still gives some 125 copies in
    // 2000 ms. This check and the next keep the test from passing without having observed a race.
    EXPECT_GT(copies, 50);
    EXPECT_GT(withRacers, 0) << "copies that caught a racer's record";
    EXPECT_EQ(0, torn) << "of " << copies << " copies; the first: " << firstTear;
}
