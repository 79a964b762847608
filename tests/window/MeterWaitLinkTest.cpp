// The status window's meter under the wait dialog: the link maps the dialog's
// calls onto the meter, and the dialog over today's meter (which raises no wait
// reason) ends before it is shown and gives the meter's window back.
#include <windows.h>

#include <gtest/gtest.h>

#include "foundation/AppContext.h"
#include "progress/ProgressWaitDialog.h"
#include "window/MeterWaitLink.h"

namespace {

TEST(MeterWaitLink, MapsTheTargetWindowAndTheWaitReasonOntoTheMeter) {
    CProgressMeter meter;
    CMeterWaitLink link(&meter);
    HWND window = GetDesktopWindow();
    link.SetTargetWindow(window);
    EXPECT_EQ(static_cast<DWORD>(reinterpret_cast<UINT_PTR>(window)), meter.GetOption(METER_OPT_WINDOW));
    EXPECT_EQ(window, link.GetTargetWindow());
    DWORD reason = 0xFFFFFFFF;
    EXPECT_EQ(0, link.GetWaitReason(&reason));
    EXPECT_EQ(0u, reason);
    link.RequestJobCommand(7, JOB_COMMAND_WAIT_CANCEL);
    EXPECT_EQ(7u, link.GetCommandJob());
    EXPECT_EQ(JOB_COMMAND_WAIT_CANCEL, link.GetCommand());
}

TEST(MeterWaitLink, WithoutAPendingReasonTheDialogEndsAndTheWindowGetsTheMeterBack) {
    HMODULE library = LoadLibraryA("PWRES.DLL");
    ASSERT_NE(nullptr, library);
    HWND status = CreateWindowExA(0, "Static", "status", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, status);
    CProgressMeter meter;
    meter.SetOption(METER_OPT_WINDOW, static_cast<DWORD>(reinterpret_cast<UINT_PTR>(status)));
    // The dialog takes its template from the resource library, as in the window.
    HINSTANCE previous = GetResourceInstance();
    SetResourceInstance(library);
    EXPECT_EQ(WAIT_DIALOG_ENDED, RunProgressWaitDialog(&meter, status, WAIT_REASON_NOTICE, 5));
    SetResourceInstance(previous);
    EXPECT_EQ(static_cast<DWORD>(reinterpret_cast<UINT_PTR>(status)), meter.GetOption(METER_OPT_WINDOW));
    EXPECT_EQ(WAIT_DIALOG_CLOSED, RunProgressWaitDialog(nullptr, status, WAIT_REASON_NOTICE, 5));
    DestroyWindow(status);
    FreeLibrary(library);
}

}  // namespace
