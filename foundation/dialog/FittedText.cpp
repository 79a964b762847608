#include "foundation/dialog/FittedText.h"
#include "foundation/Handle.h"
#include <cstring>
#include <memory>
#include <new>

namespace {

const char kEllipsis[] = "...";
constexpr int kEllipsisLength = sizeof(kEllipsis) - 1;

// A copy of the control's own font, so the measuring DC sees what the control draws.
CGdiObject CopyControlFont(HWND control) {
    HFONT font = reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0));
    LOGFONTA lf;
    if (!font || GetObjectA(font, sizeof(lf), &lf) != sizeof(lf)) return CGdiObject();
    return CGdiObject(CreateFontIndirectA(&lf));
}

// Cuts `shown` (a copy of `full`, with room for the ellipsis) back one
// character at a time until it is narrower than `width`. False when a
// measurement fails.
bool FitText(HDC dc, const char* full, int length, char* shown, LONG width) {
    const char* cut = full + length;
    int shownLength = length;
    for (;;) {
        SIZE extent;
        if (!GetTextExtentPoint32A(dc, shown, shownLength, &extent)) return false;
        if (extent.cx < width || cut == full) return true;
        cut = CharPrevA(full, cut);
        const int kept = static_cast<int>(cut - full);
        std::memcpy(shown + kept, kEllipsis, kEllipsisLength + 1);
        shownLength = kept + kEllipsisLength;
    }
}

}  // namespace

void SetFittedText(HWND control, const char* text) {
    if (!text) text = "";
    const int length = static_cast<int>(std::strlen(text));
    std::unique_ptr<char[]> shown(new (std::nothrow) char[length + kEllipsisLength + 1]);
    RECT client;
    if (!shown || !GetClientRect(control, &client)) {
        SetWindowTextA(control, text);
        return;
    }
    std::memcpy(shown.get(), text, length + 1);
    bool fitted;
    {
        CGdiObject font = CopyControlFont(control);
        CWindowDC dc(control);
        if (!dc.Get()) {
            fitted = false;
        } else {
            CSelectObject selectFont(dc.Get(), font.Get());
            fitted = FitText(dc.Get(), text, length, shown.get(), client.right - client.left);
        }
    }
    SetWindowTextA(control, fitted ? shown.get() : text);
}
