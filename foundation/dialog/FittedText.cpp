#include "foundation/dialog/FittedText.h"
#include "foundation/Handle.h"
#include "foundation/dialog/WindowText.h"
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

// How the control draws its text: a label with SS_NOPREFIX shows "&" as it is,
// every other one takes it for the prefix of the underlined letter. The
// measuring must count the text as the control draws it.
UINT DrawFlagsOf(HWND control) {
    char name[16] = {0};
    GetClassNameA(control, name, sizeof(name));
    const bool literal = lstrcmpiA(name, "Static") == 0 && (GetWindowLongA(control, GWL_STYLE) & SS_NOPREFIX);
    return DT_CALCRECT | DT_SINGLELINE | (literal ? DT_NOPREFIX : 0);
}

// Cuts `shown` (a copy of `full`, with room for the ellipsis) back one
// character at a time until it is narrower than `width`. False when a
// measurement fails.
bool FitText(HDC dc, UINT flags, const char* full, int length, char* shown, LONG width) {
    const char* cut = full + length;
    int shownLength = length;
    for (;;) {
        RECT extent = {0, 0, 0, 0};
        if (shownLength > 0 && !DrawTextA(dc, shown, shownLength, &extent, flags)) return false;
        if (extent.right - extent.left < width || cut == full) return true;
        cut = CharPrevA(full, cut);
        const int kept = static_cast<int>(cut - full);
        std::memcpy(shown + kept, kEllipsis, kEllipsisLength + 1);
        shownLength = kept + kEllipsisLength;
    }
}

// The control's text for `text`: fitted, or the whole text when it cannot be
// measured.
CRefString FittedTextFor(HWND control, const char* text) {
    const int length = static_cast<int>(std::strlen(text));
    std::unique_ptr<char[]> shown(new (std::nothrow) char[length + kEllipsisLength + 1]);
    RECT client;
    if (!shown || !GetClientRect(control, &client)) return CRefString(text);
    std::memcpy(shown.get(), text, length + 1);
    CGdiObject font = CopyControlFont(control);
    CWindowDC dc(control);
    if (!dc.Get()) return CRefString(text);
    CSelectObject selectFont(dc.Get(), font.Get());
    return CRefString(FitText(dc.Get(), DrawFlagsOf(control), text, length, shown.get(), client.right - client.left)
                          ? shown.get()
                          : text);
}

}  // namespace

void SetFittedText(HWND control, const char* text) {
    SetWindowTextA(control, FittedTextFor(control, text ? text : ""));
}

void CFittedLabel::Set(HWND control, const char* text) {
    if (!control) return;
    if (!text) text = "";
    RECT client;
    if (!GetClientRect(control, &client)) client = RECT{0, 0, -1, -1};
    const LONG width = client.right - client.left;
    const HFONT font = reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0));
    if (control == m_hControl && width == m_nWidth && font == m_hFont && m_strText == text &&
        WindowText(control) == m_strShown)
        return;
    CRefString shown = FittedTextFor(control, text);
    SetChangedText(control, shown);
    m_hControl = control;
    m_nWidth = width;
    m_hFont = font;
    m_strText = text;
    m_strShown = shown;
}
