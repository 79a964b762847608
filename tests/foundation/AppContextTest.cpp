/*
 * Checks the state shared by the whole process: the two module instances and the driver key text.
 * A load that names no module goes to the resource instance, which falls back to the program
 * itself once set to null, so a test that redirects it has to reset it before later tests load
 * strings.
 */
#include "foundation/AppContext.h"
#include "foundation/Handle.h"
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
    // Holds only while nothing earlier in the process has assigned the text.
    EXPECT_TRUE(DriverKeyText().IsEmpty());
    DriverKeyText() = "software\\VESKA\\PRW3\\Driver\\VESKA XR-200";
    EXPECT_STREQ("software\\VESKA\\PRW3\\Driver\\VESKA XR-200", DriverKeyText());
    EXPECT_EQ(&DriverKeyText(), &DriverKeyText());
}
