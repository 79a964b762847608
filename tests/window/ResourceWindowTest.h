// The window tests' fixture with the resource library PWRES.DLL loaded and
// made the resource instance, as PrStartView has it while its window is made
// (the control classes register under it).
#pragma once
#include <windows.h>

#include "foundation/AppContext.h"
#include "tests/window/WindowFixture.h"

class ResourceWindowTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        m_hResources = LoadLibraryA("PWRES.DLL");
        ASSERT_NE(nullptr, m_hResources);
        SetResourceInstance(m_hResources);
    }
    // A derived fixture ends its windows first: their control classes go with them.
    void TearDown() override {
        SetResourceInstance(nullptr);
        if (m_hResources) FreeLibrary(m_hResources);
        WindowTest::TearDown();
    }

    HMODULE m_hResources = nullptr;
};
