// The job reader over the provider library in this process: our own
// vkjobi10.dll beside the test, fed by a scenario of the test's own.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "link/JobDocument.h"
#include "tests/link/JobTestSupport.h"

namespace {

// Checks CJobReader with the provider library loaded into the test's own process: following a job,
// failed loads and operations, cut document names, the choice of the local mode, name splitting
// and item lengths. The fixture writes a fresh scenario before each of its tests, and a test may
// rewrite it midway to change what the provider sees. The usual path is a load, OpenJobQueue,
// GetCurrentJob, then reads and writes that take both the queue and the job. The plain TEST cases
// at the end need no scenario.
class JobReaderLocal : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_scenario.Write(JobScenario())); }
    CTestScenario m_scenario;
};

// Keeps the trailing backslash, so "C:\bin\a.exe" gives "C:\bin\". Without a backslash, npos + 1
// wraps to 0 and the result is empty.
std::string DirectoryOf(const std::string& path) { return path.substr(0, path.find_last_of('\\') + 1); }

// A null module means the executable itself. When the call fails the path stays empty.
std::string ModulePath(HMODULE module) {
    char path[MAX_PATH] = "";
    GetModuleFileNameA(module, path, sizeof path);
    return path;
}

TEST_F(JobReaderLocal, FollowsAJobThroughTheProvider) {
    CJobReader reader;
    ASSERT_NE(0u, reader.Load(kJobProviderModule, "PX-700", kJobId));
    EXPECT_EQ(CJobReader::MODE_LOCAL, reader.GetMode());
    CheckFollowsTheJob(reader, "PX-700", "", kJobId);
    EXPECT_EQ(1, reader.Unload(reader.GetModule()));
    reader.Release();
}

TEST_F(JobReaderLocal, LoadsTheProviderFromTheExecutablesDirectory) {
    char temp[MAX_PATH], old[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    GetCurrentDirectoryA(sizeof old, old);
    ASSERT_TRUE(SetCurrentDirectoryA(temp));  // the provider is not here
    CJobReader reader;
    JOB_MODULE module = reader.LoadLocal(kJobProviderModule);
    SetCurrentDirectoryA(old);
    ASSERT_NE(0u, module);
    EXPECT_EQ(DirectoryOf(ModulePath(nullptr)), DirectoryOf(ModulePath(reinterpret_cast<HMODULE>(module))));
    EXPECT_EQ(1, reader.Unload(module));
    EXPECT_EQ(nullptr, GetModuleHandleA(kJobProviderModule)) << "unloading freed the library";
}

// Without a provider every operation answers 0 and nothing is called.
void CheckEverythingFails(CJobReader& reader, const char* label) {
    SCOPED_TRACE(label);
    BYTE buffer[8] = {};
    // A value no operation would plausibly write, so that a change to it shows up in the last
    // check.
    DWORD needed = 77;
    DWORD value = 1;
    // The operations differ in result type, so each is wrapped to give a DWORD and one loop can
    // check them all. The queue and job numbers are made up, since no queue was ever opened.
    const std::function<DWORD()> kCalls[] = {
        [&] { return reader.OpenJobQueue("PX-700", "", 1); },
        [&] { return static_cast<DWORD>(reader.CloseJobQueue(0x5100)); },
        [&] { return static_cast<DWORD>(reader.IsJobPending(0x5100)); },
        [&] { return reader.GetCurrentJob(0x5100); },
        [&] { return static_cast<DWORD>(reader.IsJobActive(0x5100, 0x1000)); },
        [&] { return static_cast<DWORD>(reader.SetJobData(0x5100, 0x1000, JOBDATA_COMMAND, &value)); },
        [&] { return static_cast<DWORD>(reader.GetJobData(0x5100, 0x1000, JOBDATA_JOBID, buffer, 4, &needed)); },
        [&] { return static_cast<DWORD>(reader.BeginJob(0x5100, 0x1000)); },
        [&] { return static_cast<DWORD>(reader.EndJob(0x5100, 0x1000)); },
    };
    int n = 0;
    for (const auto& call : kCalls) EXPECT_EQ(0u, call()) << "operation " << n++;
    EXPECT_EQ(77u, needed) << "the needed size is left alone";
}

TEST_F(JobReaderLocal, AMissingProviderMakesEveryOperationFail) {
    CJobReader reader;
    EXPECT_EQ(0u, reader.Load("nosuchprovider.dll", "PX-700", kJobId));
    // The mode records which way was tried, not that it worked: it is MODE_LOCAL after a failed
    // load, but MODE_NONE for the reader below that never tried one.
    EXPECT_EQ(CJobReader::MODE_LOCAL, reader.GetMode());
    CheckEverythingFails(reader, "missing library");
    EXPECT_EQ(0, reader.Unload(0));
    reader.Release();

    CJobReader fresh;
    CheckEverythingFails(fresh, "nothing loaded");
    EXPECT_EQ(CJobReader::MODE_NONE, fresh.GetMode());
}

TEST_F(JobReaderLocal, AMissingOrdinalMakesItsOperationFail) {
    CJobReader reader;
    // The load succeeds even though ordinals are absent. The gap appears only as a 0 from the
    // operations that need them, while opening, finding the job, writing and closing go on
    // working.
    ASSERT_NE(0u, reader.LoadLocal("VKJOBNOX.DLL"));  // without 103 and 202
    DWORD queue = reader.OpenJobQueue("PX-700", "", 1);
    ASSERT_NE(0u, queue);
    DWORD job = reader.GetCurrentJob(queue);
    ASSERT_NE(0u, job);
    EXPECT_EQ(0, reader.IsJobActive(queue, job));
    DWORD id = 0, needed = 0;
    EXPECT_EQ(0, reader.GetJobData(queue, job, JOBDATA_JOBID, &id, 4, &needed));
    EXPECT_EQ(0u, needed);
    EXPECT_EQ(1, WriteLong(reader, queue, job, JOBDATA_COMMAND, JOBCMD_PAUSE)) << "the ordinals present still work";
    EXPECT_EQ(1, reader.CloseJobQueue(queue));
}

TEST_F(JobReaderLocal, AQueueThatDoesNotOpenGivesNothing) {
    CJobReader reader;
    ASSERT_NE(0u, reader.LoadLocal(kJobProviderModule));
    EXPECT_EQ(0u, reader.OpenJobQueue("PX-900", "", 1)) << "no such printer";
    EXPECT_EQ(0, reader.IsJobPending(0));
    EXPECT_EQ(0u, reader.GetCurrentJob(0));
    EXPECT_EQ(0, reader.CloseJobQueue(0));
}

TEST_F(JobReaderLocal, AVanishedJobCanNoLongerBeRead) {
    CJobReader reader;
    ASSERT_NE(0u, reader.LoadLocal(kJobProviderModule));
    DWORD queue = reader.OpenJobQueue("PX-700", "", 1);
    DWORD job = reader.GetCurrentJob(queue);
    ASSERT_NE(0u, job);
    ASSERT_EQ(kJobId, ReadLong(reader, queue, job, JOBDATA_JOBID));
    // The provider forgets the job: it is no longer in the scenario.
    ASSERT_TRUE(m_scenario.Write("[Printer]\nName = PX-700\n"));
    EXPECT_EQ(0, reader.IsJobActive(queue, job));
    EXPECT_EQ(0, reader.IsJobPending(queue));
    EXPECT_EQ(0u, reader.GetCurrentJob(queue));
    EXPECT_EQ(0xDEADBEEF, ReadLong(reader, queue, job, JOBDATA_PROGRESS));
    char document[64] = "stale";
    EXPECT_EQ(0, ReadJobDocument(reader, queue, job, document, sizeof document));
    EXPECT_STREQ("", document);
    EXPECT_EQ(0, WriteLong(reader, queue, job, JOBDATA_COMMAND, JOBCMD_PAUSE));
    EXPECT_EQ(1, reader.CloseJobQueue(queue));
}

TEST_F(JobReaderLocal, DocumentNamesAreCutAndAlwaysTerminated) {
    struct {
        const char* pszDocument;
        size_t nCapacity;
        const char* pszExpected;
    } const kCases[] = {
        {"short.txt", 64, "short.txt"},
        {kLongDocument, 64, nullptr},  // the first 63 characters
        {"abcdef", 4, "abc"},
        {"", 64, ""},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pszDocument);
        ASSERT_TRUE(m_scenario.Write(JobScenario(c.pszDocument)));
        CJobReader reader;
        ASSERT_NE(0u, reader.LoadLocal(kJobProviderModule));
        DWORD queue = reader.OpenJobQueue("PX-700", "", 1);
        DWORD job = reader.GetCurrentJob(queue);
        char out[64];
        std::memset(out, 'X', sizeof out);
        EXPECT_EQ(1, ReadJobDocument(reader, queue, job, out, c.nCapacity));
        EXPECT_EQ(c.pszExpected ? std::string(c.pszExpected) : std::string(kLongDocument, 63), out);
        if (c.nCapacity < sizeof out) {
            EXPECT_EQ('X', out[c.nCapacity]) << "nothing written past the capacity";
        }
        reader.CloseJobQueue(queue);
    }
}

TEST_F(JobReaderLocal, ChoosesTheLocalLibraryUnlessTheSpoolerHasAnEmfJob) {
    // The remote path needs a printer connection whose job the spooler keeps
    // as EMF; none of these is one, so the library is loaded each time.
    const char* const kPrinters[] = {
        "PX-700",          // a printer of this computer
        "\\\\srv\\queue",  // a connection, but the spooler does not know the job
        "\\\\srv",         // no share part
        "\\\\\\queue",     // an empty server part
        "",
    };
    for (const char* printer : kPrinters) {
        SCOPED_TRACE(printer);
        CJobReader reader;
        EXPECT_NE(0u, reader.Load(kJobProviderModule, printer, kJobId));
        EXPECT_EQ(CJobReader::MODE_LOCAL, reader.GetMode());
        EXPECT_EQ(0, CJobReader::IsEmfJob(printer, kJobId));
    }
}

TEST_F(JobReaderLocal, AStoppedReaderCallsNoOrdinalAndStillFreesTheLibrary) {
    CProviderCallLog calls;
    ASSERT_TRUE(m_scenario.Write("[World]\n" + calls.WorldLine() + JobScenario()));
    CJobReader reader;
    CKernelHandle stop(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    ASSERT_TRUE(stop);
    reader.SetStopEvent(stop.Get());
    ASSERT_NE(0u, reader.LoadLocal(kJobProviderModule));
    const DWORD queue = reader.OpenJobQueue("PX-700", "", 1);
    ASSERT_NE(0u, queue);
    const DWORD job = reader.GetCurrentJob(queue);
    ASSERT_NE(0u, job);
    const size_t before = calls.Count();
    ASSERT_EQ(2u, before) << "the log sees each call";

    SetEvent(stop.Get());
    DWORD value = JOBCMD_PAUSE;
    DWORD item[2] = {};
    EXPECT_EQ(0, reader.IsJobPending(queue));
    EXPECT_EQ(0u, reader.GetCurrentJob(queue));
    EXPECT_EQ(0, reader.IsJobActive(queue, job));
    EXPECT_EQ(0, reader.SetJobData(queue, job, JOBDATA_COMMAND, &value));
    EXPECT_EQ(0, reader.GetJobData(queue, job, JOBDATA_PROGRESS, item, sizeof item, nullptr));
    EXPECT_EQ(0, reader.BeginJob(queue, job));
    EXPECT_EQ(0, reader.EndJob(queue, job));
    EXPECT_EQ(0, reader.CloseJobQueue(queue));
    EXPECT_EQ(before, calls.Count()) << "no ordinal is called after the stop";
    EXPECT_EQ(1, reader.Unload(reader.GetModule())) << "the library is still freed";
    EXPECT_EQ(nullptr, GetModuleHandleA(kJobProviderModule));
    reader.Release();
}

TEST(JobReaderNames, SplitsAConnectionsName) {
    // The server runs from the two leading backslashes to the next one, and the share is all the
    // rest, so "\\SRV\a\b" splits into "SRV" and "a\b". The two functions may disagree: "\\\queue"
    // has no server, yet WithoutServer still gives "queue". A name without a share comes back
    // whole.
    struct {
        const char* pszPrinter;
        int nServer;
        const char* pszServer;
        const char* pszShare;
    } const kCases[] = {
        {"\\\\srv\\queue", 1, "srv", "queue"}, {"\\\\SRV\\a\\b", 1, "SRV", "a\\b"},
        {"\\\\srv", 0, "", "\\\\srv"},         {"\\\\\\queue", 0, "", "queue"},
        {"PX-700", 0, "", "PX-700"},           {"\\single\\queue", 0, "", "\\single\\queue"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pszPrinter);
        // Starts non-empty so that the cases without a server prove the buffer is cleared, not
        // merely left alone.
        char server[MAX_PATH] = "x";
        EXPECT_EQ(c.nServer, CJobReader::GetServerName(c.pszPrinter, server, sizeof server));
        EXPECT_STREQ(c.pszServer, server);
        EXPECT_STREQ(c.pszShare, CJobReader::WithoutServer(c.pszPrinter));
    }
    // A server part that does not fit is refused, not cut.
    std::string longServer = "\\\\" + std::string(MAX_PATH, 's') + "\\queue";
    char server[MAX_PATH];
    // The server part is MAX_PATH characters long, so there is no room for its zero in a buffer of
    // that size.
    EXPECT_EQ(0, CJobReader::GetServerName(longServer.c_str(), server, sizeof server));
    EXPECT_EQ(0, CJobReader::GetServerName(nullptr, server, sizeof server));
    EXPECT_EQ(nullptr, CJobReader::WithoutServer(nullptr));
}

TEST(JobReaderLoad, RefusesAPathThatDoesNotFitAndASecondLoad) {
    CJobReader reader;
    std::string name(MAX_PATH, 'v');
    EXPECT_EQ(0u, reader.LoadLocal(name.c_str()));
    EXPECT_EQ(0u, reader.GetModule());
    EXPECT_EQ(0u, reader.LoadLocal(kJobProviderModule)) << "a reader is loaded once";

    CJobReader loaded;
    ASSERT_NE(0u, loaded.LoadLocal(kJobProviderModule));
    HMODULE other = LoadLibraryA("VKJOBNOX.DLL");
    ASSERT_NE(nullptr, other);
    EXPECT_EQ(0, loaded.Unload(reinterpret_cast<JOB_MODULE>(other))) << "only its own module is freed";
    EXPECT_NE(nullptr, GetModuleHandleA("VKJOBNOX.DLL"));
    FreeLibrary(other);
    loaded.Release();
    loaded.Release();
    EXPECT_EQ(nullptr, GetModuleHandleA(kJobProviderModule));
}

TEST(JobDataLengths, AreThoseOfTheWire) {
    // Apart from texts the length depends on the type alone: type 2 gives 16 although the data
    // passed is only "abc". Types 4 and 999 have no length and give 0.
    struct {
        DWORD type;
        DWORD length;
    } const kLengths[] = {
        {2, 16},  {3, 4},   {21, 6},  {100, 4}, {101, 4}, {102, 8}, {103, 8},
        {104, 4}, {200, 4}, {201, 4}, {202, 4}, {203, 4}, {4, 0},   {999, 0},
    };
    for (const auto& l : kLengths) EXPECT_EQ(l.length, JobDataLength(l.type, "abc")) << "type " << l.type;
    EXPECT_EQ(4u, JobDataLength(JOBDATA_DOCUMENT, "abc")) << "a text counts its zero";
    // Type 0 is measured as a text too, so an empty string still takes one byte for its zero.
    EXPECT_EQ(1u, JobDataLength(0, ""));
    // Null data gives 0, which keeps it distinct from the empty text's 1.
    EXPECT_EQ(0u, JobDataLength(JOBDATA_DOCUMENT, nullptr));
}

}  // namespace
