#include "foundation/AppContext.h"
#include "foundation/Handle.h"
#include "foundation/Thread.h"
#include "TestStringIds.h"
#include <gtest/gtest.h>

#include "tests/support/Registry.h"
#include "tests/support/TempFolder.h"

TEST(AppContextTest, InstancesDefaultToTheModuleThatHoldsTheCode) {
    EXPECT_EQ(GetModuleHandleA(nullptr), GetModuleInstance());
    EXPECT_EQ(GetModuleHandleA(nullptr), GetResourceInstance());
}

TEST(AppContextTest, NullInstanceLoadsFromTheResourceInstance) {
    CModule library(LoadLibraryA("PWTSTRES.DLL"));
    ASSERT_TRUE(library.IsValid()) << GetLastError();

    SetResourceInstance(library.Get());
    CRefString fromLibrary;
    EXPECT_EQ(1, fromLibrary.LoadString(IDS_TEST_HELLO));
    const CRefString implicit(MAKEINTRESOURCEA(IDS_TEST_HELLO));
    CRefString explicitProgram;
    // Naming a module bypasses the resource instance, so this load finds the program's text while
    // the library is still set.
    explicitProgram.LoadString(IDS_TEST_HELLO, GetModuleHandleA(nullptr));
    CRefString missing;
    EXPECT_EQ(0, missing.LoadString(IDS_TEST_1500)) << "only the test program has it";
    SetResourceInstance(nullptr);
    CRefString afterReset;
    afterReset.LoadString(IDS_TEST_HELLO);

    EXPECT_STREQ("Hello from the resource library", fromLibrary);
    EXPECT_STREQ("Hello from the resource library", implicit);
    EXPECT_STREQ("Hello from the test program", explicitProgram);
    EXPECT_STREQ("Hello from the test program", afterReset);
}

TEST(AppContextTest, DriverKeyTextIsOneProcessWideString) {
    EXPECT_TRUE(GetDriverKeyText().IsEmpty());
    SetDriverKeyText("software\\VESKA\\PRW3\\Driver\\VESKA XR-200");
    CRefString seen;
    CThread other;
    ASSERT_TRUE(other.Start([&] { seen = GetDriverKeyText(); }));
    ASSERT_TRUE(other.Join(5000));
    EXPECT_STREQ("software\\VESKA\\PRW3\\Driver\\VESKA XR-200", GetDriverKeyText());
    EXPECT_STREQ("software\\VESKA\\PRW3\\Driver\\VESKA XR-200", seen) << "the same text on another thread";
    SetDriverKeyText(CRefString());
}

// Status windows on two threads, each with a resource library of its own: each
// thread takes its own window's library, a thread without a window the library
// of the window that started last, and the end of one window leaves the other
// thread's library in place.
TEST(AppContextTest, ResourceInstanceFollowsTheWindowOfEachThread) {
    CModule library(LoadLibraryA("PWTSTRES.DLL"));
    ASSERT_TRUE(library.IsValid()) << GetLastError();
    const HINSTANCE program = GetModuleHandleA(nullptr);
    CKernelHandle listed(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    CKernelHandle release(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    HINSTANCE onWindowThread = nullptr;
    HINSTANCE onWindowThreadLater = nullptr;
    CThread window;
    ASSERT_TRUE(window.Start([&] {
        CResourceInstanceScope scope(library.Get());
        onWindowThread = GetResourceInstance();
        SetEvent(listed.Get());
        WaitForSingleObject(release.Get(), 5000);
        onWindowThreadLater = GetResourceInstance();
    }));
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(listed.Get(), 5000));
    auto OnAnotherThread = [] {
        HINSTANCE seen = nullptr;
        CThread other;
        if (other.Start([&] { seen = GetResourceInstance(); })) other.Join(5000);
        return seen;
    };
    EXPECT_EQ(library.Get(), OnAnotherThread()) << "the one window running";
    {
        CResourceInstanceScope own(program);
        EXPECT_EQ(program, GetResourceInstance()) << "this thread's own window";
        EXPECT_EQ(program, OnAnotherThread()) << "the window that started last";
    }
    EXPECT_EQ(library.Get(), GetResourceInstance()) << "this thread's window ended";
    SetEvent(release.Get());
    ASSERT_TRUE(window.Join(5000));
    EXPECT_EQ(library.Get(), onWindowThread);
    EXPECT_EQ(library.Get(), onWindowThreadLater) << "another thread's window came and went meanwhile";
    EXPECT_EQ(program, GetResourceInstance()) << "no window left";
}
