// The scenario text format: what it accepts, what it refuses and where.
#include <gtest/gtest.h>

#include <string>

#include "sim/ScenarioParser.h"

namespace {

const char kExample[] =
    "# two printers\r\n"
    "[World]\r\n"
    "SetupDir = C:\\Sim\r\n"
    "ReceiveWait = 250\r\n"
    "statusonchange = 1\r\n"
    "JobCallDelay = 8000\r\n"
    "JobCallLog = C:\\Temp\\calls.log\r\n"
    "Fault = zbgetstatus, -17, 2\r\n"
    "Fault = ZBInitialize, 1\r\n"
    "[Printer]\r\n"
    "Name = PX-700\r\n"
    "DeviceID = MFG:VESKA;CMD:ESCPL2,BDC;MDL:PX-700;CLS:PRINTER;\r\n"
    "Channel = 0x00000004, 0x0004\r\n"
    "Channel = 268435461, 7\r\n"
    "Step = 1000, status, @BDC ST\\r\\nST:04;WR:10,11;\\f\r\n"
    "Step = 500, printing, @BDC ST\\r\\nST:03;\\f\r\n"
    "Step = 0, lost\r\n"
    "Reply = pe, 0, PE:OK\\f\r\n"
    "Reply = II, 300, II:\\x01\\x02\r\n"
    "Reply = rs, none\r\n"
    "Default = SoundNotifyEnable=1\r\n"
    "Default = ITEM001=3,4\r\n"
    "\r\n"
    "[printer]\n"
    "Name = \\\\srv\\PX-700\n"
    "Type = 0\n"
    "Driver = VESKA PX-700\n"
    "Profile = PX700N\n"
    "Library = ZBAPI2.DLL\n"
    "Status = hbm\\xFE\\x01\\x07\\xFF\n";

TEST(ScenarioParser, ReadsACompleteScenario) {
    SIM_SCENARIO s;
    std::string error;
    ASSERT_EQ(1, ParseScenario(kExample, sizeof kExample - 1, &s, &error)) << error;
    EXPECT_EQ("C:\\Sim\\", s.strSetupDir);
    EXPECT_EQ(250u, s.dwReceiveWait);
    EXPECT_TRUE(s.bStatusOnChange);
    EXPECT_EQ(8000u, s.dwJobCallDelay);
    EXPECT_EQ("C:\\Temp\\calls.log", s.strJobCallLog);
    ASSERT_EQ(2u, s.faults.size());
    EXPECT_EQ("ZBGetStatus", s.faults[0].strEntry);
    EXPECT_EQ(-17, s.faults[0].nResult);
    EXPECT_EQ(2u, s.faults[0].dwCount);
    EXPECT_EQ(0u, s.faults[1].dwCount);
    ASSERT_EQ(2u, s.printers.size());

    const SIM_PRINTER& p = s.printers[0];
    EXPECT_EQ(1, p.nType);
    EXPECT_EQ("PX-700", p.strDriver) << "driver defaults to the name";
    EXPECT_EQ("PX-700", p.strProfile) << "profile defaults to the MDL";
    ASSERT_EQ(2u, p.channels.size());
    EXPECT_EQ(0x10000005u, p.channels[1].dwId);
    EXPECT_EQ(7, p.channels[1].wAttributes);
    ASSERT_EQ(3u, p.steps.size());
    EXPECT_EQ(std::string("@BDC ST\r\nST:04;WR:10,11;\x0C"), p.steps[0].strReply);
    EXPECT_EQ(SIM_STEP_PRINTING, p.steps[1].nKind);
    EXPECT_EQ(SIM_STEP_RESULT, p.steps[2].nKind);
    EXPECT_EQ(-1, p.steps[2].nResult);
    ASSERT_EQ(3u, p.replies.size());
    EXPECT_STREQ("ii", p.replies[1].szCommand);
    EXPECT_EQ(300u, p.replies[1].dwDelay);
    EXPECT_EQ(std::string("II:\x01\x02"), p.replies[1].strReply);
    EXPECT_TRUE(p.replies[2].bNone);
    ASSERT_EQ(2u, p.defaults.size());
    EXPECT_EQ("ITEM001", p.defaults[1].strKey);
    EXPECT_EQ("3,4", p.defaults[1].strValue);
    ASSERT_EQ(1u, p.languages.size()) << "a default language section is supplied";
    EXPECT_EQ("ENGLISH", p.languages[0].strKey);

    const SIM_PRINTER& n = s.printers[1];
    EXPECT_EQ(0, n.nType);
    EXPECT_EQ("\\\\srv\\PX-700", n.strName);
    EXPECT_EQ("PX700N", n.strProfile);
    EXPECT_FALSE(n.bHasDeviceId);
    ASSERT_EQ(1u, n.steps.size());
    EXPECT_EQ(std::string("hbm\xFE\x01\x07\xFF", 7), n.steps[0].strReply);
    EXPECT_EQ(&n, FindPrinter(s, 0, "\\\\SRV\\px-700"));
    EXPECT_EQ(nullptr, FindPrinter(s, 1, "\\\\srv\\PX-700")) << "type must match";
}

TEST(ScenarioParser, RefusesMalformedLinesWithTheirLineNumber) {
    struct {
        const char* pszText;
        const char* pszLine;  // how the error must begin
        const char* pszLabel;
    } const kCases[] = {
        {"Name = x\n", "line 1:", "key before any section"},
        {"[World]\n[Printers]\n", "line 2:", "unknown section"},
        {"[World\n", "line 1:", "header without ]"},
        {"[World]\nSetupDir\n", "line 2:", "line without ="},
        {"[World]\nColour = red\n", "line 2:", "unknown key"},
        {"[World]\nName = x\n", "line 2:", "printer key in World"},
        {"[World]\nReceiveWait = -5\n", "line 2:", "negative wait"},
        {"[World]\nReceiveWait = 99999999999999\n", "line 2:", "wait overflow"},
        {"[World]\nStatusOnChange = 2\n", "line 2:", "StatusOnChange other than 0 or 1"},
        {"[World]\nStatusOnChange = yes\n", "line 2:", "StatusOnChange not a number"},
        {"[World]\nJobCallDelay = 60001\n", "line 2:", "provider delay over a minute"},
        {"[World]\nJobCallDelay = -1\n", "line 2:", "negative provider delay"},
        {"[World]\nFault = ZBFoo, -1\n", "line 2:", "unknown entry point"},
        {"[World]\nFault = ZBSend, x\n", "line 2:", "fault result not a number"},
        {"[Printer]\nName = a\nType = 2\n", "line 3:", "type other than 0 or 1"},
        {"[Printer]\nName = a\nChannel = 4\n", "line 3:", "channel without attributes"},
        {"[Printer]\nName = a\nChannel = 4, 0x10000\n", "line 3:", "attribute word over 16 bits"},
        {"[Printer]\nName = a\nChannel = 0x, 4\n", "line 3:", "bare 0x"},
        {"[Printer]\nName = a\nStep = 10, asleep, x\n", "line 3:", "unknown step kind"},
        {"[Printer]\nName = a\nStep = 10, status\n", "line 3:", "status step without reply"},
        {"[Printer]\nName = a\nStep = 10, lost, -3\n", "line 3:", "lost step with payload"},
        {"[Printer]\nName = a\nStep = 10, result, 5\n", "line 3:", "non-negative result"},
        {"[Printer]\nName = a\nStep = x, status, y\n", "line 3:", "duration not a number"},
        {"[Printer]\nName = a\nStep = 0, padded, 9\n", "line 3:", "padded step without bytes"},
        {"[Printer]\nName = a\nStep = 0, padded, 0, x\n", "line 3:", "padded size 0"},
        {"[Printer]\nName = a\nStep = 0, padded, 2, xyz\n", "line 3:", "padded size below the reply"},
        {"[Printer]\nName = a\nStep = 0, padded, 268435457, x\n", "line 3:", "padded size over 256 MiB"},
        {"[Printer]\nName = a\nStep = until, status, y\n", "line 3:", "until without a command"},
        {"[Printer]\nName = a\nStep = until pex, status, y\n", "line 3:", "until a three-letter command"},
        {"[Printer]\nName = a\nStep = until pe|, status, y\n", "line 3:", "until with an empty command"},
        {"[Printer]\nName = a\nStep = until p\x01, status, y\n", "line 3:", "until a control byte"},
        {"[Printer]\nName = a\nStep = untilpe, status, y\n", "line 3:", "until run into its command"},
        {"[Printer]\nName = a\nStep = until aa|bb|cc|dd|ee|ff|gg|hh|ii, status, y\n", "line 3:", "until nine commands"},
        {"[Printer]\nName = a\nStep = until pe, lost, -3\n", "line 3:", "until step with a payload it does not take"},
        {"[Printer]\nName = a\nSounds = 2\n", "line 3:", "sounds other than 0 or 1"},
        {"[Printer]\nName = a\nReply = pex, 0, y\n", "line 3:", "three-letter command"},
        {"[Printer]\nName = a\nReply = pe, 0\n", "line 3:", "reply without bytes"},
        {"[Printer]\nName = a\nReply = pe, none\nReply = PE, 0, x\n", "line 4:", "second reply for a command"},
        {"[Printer]\nName = a\nStatus = ab\\q\n", "line 3:", "unknown escape"},
        {"[Printer]\nName = a\nStatus = ab\\\n", "line 3:", "escape at end of line"},
        {"[Printer]\nName = a\nDefault = =1\n", "line 3:", "default without key"},
        {"[Printer]\nType = 1\n[Printer]\nName = b\n", "line 3:", "printer without name"},
        {"[Printer]\nName = a\\b\n", "line 3:", "local name with backslash"},
        {"[Printer]\nName = a\n[Printer]\nName = A\n", "line 5:", "two printers of one name"},
        {"[Printer]\nName = a\nDriver = x\\y\n", "line 4:", "driver with backslash"},
        {"[Printer]\nName = a\x01z\n", "line 2:", "control byte in a name"},
    };
    for (const auto& c : kCases) {
        SIM_SCENARIO s;
        std::string error;
        EXPECT_EQ(0, ParseScenario(c.pszText, std::string(c.pszText).size(), &s, &error)) << c.pszLabel;
        EXPECT_EQ(0u, error.find(c.pszLine)) << c.pszLabel << ": got \"" << error << "\"";
    }
}

// A printer connection's name may be as long as the window table's second
// table takes; a local printer's stays within a 260-byte buffer, and a long
// name is no driver or profile name.
TEST(ScenarioParser, LongNamesOnlyForPrinterConnections) {
    const std::string share = "\\\\printsrv\\";
    const struct {
        size_t length;
        int type;
        std::string extra;
        bool parses;
        const char* label;
    } cases[] = {
        {520, 0, "Driver = D\nProfile = P\n", true, "connection of 520 bytes"},
        {261, 0, "Driver = D\nProfile = P\n", true, "connection of 261 bytes"},
        {521, 0, "Driver = D\nProfile = P\n", false, "connection of 521 bytes"},
        {261, 0, "Profile = P\n", true, "driver taken from the share name"},
        {520, 0, "Driver = D\nProfile = " + std::string(260, 'p') + "\n", false, "profile of 260 bytes"},
        {261, 0, "Driver = D\n", false, "profile taken from the long name"},
        {259, 1, "", true, "local printer of 259 bytes"},
        {260, 1, "Driver = D\nProfile = P\n", false, "local printer of 260 bytes"},
    };
    for (const auto& c : cases) {
        const std::string name =
            c.type == 0 ? share + std::string(c.length - share.size(), 'q') : std::string(c.length, 'q');
        const std::string text = "[Printer]\nName = " + name + "\nType = " + std::to_string(c.type) + "\n" + c.extra;
        SIM_SCENARIO s;
        std::string error;
        EXPECT_EQ(c.parses ? 1 : 0, ParseScenario(text.c_str(), text.size(), &s, &error)) << c.label << ": " << error;
        if (c.parses && s.printers.size() == 1) {
            EXPECT_EQ(name, s.printers[0].strName) << c.label;
        }
    }
}

TEST(ScenarioParser, PaddedStepKeepsItsSizeAsANumber) {
    // The first size, 268435456, is the largest accepted, as one more is refused in the table
    // above. The second, 3, is the smallest for its reply, because "a,b" is itself three bytes
    // long.
    const char text[] =
        "[Printer]\nName = a\nStep = 0, padded, 268435456, @BDC ST\\r\\nST:04;\\f\n"
        "Step = 0, padded, 3, a,b\n";
    SIM_SCENARIO s;
    std::string error;
    ASSERT_EQ(1, ParseScenario(text, sizeof text - 1, &s, &error)) << error;
    const std::vector<SIM_STEP>& steps = s.printers[0].steps;
    ASSERT_EQ(2u, steps.size());
    // Padding makes no step kind of its own: the step is an ordinary status step with a size
    // beside its reply.
    EXPECT_EQ(SIM_STEP_STATUS, steps[0].nKind);
    EXPECT_EQ("@BDC ST\r\nST:04;\f", steps[0].strReply) << "the bytes alone are kept";
    // The full size is available as a number although strReply holds just the short text, so a
    // scenario with a huge reply costs no such memory.
    EXPECT_EQ(SIM_MAX_PADDED_SIZE, StepReplySize(steps[0]));
    EXPECT_EQ("a,b", steps[1].strReply) << "the bytes may hold commas";
    EXPECT_EQ(3u, StepReplySize(steps[1]));
}

TEST(ScenarioParser, AcceptsSameNameForALocalAndANetworkPrinter) {
    // The first printer has no Type and is therefore local, type 1. Names must differ only within
    // one type.
    const char text[] = "[Printer]\nName = a\n[Printer]\nName = a\nType = 0\n";
    SIM_SCENARIO s;
    std::string error;
    EXPECT_EQ(1, ParseScenario(text, sizeof text - 1, &s, &error)) << error;
}

TEST(ScenarioParser, BoundsLinesAndRejectsNulBytes) {
    std::string head = "[Printer]\nName = a\nStatus = ";
    // The limit counts the key and excludes the line end: 9 + 4087 is exactly 4096 bytes. The next
    // text is one byte longer and must fail.
    std::string longest = head + std::string(SIM_MAX_LINE - 9, 'x') + "\n";  // "Status = " is 9 bytes
    std::string tooLong = head + std::string(SIM_MAX_LINE - 8, 'x') + "\n";
    SIM_SCENARIO s;
    std::string error;
    EXPECT_EQ(1, ParseScenario(longest.data(), longest.size(), &s, &error)) << error;
    ASSERT_EQ(1u, s.printers.size());
    EXPECT_EQ(SIM_MAX_LINE - 9, s.printers[0].steps[0].strReply.size());
    EXPECT_EQ(0, ParseScenario(tooLong.data(), tooLong.size(), &s, &error));
    EXPECT_EQ("line 3: line longer than 4096 bytes", error);

    // The last line needs no line end, and a length shorter than the text is
    // honoured: the parser never reads beyond it.
    std::string unterminated = head + "abc";
    // The size stops one byte short of "abc", so the reply must be "ab". The same s already held a
    // printer from the first parse, so this also shows that a new parse replaces the old content
    // instead of adding to it.
    EXPECT_EQ(1, ParseScenario(unterminated.data(), unterminated.size() - 1, &s, &error)) << error;
    EXPECT_EQ("ab", s.printers[0].steps[0].strReply);

    // The length 3 is needed to get the null into the string, since a plain literal would end at
    // "a".
    std::string withNul = head + std::string("a\0b", 3) + "\n";
    EXPECT_EQ(0, ParseScenario(withNul.data(), withNul.size(), &s, &error));
    EXPECT_EQ(0u, error.find("line 3:")) << error;
}

TEST(ScenarioParser, LimitsTheNumberOfPrinters) {
    std::string text;
    // The loop runs up to and including the limit, which makes one printer too many. Each name is
    // different, so that the duplicate check cannot fail first.
    for (size_t i = 0; i <= SIM_MAX_PRINTERS; ++i) text += "[Printer]\nName = p" + std::to_string(i) + "\n";
    SIM_SCENARIO s;
    std::string error;
    EXPECT_EQ(0, ParseScenario(text.data(), text.size(), &s, &error));
    EXPECT_NE(std::string::npos, error.find("too many printers")) << error;
}

TEST(ScenarioParser, ReadsJobsWithTheirDefaults) {
    // The first job sets every key, and its Wait lines stand out of order on purpose. The second
    // gives just the printer and the identifier, the two keys a job must have, so all its other
    // values are defaults. Its queue has no [Printer] section, which a job does not need.
    const char text[] =
        "[Printer]\n"
        "Name = PX-700\n"
        "[Job]\n"
        "Printer = PX-700\n"
        "JobId = 7\n"
        "Document = Quarterly report.doc\n"
        "Datatype = NT EMF 1.008\n"
        "Settings = 1, 0x0203, 9\n"
        "Pages = 12\n"
        "Progress = 0x1000\n"
        "Start = 1500\n"
        "Duration = 20000\n"
        "Time = 0\n"
        "Flags = 0x08\n"
        "Wait = 9000, 0x00000004\n"
        "Wait = 2000, 0x80000005\n"
        "Vanish = 30000\n"
        "Refuse = pause\n"
        "Refuse = CANCEL\n"
        "[job]\n"
        "printer = \\\\srv\\queue\n"
        "jobid = 8\n";
    SIM_SCENARIO s;
    std::string error;
    ASSERT_EQ(1, ParseScenario(text, sizeof text - 1, &s, &error)) << error;
    ASSERT_EQ(1u, s.printers.size()) << "a [Job] section is no printer";
    ASSERT_EQ(2u, s.jobs.size());
    const SIM_JOB& j = s.jobs[0];
    EXPECT_EQ("PX-700", j.strPrinter);
    EXPECT_EQ(7u, j.dwJobId);
    EXPECT_EQ("Quarterly report.doc", j.strDocument);
    EXPECT_EQ("NT EMF 1.008", j.strDatatype);
    EXPECT_EQ(1, j.wSettings[0]);
    EXPECT_EQ(0x0203, j.wSettings[1]);
    EXPECT_EQ(9, j.wSettings[2]);
    EXPECT_EQ(12u, j.dwPages);
    // Progress sets the value that stands for a finished job, not how far the job has come.
    EXPECT_EQ(0x1000u, j.dwProgressMax);
    EXPECT_EQ(1500u, j.dwStart);
    EXPECT_EQ(20000u, j.dwDuration);
    EXPECT_FALSE(j.bTime);
    EXPECT_EQ(0x08u, j.dwFlags);
    ASSERT_EQ(2u, j.waits.size());
    // The lines gave 9000 before 2000. Code that walks through the waits can rely on rising
    // moments.
    EXPECT_EQ(2000u, j.waits[0].dwAt) << "waits are kept in the order of their moments";
    EXPECT_EQ(0x80000005u, j.waits[0].dwMask);
    EXPECT_EQ(9000u, j.waits[1].dwAt);
    EXPECT_TRUE(j.bVanish);
    EXPECT_EQ(30000u, j.dwVanish);
    // Refuse may be repeated: each line adds its bit, and the command names ignore case.
    EXPECT_EQ(SIM_REFUSE_PAUSE | SIM_REFUSE_CANCEL, j.dwRefuse);

    const SIM_JOB& d = s.jobs[1];
    EXPECT_EQ("\\\\srv\\queue", d.strPrinter);
    EXPECT_EQ("", d.strDocument);
    EXPECT_EQ("RAW", d.strDatatype);
    EXPECT_EQ(1u, d.dwPages);
    EXPECT_EQ(100u, d.dwProgressMax);
    EXPECT_EQ(0u, d.dwStart);
    EXPECT_EQ(10000u, d.dwDuration);
    EXPECT_TRUE(d.bTime);
    EXPECT_FALSE(d.bVanish);
    EXPECT_TRUE(d.waits.empty());
    EXPECT_EQ(0u, d.dwRefuse);
    // The queue name is the last part of a network name, in lower case. This is why "px-700" and
    // "PX-700" name the same queue in the job model.
    EXPECT_EQ("queue", SimQueueName(d.strPrinter)) << "a connection's queue is its share";
    EXPECT_EQ("px-700", SimQueueName("PX-700"));
}

TEST(ScenarioParser, RefusesMalformedJobs) {
    struct {
        const char* pszText;
        const char* pszLine;
        const char* pszLabel;
    } const kCases[] = {
        {"[Job]\nJobId = 1\n", "line 3:", "job without printer"},
        {"[Job]\nPrinter = p\n", "line 3:", "job without identifier"},
        {"[Job]\nPrinter = p\nJobId = 0\n", "line 3:", "identifier 0"},
        {"[Job]\nPrinter = p\nJobId = 1\n[Job]\nPrinter = p\nJobId = 1\n", "line 7:", "two jobs of one identifier"},
        {"[Job]\nPrinter = p\nJobId = 1\nDuration = 0\n", "line 4:", "no printing time"},
        {"[Job]\nPrinter = p\nJobId = 1\nSettings = 1, 2\n", "line 4:", "two settings"},
        {"[Job]\nPrinter = p\nJobId = 1\nSettings = 1, 2, 0x10000\n", "line 4:", "setting over 16 bits"},
        {"[Job]\nPrinter = p\nJobId = 1\nWait = 100\n", "line 4:", "wait without mask"},
        {"[Job]\nPrinter = p\nJobId = 1\nWait = 100, 0\n", "line 4:", "wait with mask 0"},
        {"[Job]\nPrinter = p\nJobId = 1\nDuration = 500\nWait = 500, 4\n", "line 6:", "wait at the end"},
        {"[Job]\nPrinter = p\nJobId = 1\nTime = 2\n", "line 4:", "time other than 0 or 1"},
        {"[Job]\nPrinter = p\nJobId = 1\nRefuse = stop\n", "line 4:", "unknown command"},
        {"[Job]\nPrinter = p\nJobId = 1\nName = x\n", "line 4:", "printer key in a job"},
        {"[Printer]\nName = a\nJobId = 1\n", "line 3:", "job key in a printer"},
        {"[Job]\nPrinter = p\nJobId = 1\nStart = -1\n", "line 4:", "negative start"},
        {"[Job]\nPrinter = p\nJobId = 1\nDatatype = \n", "line 4:", "empty data type"},
        {"[Job]\nPrinter = p\nJobId = 1\nDatatype = ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789AB\n",
         "line 4:", "data type of 64 bytes"},
    };
    for (const auto& c : kCases) {
        SIM_SCENARIO s;
        std::string error;
        EXPECT_EQ(0, ParseScenario(c.pszText, std::string(c.pszText).size(), &s, &error)) << c.pszLabel;
        EXPECT_EQ(0u, error.find(c.pszLine)) << c.pszLabel << ": got \"" << error << "\"";
    }
}

// The doubled backslashes put escape sequences into the text, while the expected strings hold the
// decoded bytes. Expected values with a null inside need an explicit length, or they would be cut
// there.
TEST(ScenarioParser, DecodesEscapes) {
    struct {
        const char* pszText;
        int nOk;
        std::string strBytes;
    } const kCases[] = {
        {"plain", 1, "plain"},
        {"\\r\\n\\t\\f", 1, "\r\n\t\x0C"},
        {"a\\0b", 1, std::string("a\0b", 3)},
        {"\\\\", 1, "\\"},
        {"\\x00\\xfF\\x7a", 1, std::string("\0\xFF\x7a", 3)},
        {"\\x4", 0, ""},
        {"\\x4g", 0, ""},
        {"\\x", 0, ""},
        {"\\", 0, ""},
        {"\\e", 0, ""},
    };
    for (const auto& c : kCases) {
        std::string out;
        std::string text = c.pszText;
        EXPECT_EQ(c.nOk, DecodeEscapes(text.data(), text.size(), &out)) << c.pszText;
        // The output is compared only after success; what a failed call leaves in it is not part
        // of the contract tested here.
        if (c.nOk) {
            EXPECT_EQ(c.strBytes, out) << c.pszText;
        }
    }
    // A length that cuts an escape short must not let the decoder read on.
    std::string out;
    // Length 3 leaves \x4, one digit short. The digit 1 is there in memory right behind it, so a
    // decoder that ignored the length would succeed.
    EXPECT_EQ(0, DecodeEscapes("\\x41", 3, &out));
}

// Both limits are inclusive, and spaces around a number are allowed. The limits are long long
// because long has 32 bits on Windows and could not hold 0xFFFFFFFF. The last text is too large
// even for 64 bits, so overflow has to be noticed while the digits are read.
TEST(ScenarioParser, ParsesNumbersWithinTheirRange) {
    struct {
        const char* pszText;
        long long nMin, nMax;
        int nOk;
        long long nValue;
    } const kCases[] = {
        {"0x10000005", 0, 0xFFFFFFFF, 1, 0x10000005},
        {" -17 ", -100, 0, 1, -17},
        {"+3", 0, 10, 1, 3},
        {"11", 0, 10, 0, 0},
        {"", 0, 10, 0, 0},
        {"-", -10, 10, 0, 0},
        {"1a", 0, 100, 0, 0},
        {"0xZ", 0, 100, 0, 0},
        {"99999999999999999999999", 0, 0x7FFFFFFF, 0, 0},
    };
    for (const auto& c : kCases) {
        long long v = 0;
        EXPECT_EQ(c.nOk, ParseNumber(c.pszText, c.nMin, c.nMax, &v)) << "\"" << c.pszText << "\"";
        // The value is looked at only after success, since refused texts have none to compare.
        if (c.nOk) {
            EXPECT_EQ(c.nValue, v) << c.pszText;
        }
    }
}

TEST(ScenarioTimeline, FindsTheStepInForce) {
    SIM_PRINTER p;
    // The steps cover 0 to 999, 1000 to 1499 and 1500 to 3499 ms, so one pass takes 3500 ms.
    // Without a loop the last step stays in force past its own duration.
    p.steps = {
        {1000, SIM_STEP_STATUS, 0, "ready"},
        {500, SIM_STEP_PRINTING, 0, "printing"},
        {2000, SIM_STEP_STATUS, 0, "ink low"},
    };
    struct {
        bool bLoop;
        uint64_t nElapsed;
        size_t nIndex;
    } const kCases[] = {
        {false, 0, 0},
        {false, 999, 0},
        {false, 1000, 1},
        {false, 1499, 1},
        {false, 1500, 2},
        {false, 3499, 2},
        {false, 3500, 2},
        {false, 1000000, 2},
        {true, 3500, 0},
        {true, 4600, 1},
        {true, 3500ull * 1000000 + 1200, 1},
    };
    // A step ends exactly when its duration is over, so 1000 already belongs to the second. When
    // looping, the time is taken within the pass: 4600 is 1100 ms into the second pass and falls
    // in step 1, and so does 1200 ms after a million passes.
    for (const auto& c : kCases) {
        p.bLoop = c.bLoop;
        // 99 is no valid index, so a lookup that forgets to set it is noticed.
        size_t index = 99;
        const SIM_STEP* step = FindStep(p, c.nElapsed, &index);
        ASSERT_NE(nullptr, step);
        EXPECT_EQ(c.nIndex, index) << "loop " << c.bLoop << " at " << c.nElapsed << " ms";
        EXPECT_EQ(&p.steps[index], step);
    }
    // An endless step stops the timeline there, looping or not.
    p.steps[1].dwDuration = 0;
    p.bLoop = true;
    size_t index = 99;
    FindStep(p, 1000000, &index);
    // Duration 0 means without end, so step 1, reached at 1000, is never left and the loop never
    // comes round.
    EXPECT_EQ(1u, index);
    p.steps.clear();
    // Without steps there is nothing to return, and the index pointer may be null.
    EXPECT_EQ(nullptr, FindStep(p, 0, nullptr));
}

TEST(ScenarioParser, StepsThatLastUntilACommand) {
    // The lines vary what the parser has to accept: until in upper case, spaces around the bar, a
    // tab before the command, and a command that is not all letters.
    const char kText[] =
        "[Printer]\nName = a\n"
        "Step = 100, status, ready\n"
        "Step = until pe, status, paper out\n"
        "Step = UNTIL Pj | rs|x:, nostatus\n"
        "Step = until\tpe, printing, again\n";
    SIM_SCENARIO s;
    std::string error;
    ASSERT_EQ(1, ParseScenario(kText, sizeof kText - 1, &s, &error)) << error;
    const std::vector<SIM_STEP>& steps = s.printers[0].steps;
    ASSERT_EQ(4u, steps.size());
    // An empty strUntil marks a step that ends by its duration.
    EXPECT_EQ("", steps[0].strUntil);
    EXPECT_EQ(100u, steps[0].dwDuration);
    EXPECT_EQ("pe", steps[1].strUntil);
    EXPECT_EQ("paper out", steps[1].strReply);
    EXPECT_EQ("pjrsx:", steps[2].strUntil) << "lower case, two bytes each";
    EXPECT_EQ(SIM_STEP_NOSTATUS, steps[2].nKind);
    EXPECT_EQ("pe", steps[3].strUntil);
    EXPECT_EQ(SIM_STEP_PRINTING, steps[3].nKind);
    // The match looks at the first two bytes in any case, so a whole command with its parameters
    // can be passed.
    EXPECT_TRUE(StepWaitsFor(steps[2], "RS\x01\x00\x01"));
    EXPECT_FALSE(StepWaitsFor(steps[2], "pe"));
    EXPECT_FALSE(StepWaitsFor(steps[2], "j:")) << "commands are pairs, not any two bytes";
    EXPECT_FALSE(StepWaitsFor(steps[0], "pe"));
    EXPECT_TRUE(s.printers[0].bSounds) << "sounds by default";
}

// Builds an event from the first two characters of command, which must have at least two, and adds
// the closing null.
SIM_COMMAND_EVENT Event(uint64_t at, const char* command) {
    SIM_COMMAND_EVENT e{at, {command[0], command[1], 0}};
    return e;
}

TEST(ScenarioTimeline, CommandsEndTheStepsThatWaitForThem) {
    SIM_PRINTER p;
    // The last text of a waiting step holds its commands as pairs without a separator, so "pers"
    // means pe or rs. Such a step has duration 0, which here means until a command and not for
    // ever.
    p.steps = {
        {1000, SIM_STEP_STATUS, 0, "ready"},    {0, SIM_STEP_STATUS, 0, "paper out", 0, "pers"},
        {500, SIM_STEP_STATUS, 0, "recovered"}, {0, SIM_STEP_STATUS, 0, "jam", 0, "pj"},
        {0, SIM_STEP_STATUS, 0, "ready again"},
    };
    // label                                         events (ms, command)             at     step
    const struct {
        // An empty label belongs to a row that continues the one above it, with the same events at
        // a later moment.
        const char* pszLabel;
        std::vector<SIM_COMMAND_EVENT> events;
        bool bLoop;
        uint64_t nElapsed;
        size_t nIndex;
    } kCases[] = {
        {"no command: paper out for ever", {}, false, 1000000, 1},
        {"before its step the wait has not begun", {Event(500, "pe")}, false, 1200, 1},
        {"pe ends paper out", {Event(1500, "pe")}, false, 1499, 1},
        {"", {Event(1500, "pe")}, false, 1500, 2},
        {"the next step's time runs from the command", {Event(1500, "pe")}, false, 1999, 2},
        {"", {Event(1500, "pe")}, false, 2000, 3},
        {"rs ends it too", {Event(1200, "rs")}, false, 1300, 2},
        {"other commands do not", {Event(1200, "ii"), Event(1300, "pj")}, false, 5000, 1},
        {"a pj during paper out does not end the jam after it", {Event(1200, "pj"), Event(1300, "pe")}, false, 5000, 3},
        {"one command ends one step", {Event(1200, "pe"), Event(1900, "pj")}, false, 1900, 4},
        {"the last step stays", {Event(1200, "pe"), Event(1900, "pj")}, false, 100000, 4},
    };
    // With pe at 1500, step 2 runs from 1500 to 1999 and the jam begins at 2000. With pe at 1300
    // the jam begins at 1800, so the pj sent at 1200 is too old to end it. With pe at 1200 it
    // begins at 1700, and the pj at 1900 ends it at once.
    for (const auto& c : kCases) {
        p.bLoop = c.bLoop;
        size_t index = 99;
        const SIM_STEP* step = FindStep(p, c.nElapsed, &index, &c.events);
        ASSERT_NE(nullptr, step) << c.pszLabel;
        EXPECT_EQ(c.nIndex, index) << c.pszLabel << " (at " << c.nElapsed << " ms)";
        EXPECT_EQ(&p.steps[index], step);
    }
    size_t index = 99;
    FindStep(p, 1000000, &index);
    // Leaving out the events has the same effect as an empty list.
    EXPECT_EQ(1u, index) << "without events a waiting step lasts";

    // A looping timeline waits again on each pass, and each pass takes its own command.
    SIM_PRINTER loop;
    loop.bLoop = true;
    loop.steps = {
        {100, SIM_STEP_STATUS, 0, "ready"},
        {0, SIM_STEP_STATUS, 0, "paper out", 0, "pe"},
    };
    // The second pe, at 160, falls into a ready step and must be lost: it may not be saved for the
    // wait that begins at 250.
    const std::vector<SIM_COMMAND_EVENT> events = {Event(150, "pe"), Event(160, "pe"), Event(400, "pe")};
    //   at    step
    const struct {
        uint64_t nElapsed;
        size_t nIndex;
    } kLoop[] = {{50, 0}, {149, 1}, {150, 0}, {249, 0}, {250, 1}, {399, 1}, {400, 0}, {500, 1}, {100000000, 1}};
    // Ready lasts from 0 to 99, and paper out from 100 until the pe at 150. The second pass is
    // ready until 249 and waits from 250 until the pe at 400. The third waits from 500 and, with
    // no command left, stays there.
    for (const auto& c : kLoop) {
        FindStep(loop, c.nElapsed, &index, &events);
        EXPECT_EQ(c.nIndex, index) << "looping, at " << c.nElapsed << " ms";
    }
}

TEST(ScenarioLookups, FindsRepliesAndNamesMarkers) {
    SIM_PRINTER p;
    p.replies.push_back(SIM_REPLY{{'p', 'e', 0}, false, 0, "x"});
    // The bytes after the first two are parameters, and the reply is found without them.
    const char pe[] = {'p', 'e', 1, 0, 1};
    EXPECT_EQ(&p.replies[0], FindReply(p, pe, sizeof pe));
    // A command without a Reply entry gives null, which differs from an entry marked none: that
    // one is found and has bNone set.
    EXPECT_EQ(nullptr, FindReply(p, "pj", 2));
    EXPECT_EQ(nullptr, FindReply(p, pe, 1)) << "one byte is no command";
    // The marker name is a fixed prefix and the printer name with its backslashes turned into
    // slashes; the case is kept.
    EXPECT_EQ("V_PTMS_//srv/PX-700", MarkerName("\\\\srv\\PX-700"));
}

}  // namespace
