// Registration of the two window classes under the resource library.
#include <gtest/gtest.h>
#include "ControlTestSupport.h"
#include "controls/ControlClasses.h"
#include "controls/ControlCodes.h"
#include "controls/InkMeter.h"
#include "controls/TrackBar.h"
#include "foundation/AppContext.h"
#include "tests/support/ThrowingHandlers.h"

namespace {

// Each test starts with the resource library as the resource instance and ends with both classes
// unregistered. Window classes live as long as the process, so one left behind would still be
// registered when the next test begins.
class ControlClassesTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_library = ResourceLibrary();
        // A fatal failure here skips the test body, but TearDown still runs, then with a null
        // library.
        ASSERT_NE(nullptr, m_library) << "PWRES.DLL beside the test";
        SetResourceInstance(m_library);
    }
    void TearDown() override {
        // The result is ignored because a test may already have unregistered the classes itself.
        UnregisterControlClasses(m_library);
        SetResourceInstance(nullptr);
    }
    HINSTANCE m_library = nullptr;
};

TEST_F(ControlClassesTest, BothClassesShareOneClassOfTheResourceLibrary) {
    EXPECT_EQ(1, RegisterControlClasses(nullptr)) << "a null instance is the resource instance";
    struct Case {
        const char* name;
        WNDPROC proc;
    } cases[] = {{kInkMeterClassName, InkMeterWindowProc}, {kTrackBarClassName, TrackBarWindowProc}};
    for (const Case& c : cases) {
        WNDCLASSEXA wc = {};
        wc.cbSize = sizeof wc;
        // Registration was given null, so finding the class under m_library shows that null was
        // replaced by the instance set in SetUp.
        ASSERT_TRUE(GetClassInfoExA(m_library, c.name, &wc)) << c.name << " under the resource library";
        EXPECT_EQ(static_cast<UINT>(CS_HREDRAW | CS_VREDRAW), wc.style) << c.name;
        EXPECT_EQ(0, wc.cbClsExtra) << c.name;
        EXPECT_EQ(40, wc.cbWndExtra) << c.name;
        EXPECT_EQ(reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1), wc.hbrBackground) << c.name;
        EXPECT_EQ(nullptr, wc.hIcon) << c.name;
        // LoadCursorA with a null instance returns the shared system cursor, so two loads give the
        // same handle and can be compared directly.
        EXPECT_EQ(LoadCursorA(nullptr, MAKEINTRESOURCEA(32512)), wc.hCursor) << c.name << ": the arrow";
        EXPECT_EQ(nullptr, wc.lpszMenuName) << c.name;
        EXPECT_EQ(c.proc, wc.lpfnWndProc) << c.name;
    }
}

TEST_F(ControlClassesTest, RegisteringAgainAnswersOneAndUnregisteringTellsTheTrackBarsResult) {
    EXPECT_EQ(1, RegisterControlClasses(m_library));
    EXPECT_EQ(1, RegisterControlClasses(m_library)) << "the second RegisterClassA fails; the result stays 1";
    EXPECT_TRUE(UnregisterControlClasses(m_library));
    WNDCLASSA wc;
    // Both classes are looked up one by one because the returned result speaks for the track bar
    // alone.
    EXPECT_FALSE(GetClassInfoA(m_library, kInkMeterClassName, &wc));
    EXPECT_FALSE(GetClassInfoA(m_library, kTrackBarClassName, &wc));
    EXPECT_FALSE(UnregisterControlClasses(m_library)) << "nothing left to unregister";
    EXPECT_EQ(1, RegisterControlClasses(m_library)) << "and it registers again";
    EXPECT_TRUE(GetClassInfoA(m_library, kTrackBarClassName, &wc));
}

// An exception inside a handler stays in the class's procedure: traced, the
// window still there.
TEST_F(ControlClassesTest, BothProceduresCatchAndTraceAHandlersException) {
    ASSERT_EQ(1, RegisterControlClasses(m_library));
    CControlHost host(200, 60);
    CThrowingHandlers handlers;
    ExpectBarrierHolds(handlers, host.AddControl(kInkMeterClassName, m_library, 0, 0, 40, 40), "InkMeterWindowProc");
    ExpectBarrierHolds(handlers, host.AddControl(kTrackBarClassName, m_library, 50, 0, 120, 30), "TrackBarWindowProc");
}

TEST_F(ControlClassesTest, AMeterStartsWithItsSixColours) {
    RegisterControlClasses(m_library);
    CControlHost host(100, 100);
    const HWND meter = host.AddControl(kInkMeterClassName, m_library, 0, 0, 40, 80);
    ASSERT_NE(nullptr, meter);
    // GetWindowLongA takes byte offsets, and each colour fills one 4-byte word: the six words
    // start at 4, 8, 12, 16, 20 and 24, within the 40 extra bytes of the class.
    struct Case {
        int offset;
        COLORREF colour;
    } cases[] = {{4, RGB(0, 255, 255)},    {8, RGB(128, 255, 255)}, {12, RGB(255, 0, 255)},
                 {16, RGB(255, 128, 255)}, {20, RGB(255, 255, 0)},  {24, RGB(128, 128, 0)}};
    for (const Case& c : cases)
        EXPECT_EQ(c.colour, static_cast<COLORREF>(GetWindowLongA(meter, c.offset))) << "extra word " << c.offset;
    EXPECT_NE(0, GetWindowLongA(meter, kInkMeterRecordOffset)) << "the record";
    const HWND trackBar = host.AddControl(kTrackBarClassName, m_library, 0, 0, 100, 30);
    ASSERT_NE(nullptr, trackBar);
    EXPECT_NE(0, GetWindowLongA(trackBar, kTrackBarRecordOffset)) << "the track bar's record";
    // Windows refuses to unregister a class while a window of it exists, so both controls go
    // before TearDown runs.
    DestroyWindow(meter);
    DestroyWindow(trackBar);
}

}  // namespace
