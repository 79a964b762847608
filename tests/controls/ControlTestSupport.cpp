/*
 * Gives the control tests a live host window, ways to inspect the result, and real mouse input. A
 * test builds a host and adds controls, and pending painting is done before AddControl returns;
 * scroll messages sent to the host then go through its window procedure into the object's own
 * list. Pixel checks work on a copy taken once, so a later change needs a new copy. The GDI count
 * can be -1, which callers must allow for.
 */
#include "ControlTestSupport.h"
#include <cstdint>
#include <cstring>

namespace {

const char kHostClass[] = "PwControlTestHost";

}  // namespace

CControlHost::CControlHost(int width, int height) {
    // Registered once for the process and shared by later hosts; after a failed registration the
    // flag stays false and the next host tries again.
    static bool registered = false;
    if (!registered) {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = &CControlHost::WindowProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));
        wc.lpszClassName = kHostClass;
        registered = RegisterClassA(&wc) != 0;
    }
    // The last argument carries this object to WM_NCCREATE, which arrives before CreateWindowExA
    // returns and so before m_hwnd is set. WS_CLIPCHILDREN keeps the host from painting over its
    // controls.
    m_hwnd = CreateWindowExA(WS_EX_TOPMOST, kHostClass, "controls", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, kHostX,
                             kHostY, width, height, nullptr, nullptr, GetModuleHandleA(nullptr), this);
    PumpMessages();
}

CControlHost::~CControlHost() {
    if (m_hwnd) DestroyWindow(m_hwnd);
    PumpMessages();
}

HWND CControlHost::AddControl(const char* className, HINSTANCE instance, int x, int y, int width, int height,
                              DWORD style) const {
    const HWND control = CreateWindowExA(0, className, "", WS_CHILD | WS_VISIBLE | style, x, y, width, height, m_hwnd,
                                         nullptr, instance, nullptr);
    PaintNow(m_hwnd);
    return control;
}

LRESULT CALLBACK CControlHost::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const CREATESTRUCTA* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        // Messages that arrive before this is stored find a null pointer and get the default
        // handling.
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    CControlHost* self = reinterpret_cast<CControlHost*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (self && message == WM_HSCROLL) {
        self->m_notifications.push_back(NOTIFICATION{message, wParam, lParam});
        return self->m_answer;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

CClientPixels::CClientPixels(HWND window) {
    RECT client = {};
    GetClientRect(window, &client);
    m_width = client.right;
    m_height = client.bottom;
    if (m_width <= 0 || m_height <= 0) return;
    m_pixels.assign(static_cast<size_t>(m_width) * m_height, 0);
    HDC screen = GetDC(window);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = m_width;
    // A negative height makes the bitmap top-down, so row y starts at y * width. Pixels of 32 bits
    // leave no padding between rows, so one memcpy takes them all.
    info.bmiHeader.biHeight = -m_height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP section = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (section && bits) {
        HGDIOBJ old = SelectObject(memory, section);
        BitBlt(memory, 0, 0, m_width, m_height, screen, 0, 0, SRCCOPY);
        // GDI may batch the blit; it must be finished before the bits are read directly.
        GdiFlush();
        std::memcpy(m_pixels.data(), bits, m_pixels.size() * sizeof(DWORD));
        SelectObject(memory, old);
    }
    if (section) DeleteObject(section);
    DeleteDC(memory);
    ReleaseDC(window, screen);
}

COLORREF CClientPixels::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return CLR_INVALID;
    const DWORD p = m_pixels[static_cast<size_t>(y) * m_width + x];
    // Red and blue change places: a stored 0x00FF8000 becomes RGB(255, 128, 0), which is
    // 0x000080FF as a COLORREF.
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

int CClientPixels::CountInside(COLORREF colour, const RECT& area) const {
    int count = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) count += At(x, y) == colour;
    return count;
}

int CClientPixels::CountOutside(COLORREF colour, const RECT& area) const {
    int count = 0;
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x) {
            const bool inside = x >= area.left && x < area.right && y >= area.top && y < area.bottom;
            if (!inside) count += At(x, y) == colour;
        }
    return count;
}

// Points of the area that lie outside the window count as different from a real colour, because At
// answers CLR_INVALID for them; CountInside leaves them out.
int CClientPixels::CountNot(COLORREF colour, const RECT& area) const {
    int count = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) count += At(x, y) != colour;
    return count;
}

void PaintNow(HWND window) {
    // Without RDW_INVALIDATE, only regions already marked invalid are painted.
    RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpMessages();
}

namespace {

// Wine has no GetGuiResources; its GDI handle table is the process's own, at
// the place Windows keeps it (the PEB's GdiSharedHandleTable), 65536 entries of
// Wine's layout. A used entry has a non-zero object type.
struct WINE_GDI_ENTRY {
    uint64_t object;
    uint32_t owner;
    uint16_t unique;
    uint8_t type;
    uint8_t flags;
    uint64_t user;
};
// The table is indexed by this size; another size would read every later entry misaligned.
static_assert(sizeof(WINE_GDI_ENTRY) == 24, "Wine's GDI handle entry");
constexpr int kWineGdiEntries = 0x10000;
constexpr unsigned kPebGdiTableOffset = 0x94;  // 32-bit PEB: GdiSharedHandleTable

int CountWineGdiTable() {
    const char* peb = nullptr;
    asm("movl %%fs:0x30, %0" : "=r"(peb));  // 32-bit TEB: ProcessEnvironmentBlock
    if (!peb) return -1;
    const WINE_GDI_ENTRY* table = *reinterpret_cast<const WINE_GDI_ENTRY* const*>(peb + kPebGdiTableOffset);
    if (!table) return -1;
    int count = 0;
    for (int i = 0; i < kWineGdiEntries; ++i) count += table[i].type != 0;
    return count;
}

int RawGdiCount() {
    // A count of 0 is told from a missing function by the last error, so an old error must not
    // linger.
    SetLastError(0);
    const DWORD count = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    if (count) return static_cast<int>(count);
    if (GetLastError() == ERROR_CALL_NOT_IMPLEMENTED) return CountWineGdiTable();
    return -1;
}

}  // namespace

int GdiObjectCount() {
    // A count that does not see one brush more is no count: then say so.
    const int before = RawGdiCount();
    HBRUSH probe = CreateSolidBrush(RGB(1, 2, 3));
    const int with = RawGdiCount();
    DeleteObject(probe);
    const int after = RawGdiCount();
    // With 12 objects the three counts must be 12, 13, 12, and 12 is returned; 12, 12, 12 or 12,
    // 13, 13 gives -1.
    if (before < 0 || with != before + 1 || after != before) return -1;
    return after;
}

void SendMouseMove(int screenX, int screenY) {
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    INPUT input = {};
    input.type = INPUT_MOUSE;
    // Absolute input spans the primary screen in 65536 steps, and half the width is added to
    // round: x = 740 on 1920 pixels gives 25259, not 25258.
    input.mi.dx = (screenX * 65536 + width / 2) / width;
    input.mi.dy = (screenY * 65536 + height / 2) / height;
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &input, sizeof input);
}

void SendMouseButton(bool down) {
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
    SendInput(1, &input, sizeof input);
}

HMODULE ResourceLibrary() {
    // Loaded on the first call and kept; a failed load is kept too, so later calls also answer
    // null.
    static HMODULE library = LoadLibraryA("PWRES.DLL");
    return library;
}

HINSTANCE TestModule() { return GetModuleHandleA(nullptr); }
