/*
 * Copies a window's pixels, frame included, into a top-down 32-bit bitmap and repacks them as
 * 24-bit RGB. The copy is taken from the window's own DC, so it holds what has been painted by
 * then; the two settling variants therefore force painting first and end in the same plain
 * capture. The image is filled only once the copy has succeeded.
 */
#include "tools/screenshots/WindowCapture.h"

#include <cstring>

#include "foundation/Handle.h"

namespace {

struct MemoryDcTraits {
    using Type = HDC;
    static Type Empty() { return nullptr; }
    static void Close(Type h) { DeleteDC(h); }
};
using CMemoryDC = CHandle<MemoryDcTraits>;

// The DC of the whole window (GetWindowDC), released on scope exit.
class CWholeWindowDC {
public:
    explicit CWholeWindowDC(HWND hwnd) : m_hwnd(hwnd), m_hdc(GetWindowDC(hwnd)) {}
    ~CWholeWindowDC() {
        if (m_hdc) ReleaseDC(m_hwnd, m_hdc);
    }
    CWholeWindowDC(const CWholeWindowDC&) = delete;
    CWholeWindowDC& operator=(const CWholeWindowDC&) = delete;
    HDC Get() const { return m_hdc; }

private:
    HWND m_hwnd;
    HDC m_hdc;
};

const int kLargestSide = 4096;
const DWORD kSettleMs = 150;

}  // namespace

bool CaptureWindow(HWND hwnd, CAPTURED_IMAGE* image) {
    RECT rc;
    if (!GetWindowRect(hwnd, &rc)) return false;
    const int width = rc.right - rc.left, height = rc.bottom - rc.top;
    // A side of exactly 4096 still passes, which bounds the RGB buffer at 4096 * 4096 * 3 =
    // 50331648 bytes.
    if (width <= 0 || height <= 0 || width > kLargestSide || height > kLargestSide) return false;

    CWholeWindowDC window(hwnd);
    if (!window.Get()) return false;
    CMemoryDC memory(CreateCompatibleDC(window.Get()));
    if (!memory) return false;
    BITMAPINFO info;
    std::memset(&info, 0, sizeof(info));
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    // The pixel memory behind bits belongs to the bitmap and is valid only while the bitmap
    // exists.
    CGdiObject bitmap(CreateDIBSection(memory.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap || !bits) return false;
    {
        CSelectObject select(memory.Get(), bitmap.Get());
        if (!BitBlt(memory.Get(), 0, 0, width, height, window.Get(), 0, 0, SRCCOPY)) return false;
        // GDI may batch drawing calls; the flush completes the copy before the pixels are read
        // directly.
        GdiFlush();
    }
    image->nWidth = width;
    image->nHeight = height;
    image->rgb.resize(size_t(width) * height * 3);
    const unsigned char* in = static_cast<const unsigned char*>(bits);
    unsigned char* out = image->rgb.data();
    // Rows of 32-bit pixels need no padding, so one running index covers the picture: a row 5
    // pixels wide is 20 bytes in and 15 out.
    for (size_t i = 0; i < size_t(width) * height; ++i, in += 4, out += 3) {
        out[0] = in[2];  // the DIB holds blue, green, red, unused
        out[1] = in[1];
        out[2] = in[0];
    }
    return true;
}

bool SettleAndCapture(HWND hwnd, CAPTURED_IMAGE* image) {
    const DWORD start = GetTickCount();
    // The unsigned difference stays right when the tick count wraps to 0.
    while (GetTickCount() - start < kSettleMs) {
        RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        MSG msg;
        while (PeekMessageA(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) DispatchMessageA(&msg);
        Sleep(10);
    }
    return CaptureWindow(hwnd, image);
}

bool PlaceAndCapture(HWND hwnd, CAPTURED_IMAGE* image) {
    SetWindowPos(hwnd, nullptr, kCaptureX, kCaptureY, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    return SettleAndCapture(hwnd, image);
}
