// A CDetail of the test's own in the detail layout over the simulated printer,
// run on a window thread with the trace log on: the test messages that reach
// the states the printer alone does not bring about, and what the tests of the
// window's commands and of its cartridge side read and press.
#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "foundation/Trace.h"
#include "link/BidiLibrary.h"
#include "tests/support/TempFolder.h"
#include "tests/window/ResourceWindowTest.h"
#include "window/Detail.h"

// The test's own window messages, handled by CTestDetail on the window's thread.
const UINT WM_TEST_SETJOB = WM_APP + 1;     // lParam: a PROGRESS_INFO to show as the current job
const UINT WM_TEST_GETTYPE = WM_APP + 2;    // -> the dialog type
const UINT WM_TEST_GETFOLLOW = WM_APP + 3;  // -> the current job's follow flag
const UINT WM_TEST_END = WM_APP + 4;        // ends the window with 2, whatever its close box says
const UINT WM_TEST_SETTYPE = WM_APP + 5;    // wParam: the dialog type to switch to

// The window as the product runs it, with the test messages.
class CTestDetail : public CDetail {
public:
    int DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override {
        // A dialog procedure gives a message's result through DWLP_MSGRESULT.
        switch (message) {
        case WM_TEST_SETJOB: CurrentJob().SetRecord(*reinterpret_cast<const PROGRESS_INFO*>(lParam)); return 1;
        case WM_TEST_GETTYPE: return Answer(hwnd, DialogView().GetDialogType());
        case WM_TEST_GETFOLLOW: return Answer(hwnd, CurrentJob().GetFollow());
        case WM_TEST_SETTYPE: DialogView().ChangeDialogType(static_cast<int>(wParam)); return 1;
        case WM_TEST_END:
            Cleanup();
            EndDialog(hwnd, 2);
            PostQuitMessage(2);
            return 1;
        default: return CDetail::DialogProc(hwnd, message, wParam, lParam);
        }
    }

private:
    static int Answer(HWND hwnd, LONG_PTR result) {
        SetWindowLongPtrA(hwnd, DWLP_MSGRESULT, result);
        return 1;
    }
};

// The window's answer to a message, or -1 when it gave none within 5 s.
inline LRESULT Ask(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    DWORD_PTR result = static_cast<DWORD_PTR>(-1);
    SendMessageTimeoutA(window, message, wParam, lParam, SMTO_BLOCK, 5000, &result);
    return static_cast<LRESULT>(result);
}

// How often `what` stands in the text.
inline size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

class TracedDetailTest : public ResourceWindowTest {
protected:
    void SetUp() override {
        ResourceWindowTest::SetUp();
        m_trace = m_dir.Path("trace.log");
        SetTraceFilePath(m_trace.c_str());
        SetTraceSwitch(1);
        // As PrStartView's printer profile does: the link layer looks for the
        // bidirectional library under the printer's driver key.
        CBidiLibrary::SetDriverName(kDriver);
    }
    void TearDown() override {
        m_thread.reset();
        m_detail.reset();
        SetTraceSwitch(0);
        CBidiLibrary::SetDriverName("");
        ResourceWindowTest::TearDown();
    }

    // A new CTestDetail in the detail layout on a window thread, the window
    // before it gone first (its control classes go with it); the window once
    // visible, or null.
    HWND StartDetail() {
        m_thread.reset();
        m_detail.reset();
        SetResourceInstance(m_hResources);
        m_detail.reset(new CTestDetail);
        m_detail->SetRequest(REQUEST_DETAIL);
        m_detail->SetResourceModule(m_hResources);
        DETAIL_SERVICES services = {10};
        m_detail->SetServices(services);
        CDetail* detail = m_detail.get();
        const std::string setup = SetupFile();
        m_thread.reset(new CWindowThread(
            [detail, setup] { return detail->StartView(kPrinter, kPrinter, kProfile, setup.c_str(), 0); }));
        return m_thread->WaitForVisibleWindow(5000);
    }

    // The trace log, its lines ended by "\n" alone.
    std::string Trace() const {
        std::string text = ReadWholeFile(m_trace);
        text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
        return text;
    }

    // A click as the button reports it: BN_CLICKED from the button's own
    // window, for a button the user can reach (shown and enabled).
    void Press(HWND window, int id) {
        HWND button = GetDlgItem(window, id);
        ASSERT_TRUE(button && IsWindowVisible(button) && IsWindowEnabled(button)) << "button " << id;
        PostMessageA(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
    }

    // A status with a command button disables the close box: the window is
    // ended as its own end would do it.
    void End(HWND window) {
        PostMessageA(window, WM_TEST_END, 0, 0);
        EXPECT_TRUE(m_thread->Join(5000));
        EXPECT_EQ(2, m_thread->Result());
    }

    CTempDir m_dir;
    std::string m_trace;
    std::unique_ptr<CTestDetail> m_detail;
    std::unique_ptr<CWindowThread> m_thread;
};
