// The rule of the chip check over the setup file's "KTAG" section: how entries
// are read, where a list ends, which records take part and what a vendor text is.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "cartridge/KtagCheck.h"
#include "tests/support/TempFolder.h"

namespace {

const char kScope[] = "KtagCheckTest";

class KtagRuleTest : public ::testing::Test {
protected:
    void Write(const std::string& section) {
        m_file = m_dir.Path("rule.ini");
        ASSERT_TRUE(WriteWholeFile(m_file, "[KTAG]\r\n" + section));
    }
    CTempDir m_dir;
    std::string m_file;
};

KTAG_INFO Record(int ic1, int ic2, int ik2, const char* log) {
    KTAG_INFO r;
    r.wIC1 = static_cast<uint16_t>(ic1);
    r.wIC2 = static_cast<uint16_t>(ic2);
    r.bIK2 = static_cast<uint8_t>(ik2);
    std::strcpy(r.strLog, log);
    return r;
}

TEST_F(KtagRuleTest, EntriesAreThreeDecimalNumbers) {
    const struct {
        const char* value;  // null: no key
        int result;
        int ic1, ic2, ik2;
    } kCases[] = {
        {"10,99,5", 1, 10, 99, 5},
        {" 12 , 7 ,3", 1, 12, 7, 3},
        {"10", 1, 10, 0, 0},
        {",,7", 1, 0, 0, 7},
        {"1,2,3,4", 1, 1, 2, 3},
        {"x,2y,-3", 1, 0, 2, -3},
        {"99999999999,0x10,5", 1, 2147483647, 0, 5},
        {"", 0, 0, 0, 0},
        {nullptr, 0, 0, 0, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.value ? c.value : "(missing)");
        Write(c.value ? std::string("BLACK00=") + c.value + "\r\n" : "Other=1\r\n");
        KTAG_ENTRY entry = {-1, -1, -1};
        EXPECT_EQ(c.result, GetInfoFileKTAGData(kScope, m_file.c_str(), "BLACK00", &entry));
        EXPECT_EQ(c.ic1, entry.nIC1);
        EXPECT_EQ(c.ic2, entry.nIC2);
        EXPECT_EQ(c.ik2, entry.nIK2);
    }
}

// Setup-file values longer than their 260-byte buffers are read as far as the
// buffer goes: the rest of an entry is never seen, a vendor text is cut to 259
// characters, and numbers too large for their type are held at a limit.
TEST_F(KtagRuleTest, OverlongSettingsAreReadWithinTheirBuffers) {
    const std::string vendor = "V" + std::string(3000, 'x');
    Write("BLACK00=5,6," + std::string(3000, '7') + "\r\n" + "BLACK01=" + std::string(300, '0') + ",1,2,3\r\n" +
          "IInum=99999999999999999999\r\nLangID=-99999999999999999999\r\n"
          "Vendor=" +
          vendor + "\r\n");
    KTAG_ENTRY entry = {-1, -1, -1};
    ASSERT_EQ(1, GetInfoFileKTAGData(kScope, m_file.c_str(), "BLACK00", &entry));
    EXPECT_EQ(5, entry.nIC1);
    EXPECT_EQ(6, entry.nIC2);
    EXPECT_EQ(2147483647, entry.nIK2);
    KTAG_ENTRY beyond = {-1, -1, -1};
    GetInfoFileKTAGData(kScope, m_file.c_str(), "BLACK01", &beyond);
    EXPECT_EQ(0, beyond.nIC2) << "the numbers past the buffer are not read";
    EXPECT_EQ(0, beyond.nIK2);

    KTAG_SETTINGS settings;
    ReadKtagSettings(m_file.c_str(), &settings);
    EXPECT_GE(settings.nRecords, 0);
    EXPECT_LE(settings.nRecords, 2);
    EXPECT_EQ(static_cast<size_t>(kKtagVendorSize - 1), std::strlen(settings.szVendor));
    EXPECT_TRUE(HasVendorText(Record(0, 0, 0, vendor.substr(0, kKtagLogSize - 1).c_str()), settings));
    EXPECT_FALSE(HasVendorText(Record(0, 0, 0, vendor.substr(0, kKtagLogSize - 2).c_str()), settings));
}

TEST_F(KtagRuleTest, FamiliesAreReadUpToTheirFirstGap) {
    const KTAG_INFO records[2] = {Record(30, 3, 7, "VESKA"), Record(40, 3, 8, "VESKA")};
    const struct {
        const char* section;
        int black;
        int color;
    } kCases[] = {
        {"LangID=3\r\nBLACK00=1,0,1\r\nBLACK01=30,0,7\r\nCOLOR00=40,0,8\r\n", 1, 1},
        {"LangID=3\r\nBLACK00=1,0,1\r\nBLACK02=30,0,7\r\nCOLOR00=40,5,8\r\n", 0, 1},  // BLACK01 missing
        {"LangID=3\r\nBLACK00=1,0,1\r\nBLACK01=\r\nBLACK02=30,0,7\r\n", 0, 0},        // BLACK01 empty
        {"LangID=3\r\nBLACK01=30,0,7\r\nCOLOR01=40,0,8\r\n", 0, 0},                   // no 00 entries
        {"LangID=3\r\nBLACK00=40,0,8\r\nCOLOR00=30,0,7\r\n", 1, 1},                   // either record
        {"BLACK00=30,3,7\r\nCOLOR00=40,3,8\r\n", 0, 0},                               // LangID 0
        {"LangID=3\r\nIInum=1\r\nBLACK00=30,0,7\r\nCOLOR00=40,0,8\r\n", 1, 0},        // the first record only
        {"LangID=3\r\nIInum=0\r\nBLACK00=30,0,7\r\nCOLOR00=40,0,8\r\n", 0, 0},
        {"LangID=3\r\nIInum=-4\r\nBLACK00=30,0,7\r\nCOLOR00=40,0,8\r\n", 0, 0},
        {"LangID=3\r\nIInum=9\r\nBLACK00=30,0,7\r\nCOLOR00=40,0,8\r\n", 1, 1},  // counts as 2
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.section);
        Write(c.section);
        KTAG_SETTINGS settings;
        ReadKtagSettings(m_file.c_str(), &settings);
        EXPECT_EQ(c.black, CheckKtagFamily(kScope, m_file.c_str(), KTAG_BLACK, records, settings));
        EXPECT_EQ(c.color, CheckKtagFamily(kScope, m_file.c_str(), KTAG_COLOR, records, settings));
    }
}

TEST_F(KtagRuleTest, LongListsAreReadToTheirBound) {
    std::string section = "LangID=3\r\n";
    for (int n = 0; n <= kMaxKtagEntries; ++n) {
        char line[64];
        // Only the entry past the bound would match.
        snprintf(line, sizeof line, "BLACK%02d=%d,0,7\r\n", n, n == kMaxKtagEntries ? 30 : 1000 + n);
        section += line;
    }
    Write(section);
    KTAG_SETTINGS settings;
    ReadKtagSettings(m_file.c_str(), &settings);
    const KTAG_INFO records[2] = {Record(30, 3, 7, "VESKA"), Record(0, 3, 0, "VESKA")};
    KTAG_ENTRY last;
    ASSERT_EQ(1, GetKtagFamilyEntry(kScope, m_file.c_str(), KTAG_BLACK, kMaxKtagEntries, &last)) << "BLACK100";
    EXPECT_EQ(30, last.nIC1);
    // The one entry that matches is past the bound.
    EXPECT_EQ(0, CheckKtagFamily(kScope, m_file.c_str(), KTAG_BLACK, records, settings));
}

TEST_F(KtagRuleTest, VendorTextsBeginTheChipText) {
    const struct {
        const char* section;
        const char* log;
        bool vendor;
    } kCases[] = {
        {"", "VESKA", true},
        {"", "veska black", true},
        {"", "VESK", false},
        {"", "", false},
        {"", " VESKA", false},
        {"", "VESKA INKS", true},
        {"Vendor=ACME1\r\n", "VESKA black", false},
        {"Vendor=ACME1\r\n", "acme1 ink", true},
        {"Vendor=ACME1\r\n", "VESKA INKS color", true},  // the long text still counts
        {"VendorLong=LONGVENDOR\r\n", "LongVendor 2", true},
        {"Vendor=\r\n", "anything", false},  // empty: the built-in text
        {"Vendor=\r\n", "VESKA", true},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.section) + " / " + c.log);
        Write(c.section);
        KTAG_SETTINGS settings;
        ReadKtagSettings(m_file.c_str(), &settings);
        EXPECT_EQ(c.vendor, HasVendorText(Record(0, 0, 0, c.log), settings));
    }
}

TEST_F(KtagRuleTest, EntryMatchComparesIc2WithTheLangId) {
    Write("LangID=3\r\n");
    KTAG_SETTINGS settings;
    ReadKtagSettings(m_file.c_str(), &settings);
    const KTAG_ENTRY entry = {10, 99, 5};
    EXPECT_TRUE(MatchesKtagEntry(Record(10, 3, 5, "VESKA"), entry, settings));
    EXPECT_FALSE(MatchesKtagEntry(Record(10, 99, 5, "VESKA"), entry, settings)) << "IC2 equal to the entry's own";
    EXPECT_FALSE(MatchesKtagEntry(Record(11, 3, 5, "VESKA"), entry, settings));
    EXPECT_FALSE(MatchesKtagEntry(Record(10, 3, 4, "VESKA"), entry, settings));
    EXPECT_FALSE(MatchesKtagEntry(Record(10, 3, 5, "Other"), entry, settings));
    const KTAG_INFO unset;
    EXPECT_FALSE(MatchesKtagEntry(unset, KTAG_ENTRY{0xFFFF, 0, 0xFF}, settings)) << "an undecoded record";
}

}  // namespace
