// Our vkjobi10.dll called by ordinal, as a provider is: queue handles and job
// references, the two-call exchange of items, and what it refuses.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>

#include "sim/SimJobDefs.h"
#include "tests/sim/SimTestSupport.h"

namespace {

// GetProcAddress checks no signature, so these types must match the exports in parameters and
// calling convention. In a 32-bit process a WINAPI function removes its own arguments, and a wrong
// count would upset the caller's stack.
typedef DWORD(WINAPI* PFN_OPEN)(const char*, const char*, DWORD, const void*);
typedef DWORD(WINAPI* PFN_QUEUE)(DWORD);
typedef DWORD(WINAPI* PFN_JOB)(DWORD, DWORD);
typedef DWORD(WINAPI* PFN_SET)(DWORD, DWORD, DWORD, const void*);
typedef DWORD(WINAPI* PFN_GET)(DWORD, DWORD, DWORD, void*, DWORD, DWORD*);

// Loads the library afresh for each test and binds its entry points by ordinal. m_module is
// declared after m_scenario and so is destroyed before it.
class JobProvider : public ::testing::Test {
protected:
    void SetUp() override {
        // The scenario is written before the library is loaded. The jobs take 60000 ms, so that
        // they are still printing while a test runs.
        ASSERT_TRUE(
            m_scenario.Write("[Printer]\nName = PX-700\n[Printer]\nName = PX-900\n"
                             "[Job]\nPrinter = PX-700\nJobId = 7\nDocument = seven\nDuration = 60000\n"
                             "[Job]\nPrinter = px-900\nJobId = 9\nDuration = 60000\n"));
        m_module.Reset(LoadLibraryA("vkjobi10.dll"));
        ASSERT_TRUE(m_module);
        Open = Entry<PFN_OPEN>(SIMJOB_ORD_OPEN_QUEUE);
        Close = Entry<PFN_QUEUE>(SIMJOB_ORD_CLOSE_QUEUE);
        Pending = Entry<PFN_QUEUE>(SIMJOB_ORD_IS_JOB_PENDING);
        Current = Entry<PFN_QUEUE>(SIMJOB_ORD_GET_CURRENT_JOB);
        Active = Entry<PFN_JOB>(SIMJOB_ORD_IS_JOB_ACTIVE);
        Set = Entry<PFN_SET>(SIMJOB_ORD_SET_JOB_DATA);
        Get = Entry<PFN_GET>(SIMJOB_ORD_GET_JOB_DATA);
        Begin = Entry<PFN_JOB>(SIMJOB_ORD_BEGIN_JOB);
        End = Entry<PFN_JOB>(SIMJOB_ORD_END_JOB);
        // A fatal failure here makes gtest skip the test body, so no test calls through a null
        // pointer.
        ASSERT_TRUE(Open && Close && Pending && Current && Active && Set && Get && Begin && End);
        EXPECT_EQ(nullptr, GetProcAddress(m_module.Get(), "JiOpenJobQueue")) << "ordinals only";
    }
    // MAKEINTRESOURCEA passes the ordinal in place of a name. An ordinal that is not exported
    // gives null, which SetUp checks once all are fetched.
    template <class PFN>
    PFN Entry(int ordinal) {
        return reinterpret_cast<PFN>(GetProcAddress(m_module.Get(), MAKEINTRESOURCEA(ordinal)));
    }

    CTestScenario m_scenario;
    CModule m_module;
    PFN_OPEN Open = nullptr;
    PFN_QUEUE Close = nullptr, Pending = nullptr, Current = nullptr;
    PFN_JOB Active = nullptr, Begin = nullptr, End = nullptr;
    PFN_SET Set = nullptr;
    PFN_GET Get = nullptr;
};

TEST_F(JobProvider, HandsOutQueuesAndReferencesOfTheirOwn) {
    DWORD q7 = Open("PX-700", "", 1, nullptr);
    DWORD q9 = Open("", "\\\\srv\\PX-900", 1, nullptr);  // a connection by its network name
    ASSERT_NE(0u, q7);
    ASSERT_NE(0u, q9);
    EXPECT_NE(q7, q9);
    EXPECT_EQ(0u, Open("PX-800", "", 1, nullptr)) << "no such printer";
    DWORD j7 = Current(q7), j9 = Current(q9);
    ASSERT_NE(0u, j7);
    EXPECT_NE(7u, j7) << "a reference is not the job identifier";
    EXPECT_EQ(j7, Current(q7)) << "the same job keeps its reference";
    // A reference counts only together with the queue it came from: j7 is valid with q7, while j9
    // with q7 and j7 with q9 are refused.
    EXPECT_EQ(1u, Active(q7, j7));
    EXPECT_EQ(0u, Active(q7, j9)) << "a job of another queue";
    EXPECT_EQ(0u, Active(q7, 7)) << "an identifier is no reference";
    EXPECT_EQ(1u, Begin(q7, j7));
    EXPECT_EQ(0u, Begin(q9, j7));
    EXPECT_EQ(1u, End(q7, j7));
    EXPECT_EQ(1u, Close(q7));
    EXPECT_EQ(0u, Close(q7)) << "closed once";
    EXPECT_EQ(0u, Pending(q7));
    // Closing q7 must leave the other handle usable.
    EXPECT_EQ(1u, Pending(q9));
    EXPECT_EQ(1u, Close(q9));
}

TEST_F(JobProvider, GivesItemsInATwoCallExchange) {
    DWORD q = Open("PX-700", "", 1, nullptr);
    DWORD job = Current(q);
    DWORD needed = 0;
    // The size query returns 0 like a failure, yet fills in needed. The caller learns the size
    // from needed, not from the result: 6 is the five letters of "seven" and the null.
    EXPECT_EQ(0u, Get(q, job, SIMJOB_DOCUMENT, nullptr, 0, &needed));
    EXPECT_EQ(6u, needed);
    // Five bytes hold the letters but not the null. The fill shows whether part of the name was
    // copied, and needed is set back to 0 so that the 6 must come from this call.
    char small[5];
    std::memset(small, 'X', sizeof small);
    needed = 0;
    EXPECT_EQ(0u, Get(q, job, SIMJOB_DOCUMENT, small, sizeof small, &needed)) << "too small";
    EXPECT_EQ(6u, needed);
    EXPECT_EQ('X', small[0]) << "nothing copied into a buffer too small";
    char name[6];
    EXPECT_EQ(1u, Get(q, job, SIMJOB_DOCUMENT, name, sizeof name, &needed));
    EXPECT_STREQ("seven", name);
    DWORD id = 0;
    EXPECT_EQ(1u, Get(q, job, SIMJOB_JOBID, &id, 4, nullptr)) << "the needed size is optional";
    EXPECT_EQ(7u, id);
    EXPECT_EQ(0u, Get(q, job, 999, &id, 4, &needed)) << "unknown type";
    EXPECT_EQ(0u, Get(q, 0x1234, SIMJOB_JOBID, &id, 4, &needed)) << "unknown reference";
    Close(q);
}

TEST_F(JobProvider, TakesOnlyTheItemsItCanWrite) {
    DWORD q = Open("PX-700", "", 1, nullptr);
    DWORD job = Current(q);
    DWORD value = SIMJOB_CMD_PAUSE;
    EXPECT_EQ(1u, Set(q, job, SIMJOB_COMMAND, &value));
    DWORD status = 0;
    EXPECT_EQ(1u, Get(q, job, SIMJOB_STATUS, &status, 4, nullptr));
    EXPECT_EQ(SIMJOB_PAUSED, status);
    EXPECT_EQ(0u, Set(q, job, SIMJOB_COMMAND, nullptr)) << "no value";
    // The value pointer is valid here, so it is the item type that is refused.
    EXPECT_EQ(0u, Set(q, job, SIMJOB_STATUS, &value)) << "a read-only item";
    EXPECT_EQ(0u, Set(q, job, SIMJOB_DOCUMENT, "new name"));
    value = 0xFFFF0000;
    EXPECT_EQ(1u, Set(q, job, SIMJOB_COMMAND_VALUE, &value));
    EXPECT_EQ(1u, Get(q, job, SIMJOB_COMMAND_VALUE_READ, &status, 4, nullptr));
    EXPECT_EQ(0xFFFF0000u, status);
    Close(q);
}

TEST_F(JobProvider, WithoutAScenarioItKnowsNothing) {
    // The library was loaded in SetUp with a valid scenario in place. Open must still find no
    // printer, so the library may not settle on a scenario when it is loaded.
    SetEnvironmentVariableA(SIM_SCENARIO_ENV, "C:\\no\\such\\scenario.txt");
    EXPECT_EQ(0u, Open("PX-700", "", 1, nullptr));
}

}  // namespace
