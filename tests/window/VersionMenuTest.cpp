// The status window's system menu items 912 to 927: the version information
// dialog, run with the window as owner while the window waits disabled.
#include <gtest/gtest.h>

#include <string>

#include "resources/VersionIds.h"
#include "tests/support/Wait.h"
#include "tests/window/DetailWindowTest.h"
#include "tests/window/WindowTestSupport.h"
#include "window/WindowIds.h"

namespace {

// Carries the owner to look for into the enumeration and the match back out, since the callback
// gets a single LPARAM.
struct FIND_DIALOG {
    HWND owner;
    HWND found;
};

// Ownership alone would match another popup of the same window, so the dialog must also be visible
// and hold both version controls. FALSE ends the enumeration at the first match.
BOOL CALLBACK FindVersionDialog(HWND hwnd, LPARAM lParam) {
    FIND_DIALOG* find = reinterpret_cast<FIND_DIALOG*>(lParam);
    if (GetWindow(hwnd, GW_OWNER) == find->owner && IsWindowVisible(hwnd) && GetDlgItem(hwnd, IDC_VERSION_MONITOR) &&
        GetDlgItem(hwnd, IDC_VERSION_AGENT_NOTE)) {
        find->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

// Null when no window matches, because found starts as null. EnumThreadWindows's own result says
// nothing here: it is FALSE also when the callback stops at a match.
HWND VersionDialogOf(HWND window) {
    FIND_DIALOG find = {window, nullptr};
    EnumThreadWindows(GetWindowThreadProcessId(window, nullptr), FindVersionDialog, reinterpret_cast<LPARAM>(&find));
    return find.found;
}

HWND WaitForVersionDialog(HWND window, DWORD ms) {
    HWND dialog = nullptr;
    WaitUntil([&] { return (dialog = VersionDialogOf(window)) != nullptr; }, ms);
    return dialog;
}

class VersionMenuTest : public DetailWindowTest {};

TEST_F(VersionMenuTest, ItemsOfTheVersionRangeOpenTheDialog) {
    Prepare(std::string("Status = ") + kReadyReply + "\n");
    CWindowThread& thread = Run(REQUEST_DETAIL);
    HWND window = thread.WaitForVisibleWindow(5000);
    ASSERT_NE(nullptr, window);

    // Both ends of the range and one item beyond each. Windows uses the low four bits of a
    // WM_SYSCOMMAND command itself, and 912 to 927 (0x390 to 0x39F) differ in just those bits,
    // while 911 and 928 lie outside.
    const struct {
        UINT command;
        bool opens;
    } kCases[] = {
        {IDM_VERSION, true}, {IDM_VERSION_LAST, true}, {IDM_VERSION - 1, false}, {IDM_VERSION_LAST + 1, false}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.command);
        PostMessageA(window, WM_SYSCOMMAND, c.command, 0);
        // A case that opens nothing spends its whole wait, so that wait is short; 5000 is an upper
        // limit that ends as soon as the dialog shows.
        HWND dialog = WaitForVersionDialog(window, c.opens ? 5000 : 500);
        if (!c.opens) {
            EXPECT_EQ(nullptr, dialog);
            continue;
        }
        ASSERT_NE(nullptr, dialog);
        EXPECT_FALSE(IsWindowEnabled(window)) << "the status window waits disabled";
        EXPECT_EQ("Ver. -", ControlText(dialog, IDC_VERSION_PROGRAM)) << "no V_PRCV program here";
        PostMessageA(dialog, WM_CLOSE, 0, 0);
        // The next case must not start before this dialog is gone, or its search would find the
        // old one.
        EXPECT_TRUE(WaitUntil([&] { return !IsWindow(dialog) && IsWindowEnabled(window); }, 5000))
            << "the dialog ends and the window is enabled again";
        EXPECT_TRUE(IsWindow(window)) << "the status window goes on";
    }
    Close(window);
}

// The status window may end while the dialog runs (a WM_CLOSE from outside, a
// status tick that closes it): its quit must still reach its own loop.
TEST_F(VersionMenuTest, TheWindowEndsWhileTheDialogIsOpen) {
    Prepare(std::string("Status = ") + kReadyReply + "\n");
    CWindowThread& thread = Run(REQUEST_DETAIL);
    HWND window = thread.WaitForVisibleWindow(5000);
    ASSERT_NE(nullptr, window);
    PostMessageA(window, WM_SYSCOMMAND, IDM_VERSION, 0);
    HWND dialog = WaitForVersionDialog(window, 5000);
    ASSERT_NE(nullptr, dialog);

    // Being disabled keeps mouse and keyboard input from the window, but not posted messages.
    PostMessageA(window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(thread.Join(5000)) << "the status window's loop never saw its quit";
    EXPECT_EQ(2, thread.Result());
    EXPECT_FALSE(IsWindow(dialog)) << "the dialog went with it";
}

}  // namespace
