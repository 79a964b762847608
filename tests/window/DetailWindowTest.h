// A CDetail of the test's own over the simulated printer, run on a window
// thread, for the tests of the window itself, its sounds and its support links.
#pragma once
#include <windows.h>

#include <memory>
#include <string>

#include "foundation/AppContext.h"
#include "tests/window/ResourceWindowTest.h"
#include "window/Detail.h"

class DetailWindowTest : public ResourceWindowTest {
protected:
    void TearDown() override {
        m_thread.reset();
        m_detail.reset();
        ResourceWindowTest::TearDown();
    }

    // The printer and its monitoring target; the library is unloaded again, so
    // that only the test's CDetail talks to the simulated printer.
    void Prepare(const std::string& printerLines) {
        SetUpPrinter(printerLines);
        CreateTarget();
        UnloadLibrary();
    }

    // The window's thread; the window is run as PrStartView runs it, with the
    // test printer's driver name. The thread waits for Go() when startNow is false.
    CWindowThread& Run(int request, const void* block = nullptr, bool startNow = true,
                       const char* localName = kPrinter) {
        m_thread.reset();
        m_detail.reset();
        // As PrStartView does: the window's resource library is the resource
        // instance while the window is made (its control classes register under it).
        SetResourceInstance(m_hResources);
        m_detail.reset(new CDetail(nullptr));
        m_detail->SetRequest(request);
        m_detail->SetRequestBlock(block);
        m_detail->SetResourceModule(m_hResources);
        m_detail->SetDriverName(kDriver);
        DETAIL_SERVICES services = {10};
        m_detail->SetServices(services);
        CDetail* detail = m_detail.get();
        std::string setup = SetupFile();
        std::string local = localName;
        m_thread.reset(new CWindowThread(
            [detail, setup, local] {
                return detail->StartView(local.c_str(), local.c_str(), kProfile, setup.c_str(), 0);
            },
            startNow));
        return *m_thread;
    }

    // WM_CLOSE, and the window's end with the code given.
    void Close(HWND window, int expected = 2) {
        PostMessageA(window, WM_CLOSE, 0, 0);
        ASSERT_TRUE(m_thread->Join(5000)) << "the window did not end";
        EXPECT_EQ(expected, m_thread->Result());
    }

    std::unique_ptr<CDetail> m_detail;
    std::unique_ptr<CWindowThread> m_thread;
};
