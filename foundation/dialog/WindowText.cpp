#include "foundation/dialog/WindowText.h"

#include <cstring>

CRefString WindowText(HWND window) {
    CRefString text;
    if (!window) return text;
    const int length = GetWindowTextLengthA(window);
    if (length <= 0) return text;
    char* buffer = text.GetBuffer(length + 1);
    const int copied = GetWindowTextA(window, buffer, length + 1);
    text.ReleaseBuffer(copied > 0 && copied <= length ? copied : 0);
    return text;
}

void SetWindowName(HWND window, const char* name) {
    if (!window) return;
    if (!name) name = "";
    if (WindowText(window) == name) return;
    DefWindowProcA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(name));
}

bool SetChangedText(HWND window, const char* text) {
    if (!window) return false;
    if (!text) text = "";
    // The length first: a text of another length is set without reading it.
    const int length = GetWindowTextLengthA(window);
    if (length == static_cast<int>(std::strlen(text)) && WindowText(window) == text) return true;
    return SetWindowTextA(window, text) != FALSE;
}
