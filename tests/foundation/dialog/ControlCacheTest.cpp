// CControlCache: a dialog's controls by ID, as GetDlgItem finds them, also
// after controls are destroyed, replaced or moved to another parent.
#include <gtest/gtest.h>
#include "TestWindow.h"
#include "foundation/dialog/ControlCache.h"

namespace {

TEST(ControlCacheTest, FindsWhatGetDlgItemFinds) {
    CTestHost host(200, 200);
    CControlCache cache;
    // More controls than the cache keeps: those past its room are looked up
    // each time, and still found.
    const int kControls = 60;
    for (int id = 1; id <= kControls; ++id) host.AddChild("STATIC", 0, 0, id, 10, 1, 100 + id);
    for (int round = 0; round < 2; ++round)
        for (int id = 101; id <= 100 + kControls; ++id) {
            ASSERT_NE(nullptr, GetDlgItem(host.Get(), id));
            EXPECT_EQ(GetDlgItem(host.Get(), id), cache.Get(host.Get(), id)) << "ID " << id << ", round " << round;
        }
    EXPECT_EQ(nullptr, cache.Get(host.Get(), 99)) << "no such control";
    EXPECT_EQ(nullptr, cache.Get(nullptr, 101)) << "no dialog";
}

TEST(ControlCacheTest, ADestroyedReplacedOrMovedControlIsLookedUpAgain) {
    CTestHost host(200, 100);
    CTestHost other(200, 100);
    CControlCache cache;
    HWND first = host.AddChild("STATIC", 0, 0, 0, 10, 10, 7);
    ASSERT_EQ(first, cache.Get(host.Get(), 7));

    DestroyWindow(first);
    EXPECT_EQ(nullptr, cache.Get(host.Get(), 7)) << "destroyed";
    HWND second = host.AddChild("BUTTON", 0, 0, 0, 10, 10, 7);
    EXPECT_EQ(second, cache.Get(host.Get(), 7)) << "replaced";

    SetWindowLongPtrA(second, GWLP_ID, 8);
    EXPECT_EQ(nullptr, cache.Get(host.Get(), 7)) << "its ID changed";
    EXPECT_EQ(second, cache.Get(host.Get(), 8));

    HWND third = host.AddChild("STATIC", 0, 0, 0, 10, 10, 9);
    ASSERT_EQ(third, cache.Get(host.Get(), 9));
    SetParent(third, other.Get());
    EXPECT_EQ(nullptr, cache.Get(host.Get(), 9)) << "moved to another parent";
    EXPECT_EQ(third, cache.Get(other.Get(), 9)) << "found under its new parent";
}

}  // namespace
