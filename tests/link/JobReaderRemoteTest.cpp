// The job reader over the job-progress service: our pwjobsvc.exe in a process
// of the test's own, reached over named pipes and over "ncalrpc". The service's
// call log shows what came over the wire.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ForeignInterfaces.h"
#include "JobProgress.h"
#include "link/JobDocument.h"
#include "link/RpcBinding.h"
#include "link/RpcGuard.h"
#include "tests/link/JobTestSupport.h"

namespace {

// The log writes a backslash as \\ and a quote as \".
std::string Logged(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    return out;
}

class JobReaderRemote : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_scenario.Write(JobScenario()));
        m_server = OtherCaseComputerName();
        if (m_server == ComputerName()) GTEST_SKIP() << "this computer's name has no letters to change";
    }

    // The service with the given options, and a reader bound to it over the
    // named pipe (this computer, written in another case). The pipe needs no
    // endpoint mapper: the service does not wait for one.
    void StartAndLoad(CJobReader& reader, const std::string& options = "") {
        ASSERT_TRUE(m_service.Start("/noepm " + options)) << "the service did not come up";
        ASSERT_TRUE(m_scenario.Write(JobScenario()));  // the job starts over, whatever the start took
        ASSERT_NE(0u, reader.LoadRemote(m_server.c_str(), Connection().c_str(), kJobProviderModule));
        ASSERT_EQ(CJobReader::MODE_REMOTE, reader.GetMode());
    }

    std::string Connection() const { return ConnectionName(m_server); }

    CTestScenario m_scenario;
    CJobServiceProcess m_service;
    std::string m_server;
};

TEST_F(JobReaderRemote, FollowsAJobThroughTheServiceOverNamedPipes) {
    CJobReader reader;
    StartAndLoad(reader);
    if (HasFatalFailure()) return;
    CheckFollowsTheJob(reader, Connection().c_str(), "", kServerJobId);
    EXPECT_EQ(1, reader.Unload(reader.GetModule()));
    EXPECT_EQ(0u, reader.GetModule());
    reader.Release();
    std::vector<std::string> calls = m_service.Calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ("0 JpOpenContext printer=\"" + Logged(Connection()) + "\" module=\"vkjobi10.dll\"", calls.front())
        << "the printer's name goes in full";
    EXPECT_EQ("1 JpCloseContext", calls.back());
}

TEST_F(JobReaderRemote, FollowsAJobThroughTheServiceOnThisComputer) {
    // This computer's name as it is: "ncalrpc", endpoint from the endpoint mapper.
    // Wine's mapper lives in its RPC service, which in a fresh prefix on a busy
    // machine was seen to take 30 s to start, or to time out; without it this
    // path cannot be taken at all, so the test says so and stops.
    ASSERT_TRUE(m_service.Start());
    if (!m_service.WaitForLine("endpoint mapper 0", 0)) {
        std::string line;
        for (const std::string& l : m_service.LogLines())
            if (l.compare(0, 16, "endpoint mapper ") == 0) line = l;
        GTEST_SKIP() << "the service could not register with the endpoint mapper (" << line << ")";
    }
    ASSERT_TRUE(m_scenario.Write(JobScenario()));  // the job starts over, whatever the start took
    CJobReader reader;
    std::string me = ComputerName();
    ASSERT_NE(0u, reader.LoadRemote(me.c_str(), ConnectionName(me).c_str(), kJobProviderModule));
    CheckFollowsTheJob(reader, ConnectionName(me).c_str(), "", kServerJobId);
    EXPECT_EQ(1, reader.Unload(reader.GetModule()));
}

TEST_F(JobReaderRemote, SendsEachOperationToItsProcedureWithItsArguments) {
    CJobReader reader;
    StartAndLoad(reader);
    if (HasFatalFailure()) return;
    DWORD queue = reader.OpenJobQueue(Connection().c_str(), "net name", 1);
    ASSERT_NE(0u, queue);
    EXPECT_NE(0, reader.IsJobPending(queue));
    DWORD job = reader.GetCurrentJob(queue);
    ASSERT_EQ(0x1000u, job) << "the provider's first job reference";
    EXPECT_NE(0, reader.IsJobActive(queue, job));
    EXPECT_NE(0, reader.BeginJob(queue, job));
    DWORD needed = 0;
    EXPECT_EQ(0, reader.GetJobData(queue, job, JOBDATA_DOCUMENT, nullptr, 0, &needed));
    EXPECT_EQ(81u, needed) << "the needed size came back";
    needed = 0;
    EXPECT_EQ(0, reader.GetJobData(queue, job, JOBDATA_DOCUMENT, nullptr, 0, &needed));
    EXPECT_EQ(81u, needed);
    char id[4] = {'a', 'b', 'c', 'd'};
    EXPECT_EQ(1, reader.GetJobData(queue, job, JOBDATA_JOBID, id, sizeof id, &needed));
    EXPECT_EQ(kServerJobId, *reinterpret_cast<DWORD*>(id));
    DWORD value = 0xFFFF0000;
    EXPECT_EQ(1, reader.SetJobData(queue, job, JOBDATA_COMMAND_VALUE, &value));
    EXPECT_EQ(0, reader.SetJobData(queue, job, JOBDATA_DOCUMENT, "abc")) << "the provider writes no names";
    const WORD settings[3] = {1, 2, 3};
    EXPECT_EQ(0, reader.SetJobData(queue, job, JOBDATA_SETTINGS, settings));
    EXPECT_EQ(0, reader.SetJobData(queue, job, 999, &value)) << "a type outside the table";
    EXPECT_EQ(0, reader.SetJobData(queue, job, JOBDATA_COMMAND, nullptr));
    EXPECT_NE(0, reader.EndJob(queue, job));
    EXPECT_EQ(1, reader.CloseJobQueue(queue));
    EXPECT_EQ(1, reader.Unload(reader.GetModule()));

    const std::string kPlaceholder = "[15]=\"VKMA_DUMMY_DATA\"";
    const std::vector<std::string> kExpected = {
        "0 JpOpenContext printer=\"" + Logged(Connection()) + "\" module=\"vkjobi10.dll\"",
        "4 JpOpenJobQueue local=\"queue\" network=\"net name\" flags=1 data" + kPlaceholder,
        "6 JpIsJobPending",
        "9 JpGetCurrentJob",
        "10 JpIsJobActive job=4096",
        "14 JpBeginJob job=4096",
        // No buffer: the placeholder both times, although the service changed
        // the copy it got back the first time.
        "13 JpGetJobData job=4096 type=1 size=15 buffer" + kPlaceholder + " needed=81",
        "13 JpGetJobData job=4096 type=1 size=15 buffer" + kPlaceholder + " needed=81",
        "13 JpGetJobData job=4096 type=3 size=4 buffer[4]=\"abcd\" needed=4",
        "11 JpSetJobData job=4096 type=202 value[4]=\"\\x00\\x00\\xFF\\xFF\"",
        "11 JpSetJobData job=4096 type=1 value[4]=\"abc\\x00\"",
        "11 JpSetJobData job=4096 type=21 value[6]=\"\\x01\\x00\\x02\\x00\\x03\\x00\"",
        "11 JpSetJobData job=4096 type=999 value" + kPlaceholder,
        "11 JpSetJobData job=4096 type=201 value" + kPlaceholder,
        "15 JpEndJob job=4096",
        "5 JpCloseJobQueue",
        "1 JpCloseContext",
    };
    EXPECT_EQ(kExpected, m_service.Calls());
}

TEST_F(JobReaderRemote, WithoutTheServiceLoadFailsAndNothingWorks) {
    // No service runs: over the pipe and over "ncalrpc" alike.
    const std::string kServers[] = {m_server, ComputerName()};
    for (const std::string& server : kServers) {
        SCOPED_TRACE(server);
        CJobReader reader;
        SetLastError(0);
        EXPECT_EQ(0u, reader.LoadRemote(server.c_str(), ConnectionName(server).c_str(), kJobProviderModule));
        EXPECT_TRUE(IsRpcFailure(GetLastError())) << GetLastError();
        EXPECT_EQ(CJobReader::MODE_REMOTE, reader.GetMode()) << "Load leaves the remote mode";
        DWORD value = 0, needed = 5;
        EXPECT_EQ(0u, reader.OpenJobQueue(ConnectionName(server).c_str(), "", 1));
        EXPECT_EQ(0, reader.IsJobPending(1));
        EXPECT_EQ(0, reader.GetJobData(1, 0x1000, JOBDATA_JOBID, &value, 4, &needed));
        EXPECT_EQ(0, reader.SetJobData(1, 0x1000, JOBDATA_COMMAND, &value));
        EXPECT_EQ(5u, needed);
        EXPECT_EQ(0, reader.Unload(0));
        reader.Release();
    }
}

TEST_F(JobReaderRemote, RefusesAReplyLargerThanTheBufferItWasSent) {
    CJobReader reader;
    StartAndLoad(reader, "/rogue 32");  // every JpGetJobData reply carries 32 bytes more
    if (HasFatalFailure()) return;
    DWORD queue = reader.OpenJobQueue(Connection().c_str(), "", 1);
    DWORD job = reader.GetCurrentJob(queue);
    ASSERT_NE(0u, job);
    struct {
        DWORD before[4];
        DWORD item[2];
        DWORD after[16];
    } area;
    std::memset(&area, 0xA5, sizeof area);
    DWORD needed = 0x77;
    SetLastError(0);
    EXPECT_EQ(0, reader.GetJobData(queue, job, JOBDATA_PROGRESS, area.item, sizeof area.item, &needed));
    EXPECT_EQ(static_cast<DWORD>(RPC_X_BAD_STUB_DATA), GetLastError());
    for (DWORD v : area.before) EXPECT_EQ(0xA5A5A5A5u, v);
    for (DWORD v : area.item) EXPECT_EQ(0xA5A5A5A5u, v) << "nothing of the reply was taken";
    for (DWORD v : area.after) EXPECT_EQ(0xA5A5A5A5u, v) << "nothing written past the buffer";
    EXPECT_EQ(0x77u, needed);
    char document[64] = "x";
    EXPECT_EQ(0, ReadJobDocument(reader, queue, job, document, sizeof document));
    EXPECT_STREQ("", document);
    EXPECT_NE(0, reader.IsJobPending(queue)) << "the other procedures still work";
}

// Calls the service's procedure directly, under the guard: the answer, or 0
// with the exception code in *code.
template <class F>
long Guarded(F f, DWORD* code) {
    bool returned = false;
    SetLastError(0);
    long answer = RpcGuardedCall(f, 0, &returned);
    *code = returned ? 0 : GetLastError();
    return answer;
}

TEST_F(JobReaderRemote, TheServiceRefusesOtherInterfacesAndThePlaceholderProcedures) {
    ASSERT_TRUE(m_service.Start("/noepm"));
    CRpcBinding foreign, newer, longer, ours;
    ASSERT_EQ(1, foreign.Bind(&ForeignBindingHandle, m_server.c_str(), nullptr, nullptr));
    ASSERT_EQ(1, newer.Bind(&NewerBindingHandle, m_server.c_str(), nullptr, nullptr));
    ASSERT_EQ(1, longer.Bind(&LongerBindingHandle, m_server.c_str(), nullptr, nullptr));
    ASSERT_EQ(1, ours.Bind(&JpBindingHandle, m_server.c_str(), nullptr, nullptr));
    const std::string printer = Connection();
    DWORD code = 0;

    FOREIGN_CONTEXT foreignContext = nullptr;
    EXPECT_EQ(0, Guarded([&]() -> long { return ForeignOpenContext(&foreignContext, printer.c_str(), "vkjobi10.dll"); },
                         &code));
    EXPECT_EQ(static_cast<DWORD>(RPC_S_UNKNOWN_IF), code) << "another interface identifier";
    NEWER_CONTEXT newerContext = nullptr;
    EXPECT_EQ(
        0, Guarded([&]() -> long { return NewerOpenContext(&newerContext, printer.c_str(), "vkjobi10.dll"); }, &code));
    EXPECT_EQ(static_cast<DWORD>(RPC_S_UNKNOWN_IF), code) << "another major version";

    JP_CONTEXT context = nullptr;
    ASSERT_EQ(1, Guarded([&]() -> long { return JpOpenContext(&context, printer.c_str(), "vkjobi10.dll"); }, &code));
    ASSERT_NE(nullptr, context);
    typedef LONG (*PLACEHOLDER_CALL)(JP_CONTEXT*);
    const struct {
        unsigned number;
        PLACEHOLDER_CALL call;
    } kPlaceholders[] = {{2, JpReserved2}, {3, JpReserved3}, {7, JpReserved7}, {8, JpReserved8}, {12, JpReserved12}};
    for (const auto& p : kPlaceholders) {
        SCOPED_TRACE(p.number);
        EXPECT_EQ(0, Guarded([&]() -> long { return p.call(&context); }, &code));
        EXPECT_EQ(static_cast<DWORD>(RPC_S_PROCNUM_OUT_OF_RANGE), code);
        EXPECT_TRUE(m_service.WaitForLine("reject " + std::to_string(p.number) + " procedure", 5000));
    }
    EXPECT_EQ(1, Guarded([&]() -> long { return JpCloseContext(&context); }, &code)) << "the context still works";
    EXPECT_EQ(nullptr, context);
    std::vector<std::string> calls = m_service.Calls();
    EXPECT_EQ(2u, calls.size()) << "only the open and the close reached a procedure";

    // Our interface, but a procedure number past its last one: Wine's run time
    // turns it away before the dispatch check, and the service lives on. Kept
    // last: after that fault this client's later calls to the service broke
    // off (ERROR_NOACCESS) under Wine 8, whatever binding they went through.
    EXPECT_EQ(0, Guarded([&]() -> long { return Longer16(); }, &code));
    EXPECT_EQ(static_cast<DWORD>(RPC_S_PROCNUM_OUT_OF_RANGE), code) << "procedure 16";
    EXPECT_EQ(calls, m_service.Calls()) << "procedure 16 reached nothing";
    EXPECT_TRUE(m_service.IsRunning());
}

TEST_F(JobReaderRemote, AReaderDroppedWithoutUnloadClosesItsQueueAndContext) {
    ASSERT_TRUE(m_service.Start("/noepm"));
    {
        CJobReader reader;
        ASSERT_NE(0u, reader.LoadRemote(m_server.c_str(), Connection().c_str(), kJobProviderModule));
        ASSERT_NE(0u, reader.OpenJobQueue(Connection().c_str(), "", 1));
        // Dropped without Unload: Release closes the queue, then tries the context.
    }
    std::vector<std::string> calls = m_service.Calls();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ("5 JpCloseJobQueue", calls[2]);
    EXPECT_EQ("1 JpCloseContext", calls.back());
}

// Wine 8 accepts a call time-out on the binding but ignores it: cancelling
// the call from another thread is what ends a call the service never answers.
TEST_F(JobReaderRemote, CancelCallBreaksOffACallTheServiceNeverAnswers) {
    CJobReader reader;
    StartAndLoad(reader, "/slow 6 never");  // JpIsJobPending never answers
    if (HasFatalFailure()) return;
    const DWORD queue = reader.OpenJobQueue(Connection().c_str(), "", 1);
    ASSERT_NE(0u, queue);
    struct CALL {
        CJobReader* pReader;
        DWORD dwQueue;
        int nResult;
        DWORD dwError;
        static DWORD WINAPI Run(void* p) {
            CALL* c = static_cast<CALL*>(p);
            SetLastError(0);
            c->nResult = c->pReader->IsJobPending(c->dwQueue);
            c->dwError = GetLastError();
            return 0;
        }
    } call{&reader, queue, -1, 0};
    CKernelHandle thread(CreateThread(nullptr, 0, &CALL::Run, &call, 0, nullptr));
    ASSERT_TRUE(thread);
    ASSERT_TRUE(m_service.WaitForLine("slow 6 never", 10000)) << "the call reaches the service";
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(thread.Get(), 300)) << "the service holds the call";

    const DWORD start = GetTickCount();
    CJobReader::CancelCall(thread.Get());
    const bool ended = WaitForSingleObject(thread.Get(), 2000) == WAIT_OBJECT_0;
    EXPECT_TRUE(ended) << "the cancelled call returns";
    EXPECT_LT(GetTickCount() - start, 1000u);
    m_service.Kill();  // ends the call on the service's side too
    WaitForSingleObject(thread.Get(), 10000);
    EXPECT_EQ(0, call.nResult);
    EXPECT_TRUE(IsRpcFailure(call.dwError)) << "last error " << call.dwError;
    reader.Release();
}

// Once its stop event is set, a reader sends nothing: every operation answers
// 0 at once, Unload and Release let go of this side only.
TEST_F(JobReaderRemote, AStoppedReaderSendsNothing) {
    CJobReader reader;
    StartAndLoad(reader);
    if (HasFatalFailure()) return;
    CKernelHandle stop(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    ASSERT_TRUE(stop);
    reader.SetStopEvent(stop.Get());
    const DWORD queue = reader.OpenJobQueue(Connection().c_str(), "", 1);
    ASSERT_NE(0u, queue);
    const DWORD job = reader.GetCurrentJob(queue);
    ASSERT_NE(0u, job);
    const size_t before = m_service.Calls().size();

    SetEvent(stop.Get());
    DWORD value = JOBCMD_PAUSE;
    DWORD item[2] = {};
    DWORD needed = 0;
    const struct {
        int nResult;
        const char* pszLabel;
    } kCalls[] = {
        {static_cast<int>(reader.OpenJobQueue(Connection().c_str(), "", 1)), "OpenJobQueue"},
        {reader.IsJobPending(queue), "IsJobPending"},
        {static_cast<int>(reader.GetCurrentJob(queue)), "GetCurrentJob"},
        {reader.IsJobActive(queue, job), "IsJobActive"},
        {reader.SetJobData(queue, job, JOBDATA_COMMAND, &value), "SetJobData"},
        {reader.GetJobData(queue, job, JOBDATA_PROGRESS, item, sizeof item, &needed), "GetJobData"},
        {reader.BeginJob(queue, job), "BeginJob"},
        {reader.EndJob(queue, job), "EndJob"},
        {reader.CloseJobQueue(queue), "CloseJobQueue"},
        {reader.Unload(reader.GetModule()), "Unload"},
    };
    for (const auto& c : kCalls) EXPECT_EQ(0, c.nResult) << c.pszLabel;
    reader.Release();
    EXPECT_EQ(before, m_service.Calls().size()) << "nothing went over the wire after the stop";
    EXPECT_TRUE(m_service.WaitForLine("rundown", 5000)) << "the service runs the context down";
}

// Kept last: after a service died in the middle of a call, Wine's run time
// keeps the association of that endpoint and, once a later service instance
// has stopped too, hands out its dead connections (RPC_S_CALL_FAILED_DNE for
// every later call of the process). ctest runs each test in a process of its own.
TEST_F(JobReaderRemote, AServiceKilledMidCallGivesAFailedCallAndTheHostGoesOn) {
    CJobReader reader;
    StartAndLoad(reader, "/slow 13 20000");  // JpGetJobData answers after 20 s
    if (HasFatalFailure()) return;
    DWORD queue = reader.OpenJobQueue(Connection().c_str(), "", 1);
    DWORD job = reader.GetCurrentJob(queue);
    ASSERT_NE(0u, job);

    int result = -1;
    DWORD error = 0;
    DWORD progress[2] = {0x11111111, 0x22222222};
    DWORD needed = 0x33333333;
    // Another thread kills the service once the call has reached it.
    struct KILLER {
        CJobServiceProcess* pService;
        bool bInCall;
        static DWORD WINAPI Run(void* p) {
            KILLER* k = static_cast<KILLER*>(p);
            k->bInCall = k->pService->WaitForLine("slow 13 20000", 15000);
            k->pService->Kill();
            return 0;
        }
    } killer{&m_service, false};
    CKernelHandle thread(CreateThread(nullptr, 0, &KILLER::Run, &killer, 0, nullptr));
    ASSERT_TRUE(thread);
    result = reader.GetJobData(queue, job, JOBDATA_PROGRESS, progress, sizeof progress, &needed);
    error = GetLastError();
    WaitForSingleObject(thread.Get(), INFINITE);
    bool inCall = killer.bInCall;
    ASSERT_TRUE(inCall) << "the call never reached the service";
    EXPECT_EQ(0, result);
    EXPECT_TRUE(IsRpcFailure(error)) << "last error " << error;
    EXPECT_EQ(0x33333333u, needed) << "nothing of a broken call is taken";

    // The service is gone: every further call fails the same way, at once.
    SetLastError(0);
    EXPECT_EQ(0, reader.IsJobPending(queue));
    EXPECT_TRUE(IsRpcFailure(GetLastError())) << GetLastError();
    EXPECT_EQ(0, reader.CloseJobQueue(queue));
    EXPECT_EQ(0, reader.Unload(reader.GetModule()));
    reader.Release();
    EXPECT_EQ(0u, reader.GetModule());
}

TEST(JobProgressInterface, CarriesTheIdentityOfTheService) {
    const RPC_CLIENT_INTERFACE* i = static_cast<const RPC_CLIENT_INTERFACE*>(JobProgress_v1_0_c_ifspec);
    const GUID kId = {0x749286b0, 0xbbf4, 0x11d2, {0xb3, 0xc8, 0x00, 0x90, 0xcc, 0x00, 0x30, 0x31}};
    const GUID kNdr = {0x8a885d04, 0x1ceb, 0x11c9, {0x9f, 0xe8, 0x08, 0x00, 0x2b, 0x10, 0x48, 0x60}};
    EXPECT_TRUE(IsEqualGUID(kId, i->InterfaceId.SyntaxGUID));
    EXPECT_EQ(1, i->InterfaceId.SyntaxVersion.MajorVersion);
    EXPECT_EQ(0, i->InterfaceId.SyntaxVersion.MinorVersion);
    EXPECT_TRUE(IsEqualGUID(kNdr, i->TransferSyntax.SyntaxGUID));
    EXPECT_EQ(2, i->TransferSyntax.SyntaxVersion.MajorVersion);
    EXPECT_EQ(0, i->TransferSyntax.SyntaxVersion.MinorVersion);
    EXPECT_EQ(nullptr, i->RpcProtseqEndpoint) << "the interface names no endpoint";
}

}  // namespace
