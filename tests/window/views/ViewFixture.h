// The status window's template (102) from the resource library, opened as a
// plain modeless dialog so that one view at a time can be bound to it and
// driven, and the status records the views are given.
#pragma once
#include <windows.h>

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "status/StatusObject.h"
#include "status/StatusReply.h"
#include "tests/support/Registry.h"
#include "window/CurrentJob.h"

class ViewTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    HWND Dialog() const { return m_hDialog; }
    HINSTANCE Module() const { return m_hModule; }
    HWND Item(int id) const { return GetDlgItem(m_hDialog, id); }
    // The monitoring target key of the test (HKCU), empty at the start.
    const std::string& TargetKey() const { return m_key.Path(); }

    bool Visible(int id) const;  // the control's own WS_VISIBLE
    bool Enabled(int id) const;
    std::string Text(int id) const;
    // Top of a control in window coordinates (the window's outer top-left is 0, 0).
    int WindowTop(int id) const;
    int WindowLeft(int id) const;
    // A string of the resource library, "" when it is missing.
    std::string String(UINT id) const;

    // A record of the status table for the status number (local printer, status
    // channel), with the reply given or none.
    static std::unique_ptr<CStatusObject> Record(int statusNo, const StatusReply* reply);
    // A reply with ST 4 (idle), IQ count `count` and the seven ink values.
    static StatusReply Reply(int count, const unsigned char (&levels)[7], uint16_t inkIndication = 0);

private:
    static INT_PTR CALLBACK DialogProc(HWND, UINT, WPARAM, LPARAM);
    HINSTANCE m_hModule = nullptr;
    HWND m_hDialog = nullptr;
    CTestKey m_key;
};

// A job record with the fields the views read.
PROGRESS_INFO Job(DWORD jobId, const char* document);
// The same wrapped as the window's current job.
CCurrentJob CurrentJob(const PROGRESS_INFO& info);
