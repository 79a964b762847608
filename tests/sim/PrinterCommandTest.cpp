// Commands sent to the simulated printer: every ZBSend is recorded beside the
// scenario (channel, length, bytes) for tests to read back, and the commands
// that a timeline step waits for end that step, so that the status read after
// the reply is the recovered one.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "sim/CommandLog.h"
#include "tests/sim/SimTestSupport.h"

namespace {

const std::string kPe("pe\x01\x00\x01", 5);
const std::string kPj("pj\x01\x00\x01", 5);
const std::string kRs("rs\x01\x00\x01", 5);
const std::string kIi("ii\x01\x00\x01", 5);

const char kPrinters[] =
    "[World]\n"
    "ReceiveWait = 400\n"
    "[Printer]\n"
    "Name = PX-700\n"
    "Channel = 0x00000004, 0x0004\n"
    "Channel = 0x10000005, 0x0007\n"
    "[Printer]\n"
    "Name = \\\\srv\\PX-900\n"
    "Type = 0\n"
    "Channel = 0x10000005, 0x8007\n"
    "Status = net\n";

class PrinterCommands : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_zb.IsComplete());
        ASSERT_TRUE(Write(""));
        ASSERT_EQ(0, m_zb.Initialize());
        m_status = m_zb.OpenChannel(1, "PX-700", 0x00000004);
        m_command = m_zb.OpenChannel(1, "PX-700", 0x10000005);
        ASSERT_GT(m_status, 0);
        ASSERT_GT(m_command, 0);
    }
    void TearDown() override { m_zb.Release(); }

    // The two printers, the local one with these lines added.
    bool Write(const std::string& local) {
        std::string text = kPrinters;
        text.insert(text.find("[Printer]\nName = \\\\"), local);
        return m_scenario.Write(text);
    }

    std::string Status() {
        int size = 0;
        int rc = m_zb.GetStatus(m_status, nullptr, &size);
        if (rc != ZBR_MORE_DATA) return "result " + std::to_string(rc);
        std::string bytes(size, '\0');
        rc = m_zb.GetStatus(m_status, &bytes[0], &size);
        return rc < 0 ? "result " + std::to_string(rc) : bytes;
    }

    int Send(const std::string& bytes) { return m_zb.Send(m_command, bytes.data(), static_cast<int>(bytes.size())); }

    std::string Receive() {
        char buffer[64] = {};
        int size = sizeof buffer - 1;
        int rc = m_zb.Receive(m_command, buffer, &size, 5000);
        return rc < 0 ? "result " + std::to_string(rc) : std::string(buffer, size);
    }

    CTestScenario m_scenario;
    CZbapi m_zb;
    int m_status = 0;
    int m_command = 0;
};

TEST_F(PrinterCommands, EveryCommandThatReachesAPrinterIsRecorded) {
    ASSERT_TRUE(Write("Status = ready\n"));
    int network = m_zb.OpenChannel(0, "\\\\srv\\PX-900", 0x10000005);
    ASSERT_GT(network, 0);
    const std::string longCommand = "ex" + std::string(100000, '\x5A');

    ASSERT_EQ(5, Send(kPe));
    ASSERT_EQ(5, m_zb.Send(network, kIi.data(), 5));
    ASSERT_EQ(static_cast<int>(longCommand.size()), Send(longCommand));
    EXPECT_LT(m_zb.Send(m_command, kPe.data(), 1), 0) << "too short: refused, not recorded";
    EXPECT_LT(m_zb.Send(9999, kPe.data(), 5), 0) << "no such channel: not recorded";

    const std::vector<SIM_SENT_COMMAND> sent = m_scenario.Sent();
    ASSERT_EQ(3u, sent.size());
    // label            type printer           channel      length   bytes
    const struct {
        const char* pszLabel;
        int nType;
        const char* pszPrinter;
        uint32_t dwChannel;
        uint32_t dwLength;
        std::string strBytes;
    } kExpected[] = {
        {"pe, local", 1, "PX-700", 0x10000005, 5, kPe},
        {"ii, network", 0, "\\\\srv\\PX-900", 0x10000005, 5, kIi},
        {"a long command: its length, its first bytes", 1, "PX-700", 0x10000005, 100002,
         longCommand.substr(0, SIM_SENT_KEEP)},
    };
    for (size_t i = 0; i < sent.size(); ++i) {
        SCOPED_TRACE(kExpected[i].pszLabel);
        EXPECT_EQ(kExpected[i].nType, sent[i].nType);
        EXPECT_EQ(kExpected[i].pszPrinter, sent[i].strPrinter);
        EXPECT_EQ(kExpected[i].dwChannel, sent[i].dwChannel);
        EXPECT_EQ(kExpected[i].dwLength, sent[i].dwLength);
        EXPECT_EQ(kExpected[i].strBytes, sent[i].strBytes);
        if (i > 0) {
            EXPECT_GE(sent[i].qwTime, sent[i - 1].qwTime) << "in the order sent";
        }
    }

    // A fault on ZBSend keeps the command from the printer: nothing recorded.
    std::string faulty = kPrinters;
    faulty.insert(std::strlen("[World]\n"), "Fault = ZBSend, -1\n");
    ASSERT_TRUE(m_scenario.Write(faulty));
    EXPECT_EQ(-1, Send(kPe));
    EXPECT_EQ(3u, m_scenario.Sent().size());
}

TEST_F(PrinterCommands, PaperOutEndsWhenTheRecoveryReplyIsReady) {
    ASSERT_TRUE(
        Write("Step = until pe|rs, status, paper out\n"
              "Step = 0, status, ready\n"
              "Reply = pe, 300, pe:01:\n"));
    EXPECT_EQ("paper out", Status());
    ASSERT_EQ(5, Send(kIi));
    ASSERT_EQ(5, Send(kPj));
    EXPECT_EQ("paper out", Status()) << "other commands change nothing";

    ASSERT_EQ(5, Send(kPe));
    EXPECT_EQ("paper out", Status()) << "not before the reply is ready (300 ms)";
    EXPECT_EQ("pe:01:", Receive());
    Sleep(16);  // the reply waits by the tick count, the timeline goes by the file clock
    EXPECT_EQ("ready", Status());

    // A rewrite starts the timeline over, and forgets the commands sent before.
    Sleep(20);
    ASSERT_TRUE(
        Write("Step = until pe|rs, status, paper out\n"
              "Step = 0, status, ready\n"
              "Reply = pe, 300, pe:01:\n"));
    EXPECT_EQ("paper out", Status());
    // A command without a reply counts at once.
    ASSERT_EQ(5, Send(kRs));
    EXPECT_EQ("ready", Status());
}

TEST_F(PrinterCommands, EachCommandEndsOneStepThatBeganBeforeIt) {
    ASSERT_TRUE(
        Write("Step = until pe, status, paper out\n"
              "Step = until pj, status, paper jam\n"
              "Step = until pe|rs, status, paper out again\n"
              "Step = 0, status, ready\n"));
    // command sent   status then
    const struct {
        const std::string* pCommand;
        const char* pszStatus;
    } kCases[] = {
        {&kPj, "paper out"},                         // waits for pe: a jam recovery is no paper
        {&kPe, "paper jam"},                         // the pj sent before the jam does not end it
        {&kPe, "paper jam"},                         //
        {&kPj, "paper out again"},                   // one pj, one step: the pe sent during the jam is older
        {&kRs, "ready"},           {&kPe, "ready"},  // the last step stays
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pCommand->substr(0, 2) + " -> " + c.pszStatus);
        Sleep(2);  // distinct send times
        ASSERT_EQ(5, Send(*c.pCommand));
        EXPECT_EQ(c.pszStatus, Status());
    }
}

TEST_F(PrinterCommands, ACommandRecordedByAnotherProcessCounts) {
    ASSERT_TRUE(Write("Step = until pe, status, paper out\nStep = 0, status, ready\n"));
    EXPECT_EQ("paper out", Status());
    // What a library loaded in another process appends for a command it sent.
    SIM_SENT_COMMAND other;
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    other.qwTime = (static_cast<uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    other.nType = 1;
    other.strPrinter = "px-700";  // names compare without regard to case
    other.dwChannel = 0x10000005;
    other.dwLength = 5;
    other.strBytes = kPe;
    ASSERT_TRUE(AppendCommandLog(SimCommandLogPath(m_scenario.Path().c_str()).c_str(), other));
    EXPECT_EQ("ready", Status());
}

TEST_F(PrinterCommands, TheRecordStopsGrowingAtItsBound) {
    ASSERT_TRUE(Write("Status = ready\n"));
    const std::string log = SimCommandLogPath(m_scenario.Path().c_str());
    // Filled the quick way, with the longest lines there are.
    SIM_SENT_COMMAND big;
    big.strPrinter = std::string(259, 'P');
    big.dwLength = 0x7FFFFFFF;
    big.strBytes = std::string(SIM_SENT_KEEP, '\xA5');
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    int lines = 0;
    while (AppendCommandLog(log.c_str(), big)) ASSERT_LT(++lines, 5000) << "the record never fills";
    ASSERT_TRUE(GetFileAttributesExA(log.c_str(), GetFileExInfoStandard, &data));
    const DWORD full = data.nFileSizeLow;
    EXPECT_LE(full, SIM_MAX_COMMAND_LOG);
    EXPECT_GT(full + 1024, SIM_MAX_COMMAND_LOG) << "filled up to its bound";

    // The library still takes commands of any length; the record stays as it is.
    const std::string longCommand = "zz" + std::string(5000, '\x01');
    for (int i = 0; i < 3; ++i) ASSERT_EQ(5002, Send(longCommand));
    ASSERT_TRUE(GetFileAttributesExA(log.c_str(), GetFileExInfoStandard, &data));
    EXPECT_EQ(full, data.nFileSizeLow);
    const std::vector<SIM_SENT_COMMAND> sent = m_scenario.Sent();
    ASSERT_EQ(static_cast<size_t>(lines), sent.size()) << "a full record can still be read";
    EXPECT_EQ(big.strBytes, sent.back().strBytes);
    EXPECT_EQ(0x7FFFFFFFu, sent.back().dwLength);
}

}  // namespace
