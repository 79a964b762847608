// A CDetail of the test's own over the simulated printer, run on a window
// thread: for the tests of the window's sounds and support links.
#pragma once
#include <windows.h>

#include <memory>
#include <string>

#include "foundation/AppContext.h"
#include "tests/window/WindowFixture.h"
#include "window/Detail.h"

class DetailWindowTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        m_hResources = LoadLibraryA("PWRES.DLL");
        ASSERT_NE(nullptr, m_hResources);
        SetResourceInstance(m_hResources);
    }
    void TearDown() override {
        m_thread.reset();
        m_detail.reset();
        SetResourceInstance(nullptr);
        if (m_hResources) FreeLibrary(m_hResources);
        WindowTest::TearDown();
    }

    // The printer and its monitoring target; the library is unloaded again, so
    // that only the test's CDetail talks to the simulated printer.
    void Prepare(const std::string& printerLines) {
        SetUpPrinter(printerLines);
        CreateTarget();
        UnloadLibrary();
    }

    // The window's thread; the window is run as PrStartView runs it, with the
    // test printer's driver name.
    CWindowThread& Run(int request) {
        m_thread.reset();
        m_detail.reset();
        SetResourceInstance(m_hResources);
        m_detail.reset(new CDetail(nullptr));
        m_detail->SetRequest(request);
        m_detail->SetResourceModule(m_hResources);
        m_detail->SetDriverName(kDriver);
        DETAIL_SERVICES services = {10};
        m_detail->SetServices(services);
        CDetail* detail = m_detail.get();
        std::string setup = SetupFile();
        m_thread.reset(new CWindowThread(
            [detail, setup] { return detail->StartView(kPrinter, kPrinter, kProfile, setup.c_str(), 0); }));
        return *m_thread;
    }

    void Close(HWND window) {
        PostMessageA(window, WM_CLOSE, 0, 0);
        ASSERT_TRUE(m_thread->Join(5000)) << "the window did not end";
    }

    HMODULE m_hResources = nullptr;
    std::unique_ptr<CDetail> m_detail;
    std::unique_ptr<CWindowThread> m_thread;
};
