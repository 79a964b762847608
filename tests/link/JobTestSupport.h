// What the job reader's tests share: a scenario of their own with one print
// job, the job-progress service as a process of the test's own, and its call log.
#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/Handle.h"
#include "link/JobData.h"
#include "link/JobDocument.h"
#include "link/JobReader.h"
#include "sim/ScenarioFile.h"
#include "tests/sim/SimTestSupport.h"

// An 80-character document name: the meter keeps its first 63 characters.
const char kLongDocument[] = "Annual report of the printing department, with every appendix and table 2024.doc";
static_assert(sizeof(kLongDocument) == 81, "the document name has 80 characters");

const DWORD kJobId = 41;        // the job on PX-700
const DWORD kServerJobId = 42;  // the job on the share "queue"
const DWORD kProgressMax = 1000;

// This computer's name as GetComputerNameA gives it.
inline std::string ComputerName() {
    char name[MAX_COMPUTERNAME_LENGTH + 1] = "";
    DWORD size = sizeof name;
    GetComputerNameA(name, &size);
    return name;
}

// The same name in another case: the same computer, but not "this computer"
// to the binding, which compares the name exactly (so the named pipe is used).
inline std::string OtherCaseComputerName() {
    std::string name = ComputerName();
    for (char& c : name) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    return name;
}

// A printer connection to this computer, as a client of the service names it.
inline std::string ConnectionName(const std::string& server) { return "\\\\" + server + "\\queue"; }

// PX-700 is a printer of this computer; "queue" is the share that the service's
// side knows (the connection's name without its server part). One job on each,
// printing 1000 units in 20 s.
inline std::string JobScenario(const char* document = kLongDocument) {
    return std::string(
               "[Printer]\n"
               "Name = PX-700\n"
               "[Printer]\n"
               "Name = queue\n"
               "[Job]\n"
               "Printer = PX-700\n"
               "JobId = 41\n"
               "Settings = 1, 0x0203, 9\n"
               "Pages = 4\n"
               "Progress = 1000\n"
               "Duration = 20000\n"
               "Document = ") +
           document +
           "\n"
           "[Job]\n"
           "Printer = queue\n"
           "JobId = 42\n"
           "Settings = 1, 0x0203, 9\n"
           "Pages = 4\n"
           "Progress = 1000\n"
           "Duration = 20000\n"
           "Document = " +
           document + "\n";
}

// One 32-bit value of an item (index 1: the second of an 8-byte item), read
// with a buffer of exactly the item's size; 0xDEADBEEF when it cannot be read.
inline DWORD ReadLong(CJobReader& reader, DWORD queue, DWORD job, DWORD type, size_t index = 0) {
    DWORD item[2] = {0xDEADBEEF, 0xDEADBEEF};
    DWORD size = (type == JOBDATA_PAGES || type == JOBDATA_PROGRESS) ? 8 : 4;
    DWORD needed = 0;
    if (!reader.GetJobData(queue, job, type, item, size, &needed)) return 0xDEADBEEF;
    return item[index];
}

inline int WriteLong(CJobReader& reader, DWORD queue, DWORD job, DWORD type, DWORD value) {
    return reader.SetJobData(queue, job, type, &value);
}

// The job-progress service (pwjobsvc.exe beside the test) in a process of its
// own, with its call log in the temporary directory. It inherits the test's
// scenario through the environment.
class CJobServiceProcess {
public:
    CJobServiceProcess() {
        char dir[MAX_PATH];
        DWORD n = GetTempPathA(sizeof dir, dir);
        std::string id = std::to_string(GetCurrentProcessId()) + "_" + std::to_string(++Serial());
        m_log = std::string(n && n < sizeof dir ? dir : ".\\") + "jobsvc_" + id + ".log";
        m_ready = "PwJobSvcReady_" + id;
        m_stop = "PwJobSvcStop_" + id;
    }
    ~CJobServiceProcess() {
        Stop();
        DeleteFileA(m_log.c_str());
    }
    CJobServiceProcess(const CJobServiceProcess&) = delete;
    CJobServiceProcess& operator=(const CJobServiceProcess&) = delete;

    // Starts it and waits until it listens (it first makes sure that the
    // endpoint mapper runs, which in a fresh prefix can take some seconds).
    bool Start(const std::string& options = "") {
        DeleteFileA(m_log.c_str());
        CKernelHandle ready(CreateEventA(nullptr, TRUE, FALSE, m_ready.c_str()));
        m_stopEvent.Reset(CreateEventA(nullptr, TRUE, FALSE, m_stop.c_str()));
        if (!ready || !m_stopEvent) return false;
        std::string command =
            "pwjobsvc.exe /log \"" + m_log + "\" /ready " + m_ready + " /stop " + m_stop + " " + options;
        STARTUPINFOA si;
        std::memset(&si, 0, sizeof si);
        si.cb = sizeof si;
        PROCESS_INFORMATION pi;
        std::vector<char> line(command.begin(), command.end());
        line.push_back('\0');
        if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return false;
        CloseHandle(pi.hThread);
        m_process.Reset(pi.hProcess);
        HANDLE waits[2] = {ready.Get(), m_process.Get()};
        return WaitForMultipleObjects(2, waits, FALSE, 100000) == WAIT_OBJECT_0;
    }

    // Asks it to stop and waits for it; kills it when it does not stop in time.
    void Stop() {
        if (!m_process) return;
        if (m_stopEvent) SetEvent(m_stopEvent.Get());
        if (WaitForSingleObject(m_process.Get(), 10000) != WAIT_OBJECT_0) Kill();
        m_process.Reset();
    }

    // Ends it at once, as a crash would.
    void Kill() {
        if (!m_process) return;
        TerminateProcess(m_process.Get(), 99);
        WaitForSingleObject(m_process.Get(), 10000);
        m_process.Reset();
    }

    std::vector<std::string> LogLines() const {
        std::string text;
        ReadFileText(m_log.c_str(), &text);
        std::vector<std::string> lines;
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find("\r\n", start);
            if (end == std::string::npos) end = text.size();
            lines.push_back(text.substr(start, end - start));
            start = end + 2;
        }
        return lines;
    }

    // The log lines of the procedure calls, without their results.
    std::vector<std::string> Calls() const {
        std::vector<std::string> calls;
        for (const std::string& line : LogLines()) {
            if (line.empty() || line[0] < '0' || line[0] > '9') continue;
            size_t arrow = line.rfind(" -> ");
            calls.push_back(arrow == std::string::npos ? line : line.substr(0, arrow));
        }
        return calls;
    }

    // Whether the process is still there (not ended, not crashed).
    bool IsRunning() const { return m_process && WaitForSingleObject(m_process.Get(), 0) == WAIT_TIMEOUT; }

    bool WaitForLine(const std::string& line, DWORD ms) const {
        DWORD start = GetTickCount();
        do {
            for (const std::string& l : LogLines())
                if (l == line) return true;
            Sleep(20);
        } while (GetTickCount() - start < ms);
        return false;
    }

private:
    static int& Serial() {
        static int serial = 0;
        return serial;
    }

    std::string m_log;
    std::string m_ready;
    std::string m_stop;
    CKernelHandle m_process;
    CKernelHandle m_stopEvent;
};

// Whether a code is a status of the RPC run time (RPC_S_, RPC_X_, EPT_S_).
inline bool IsRpcFailure(DWORD code) { return code >= RPC_S_INVALID_STRING_BINDING && code <= RPC_X_BAD_STUB_DATA; }

// Follows the scenario's job through a loaded reader as the progress meter
// does, and checks every answer: items, progress, pause, resume, cancel.
inline void CheckFollowsTheJob(CJobReader& reader, const char* localName, const char* networkName, DWORD jobId) {
    DWORD queue = reader.OpenJobQueue(localName, networkName, 1);
    ASSERT_NE(0u, queue) << "the queue opens";
    ASSERT_NE(0, reader.IsJobPending(queue)) << "the job is pending";
    DWORD job = reader.GetCurrentJob(queue);
    ASSERT_NE(0u, job);
    EXPECT_NE(0, reader.IsJobActive(queue, job));
    EXPECT_NE(0, reader.BeginJob(queue, job));

    struct {
        DWORD type;
        size_t index;
        DWORD expected;
        const char* label;
    } const kItems[] = {
        {JOBDATA_JOBID, 0, jobId, "spooler job identifier"}, {JOBDATA_PAGES, 1, 4, "pages of the job"},
        {JOBDATA_PROGRESS, 1, kProgressMax, "total"},        {JOBDATA_STATUS, 0, 0, "status flags"},
        {JOBDATA_WAIT_REASON, 0, 0, "no wait reasons"},
    };
    for (const auto& item : kItems)
        EXPECT_EQ(item.expected, ReadLong(reader, queue, job, item.type, item.index)) << item.label;
    WORD settings[3] = {};
    DWORD needed = 0;
    EXPECT_NE(0, reader.GetJobData(queue, job, JOBDATA_SETTINGS, settings, sizeof settings, &needed));
    EXPECT_EQ(6u, needed);
    EXPECT_EQ(1, settings[0]);
    EXPECT_EQ(0x0203, settings[1]);
    EXPECT_EQ(9, settings[2]);
    DWORD seconds = ReadLong(reader, queue, job, JOBDATA_TIME);
    EXPECT_TRUE(seconds >= 1 && seconds <= 20) << "seconds left: " << seconds;

    // The document name: first its length, then at most 63 of its characters.
    needed = 0;
    EXPECT_EQ(0, reader.GetJobData(queue, job, JOBDATA_DOCUMENT, nullptr, 0, &needed)) << "no buffer, no item";
    EXPECT_EQ(81u, needed) << "80 characters and the zero";
    char document[64];
    std::memset(document, 'X', sizeof document);
    EXPECT_EQ(1, ReadJobDocument(reader, queue, job, document, sizeof document));
    EXPECT_EQ(std::string(kLongDocument, 63), document);

    // Progress goes on; pause holds it, resume lets it go on; cancel ends the job.
    DWORD before = ReadLong(reader, queue, job, JOBDATA_PROGRESS);
    Sleep(300);
    DWORD moving = ReadLong(reader, queue, job, JOBDATA_PROGRESS);
    EXPECT_GT(moving, before);
    EXPECT_LT(moving, kProgressMax);
    EXPECT_EQ(1, WriteLong(reader, queue, job, JOBDATA_COMMAND, JOBCMD_PAUSE));
    EXPECT_EQ(JOBSTATUS_PAUSED, ReadLong(reader, queue, job, JOBDATA_STATUS) & JOBSTATUS_PAUSED);
    DWORD paused = ReadLong(reader, queue, job, JOBDATA_PROGRESS);
    Sleep(300);
    EXPECT_EQ(paused, ReadLong(reader, queue, job, JOBDATA_PROGRESS)) << "nothing printed while paused";
    EXPECT_NE(0, reader.IsJobActive(queue, job)) << "a paused job is still active";
    EXPECT_EQ(1, WriteLong(reader, queue, job, JOBDATA_COMMAND, JOBCMD_RESUME));
    EXPECT_EQ(0u, ReadLong(reader, queue, job, JOBDATA_STATUS) & JOBSTATUS_PAUSED);
    Sleep(300);
    EXPECT_GT(ReadLong(reader, queue, job, JOBDATA_PROGRESS), paused);
    EXPECT_EQ(1, WriteLong(reader, queue, job, JOBDATA_COMMAND_VALUE, 0xFFFF0000));
    EXPECT_EQ(1, WriteLong(reader, queue, job, JOBDATA_COMMAND, JOBCMD_CANCEL));
    EXPECT_EQ(0, reader.IsJobActive(queue, job)) << "a cancelled job has ended";
    EXPECT_EQ(0, reader.IsJobPending(queue));
    EXPECT_EQ(0xFFFF0000u, ReadLong(reader, queue, job, 200)) << "the provider got the cancel command's value";
    EXPECT_EQ(JOBCMD_CANCEL, ReadLong(reader, queue, job, 100)) << "and the cancel command";

    EXPECT_NE(0, reader.EndJob(queue, job));
    EXPECT_EQ(1, reader.CloseJobQueue(queue));
    EXPECT_EQ(0, reader.IsJobPending(queue)) << "a closed queue answers nothing";
}
