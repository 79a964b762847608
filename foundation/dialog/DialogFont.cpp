#include "foundation/dialog/DialogFont.h"
#include "foundation/Handle.h"
#include <cstring>
#include <vector>

namespace {

// Template fonts that have no double-byte glyphs; other faces are the dialog
// author's choice and stay.
const char* const kReplacedFaces[] = {"MS Sans Serif", "Helv"};

// At this size the stock font's own height already matches the dialog layout.
constexpr int kStockPointSize = 8;
constexpr int kPointsPerInch = 72;

// Window texts are read in steps of this many bytes.
constexpr int kTextGrowStep = 64;

bool IsReplacedFace(const char* face) {
    for (const char* replaced : kReplacedFaces)
        if (std::strcmp(face, replaced) == 0) return true;
    return false;
}

int DialogPixelsPerInchY(HWND dialog) {
    CWindowDC dc(dialog);
    return dc.Get() ? GetDeviceCaps(dc.Get(), LOGPIXELSY) : 0;
}

}  // namespace

HFONT CreateReplacementDialogFont(HWND dialog) {
    HFONT current = reinterpret_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0));
    if (!current) return nullptr;
    LOGFONTA lf;
    if (GetObjectA(current, sizeof(lf), &lf) != sizeof(lf)) return nullptr;
    lf.lfFaceName[LF_FACESIZE - 1] = '\0';
    if (!IsReplacedFace(lf.lfFaceName)) return nullptr;

    const int pixelsPerInch = DialogPixelsPerInchY(dialog);
    if (pixelsPerInch <= 0) return nullptr;
    // Template fonts always have negative (character) heights. A positive
    // (cell) height is taken by its magnitude; 0 asks for the default size,
    // which the stock font's own height gives.
    int pointSize = kStockPointSize;
    if (lf.lfHeight != 0) {
        const int pixels = lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight;
        pointSize = MulDiv(pixels, kPointsPerInch, pixelsPerInch);
    }

    HGDIOBJ stock = GetStockObject(DEFAULT_GUI_FONT);
    if (!stock) stock = GetStockObject(SYSTEM_FONT);
    if (!stock) return nullptr;
    LOGFONTA stockFont;
    if (GetObjectA(stock, sizeof(stockFont), &stockFont) != sizeof(stockFont)) return nullptr;
    if (pointSize != kStockPointSize) stockFont.lfHeight = -MulDiv(pointSize, pixelsPerInch, kPointsPerInch);
    return CreateFontIndirectA(&stockFont);
}

HFONT FixDialogFont(HWND dialog) {
    if (GetSystemMetrics(SM_DBCSENABLED) == 0) return nullptr;
    HFONT font = CreateReplacementDialogFont(dialog);
    if (font) SendMessageA(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    return font;
}

void GetWindowTextString(HWND hwnd, CRefString& text) {
    std::vector<char> buffer(kTextGrowStep);
    int length = GetWindowTextA(hwnd, buffer.data(), static_cast<int>(buffer.size()));
    // A text that fills the buffer may have been cut: read it again, larger.
    while (static_cast<int>(buffer.size()) <= length + 1) {
        buffer.resize(buffer.size() + kTextGrowStep);
        length = GetWindowTextA(hwnd, buffer.data(), static_cast<int>(buffer.size()));
    }
    buffer[length > 0 ? length : 0] = '\0';
    text = buffer.data();
}
