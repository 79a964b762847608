/*
 * Checks a registry key wrapper against values that don't have the type, size or terminator a
 * reader expects. The fixture supplies a test key under HKEY_CURRENT_USER; tests store raw bytes
 * in it, then read them back through CRegistryKey. A read that can't be satisfied gives the
 * caller's default, or false with the buffer untouched. Since the registry may hand back a string
 * without its NUL, much of the file is about whether one more byte fits, with '#' bytes behind the
 * limit to catch writes past it.
 */
#include "foundation/RegistryKey.h"
#include <gtest/gtest.h>

#include "tests/support/Registry.h"
#include "tests/support/TempFolder.h"

class RegistryKeyTest : public ::testing::Test {
protected:
    // Each test gets a new fixture object and with it a new m_key. Tests rely on finding no key
    // there until they create it or store a value, as the WasCreated check shows.
    CTestKey m_key;
};

TEST_F(RegistryKeyTest, MissingKeyOpenedForReadingGivesTheDefaults) {
    CRegistryKey key(HKEY_CURRENT_USER, (m_key.Path() + "\\missing").c_str());
    EXPECT_FALSE(key.IsOpen());
    EXPECT_EQ(77u, key.ReadDword("value", 77));
    EXPECT_STREQ("fallback", key.ReadString("value", "fallback"));
    EXPECT_EQ(0u, key.ValueSize("value"));
    // Starts at 5 to show that a failed read sets the size to 0 and doesn't leave the old value.
    DWORD size = 5;
    EXPECT_EQ(nullptr, key.ReadBinary("value", &size));
    EXPECT_EQ(0u, size);
    EXPECT_TRUE(key.EnumSubkey(0).IsEmpty());
    EXPECT_FALSE(key.WriteDword("value", 1));
    char buffer[8] = "keep";
    EXPECT_FALSE(key.ReadStringTo("value", buffer, sizeof buffer));
    EXPECT_STREQ("keep", buffer);

    // Asks the registry directly, so the answer doesn't depend on the class under test.
    HKEY probe;
    EXPECT_NE(ERROR_SUCCESS,
              RegOpenKeyExA(HKEY_CURRENT_USER, (m_key.Path() + "\\missing").c_str(), 0, KEY_READ, &probe))
        << "opening must not create the key";
}

TEST_F(RegistryKeyTest, CreateOpensWithFullAccessAndPlainOpenReadsOnly) {
    {
        CRegistryKey created(HKEY_CURRENT_USER, m_key.Path().c_str(), TRUE);
        ASSERT_TRUE(created.IsOpen());
        EXPECT_TRUE(created.WasCreated());
        EXPECT_TRUE(created.WriteDword("count", 12));
    }
    {
        CRegistryKey again(HKEY_CURRENT_USER, m_key.Path().c_str(), TRUE);
        ASSERT_TRUE(again.IsOpen());
        // The key is there already, so the same call now opens it, and WasCreated tells the two
        // outcomes apart.
        EXPECT_FALSE(again.WasCreated());
    }
    CRegistryKey reader(HKEY_CURRENT_USER, m_key.Path().c_str());
    ASSERT_TRUE(reader.IsOpen());
    EXPECT_EQ(12u, reader.ReadDword("count", 0));
    EXPECT_FALSE(reader.WriteDword("count", 13)) << "KEY_READ by default";
    EXPECT_EQ(12u, reader.ReadDword("count", 0));

    CRegistryKey writer(HKEY_CURRENT_USER, m_key.Path().c_str(), FALSE, KEY_ALL_ACCESS);
    EXPECT_TRUE(writer.WriteDword("count", 13));
    // The reader was opened before this write and still sees it, so values are fetched from the
    // registry at each read.
    EXPECT_EQ(13u, reader.ReadDword("count", 0));
}

TEST_F(RegistryKeyTest, DwordOfAnotherTypeOrSizeReadsAsMissing) {
    struct DWORD_CASE {
        const char* label;
        DWORD type;
        const char* data;
        DWORD size;
        DWORD expected;
    };
    // Only four bytes of type REG_DWORD count as a number. The default 99 also marks a row as
    // unreadable, so no row may store 99 itself.
    static const DWORD_CASE cases[] = {
        // clang-format off
        // label               type        data                 size  expected (default 99)
        { "REG_DWORD",         REG_DWORD,  "\x05\x00\x00\x00",  4,    5 },
        { "2-byte REG_DWORD",  REG_DWORD,  "\x05\x00",          2,    99 },
        { "REG_BINARY",        REG_BINARY, "\x05\x00\x00\x00",  4,    99 },
        { "REG_SZ",            REG_SZ,     "5",                 2,    99 },
        { "8-byte REG_BINARY", REG_BINARY, "\x05\x00\x00\x00\x00\x00\x00\x00", 8, 99 },
        // clang-format on
    };
    for (const DWORD_CASE& c : cases) {
        // The label doubles as the value name, so labels must be unique within the table.
        m_key.SetRaw(c.label, c.type, c.data, c.size);
    }
    CRegistryKey key(HKEY_CURRENT_USER, m_key.Path().c_str());
    for (const DWORD_CASE& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.expected, key.ReadDword(c.label, 99));
        DWORD value = 1234;
        EXPECT_EQ(c.expected != 99, key.TryReadDword(c.label, &value) != FALSE);
        // On failure TryReadDword has to leave the caller's variable as it was, here 1234.
        EXPECT_EQ(c.expected != 99 ? c.expected : 1234u, value);
    }
}

TEST_F(RegistryKeyTest, StringsAreTerminatedWhateverTheRegistryHolds) {
    struct STRING_CASE {
        const char* label;
        DWORD type;
        const char* data;
        DWORD size;  // bytes written, NUL included only where listed
        DWORD maxBytes;
        const char* expected;  // null: the default
    };
    // A value without a NUL needs one byte more than its size: the 4 bytes of "abcd" fit in 5 but
    // not in 4, while "abc" stored with its NUL fills 4 exactly. A value that doesn't fit gives
    // the default and is not cut short.
    static const STRING_CASE cases[] = {
        // clang-format off
        // label                        type           data        size  maxBytes  expected
        { "terminated",                 REG_SZ,        "abc",      4,    260,      "abc" },
        { "not terminated",             REG_SZ,        "abc",      3,    260,      "abc" },
        { "not terminated, one spare",  REG_SZ,        "abcd",     4,    5,        "abcd" },
        { "not terminated, no room",    REG_SZ,        "abcd",     4,    4,        nullptr },
        { "terminated, exact fit",      REG_SZ,        "abc",      4,    4,        "abc" },
        { "longer than the buffer",     REG_SZ,        "abcdefgh", 9,    4,        nullptr },
        { "embedded NUL",               REG_SZ,        "ab\0cd",   6,    260,      "ab" },
        { "empty value",                REG_SZ,        "",         0,    260,      "" },
        { "REG_EXPAND_SZ",              REG_EXPAND_SZ, "%x%",      4,    260,      "%x%" },
        { "REG_BINARY",                 REG_BINARY,    "abc",      4,    260,      nullptr },
        { "REG_DWORD",                  REG_DWORD,     "abc",      4,    260,      nullptr },
        // clang-format on
    };
    for (const STRING_CASE& c : cases) m_key.SetRaw(c.label, c.type, c.data, c.size);
    CRegistryKey key(HKEY_CURRENT_USER, m_key.Path().c_str());
    for (const STRING_CASE& c : cases) {
        SCOPED_TRACE(c.label);
        const CRefString value = key.ReadString(c.label, "default", c.maxBytes);
        EXPECT_STREQ(c.expected ? c.expected : "default", value);
        // For the value with an embedded NUL the length must be 2, not the number of bytes stored;
        // otherwise later appends would go behind the hidden part.
        EXPECT_EQ(static_cast<int>(strlen(value)), value.GetLength());

        // The caller's buffer: untouched on failure, never written past its end.
        char buffer[300];
        memset(buffer, '#', sizeof buffer);
        // Makes an untouched buffer read as an empty text, which is what the failing rows expect.
        buffer[0] = '\0';
        EXPECT_EQ(c.expected != nullptr, key.ReadStringTo(c.label, buffer, c.maxBytes) != FALSE);
        EXPECT_STREQ(c.expected ? c.expected : "", buffer);
        // Looks at the bytes from the limit up to the end of the array, for example 4 to 299 for a
        // limit of 4. ASSERT stops at the first changed byte instead of reporting each one.
        for (size_t i = c.maxBytes; i < sizeof buffer; ++i) ASSERT_EQ('#', buffer[i]) << "byte " << i;
    }
}

// Wine's RegQueryValueExA adds a NUL to a REG_SZ stored without one (and counts
// it in the size), Windows hands the bytes over as stored: the terminating
// step is checked on its own with the data Windows would give.
TEST(TerminateRegistryStringTest, TerminatesWithinTheBufferOrReportsNoFit) {
    struct TERMINATE_CASE {
        const char* label;
        const char* data;
        DWORD size;
        DWORD capacity;
        BOOL result;
        const char* text;
    };
    static const TERMINATE_CASE cases[] = {
        // clang-format off
        // label                      data        size  capacity  result  text
        { "terminated",               "abc\0",    4,    8,        TRUE,   "abc" },
        { "not terminated",           "abc",      3,    8,        TRUE,   "abc" },
        { "not terminated, 1 spare",  "abcd",     4,    5,        TRUE,   "abcd" },
        { "not terminated, full",     "abcd",     4,    4,        FALSE,  nullptr },
        { "terminated, full",         "abc\0",    4,    4,        TRUE,   "abc" },
        { "embedded NUL",             "ab\0cd",   5,    5,        TRUE,   "ab" },
        { "empty",                    "",         0,    8,        TRUE,   "" },
        { "size beyond the buffer",   "abcdefgh", 8,    4,        FALSE,  nullptr },
        // clang-format on
    };
    for (const TERMINATE_CASE& c : cases) {
        SCOPED_TRACE(c.label);
        char buffer[16];
        memset(buffer, '#', sizeof buffer);
        // Copies no more than the capacity, as a query would. In the last row the size says 8
        // while only 4 bytes are there, so the function must compare the size with the capacity
        // before it uses the size as an index.
        memcpy(buffer, c.data, c.size < c.capacity ? c.size : c.capacity);
        EXPECT_EQ(c.result, TerminateRegistryString(buffer, c.size, c.capacity));
        // When the text doesn't fit there is no terminated string to compare, so only the result
        // and the guard bytes are checked.
        if (c.text) {
            EXPECT_STREQ(c.text, buffer);
        }
        for (size_t i = c.capacity; i < sizeof buffer; ++i) ASSERT_EQ('#', buffer[i]) << "byte " << i;
    }
    EXPECT_FALSE(TerminateRegistryString(nullptr, 0, 4));
}

TEST_F(RegistryKeyTest, A260ByteValueWithoutNulDoesNotOverrunA260ByteBuffer) {
    // 260 bytes is MAX_PATH, so this value fills a path buffer completely and leaves no byte for a
    // NUL.
    const std::string full(260, 'p');
    m_key.SetRaw("path", REG_SZ, full.data(), 260);
    m_key.SetRaw("shorter", REG_SZ, full.data(), 259);
    CRegistryKey key(HKEY_CURRENT_USER, m_key.Path().c_str());
    // The extra byte lies outside the size passed to the reads and shows whether a NUL was written
    // at index 260.
    char buffer[MAX_PATH + 1];
    buffer[MAX_PATH] = '#';
    EXPECT_FALSE(key.ReadStringTo("path", buffer, MAX_PATH));
    EXPECT_EQ('#', buffer[MAX_PATH]);
    EXPECT_STREQ("none", key.ReadString("path", "none"));
    // 259 bytes and the added NUL make exactly 260, the longest unterminated value that fits.
    EXPECT_TRUE(key.ReadStringTo("shorter", buffer, MAX_PATH));
    EXPECT_EQ(259u, strlen(buffer));
    EXPECT_EQ('#', buffer[MAX_PATH]);
}

TEST_F(RegistryKeyTest, BinaryAndStringValuesRoundTrip) {
    CRegistryKey key(HKEY_CURRENT_USER, m_key.Path().c_str(), TRUE);
    ASSERT_TRUE(key.IsOpen());
    // The 0x00 in the middle would cut the data to four bytes if it were handled as text.
    const BYTE reply[] = {0x40, 0x45, 0x4a, 0x4c, 0x00, 0xff, 0x0d, 0x0a};
    EXPECT_TRUE(key.WriteBinary("Status", reply, sizeof reply));
    EXPECT_TRUE(key.WriteString("Name", "Printer on LPT1"));
    EXPECT_EQ(sizeof reply, key.ValueSize("Status"));
    // 15 characters and the NUL that WriteString stores with them.
    EXPECT_EQ(16u, key.ValueSize("Name"));

    DWORD size = 0;
    BYTE* data = key.ReadBinary("Status", &size);
    ASSERT_NE(nullptr, data);
    EXPECT_EQ(sizeof reply, size);
    EXPECT_EQ(0, memcmp(reply, data, sizeof reply));
    // ReadBinary returns an array that the caller owns and must release with delete[]. The null it
    // returns on failure needs no release.
    delete[] data;
    EXPECT_EQ(nullptr, key.ReadBinary("Name")) << "a string is not binary data";
    EXPECT_STREQ("Printer on LPT1", key.ReadString("Name", ""));

    EXPECT_TRUE(key.DeleteValue("Status"));
    EXPECT_EQ(0u, key.ValueSize("Status"));
    EXPECT_EQ(nullptr, key.ReadBinary("Status"));
}

TEST_F(RegistryKeyTest, EnumSubkeyListsNamesAndEndsWithAnEmptyName) {
    CRegistryKey parent(HKEY_CURRENT_USER, m_key.Path().c_str(), TRUE);
    for (const char* name : {"Alpha", "Beta"}) {
        HKEY child;
        // The API takes the class name as a non-const pointer, hence the cast.
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(parent.GetHandle(), name, 0, const_cast<char*>("PwClass"), 0,
                                                 KEY_ALL_ACCESS, nullptr, &child, nullptr));
        RegCloseKey(child);
    }
    CRefString className("stale");
    EXPECT_STREQ("Alpha", parent.EnumSubkey(0, &className));
    EXPECT_STREQ("PwClass", className);
    EXPECT_STREQ("Beta", parent.EnumSubkey(1));
    // Index 2 is one past the last subkey. The class name has to be cleared together with the
    // name, or the one from an earlier call would stay behind.
    EXPECT_STREQ("", parent.EnumSubkey(2, &className));
    EXPECT_STREQ("", className);
}
