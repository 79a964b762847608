/*
 * Checks when the library is loaded, initialised, released and unloaded, and which library is
 * chosen. Links and channels share one use count for the whole process: the first hold loads, and
 * dropping the last one unloads and empties the channel listing cache. The tests therefore put
 * links in inner scopes, so that their destructors run before the module list and the counters in
 * g_fake are checked.
 */
#include <atomic>
#include <string>
#include <vector>

#include "foundation/Thread.h"
#include "link/BidiChannel.h"
#include "tests/link/LinkFixture.h"

namespace {

// SetDllDirectoryA is newer than the Windows version the build targets.
BOOL SetDllSearchDirectory(const char* directory) {
    // Looked up at run time, because a direct import would keep the test program from starting on
    // a system whose kernel32.dll lacks the function. Where it is missing the result is FALSE.
    typedef BOOL(WINAPI * PFN_SetDllDirectoryA)(LPCSTR);
    PFN_SetDllDirectoryA set =
        reinterpret_cast<PFN_SetDllDirectoryA>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "SetDllDirectoryA"));
    return set ? set(directory) : FALSE;
}

// Makes sure a library named ZBAPI.DLL can be found: the simulated one beside
// the tests when it was built, else a copy of the fake in a directory of its own.
class DefaultLibraryOnPath {
public:
    DefaultLibraryOnPath() {
        char temp[MAX_PATH];
        GetTempPathA(sizeof(temp), temp);
        m_dir = std::string(temp) + "pw_link_default";
        CreateDirectoryA(m_dir.c_str(), nullptr);
        m_file = m_dir + "\\ZBAPI.DLL";
        // FALSE lets the copy replace a file left by an earlier run. The source name is relative,
        // so the tests must run from the directory that holds FAKEZB.DLL.
        CopyFileA("FAKEZB.DLL", m_file.c_str(), FALSE);
        EXPECT_TRUE(SetDllSearchDirectory(m_dir.c_str()));
    }
    // Passing null restores the standard search order. The file has to go before the directory,
    // since only an empty directory can be removed, and the library must be unloaded by now, since
    // a loaded DLL cannot be deleted.
    ~DefaultLibraryOnPath() {
        SetDllSearchDirectory(nullptr);
        DeleteFileA(m_file.c_str());
        RemoveDirectoryA(m_dir.c_str());
    }

private:
    std::string m_dir;
    std::string m_file;
};

}  // namespace

// The single link is the only hold, so the end of the inner scope has to release and unload the
// library.
TEST_F(LinkTest, DriverKeyValueNamesTheLibrary) {
    {
        CBidiLink link;
        EXPECT_EQ(1, link.IsUsable());
        EXPECT_TRUE(IsModuleLoaded("FAKEZB.DLL"));
        EXPECT_EQ(1, g_fake.initCalls);
    }
    EXPECT_FALSE(IsModuleLoaded("FAKEZB.DLL"));
    EXPECT_EQ(1, g_fake.releaseCalls);
}

TEST_F(LinkTest, WithoutUsableValueTheDefaultLibraryIsLoaded) {
    DefaultLibraryOnPath defaultLibrary;
    struct Case {
        const char* label;
        const char* value;  // null: no "ZBAPI32" value at all
    };
    static const Case cases[] = {
        // clang-format off
        // label               value
        { "no value",          nullptr },
        { "empty value",       "" },
        { "missing file",      "PWNOSUCH.DLL" },
        // clang-format on
    };
    // Each round has to end with the library unloaded; otherwise the next one would find it in
    // memory and not test its own value.
    for (const Case& c : cases) {
        SetLibraryValue(c.value);
        {
            CBidiLink link;
            EXPECT_TRUE(IsModuleLoaded("ZBAPI.DLL")) << c.label;
            EXPECT_FALSE(IsModuleLoaded("FAKEZB.DLL")) << c.label;
        }
        EXPECT_FALSE(IsModuleLoaded("ZBAPI.DLL")) << c.label << ": not unloaded after the last hold";
    }
}

// A library that lacks an entry point is refused for use, yet its holds are still counted. The
// inner link and channel go away without unloading it, because the first link still holds it, and
// an attach count of 1 shows that the second hold did not load it again.
TEST_F(LinkTest, LibraryWithoutSendIsNeverUsableButStaysLoadedWhileHeld) {
    SetLibraryValue("FAKEZBNS.DLL");
    {
        CBidiLink first;
        EXPECT_EQ(0, first.IsUsable());
        {
            CBidiLink second;
            EXPECT_EQ(0, second.IsUsable());
            CBidiChannel channel(1, "Office", 0x00000004, 4);
            EXPECT_EQ(nullptr, channel.GetName());
            EXPECT_EQ(-1, channel.Select(0x00000004, 4));
            EXPECT_EQ(-1, channel.ZBSend(1, "x", 1)) << "no entry point may be called";
        }
        EXPECT_TRUE(IsModuleLoaded("FAKEZBNS.DLL")) << "unloaded while a hold remains";
        EXPECT_EQ(1, g_fake.attachCount) << "loaded again while still loaded";
    }
    EXPECT_FALSE(IsModuleLoaded("FAKEZBNS.DLL"));
    EXPECT_EQ(0, g_fake.initCalls) << "an incomplete library must not be initialised";
    EXPECT_EQ(0, g_fake.releaseCalls);
}

// Three links share one initialise call, and the single release comes with the last of them. The
// next link starts a new load, which brings both counts to 2.
TEST_F(LinkTest, InitializeRunsOnceUntilUnloaded) {
    {
        CBidiLink first;
        CBidiLink second;
        CBidiLink third;
        EXPECT_EQ(1, third.IsUsable());
        EXPECT_EQ(1, g_fake.initCalls);
        EXPECT_EQ(0, g_fake.releaseCalls);
    }
    EXPECT_EQ(1, g_fake.releaseCalls);
    {
        CBidiLink again;
        EXPECT_EQ(1, again.IsUsable());
        EXPECT_EQ(2, g_fake.initCalls) << "a new load must initialise again";
    }
    EXPECT_EQ(2, g_fake.releaseCalls);
}

// Neither result makes the library usable. After -5 the second hold tries again, giving 2 calls
// and nothing to release; after 3 the attempt stands, giving 1 call and one release at the unload.
TEST_F(LinkTest, FailedInitializeIsRetriedOnlyWhenNegative) {
    struct Case {
        int initResult;
        LONG callsAfterSecondHold;
        LONG releaseCalls;  // a failed initialise is only released when not negative
    };
    static const Case cases[] = {
        // initResult  callsAfterSecondHold  releaseCalls
        {-5, 2, 0},
        {3, 1, 1},
    };
    for (const Case& c : cases) {
        // The counters are reset for each row, so that its numbers do not include the row before.
        g_fake.initCalls = 0;
        g_fake.releaseCalls = 0;
        g_fake.initResult = c.initResult;
        {
            CBidiLink first;
            EXPECT_EQ(0, first.IsUsable()) << "init " << c.initResult;
            CBidiLink second;
            EXPECT_EQ(0, second.IsUsable()) << "init " << c.initResult;
            EXPECT_EQ(c.callsAfterSecondHold, g_fake.initCalls) << "init " << c.initResult;
        }
        EXPECT_FALSE(IsModuleLoaded("FAKEZB.DLL")) << "init " << c.initResult;
        EXPECT_EQ(c.releaseCalls, g_fake.releaseCalls) << "init " << c.initResult;
    }
}

// The failed release must not leave the library marked as initialised: the second link has to
// raise the initialise count from 1 to 2.
TEST_F(LinkTest, FailedReleaseDoesNotLeaveTheNextLoadUninitialised) {
    g_fake.releaseResult = -3;
    { CBidiLink link; }
    EXPECT_EQ(1, g_fake.releaseCalls);
    g_fake.releaseResult = 0;
    {
        CBidiLink link;
        EXPECT_EQ(1, link.IsUsable());
        EXPECT_EQ(2, g_fake.initCalls);
    }
    EXPECT_EQ(2, g_fake.releaseCalls);
}

// The link itself holds 1, so the count runs 2, 1, 0, 0 and back to 1. The last AddHold is needed
// so that the destructor has a hold to give back.
TEST_F(LinkTest, HoldsNeverDropBelowZero) {
    CBidiLink link;
    EXPECT_EQ(2u, link.AddHold());
    EXPECT_EQ(1u, link.DropHold());
    EXPECT_EQ(0u, link.DropHold());
    EXPECT_EQ(0u, link.DropHold()) << "dropped below 0";
    EXPECT_EQ(1u, link.AddHold());  // the link's own hold, given back by its destructor
}

TEST_F(LinkTest, SessionHoldKeepsTheLibraryLoadedAfterItsLinkIsGone) {
    {
        CBidiLink link;
        // This hold is not tied to the link's lifetime, so the count stays at 1 after the scope
        // ends.
        link.AddHold();
    }
    EXPECT_TRUE(IsModuleLoaded("FAKEZB.DLL"));
    EXPECT_EQ(0, g_fake.releaseCalls);
    {
        CBidiLink link;
        EXPECT_EQ(1, g_fake.initCalls);
        // Gives back the hold left by the first scope: the count goes from 2 to 1 here, and the
        // destructor takes it to 0 and unloads.
        link.DropHold();
    }
    EXPECT_FALSE(IsModuleLoaded("FAKEZB.DLL"));
    EXPECT_EQ(1, g_fake.releaseCalls);
}

// The list is fetched for PrinterA and then serves the other names too, so the last name the fake
// saw is still PrinterA. A null name is refused with -15 even though the cache could answer.
TEST_F(LinkTest, ListingCacheIsSharedByAllNamesUntilUnloaded) {
    {
        CBidiChannel first(1, "PrinterA", 0x10000005, 4);
        CBidiChannel second(0, "\\\\srv\\PrinterB", 0x00000004, 4);
        EXPECT_EQ(1, first.IsSelected());
        EXPECT_EQ(1, second.IsSelected());
        EXPECT_EQ(2, g_fake.listCalls) << "one size query and one listing in all";
        EXPECT_STREQ("PrinterA", g_fake.lastListName);
        CBidiLink link;
        EXPECT_EQ(-15, link.ListChannels(1, nullptr));
        EXPECT_EQ(3, link.ListChannels(1, "PrinterC"));
        EXPECT_EQ(2, g_fake.listCalls);
    }
    {
        CBidiLink link;
        EXPECT_EQ(3, link.ListChannels(1, "PrinterC"));
        EXPECT_EQ(4, g_fake.listCalls) << "the cache must be emptied by the unload";
        EXPECT_STREQ("PrinterC", g_fake.lastListName);
    }
}

// A failed listing costs a size query and a listing on every attempt, so two attempts make 4
// calls. In the last row the library claims 10 entries, but 16 bytes hold only 2 of 8 bytes each;
// that shortened list counts as a success and is cached, so 2 calls are enough.
TEST_F(LinkTest, ListingFailuresAreNotCached) {
    struct Case {
        const char* label;
        int channelResult;
        int channelBytes;
        int expected;
    };
    static const Case cases[] = {
        // clang-format off
        // label                          channelResult  channelBytes  expected
        { "no entries",                   0,             24,           -1 },
        { "library error",                -7,            24,           -1 },
        { "count beyond the buffer",      10,            16,           2 },
        // clang-format on
    };
    for (const Case& c : cases) {
        g_fake.listCalls = 0;
        g_fake.channelResult = c.channelResult;
        g_fake.channelBytes = c.channelBytes;
        CBidiLink link;
        EXPECT_EQ(c.expected, link.ListChannels(1, "Office")) << c.label;
        EXPECT_EQ(c.expected, link.ListChannels(1, "Office")) << c.label;
        EXPECT_EQ(c.expected > 0 ? 2 : 4, g_fake.listCalls) << c.label;
    }
}

TEST_F(LinkTest, HoldsFromManyThreadsStayCounted) {
    const int kThreads = 8;
    const int kRounds = 60;
    std::atomic<int> failures{0};
    // Counts failures instead of checking inside the thread. Each round nests several holds, so
    // that threads raise and drop the shared count while others are using the library.
    auto worker = [&failures]() {
        for (int i = 0; i < kRounds; ++i) {
            CBidiLink link;
            CBidiChannel channel(1, "Office", 0x10000005, 4);
            if (!link.IsUsable() || channel.IsSelected() != 1 || channel.GetSelectedAttributes() != 0x0007) ++failures;
            CBidiLink more;
            more.AddHold();
            more.DropHold();
        }
    };
    {
        // While one hold stays, the library is initialised exactly once.
        CBidiLink anchor;
        std::vector<CThread> threads(kThreads);
        for (CThread& thread : threads) EXPECT_TRUE(thread.Start(worker));
        for (CThread& thread : threads) thread.Join(INFINITE);
        EXPECT_EQ(0, failures.load());
        EXPECT_EQ(1, g_fake.initCalls);
        EXPECT_EQ(0, g_fake.releaseCalls);
        // Just the anchor's hold is left once the threads are joined, so no round lost or leaked
        // one.
        EXPECT_EQ(1u, CBidiLibrary::Instance().GetUseCount());
    }
    // Without it, loads and unloads interleave; every load is released again.
    std::vector<CThread> threads(kThreads);
    for (CThread& thread : threads) EXPECT_TRUE(thread.Start(worker));
    for (CThread& thread : threads) thread.Join(INFINITE);
    EXPECT_EQ(0, failures.load());
    EXPECT_EQ(0u, CBidiLibrary::Instance().GetUseCount());
    // One initialise call came from the anchored part, so at least one more must have followed the
    // anchor's unload.
    EXPECT_GE(g_fake.initCalls, 2);
    EXPECT_EQ(g_fake.initCalls, g_fake.releaseCalls);
    EXPECT_EQ(g_fake.attachCount, g_fake.initCalls) << "each load initialised exactly once";
}
