/*
 * Counts one message number at a window by subclassing it: the counter hangs itself on the window
 * as a property, and the static procedure finds it there, counts and calls the previous procedure.
 */
#include "tests/support/MessageCounter.h"

namespace {

const char kCounterProperty[] = "PwMessageCounter";

}  // namespace

CMessageCounter::CMessageCounter(HWND window, UINT message)
    : m_hwnd(window), m_nMessage(message), m_pfnPrevious(nullptr), m_nCount(0) {
    // The property goes on first, since Proc looks the counter up from its first message on.
    SetPropA(m_hwnd, kCounterProperty, this);
    m_pfnPrevious =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrA(m_hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Proc)));
}

CMessageCounter::~CMessageCounter() {
    if (!IsWindow(m_hwnd)) return;
    SetWindowLongPtrA(m_hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnPrevious));
    RemovePropA(m_hwnd, kCounterProperty);
}

LRESULT CALLBACK CMessageCounter::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CMessageCounter* self = static_cast<CMessageCounter*>(GetPropA(hwnd, kCounterProperty));
    if (!self) return DefWindowProcA(hwnd, message, wParam, lParam);
    if (message == self->m_nMessage) ++self->m_nCount;
    return CallWindowProcA(self->m_pfnPrevious, hwnd, message, wParam, lParam);
}
