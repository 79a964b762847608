// A host that loads the library for each print job and frees it again, past the
// process's 1088 thread-local storage slots; the other DLLs of ours loaded and
// freed the same way; and a load when the process has no slot left.
#include "tests/footprint/Footprint.h"

#include <functional>
#include <string>
#include <vector>

#include "exports/ExportTypes.h"
#include "foundation/Thread.h"
#include "sim/SimDefs.h"
#include "tests/sim/SimTestSupport.h"

using ::testing::AssertionFailure;
using ::testing::AssertionResult;
using ::testing::AssertionSuccess;

namespace {

const int kLoads = 1500;
const char kPrinter[] = "PW Footprint Printer";
const char kDriver[] = "VESKA PX-F";

// The simulated library's printer, named to this process only.
const char kScenario[] =
    "[Printer]\n"
    "Name = PW Footprint Printer\n"
    "Type = 1\n"
    "Driver = VESKA PX-F\n"
    "DeviceID = MFG:VESKA;MDL:PX-F;\n"
    "Channel = 0x00000004, 0x0007\n"
    "Status = @BDC ST\\r\\nST:04;\\f\n";

template <class PFN>
PFN Entry(HMODULE module, const char* name) {
    return reinterpret_cast<PFN>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// A library whose printer profile was never set up has no polling interval.
AssertionResult AskForTheTimer(HMODULE module, DWORD) {
    PFN_PrGetTimerValue getTimer = Entry<PFN_PrGetTimerValue>(module, "PrGetTimerValue");
    if (!getTimer) return AssertionFailure() << "PrGetTimerValue is missing";
    int network = -7;
    int value = getTimer(0x00000004, &network);
    if (value != -1) return AssertionFailure() << "PrGetTimerValue answered " << value;
    return AssertionSuccess();
}

AssertionResult LoadResourceString(HMODULE module, DWORD) {
    char text[256] = "";
    if (LoadStringA(module, 1100, text, sizeof(text)) <= 0) return AssertionFailure() << "string 1100 is missing";
    return AssertionSuccess();
}

// Initialise, open the status channel with a notification window (which starts
// the watcher thread), close and release (which joins it).
AssertionResult WatchOneChannel(HMODULE module, DWORD window) {
    ZB_NOARGS initialize = Entry<ZB_NOARGS>(module, "ZBInitialize");
    ZB_NOARGS release = Entry<ZB_NOARGS>(module, "ZBRelease");
    ZB_OPEN open = Entry<ZB_OPEN>(module, "ZBOpenChannel");
    ZB_HANDLE close = Entry<ZB_HANDLE>(module, "ZBCloseChannel");
    ZB_SETOPTION setOption = Entry<ZB_SETOPTION>(module, "ZBSetOption");
    if (!initialize || !release || !open || !close || !setOption) return AssertionFailure() << "an entry is missing";
    if (initialize() != ZBR_OK) return AssertionFailure() << "ZBInitialize failed";
    int handle = open(1, kPrinter, 0x00000004);
    int option = handle > 0 ? setOption(handle, ZB_OPTION_STATUS_WINDOW, &window) : -1;
    int closed = handle > 0 ? close(handle) : -1;
    int released = release();
    if (handle <= 0 || option != ZBR_OK || closed != ZBR_OK || released != ZBR_OK)
        return AssertionFailure() << "channel " << handle << ", option " << option << ", close " << closed
                                  << ", release " << released;
    return AssertionSuccess();
}

// The printer library hands the call on to the core library, which it loads
// for the call; printer strings without a profile name are refused.
AssertionResult WriteDefaults(HMODULE module, DWORD) {
    typedef int(__cdecl * PFN)(const char*, const char*, const char*, const char*, const char*, const char*,
                               const char*);
    PFN setDefaults = Entry<PFN>(module, "PrSetRegDefaultValue");
    if (!setDefaults) return AssertionFailure() << "PrSetRegDefaultValue is missing";
    int result = setDefaults(kPrinter, kDriver, kPrinter, "", nullptr, nullptr, nullptr);
    if (result != 1) return AssertionFailure() << "PrSetRegDefaultValue answered " << result;
    return AssertionSuccess();
}

// What each DLL is given to do between its load and its unload.
struct DLL_CASE {
    const char* file;
    AssertionResult (*use)(HMODULE module, DWORD window);
};

// A host that prints keeps the spooler's library loaded for the whole process:
// Wine's winspool.drv leaves a named mutex handle behind at each of its own
// loads, so a process that did not hold it would count Wine's handles, not ours.
class LibraryLoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_hSpooler = LoadLibraryA("winspool.drv");
        ASSERT_NE(nullptr, m_hSpooler);
        m_hwndNotify =
            CreateWindowExA(0, "STATIC", "footprint", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
        ASSERT_NE(nullptr, m_hwndNotify);
        ASSERT_TRUE(m_scenario.Write(kScenario));
    }
    void TearDown() override {
        if (m_hwndNotify) DestroyWindow(m_hwndNotify);
        if (m_hSpooler) FreeLibrary(m_hSpooler);
    }

    // Loads, uses and frees one DLL; the DLL must be gone afterwards.
    AssertionResult Cycle(const DLL_CASE& c) {
        HMODULE module = LoadLibraryA(c.file);
        if (!module) return AssertionFailure() << "LoadLibrary failed with error " << GetLastError();
        AssertionResult used = c.use(module, static_cast<DWORD>(reinterpret_cast<UINT_PTR>(m_hwndNotify)));
        FreeLibrary(module);
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
        if (GetModuleHandleA(c.file)) return AssertionFailure() << "it stayed loaded";
        return used;
    }

    HMODULE m_hSpooler = nullptr;
    HWND m_hwndNotify = nullptr;
    CTestScenario m_scenario;
};

}  // namespace

TEST_F(LibraryLoadTest, ProductLoadedAndFreedPastTheSlotLimitLeavesNothing) {
    const DLL_CASE product = {"V_PMON02.DLL", AskForTheTimer};
    EXPECT_TRUE(LeavesNothingBehind(kLoads, [&](int) { return Cycle(product); }));
}

TEST_F(LibraryLoadTest, EveryOtherLibraryLoadedAndFreedPastTheSlotLimitLeavesNothing) {
    const DLL_CASE cases[] = {
        {"PWRES.DLL", LoadResourceString},
        {"ZBAPI.DLL", WatchOneChannel},
        {"ZBNOSEND.DLL", WatchOneChannel},
        {"VKPRN.DLL", WriteDefaults},
    };
    for (const DLL_CASE& c : cases) EXPECT_TRUE(LeavesNothingBehind(kLoads, [&](int) { return Cycle(c); })) << c.file;
}

TEST_F(LibraryLoadTest, WithEverySlotTakenTheLoadFailsAndTheHostLivesOn) {
    const DLL_CASE product = {"V_PMON02.DLL", AskForTheTimer};
    ASSERT_TRUE(Cycle(product)) << "with slots to spare";
    PROCESS_FOOTPRINT before = MeasureFootprint();
    std::vector<DWORD> slots;
    for (DWORD slot; (slot = TlsAlloc()) != TLS_OUT_OF_INDEXES;) slots.push_back(slot);
    ASSERT_GT(slots.size(), 1000u);
    for (int i = 0; i < 20; ++i) {
        SetLastError(0);
        HMODULE module = LoadLibraryA("V_PMON02.DLL");
        DWORD error = GetLastError();
        if (module) FreeLibrary(module);
        EXPECT_EQ(nullptr, module) << "load " << i + 1 << " succeeded without a slot";
        EXPECT_EQ(static_cast<DWORD>(ERROR_DLL_INIT_FAILED), error) << "load " << i + 1;
    }
    for (DWORD slot : slots) TlsFree(slot);
    PROCESS_FOOTPRINT after = MeasureFootprint();
    EXPECT_EQ(before.nFreeSlots, after.nFreeSlots) << Describe(before) << " -> " << Describe(after);
    EXPECT_LE(after.dwHandles, before.dwHandles + kHandleSlack) << Describe(before) << " -> " << Describe(after);
    EXPECT_LE(after.cbPrivate, before.cbPrivate + kPrivateSlack) << Describe(before) << " -> " << Describe(after);
    EXPECT_TRUE(Cycle(product)) << "with a slot free again";
}

// The measure itself must see what a leak leaves: here one handle, one slot and
// 64 KB for each of ten iterations, and a thread that stays.
TEST(Footprint, SeesTheHandlesSlotsThreadsAndMemoryLeftBehind) {
    std::vector<HANDLE> events;
    std::vector<DWORD> slots;
    std::vector<void*> blocks;
    PROCESS_FOOTPRINT before = MeasureFootprint();
    for (int i = 0; i < 10; ++i) {
        events.push_back(CreateEventA(nullptr, TRUE, FALSE, nullptr));
        slots.push_back(TlsAlloc());
        blocks.push_back(VirtualAlloc(nullptr, 64 * 1024, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    }
    HANDLE stop = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    CThread stays;
    ASSERT_TRUE(stays.Start([stop] { WaitForSingleObject(stop, 10000); }));
    PROCESS_FOOTPRINT after = MeasureFootprint();
    SetEvent(stop);
    stays.Join(10000);
    CloseHandle(stop);
    for (HANDLE e : events) CloseHandle(e);
    for (DWORD s : slots) TlsFree(s);
    for (void* b : blocks) VirtualFree(b, 0, MEM_RELEASE);

    EXPECT_EQ(before.nFreeSlots - 10, after.nFreeSlots);
    EXPECT_GE(after.dwHandles, before.dwHandles + 12) << "ten events, the stop event and the thread";
    EXPECT_EQ(before.dwThreads + 1, after.dwThreads);
    EXPECT_GE(after.cbPrivate, before.cbPrivate + 640 * 1024);
}
