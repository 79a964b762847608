// CIconButton::DrawItem into a memory bitmap: frame colours by state, the icon
// and the caption, and how a pressed button moves them.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include "DialogTestIds.h"
#include "TestWindow.h"
#include "foundation/AppContext.h"
#include "foundation/Handle.h"
#include "foundation/dialog/DeviceContext.h"
#include "foundation/dialog/IconButton.h"

namespace {

constexpr int kWidth = 80;
constexpr int kHeight = 24;
constexpr int kIconSize = 16;
constexpr int kMargin = 3;
// Marks pixels that DrawItem left alone, so it should differ from the colours the button draws
// with.
constexpr COLORREF kUnpainted = RGB(255, 0, 255);
constexpr DWORD kErrorIcon = 32513;  // a user32 icon

// The button drawn once into its own bitmap.
class CDrawnButton {
public:
    // The bitmap is made compatible with the screen, not with the new memory device context, which
    // starts with a monochrome bitmap and would lose the colours. All drawing is done here; the
    // tests only read pixels afterwards.
    CDrawnButton(CIconButton& button, UINT state, UINT action = ODA_DRAWENTIRE)
        : m_screen(nullptr), m_dc(m_screen.Get()), m_bitmap(CreateCompatibleBitmap(m_screen.Get(), kWidth, kHeight)),
          m_select(m_dc.Get(), m_bitmap.Get()) {
        RECT all = {0, 0, kWidth, kHeight};
        CGdiObject fill(CreateSolidBrush(kUnpainted));
        FillRect(m_dc.Get(), &all, static_cast<HBRUSH>(fill.Get()));
        // The fields not set below stay zero, including the window handle: the button is drawn
        // from the item's state, action, device context and rectangle.
        DRAWITEMSTRUCT item = {};
        item.CtlType = ODT_BUTTON;
        item.itemAction = action;
        item.itemState = state;
        item.hDC = m_dc.Get();
        item.rcItem = all;
        button.DrawItem(item);
    }
    COLORREF At(int x, int y) const { return GetPixel(m_dc.Get(), x, y); }
    // Bounding box of the pixels of `colour` inside `area`; empty when none.
    RECT Find(COLORREF colour, const RECT& area) const {
        // Starts inverted so that the first match sets all four sides. Right and bottom are
        // exclusive: a single pixel at (30, 10) gives {30, 10, 31, 11}. With no match, left stays
        // 80 and right -1, so left < right tells whether something was found.
        RECT box = {kWidth, kHeight, -1, -1};
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                if (At(x, y) == colour) {
                    box.left = std::min<LONG>(box.left, x);
                    box.top = std::min<LONG>(box.top, y);
                    box.right = std::max<LONG>(box.right, x + 1);
                    box.bottom = std::max<LONG>(box.bottom, y + 1);
                }
        return box;
    }

private:
    // The order matters. Members are built from top to bottom, each from the ones before it, and
    // destroyed in reverse, so the selection ends before the bitmap goes; GDI does not delete a
    // bitmap that is still selected.
    CWindowDC m_screen;
    CMemoryDC m_dc;
    CGdiObject m_bitmap;
    CSelectObject m_select;
};

class IconButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_saved = GetResourceInstance();
        // The probes tell the parts of the frame apart by colour alone, so a colour scheme in
        // which two of these are equal stops the test before its body runs.
        const COLORREF colours[] = {Face(), Highlight(), Shadow(), DarkShadow()};
        for (int i = 0; i < 4; ++i)
            for (int j = i + 1; j < 4; ++j) ASSERT_NE(colours[i], colours[j]) << "system colours " << i << ", " << j;
    }
    void TearDown() override { SetResourceInstance(m_saved); }
    static COLORREF Face() { return GetSysColor(COLOR_BTNFACE); }
    static COLORREF Highlight() { return GetSysColor(COLOR_BTNHIGHLIGHT); }
    static COLORREF Shadow() { return GetSysColor(COLOR_BTNSHADOW); }
    static COLORREF DarkShadow() { return GetSysColor(COLOR_3DDKSHADOW); }
    HINSTANCE m_saved = nullptr;
};

TEST_F(IconButtonTest, FrameShowsTheButtonState) {
    // No icon and no caption, so the probes can meet only frame and face.
    CIconButton button;
    struct Probe {
        int x, y;
        COLORREF (*colour)();
    };
    // The raised frame is two pixels thick: (79, 23) is its outer corner, (78, 22) its inner one,
    // and (40, 2) the first face pixel below the top edge. With the focus, a dark line goes round
    // the outside and the raised frame moves in by one, so its highlight is at (1, 1) and its
    // shadow at (77, 21).
    struct Case {
        UINT state;
        Probe probes[4];
        const char* label;
    } cases[] = {
        {0,
         {{0, 0, Highlight},
          {kWidth - 1, kHeight - 1, DarkShadow},
          {kWidth - 2, kHeight - 2, Shadow},
          {kWidth / 2, 2, Face}},
         "raised"},
        {ODS_SELECTED,
         {{0, 0, DarkShadow}, {1, 1, Shadow}, {kWidth - 1, kHeight - 1, DarkShadow}, {kWidth / 2, 2, Face}},
         "pressed"},
        {ODS_FOCUS,
         {{0, 0, DarkShadow},
          {1, 1, Highlight},
          {kWidth - 1, kHeight - 1, DarkShadow},
          {kWidth - 3, kHeight - 3, Shadow}},
         "default-button frame"},
    };
    for (const Case& c : cases) {
        CDrawnButton drawn(button, c.state);
        for (const Probe& p : c.probes)
            EXPECT_EQ(p.colour(), drawn.At(p.x, p.y)) << c.label << " at (" << p.x << ", " << p.y << ")";
    }
}

TEST_F(IconButtonTest, IconAndCaptionMoveWhenPressed) {
    CIconButton button;
    // The icon is a resource of user32 and the caption a string of the test module, so the
    // resource instance is switched between the two calls. TearDown puts the saved one back.
    SetResourceInstance(GetModuleHandleA("user32.dll"));
    button.SetIcon(MAKEINTRESOURCEA(kErrorIcon), kIconSize, kIconSize, kMargin);
    SetResourceInstance(TestModule());
    button.SetCaption(IDS_BUTTON_CAPTION);
    ASSERT_STREQ("Go", button.GetCaption().c_str());

    CDrawnButton raised(button, 0);
    CDrawnButton pressed(button, ODS_SELECTED);
    // The icon sits 2 pixels into its cell, which starts at the margin and is centred vertically.
    const int iconX = kMargin + 2;
    // (24 - 16) / 2 = 4, so the raised icon starts at (5, 4) and the pressed one at (6, 5).
    const int iconY = (kHeight - kIconSize) / 2;
    int differing = 0;
    for (int y = 0; y < kIconSize; ++y)
        for (int x = 0; x < kIconSize; ++x) {
            // Without this count, an icon that was never drawn would pass: the plain face looks
            // the same after a shift.
            if (raised.At(iconX + x, iconY + y) != Face()) ++differing;
            EXPECT_EQ(raised.At(iconX + x, iconY + y), pressed.At(iconX + 1 + x, iconY + 1 + y))
                << "icon pixel (" << x << ", " << y << ") moves one pixel right and down";
        }
    EXPECT_GT(differing, 0) << "the icon was drawn";

    const COLORREF text = GetSysColor(COLOR_BTNTEXT);
    // Runs from x = 23, past the pressed icon, to 78. The two pixels left out at the edges keep
    // the frame away from the search, since its dark colour may equal the text colour.
    const RECT captionArea = {iconX + kIconSize + 2, 2, kWidth - 2, kHeight - 2};
    const RECT up = raised.Find(text, captionArea);
    const RECT down = pressed.Find(text, captionArea);
    ASSERT_LT(up.left, up.right) << "caption drawn";
    EXPECT_EQ(up.left + 2, down.left) << "caption moves 2 right";
    EXPECT_EQ(up.top + 2, down.top) << "caption moves 2 down";
    // Centred in the space right of the icon cell.
    const int centre = (captionArea.left + (kWidth - kMargin)) / 2;
    EXPECT_LE(std::abs((up.left + up.right) / 2 - centre), 2) << "caption centred";
}

TEST_F(IconButtonTest, FocusOnlyActionDrawsJustTheFocusRectangle) {
    CIconButton button;
    CDrawnButton focusOnly(button, ODS_FOCUS, ODA_FOCUS);
    EXPECT_EQ(kUnpainted, focusOnly.At(0, 0)) << "no frame";
    EXPECT_EQ(kUnpainted, focusOnly.At(kWidth / 2, kHeight / 2)) << "no face";
    int changed = 0;
    // The focus rectangle is dotted, so some pixels on its line keep the old colour; one changed
    // pixel is enough.
    for (int x = 4; x < kWidth - 4; ++x)
        if (focusOnly.At(x, 4) != kUnpainted) ++changed;
    EXPECT_GT(changed, 0) << "the focus rectangle's top line";

    // Same action without the focus state: the corner of the rectangle, four pixels in, must keep
    // the fill colour.
    CDrawnButton lostFocus(button, 0, ODA_FOCUS);
    EXPECT_EQ(kUnpainted, lostFocus.At(4, 4)) << "nothing drawn without the focus";
}

}  // namespace
