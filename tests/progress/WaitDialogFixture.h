// What the progress dialog tests share: a meter that records what the wait
// dialog does with it, a hidden status window, the resource library, and a way
// to act on a running dialog from inside its own message loop.
#pragma once
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "progress/WaitMeter.h"
#include "tests/support/MessageLog.h"

class CFakeMeter : public CWaitMeter {
public:
    HWND GetTargetWindow() const override { return m_hTarget; }
    void SetTargetWindow(HWND window) override {
        m_hTarget = window;
        m_targets.push_back(window);
    }
    int GetWaitReason(DWORD* reason) const override {
        *reason = m_dwPending;
        return m_dwPending != 0;
    }
    void RequestJobCommand(DWORD jobId, DWORD command) override { m_commands.emplace_back(jobId, command); }

    HWND m_hTarget = nullptr;
    DWORD m_dwPending = 0;
    std::vector<HWND> m_targets;                      // every SetTargetWindow, in order
    std::vector<std::pair<DWORD, DWORD>> m_commands;  // (job, command)
};

// The WM_QUIT code of a dialog that a test left running.
const int kWatchdogQuit = 99;

class ProgressDialogTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The module the templates and texts come from.
    HMODULE Library() const { return m_hLibrary; }
    static HMODULE TestModule() { return GetModuleHandleA(nullptr); }
    HWND StatusWindow() const { return m_hStatus; }
    std::string String(HMODULE module, UINT id) const;

    // Runs the wait dialog with the status window and the fake meter. `script`
    // runs once inside the dialog's loop when the status window has been told of
    // the shown dialog; a dialog that is still running after 5 s is ended with a
    // WM_QUIT of its own (kWatchdogQuit).
    int RunWaitDialog(HMODULE module, DWORD reason, DWORD jobId, const std::function<void(HWND)>& script);
    // -> true, with its code, when a WM_QUIT is left for a loop further out.
    static bool TakeQuit(int* code);

    CFakeMeter m_meter;
    std::unique_ptr<CMessageLog> m_log;

private:
    HMODULE m_hLibrary = nullptr;
    HWND m_hStatus = nullptr;
};

std::string WindowText(HWND window);
bool OwnVisible(HWND window);  // the window's own WS_VISIBLE
// Starts a thread timer that posts a WM_QUIT with kWatchdogQuit after 5 s; the
// returned ID stops it (KillTimer(nullptr, id)).
UINT_PTR StartWatchdog();
