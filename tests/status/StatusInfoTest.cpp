// CStatusInfo and CStatusObject under Wine: records for text, binary and absent
// replies, the network button rule, the fallback records and support resolution
// from a setup file, the registry and the resources of this test program.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "foundation/AppContext.h"
#include "foundation/RegistryKey.h"
#include "foundation/Trace.h"
#include "status/StatusInfo.h"
#include "status/StatusObject.h"

namespace {

// The first channel leads to records of kind 1, the second to kind 2. The third belongs to neither
// and gives kind 0.
const DWORD TEXT_CHANNEL = 0x00000004;
const DWORD BINARY_CHANNEL = 0x02000001;
const DWORD OTHER_CHANNEL = 0x12345678;
// The first line of the text replies, 9 bytes with its CR LF. The reply constants further down are
// built from it during start-up, so it has to stay defined above them.
const std::string H = "@BDC ST\r\n";

// Builds a reply byte by byte, because a literal turned into a string would end at the first zero
// byte. Bytes({0x01, 0x00, 0xFE}) has length 3.
std::string Bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s.push_back(static_cast<char>(v));
    return s;
}

using ObjectPtr = std::unique_ptr<CStatusObject>;

// A null reply means that there is none, and is passed on as a null pointer with length 0. The
// returned object is owned by the caller, and the pointer is null when the reply was rejected.
ObjectPtr Create(CStatusInfo& info, DWORD channel, const std::string* reply, int statusNo = 0, int network = 0) {
    return ObjectPtr(info.CreateStatusObject(channel, reply ? reply->data() : nullptr,
                                             reply ? static_cast<int>(reply->size()) : 0, statusNo, network));
}

// One call of CreateStatusObject and the record it must give. The reply field counts only when
// withReply is set; otherwise null is passed, whatever the string holds.
struct RecordCase {
    const char* label;
    DWORD channel;
    bool withReply;
    std::string reply;
    int statusNo;  // given
    int network;
    int kind;  // expected record
    int recordStatusNo;
    int messageText;
    int mainButton;
    int subButton;
    int printState;
};

TEST(StatusInfoCreate, RecordsForRepliesAndNumbers) {
    // ST:00 with ER:04 gives status 6 with message 3510 and button 1605. With network set the same
    // reply has button 1601 instead, and the sub button 1608 of ER:06 becomes 0, while 1600 stays
    // as it is. In the binary replies the number follows the bytes 0xFE and 0x01, here 22 or 7. A
    // number that has no record ends as status -1, with message 3529 on the text channel and 3530
    // on the binary one.
    const RecordCase cases[] = {
        {"text: ER 4", TEXT_CHANNEL, true, H + "ST:00;ER:04;\x0C", 0, 0, 1, 6, 3510, 1605, 0, 1},
        {"text: ST 3 is printing", TEXT_CHANNEL, true, H + "ST:03;\x0C", 0, 0, 1, 11, 3502, 1600, 0, 2},
        {"text: sub button kept", 0x10000003, true, H + "ST:00;ER:06;\x0C", 0, 0, 1, 5, 3512, 1606, 1608, 1},
        {"text, network: 1605 becomes 1601", TEXT_CHANNEL, true, H + "ST:00;ER:04;\x0C", 0, 1, 1, 6, 3510, 1601, 0, 1},
        {"text, network: sub button dropped", TEXT_CHANNEL, true, H + "ST:00;ER:06;\x0C", 0, 1, 1, 5, 3512, 1601, 0, 1},
        {"text, network: no button stays", TEXT_CHANNEL, true, H + "ST:04;\x0C", 0, 1, 1, 1, 3504, 1600, 0, 1},
        {"text: number given replaces the reply's", TEXT_CHANNEL, true, H + "ST:04;\x0C", 21, 0, 1, 21, 3528, 1601, 0,
         1},
        {"text: number without record falls back", TEXT_CHANNEL, true, H + "ST:04;\x0C", 8, 0, 1, -1, 3529, 1601, 0, 1},
        {"binary: 22", BINARY_CHANNEL, true, "hbm" + Bytes({0x01, 0x01, 0x00, 0xFE, 0x01, 22, 0xFF}), 0, 0, 2, 22, 3528,
         1601, 0, 0},
        {"binary: 7 falls back", BINARY_CHANNEL, true, "hbm" + Bytes({0xFE, 0x01, 7, 0xFF}), 0, 0, 2, -1, 3530, 1601, 0,
         0},
        {"unlisted channel: end record", OTHER_CHANNEL, true, H + "ST:04;\x0C", 0, 0, 0, -1, 3528, 1600, 0, 0},
        {"no reply, 1000: start state", OTHER_CHANNEL, false, "", 1000, 0, 0, 1000, 3527, 1600, 0, 0},
        {"no reply on a text channel, 16", TEXT_CHANNEL, false, "", 16, 0, 1, 16, 3525, 1601, 0, 0},
        {"no reply, channel 0, 21: end record", 0, false, "", 21, 0, 0, -1, 3528, 1600, 0, 0},
    };
    for (const RecordCase& c : cases) {
        SCOPED_TRACE(c.label);
        // A new CStatusInfo for each case keeps a setup file, a printer or an earlier reply from
        // reaching the next one.
        CStatusInfo info;
        ObjectPtr obj = Create(info, c.channel, c.withReply ? &c.reply : nullptr, c.statusNo, c.network);
        ASSERT_TRUE(obj);
        EXPECT_EQ(c.kind, obj->GetChannelKind());
        EXPECT_EQ(c.recordStatusNo, obj->GetStatusNo());
        EXPECT_EQ(c.messageText, obj->GetMessageTextID());
        EXPECT_EQ(c.mainButton, obj->GetMainButton());
        EXPECT_EQ(c.subButton, obj->GetSubButton());
        EXPECT_EQ(c.printState, obj->GetPrintState());
        // No setup file has been set, so there is nothing to resolve support from. The null
        // argument asks for the kind alone.
        EXPECT_EQ(SUPPORT_NONE, obj->GetSupport(nullptr));
        APPEARANCE_ROW row;
        // The row is looked up through the record's category, so the two must agree whichever
        // record was chosen.
        EXPECT_EQ(1, obj->GetAppearance(&row));
        EXPECT_EQ(obj->GetAppearanceCategory(), row.nCategory);
    }
}

// A reply that is present but does not decode gives no object at all. That differs from an absent
// reply, where the number 1000 alone is enough for the start state record.
TEST(StatusInfoCreate, RejectedReplies) {
    const struct {
        const char* label;
        DWORD channel;
        std::string reply;
    } cases[] = {
        {"text without ST", TEXT_CHANNEL, H + "ER:04;\x0C"},
        {"text without terminator", TEXT_CHANNEL, H + "ST:04;"},
        {"binary without status record", BINARY_CHANNEL, "hbm" + Bytes({0x01, 0x01, 0x05, 0xFF})},
        {"binary status record cut off", BINARY_CHANNEL, "hbm" + Bytes({0xFE, 0x02})},
        {"text reply on the binary channel", BINARY_CHANNEL, H + "ST:04;\x0C"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        CStatusInfo info;
        // A number given does not rescue a reply that does not decode.
        EXPECT_FALSE(Create(info, c.channel, &c.reply, 1000));
        EXPECT_FALSE(Create(info, c.channel, &c.reply));
    }
}

TEST(StatusInfoCreate, TextReplyIsKeptWithItsInkIndication) {
    CStatusInfo info;
    // The IQ field is read in pairs: 32, 0A, 40, 40, 40, RE, 40 make seven entries. RE is no hex
    // number and is stored as 0xFE at index 5. WR holds two numbers parted by a comma.
    const std::string reply = H + "ST:00;ER:05;IQ:320A404040RE40;WR:11,20;\x0C";
    ObjectPtr obj = Create(info, TEXT_CHANNEL, &reply);
    ASSERT_TRUE(obj);
    EXPECT_EQ(24, obj->GetStatusNo());  // a colour marked RE
    StatusReply r;
    ASSERT_EQ(1, obj->GetReply(&r));
    EXPECT_EQ(5, r.ER);
    EXPECT_EQ(7, r.IQNum);
    EXPECT_EQ(0xFE, r.IQ[5]);
    EXPECT_EQ(2, r.WRNum);
    EXPECT_EQ(0x100, r.InkIndication);  // 0x1000000 has no bits in the low word

    // The same pointer now takes a binary reply, for which GetReply returns 0 because there is no
    // decoded text reply to hand out.
    const std::string binary = "hbm" + Bytes({0xFE, 0x01, 22, 0xFF});
    obj = Create(info, BINARY_CHANNEL, &binary);
    ASSERT_TRUE(obj);
    EXPECT_EQ(0, obj->GetReply(&r));
}

TEST(StatusInfoCreate, TextsLoadFromTheGivenInstance) {
    CStatusInfo info;
    ObjectPtr obj = Create(info, OTHER_CHANNEL, nullptr, 1000);
    ASSERT_TRUE(obj);
    char buffer[64] = "";
    // The null module name stands for the running program, so the expected texts are those in this
    // test program's own resources.
    EXPECT_GT(obj->LoadMessageText(GetModuleHandleA(nullptr), buffer, sizeof buffer), 0);
    EXPECT_STREQ("Start state message", buffer);
    EXPECT_GT(obj->LoadStatusText(GetModuleHandleA(nullptr), buffer, sizeof buffer), 0);
    EXPECT_STREQ("Starting", buffer);
}

// Reads in binary mode, so carriage returns are kept and the caller has to remove them. A file
// that cannot be opened gives an empty string, which then shows up as missing lines.
std::string ReadWholeFile(const std::string& path) {
    std::string text;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char chunk[512];
        size_t n;
        while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) text.append(chunk, n);
        std::fclose(f);
    }
    return text;
}

// The trace of one text reply, in order; the reply text stops at its length even
// when the bytes after it are not a NUL.
TEST(StatusInfoCreate, TraceLinesOfATextReply) {
    char temp[MAX_PATH];
    ASSERT_GT(GetTempPathA(sizeof temp, temp), 0u);
    char name[64];
    // The process id in the name keeps test programs that run at the same time out of each other's
    // log.
    std::snprintf(name, sizeof name, "pwstatus_trace%lu.log", GetCurrentProcessId());
    const std::string path = std::string(temp) + name;
    // A log left by an earlier run could supply the expected lines, so it is removed before
    // tracing starts.
    DeleteFileA(path.c_str());
    const std::string oldPath = GetTraceFilePath();
    const int oldSwitch = GetTraceSwitch();
    SetTraceFilePath(path.c_str());
    SetTraceSwitch(1);

    // Four bytes follow the reply and are left out of the length passed: 9 for the header, 6 for
    // ST:04; and 1 for the form feed make 16, the size the trace must show.
    const std::string bytes = H + "ST:04;\x0C" + "TAIL";
    CStatusInfo info;
    ObjectPtr obj(info.CreateStatusObject(TEXT_CHANNEL, bytes.data(), static_cast<int>(bytes.size()) - 4, 0, 0));

    // The old trace settings come back before the first assertion on the result, because a failing
    // ASSERT_TRUE leaves the test at once and tracing would stay on for the tests after it.
    SetTraceSwitch(oldSwitch);
    SetTraceFilePath(oldPath.c_str());
    // The log is a text file: line ends (and the reply's own CR LF) read back as LF.
    std::string log = ReadWholeFile(path);
    log.erase(std::remove(log.begin(), log.end(), '\r'), log.end());
    DeleteFileA(path.c_str());
    ASSERT_TRUE(obj);

    // ER and WR are absent from the reply, so they are traced as 0xFF and as zero entries. ST:04
    // then leads to status number 1.
    const char* expected[] = {
        "CStatusInfo::CreateStatusObject",
        "Channel : 00000004\n",
        "Received status : @BDC ST\nST:04;\x0C\n",
        "Size : 16\n",
        "CStatusInfo::GetStatusNo",
        "Printer status : ST:0x04, ER:0xFF, WR[0]:0x00 (Num:0)\n",
        "Table index : 32\n",
        "StatusNo : 1\n",
        "CStatusInfo::SearchStatusInfo",
        "Table index : 0\n",
    };
    // Each search starts behind the line found last, which is what checks the order. A missing
    // line leaves the position alone, so the lines after it are still looked for and reported.
    size_t at = 0;
    for (const char* line : expected) {
        size_t found = log.find(line, at);
        EXPECT_NE(std::string::npos, found) << "missing after offset " << at << ": " << line << "\nlog:\n" << log;
        if (found != std::string::npos) at = found + std::strlen(line);
    }
    EXPECT_EQ(std::string::npos, log.find("TAIL")) << log;
}

// A setup file in a fresh folder, with one language whose resource library exists.
class StatusSupportTest : public ::testing::Test {
protected:
    // The process id and tick count make the folder name new for the run. CreateDirectoryA fails
    // on an existing folder, so a test never starts among old files.
    void SetUp() override {
        char temp[MAX_PATH];
        ASSERT_GT(GetTempPathA(sizeof temp, temp), 0u);
        char name[64];
        std::snprintf(name, sizeof name, "pwstatus%lu_%lu\\", GetCurrentProcessId(), GetTickCount());
        m_dir = std::string(temp) + name;
        ASSERT_TRUE(CreateDirectoryA(m_dir.c_str(), nullptr));
        m_setupFile = m_dir + "PRINTER.INI";
        // Within the class this name means the helper below and hides the Windows function. An
        // empty file will do for the library, as these tests need it only to exist.
        WriteFile(m_dir + "RES.DLL", "");
        // Built-in help is looked up in this program's own resources, where the tests can find the
        // same resource to compare with.
        SetResourceInstance(GetModuleHandleA(nullptr));
    }
    void TearDown() override {
        SetResourceInstance(nullptr);
        // RemoveDirectoryA removes only an empty folder, so the files go first. Deleting one that
        // a test never made merely fails. A derived fixture has to delete its own files before it
        // calls this.
        DeleteFileA(m_setupFile.c_str());
        DeleteFileA((m_dir + "RES.DLL").c_str());
        DeleteFileA((m_dir + "page1.htm").c_str());
        RemoveDirectoryA(m_dir.c_str());
    }
    static void WriteFile(const std::string& path, const std::string& text) {
        // Binary mode writes the CR LF pairs as they are given; text mode would add a second CR to
        // each.
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(nullptr, f);
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    // The language section [ENG] with the given lines.
    void WriteSetupFile(const std::string& languageLines) {
        // The lines are added to the end of [ENG], so they can hold further values of that
        // section.
        WriteFile(m_setupFile, "[Language]\r\nENG=9,1\r\n[ENG]\r\nResDll=RES.DLL\r\n" + languageLines);
    }

    // Ends with a backslash, so that file names are appended directly.
    std::string m_dir;
    std::string m_setupFile;
};

// Status 3 has help topic 1 and a utility value; status 6 has topic 2 and none.
const std::string kStatus3 = H + "ST:00;ER:05;IQ:0A404040404040;\x0C";
const std::string kStatus6 = H + "ST:00;ER:04;\x0C";

TEST_F(StatusSupportTest, EmptySetupFilePathGivesNoSupport) {
    WriteSetupFile("TSS001=1\r\n");
    CStatusInfo info;
    // The file on disk would give support for topic 1, so SUPPORT_NONE here is due to the path,
    // first null and then empty.
    info.SetSetupFile(nullptr);
    ObjectPtr obj = Create(info, TEXT_CHANNEL, &kStatus3);
    ASSERT_TRUE(obj);
    EXPECT_EQ(3, obj->GetStatusNo());
    EXPECT_EQ(SUPPORT_NONE, obj->GetSupport(nullptr));
    info.SetSetupFile("");
    obj = Create(info, TEXT_CHANNEL, &kStatus3);
    ASSERT_TRUE(obj);
    EXPECT_EQ(SUPPORT_NONE, obj->GetSupport(nullptr));
}

TEST_F(StatusSupportTest, BuiltInHelpResourceOfTheTopic) {
    // The cases compare the handle in the support record with this one, so the resource has to
    // exist before they mean anything.
    const HRSRC topic1 = FindResourceA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(11011), RT_RCDATA);
    ASSERT_NE(nullptr, topic1);
    // The key's number is the topic: status 3 asks for TSS001, status 6 for TSS002. A value of 0
    // or a missing key turns help off, while the -1 read without a language section counts as on.
    // A utility that cannot be found does not end the search, and the resource is still used.
    const struct {
        const char* label;
        bool withLanguage;
        std::string lines;
        const std::string* reply;
        int kind;
    } cases[] = {
        {"TSS001=1", true, "TSS001=1\r\n", &kStatus3, SUPPORT_RESOURCE},
        {"TSS001=0", true, "TSS001=0\r\n", &kStatus3, SUPPORT_NONE},
        {"no TSS001", true, "TSS002=1\r\n", &kStatus3, SUPPORT_NONE},
        {"no language section reads as -1", false, "", &kStatus3, SUPPORT_RESOURCE},
        {"topic 2 has no resource", true, "TSS002=1\r\n", &kStatus6, SUPPORT_NONE},
        {"utility named but missing", true, "TSS001=1\r\nUTILITY=NOUTIL.DLL\r\n", &kStatus3, SUPPORT_RESOURCE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        if (c.withLanguage)
            WriteSetupFile(c.lines);
        else
            WriteFile(m_setupFile, "[Other]\r\nTSS001=0\r\n");
        CStatusInfo info;
        info.SetSetupFile(m_setupFile.c_str());
        info.SetPrinter("StatusTestPrinter", "");
        ObjectPtr obj = Create(info, TEXT_CHANNEL, c.reply);
        ASSERT_TRUE(obj);
        STATUS_SUPPORT support;
        EXPECT_EQ(c.kind, obj->GetSupport(&support));
        // The handle is set for the resource kind alone; path and value stay empty in every case,
        // so a record never carries leftovers of another kind.
        EXPECT_EQ(c.kind == SUPPORT_RESOURCE ? topic1 : nullptr, support.hResource);
        EXPECT_TRUE(support.strPath.IsEmpty());
        EXPECT_EQ(0, support.wValue);
    }
}

// HKEY_CLASSES_ROOT ".HTM" and an HKLM driver key with "InstallPath", made for the
// test and removed again (only what the test created).
class StatusHtmlSupportTest : public StatusSupportTest {
protected:
    void SetUp() override {
        // The base class goes first because it creates the folder that is written as the install
        // path below.
        StatusSupportTest::SetUp();
        HKEY key = nullptr;
        DWORD disposition = 0;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CLASSES_ROOT, ".htm", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                                 &key, &disposition));
        RegCloseKey(key);
        // RegCreateKeyExA also opens a key that is already there, and the disposition tells the
        // two apart. TearDown deletes the class only when this is true, so an existing one
        // survives.
        m_createdHtm = disposition == REG_CREATED_NEW_KEY;
        CRegistryKey driver(HKEY_LOCAL_MACHINE, kDriverKey, TRUE);
        ASSERT_TRUE(driver.IsOpen());
        // The install path is stored without the trailing backslash that m_dir has.
        driver.WriteString("InstallPath", m_dir.substr(0, m_dir.size() - 1).c_str());
        m_oldDriverKey = GetDriverKeyText();
        SetDriverKeyText(kDriverKey);
    }
    void TearDown() override {
        // The former driver key is put back before the test's key is deleted, so the setting does
        // not point to a key that is gone.
        SetDriverKeyText(m_oldDriverKey);
        RegDeleteKeyA(HKEY_LOCAL_MACHINE, kDriverKey);
        if (m_createdHtm) RegDeleteKeyA(HKEY_CLASSES_ROOT, ".htm");
        StatusSupportTest::TearDown();
    }
    static constexpr const char* kDriverKey = "software\\VESKA\\PRW3\\Driver\\StatusInfoTest Driver";
    bool m_createdHtm = false;
    CRefString m_oldDriverKey;
};

TEST_F(StatusHtmlSupportTest, HtmlPageBesideTheInstallPath) {
    WriteSetupFile("TSS001=1\r\nTSF001=page1.htm\r\n");
    CStatusInfo info;
    info.SetSetupFile(m_setupFile.c_str());
    // SetUp has made sure that the .htm class exists, so setting the setup file must turn the flag
    // on. The page named by TSF001 is tried only after this.
    ASSERT_EQ(1, info.GetHtmlFlag());
    info.SetPrinter("StatusTestPrinter", "");

    // The page does not exist yet: the built-in resource is next in line.
    ObjectPtr obj = Create(info, TEXT_CHANNEL, &kStatus3);
    ASSERT_TRUE(obj);
    EXPECT_EQ(SUPPORT_RESOURCE, obj->GetSupport(nullptr));

    WriteFile(m_dir + "page1.htm", "<html></html>");
    // The same status is asked for again with only the page added, so the change from resource to
    // HTML shows that the page comes first once it exists.
    obj = Create(info, TEXT_CHANNEL, &kStatus3);
    ASSERT_TRUE(obj);
    STATUS_SUPPORT support;
    ASSERT_EQ(SUPPORT_HTML, obj->GetSupport(&support));
    // Compared without regard to case, as Windows treats file names.
    EXPECT_EQ(0, lstrcmpiA(support.strPath, (m_dir + "page1.htm").c_str())) << support.strPath.c_str();
    EXPECT_EQ(nullptr, support.hResource);

    // The flag stays once set, even for a later empty path.
    info.SetSetupFile(nullptr);
    EXPECT_EQ(1, info.GetHtmlFlag());
}

// The ink replacement utility: its local form for a printer whose network test
// channel is listed without the network bit, else its network form with the
// record's utility value. The printers come from a scenario of the simulated
// bidirectional library, given to this process alone.
class StatusUtilityTest : public StatusSupportTest {
protected:
    void SetUp() override {
        StatusSupportTest::SetUp();
        m_scenario = m_dir + "utility.scn";
        // The second number of channel 0x10000005 decides the form: 0x0007 is local, and 0x8007 is
        // the same with the network bit 0x8000 added. StatusLocalNoCmd does not list that channel
        // at all. The doubled backslashes give the name \\server\StatusNet.
        WriteFile(m_scenario,
                  "[Printer]\r\nName = StatusLocal\r\nType = 1\r\n"
                  "Channel = 0x00000004, 0x0004\r\nChannel = 0x10000005, 0x0007\r\n"
                  "[Printer]\r\nName = StatusLocalNet\r\nType = 1\r\nChannel = 0x10000005, 0x8007\r\n"
                  "[Printer]\r\nName = StatusLocalNoCmd\r\nType = 1\r\nChannel = 0x00000004, 0x0004\r\n"
                  "[Printer]\r\nName = \\\\server\\StatusNet\r\nType = 0\r\nChannel = 0x10000005, 0x8007\r\n");
        SetEnvironmentVariableA("PRW_SIM_SCENARIO", m_scenario.c_str());
    }
    void TearDown() override {
        // A null value removes the variable, so later tests in this process do not see the
        // scenario. Its file must go before the base class removes the folder.
        SetEnvironmentVariableA("PRW_SIM_SCENARIO", nullptr);
        DeleteFileA(m_scenario.c_str());
        StatusSupportTest::TearDown();
    }
    std::string m_scenario;
};

// Status 4: topic 1 like status 3, utility value 2.
const std::string kStatus4 = H + "ST:00;ER:05;IQ:400A4040404040;\x0C";

TEST_F(StatusUtilityTest, LocalOrNetworkForm) {
    // The local form reports value 0 whatever the record holds, while the network form passes on
    // the record's own: 1 for status 3 and 2 for status 4. A local printer whose utility has no
    // local form goes on to the built-in resource and does not try the network form.
    const struct {
        const char* label;
        const char* localName;
        const char* networkName;
        const char* utility;
        const std::string* reply;
        int kind;
        int value;
    } cases[] = {
        {"local printer", "StatusLocal", "", "STUTIL.DLL", &kStatus3, SUPPORT_LOCAL_UTILITY, 0},
        {"network printer", "", "\\\\server\\StatusNet", "STUTIL.DLL", &kStatus3, SUPPORT_NETWORK_UTILITY, 1},
        {"network printer, value 2", "", "\\\\server\\StatusNet", "STUTIL.DLL", &kStatus4, SUPPORT_NETWORK_UTILITY, 2},
        {"local name, network bit", "StatusLocalNet", "", "STUTIL.DLL", &kStatus3, SUPPORT_NETWORK_UTILITY, 1},
        {"local name, no test channel", "StatusLocalNoCmd", "", "STUTIL.DLL", &kStatus4, SUPPORT_NETWORK_UTILITY, 2},
        {"unknown printer counts as network", "NoSuchPrinter", "", "STUTIL.DLL", &kStatus3, SUPPORT_NETWORK_UTILITY, 1},
        {"local printer, utility without local form", "StatusLocal", "", "STUTILN.DLL", &kStatus3, SUPPORT_RESOURCE, 0},
        {"network printer, network form only", "", "\\\\server\\StatusNet", "STUTILN.DLL", &kStatus3,
         SUPPORT_NETWORK_UTILITY, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // TSS001=1 stays in each file, so the built-in help is there to fall back on when no
        // utility fits.
        WriteSetupFile(std::string("TSS001=1\r\nUTILITY=") + c.utility + "\r\n");
        CStatusInfo info;
        info.SetSetupFile(m_setupFile.c_str());
        info.SetPrinter(c.localName, c.networkName);
        ObjectPtr obj = Create(info, TEXT_CHANNEL, c.reply);
        ASSERT_TRUE(obj);
        STATUS_SUPPORT support;
        EXPECT_EQ(c.kind, obj->GetSupport(&support));
        EXPECT_EQ(c.value, support.wValue);
        EXPECT_TRUE(support.strPath.IsEmpty());
        // The utility is loaded only to look at it.
        EXPECT_EQ(nullptr, GetModuleHandleA(c.utility));
    }
}

}  // namespace
