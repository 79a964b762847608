// pwhost --json, as a driver team's CI would use it: a scenario played through
// the real library, the stream read back line by line with a JSON parser.
#include <windows.h>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <set>
#include <string>
#include <vector>

#include "foundation/Handle.h"
#include "sim/SimWorld.h"
#include "tests/support/TempFolder.h"

namespace {

using nlohmann::json;

std::string ProgramDirectory() {
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    if (n == 0 || n >= sizeof path) return ".\\";
    char* slash = strrchr(path, '\\');
    return slash ? std::string(path, slash + 1) : ".\\";
}

// Runs pwhost.exe with these arguments, its output into a file. -> its exit code.
int RunHost(const CTempDir& temp, const std::string& arguments, std::string* output) {
    const std::string program = ProgramDirectory() + "pwhost.exe";
    const std::string outPath = temp.Path("host.out");
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    CFileHandle out(CreateFileA(outPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr));
    EXPECT_TRUE(out) << outPath;
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = out.Get();
    startup.hStdError = out.Get();
    startup.hStdInput = nullptr;
    std::string line = "\"" + program + "\" " + arguments;
    PROCESS_INFORMATION info = {};
    if (!CreateProcessA(program.c_str(), &line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &info)) {
        ADD_FAILURE() << "cannot start " << program << ": " << GetLastError();
        return -1;
    }
    CKernelHandle process(info.hProcess);
    CKernelHandle thread(info.hThread);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(process.Get(), 90000));
    DWORD code = 1;
    GetExitCodeProcess(process.Get(), &code);
    out.Reset();
    *output = ReadWholeFile(outPath);
    return static_cast<int>(code);
}

// Every line of the stream, parsed; a line that does not parse fails the test.
std::vector<json> ParseLines(const std::string& output) {
    std::vector<json> lines;
    size_t start = 0;
    while (start < output.size()) {
        size_t end = output.find('\n', start);
        if (end == std::string::npos) end = output.size();
        std::string line = output.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        start = end + 1;
        if (line.empty()) continue;
        try {
            lines.push_back(json::parse(line));
        } catch (const json::parse_error& e) {
            ADD_FAILURE() << "not JSON: " << line << " (" << e.what() << ")";
        }
    }
    return lines;
}

// A printer that is ready, runs out of paper until the window's Resume button
// sends the recovery, and is ready again; its ink reply has a level the printer
// cannot tell ("RE") and one that is not there ("NA"); and a job of two pages,
// spooled once the printer is ready again,
// whose document name holds quotes, and a backslash.
const char kScenario[] =
    "[World]\n"
    "SetupDir = C:\\Printwatch\\JsonTest\\\n"
    "ReceiveWait = 300\n"
    "[Printer]\n"
    "Name = VESKA PX-Json\n"
    "Type = 1\n"
    "Driver = VESKA PX-Json\n"
    "Profile = PX-700\n"
    "LocalMonitoringTimer = 1\n"
    "DeviceID = MFG:VESKA;CMD:ESCPL2,BDC;MDL:PX-700;CLS:PRINTER;\n"
    "Channel = 0x00000004, 0x0007\n"
    "Channel = 0x10010003, 0x0003\n"
    "Channel = 0x10000005, 0x0003\n"
    "Step = 1500, status, @BDC ST\\r\\nST:04;IQ:4BRENA3C;\\f\n"
    "Step = until pe|rs, status, @BDC ST\\r\\nST:00;ER:06;IQ:4BRENA3C;\\f\n"
    "Reply = pe, 200, pe:01:\n"
    "Reply = rs, 200, rs:01:\n"
    "Step = 0, status, @BDC ST\\r\\nST:04;IQ:4BRENA3C;\\f\n"
    "[Job]\n"
    "Printer = VESKA PX-Json\n"
    "JobId = 31\n"
    "Document = a \"quoted\" \\ name\n"
    "Pages = 2\n"
    "Start = 2500\n"
    "Duration = 60000\n";

class HostJson : public ::testing::Test {
protected:
    void TearDown() override { SimClearWorld(); }
    CTempDir m_temp;
};

TEST_F(HostJson, AScenarioStreamsOneObjectPerPollAndPerEvent) {
    const std::string scenario = m_temp.Path("json.scn");
    ASSERT_TRUE(WriteWholeFile(scenario, kScenario));
    std::string output;
    const int code =
        RunHost(m_temp, "--json --scenario \"" + scenario + "\" --view 2 --polls 7 --interval 700", &output);
    EXPECT_EQ(0, code) << output;
    const std::vector<json> lines = ParseLines(output);
    ASSERT_FALSE(lines.empty()) << output;

    std::vector<std::string> events;
    std::set<std::string> statusTexts;
    int polls = 0;
    double lastTime = -1;
    bool pressedResume = false, sawUnknownInk = false, sawMissingInk = false, sawDocument = false;
    for (const json& line : lines) {
        ASSERT_TRUE(line.is_object()) << line.dump();
        const std::string type = line.at("type").get<std::string>();
        ASSERT_TRUE(type == "poll" || type == "event") << line.dump();
        const double time = line.at("time").get<double>();
        EXPECT_GE(time, 0.0) << line.dump();
        if (type == "event") {
            const std::string name = line.at("event").get<std::string>();
            events.push_back(name);
            if (name == "button pressed" && line.at("caption") == "Resume")
                pressedResume = line.at("taken").get<bool>();
            continue;
        }
        ++polls;
        EXPECT_EQ(polls, line.at("poll").get<int>());
        EXPECT_GE(time, lastTime);
        lastTime = time;
        ASSERT_EQ(1, line.at("result").get<int>()) << line.dump();
        EXPECT_TRUE(line.at("status").is_number_integer());
        statusTexts.insert(line.at("statusText").get<std::string>());
        EXPECT_FALSE(line.at("classMeaning").get<std::string>().empty());
        EXPECT_TRUE(line.at("printState").is_number_integer());
        const json& inks = line.at("ink");
        ASSERT_EQ(4u, inks.size()) << line.dump();
        EXPECT_EQ("K", inks[0].at("ink"));
        EXPECT_EQ(75, inks[0].at("level").get<int>());
        EXPECT_EQ(60, inks[3].at("level").get<int>());
        sawUnknownInk = sawUnknownInk || (inks[1].at("level").is_null() && inks[1].at("state") == "unknown");
        sawMissingInk = sawMissingInk || (inks[2].at("level").is_null() && inks[2].at("state") == "not available");
        const json& job = line.at("job");
        EXPECT_EQ(31, job.at("id").get<int>());
        sawDocument = sawDocument || job.at("document") == "a \"quoted\" \\ name";
        if (job.at("spooled").get<bool>()) {
            EXPECT_EQ(2, job.at("totalPages").get<int>());
        }
        const json& window = line.at("window");
        EXPECT_TRUE(window.at("open").get<bool>()) << line.dump();
        if (window.at("visible").get<bool>()) {
            EXPECT_TRUE(window.at("buttons").is_array());
        }
    }
    EXPECT_EQ(7, polls);
    EXPECT_TRUE(sawUnknownInk);
    EXPECT_TRUE(sawMissingInk);
    EXPECT_TRUE(sawDocument);
    EXPECT_TRUE(statusTexts.count("Ready")) << output;
    EXPECT_TRUE(statusTexts.count("Paper out")) << output;
    EXPECT_TRUE(pressedResume) << output;
    // The order things happen: the session, the window, then the job; the
    // window closes before the session ends, which comes last.
    auto at = [&events](const char* name) {
        for (size_t i = 0; i < events.size(); ++i)
            if (events[i] == name) return static_cast<int>(i);
        return -1;
    };
    ASSERT_GE(at("session started"), 0) << output;
    EXPECT_LT(at("session started"), at("window opened"));
    EXPECT_LT(at("window opened"), at("job announced"));
    EXPECT_LT(at("job announced"), at("window closed"));
    EXPECT_EQ(static_cast<int>(events.size()) - 1, at("session ended"));
}

TEST_F(HostJson, BadInputGivesOneErrorObjectAndAFailingExit) {
    const std::string scenario = m_temp.Path("bad.scn");
    ASSERT_TRUE(WriteWholeFile(scenario, "[Printer]\nName = \nType = seven\n"));
    const struct {
        const char* name;
        std::string arguments;
        int code;
    } kCases[] = {
        {"a scenario that fails to parse", "--json --scenario \"" + scenario + "\"", 1},
        {"a scenario that is not there", "--json --scenario \"" + m_temp.Path("none.scn") + "\"", 1},
        {"an unknown option", "--json --colour blue", 2},
        {"an option without its value", "--json --polls", 2},
    };
    for (const auto& c : kCases) {
        std::string output;
        EXPECT_EQ(c.code, RunHost(m_temp, c.arguments, &output)) << c.name << ": " << output;
        const std::vector<json> lines = ParseLines(output);
        ASSERT_EQ(1u, lines.size()) << c.name << ": " << output;
        EXPECT_EQ("error", lines[0].at("type")) << c.name;
        EXPECT_FALSE(lines[0].at("message").get<std::string>().empty()) << c.name;
    }
}

}  // namespace
