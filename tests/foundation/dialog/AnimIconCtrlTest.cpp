// CAnimIconCtrl stepping through icons; the icons are user32's own.
#include <gtest/gtest.h>
#include "TestWindow.h"
#include "foundation/dialog/AnimIconCtrl.h"
#include "foundation/dialog/DialogConstants.h"

namespace {

// Icon resources of user32: the error and the warning icon.
constexpr DWORD kErrorIcon = 32513;
constexpr DWORD kWarningIcon = 32515;
constexpr DWORD kQuestionIcon = 32514;

HINSTANCE User32() { return GetModuleHandleA("user32.dll"); }
// LoadIcon returns the same shared handle for repeated loads of one resource, so the tests can
// compare handles.
HICON IconOf(DWORD id) { return LoadIconA(User32(), MAKEINTRESOURCEA(id)); }

class AnimIconCtrlTest : public ::testing::Test {
protected:
    // The static control has to exist before it can be subclassed.
    AnimIconCtrlTest() : m_host(80, 80) {
        m_static = m_host.AddChild("STATIC", SS_ICON, 10, 10, 32, 32);
        m_icons.SubclassControl(m_static);
        m_icons.SetIconModule(User32());
    }
    HICON Shown() const { return reinterpret_cast<HICON>(SendMessageA(m_static, STM_GETICON, 0, 0)); }
    // Sends WM_TIMER directly, so a step happens at once and the tests need not wait for a real
    // timer.
    void Tick(UINT_PTR id = kControlTimerId) const { SendMessageA(m_static, WM_TIMER, id, 0); }

    CTestHost m_host;
    CAnimIconCtrl m_icons;
    HWND m_static = nullptr;
};

TEST_F(AnimIconCtrlTest, TwoIconsAlternateOnEachTick) {
    // With equal handles the alternation below could not be seen.
    ASSERT_NE(IconOf(kErrorIcon), IconOf(kWarningIcon));
    // Only the low 16 bits of an entry name the icon.
    const DWORD ids[] = {0xABCD0000 | kErrorIcon, kWarningIcon};
    m_icons.SetIcons(2, ids);
    const DWORD expected[] = {kErrorIcon, kWarningIcon, kErrorIcon, kWarningIcon};
    // Round 0 sends no tick: the first icon must show as soon as the list is set. The last round
    // wraps from the second icon back through the first to the second.
    for (int tick = 0; tick < 4; ++tick) {
        if (tick > 0) Tick();
        EXPECT_EQ(IconOf(expected[tick]), Shown()) << "after " << tick << " ticks";
    }
    // The warning icon is showing after three ticks and must stay.
    Tick(kControlTimerId + 1);
    EXPECT_EQ(IconOf(kWarningIcon), Shown()) << "a foreign timer ID does not step";
}

TEST_F(AnimIconCtrlTest, OneIconStaysAndAnEmptyListChangesNothing) {
    const DWORD one[] = {kQuestionIcon};
    m_icons.SetIcons(1, one);
    EXPECT_EQ(IconOf(kQuestionIcon), Shown());
    Tick();
    EXPECT_EQ(IconOf(kQuestionIcon), Shown()) << "a single icon does not step";

    // A null list is allowed with a count of zero; the icon set before stays on display.
    m_icons.SetIcons(0, nullptr);
    Tick();
    EXPECT_EQ(IconOf(kQuestionIcon), Shown()) << "empty list: nothing new shown";
}

}  // namespace
