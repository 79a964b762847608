#include "foundation/dialog/DialogFocus.h"

HWND FocusedControl(HWND dialog) {
    HWND focus = GetFocus();
    if (!dialog || !focus || focus == dialog || !IsChild(dialog, focus)) return nullptr;
    // A control made of windows of its own (an edit inside another control) counts as one.
    while (GetParent(focus) && GetParent(focus) != dialog) focus = GetParent(focus);
    return focus;
}

bool CanTakeFocus(HWND control) {
    // The control's own style: IsWindowVisible would also ask the dialog, which
    // may be hidden for a moment while its layout changes.
    return control && (GetWindowLongA(control, GWL_STYLE) & WS_VISIBLE) && IsWindowEnabled(control);
}

void FocusControl(HWND dialog, HWND control) {
    if (dialog && control) SendMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE);
}

bool MoveFocusFrom(HWND dialog, HWND control) {
    if (!dialog || !control || FocusedControl(dialog) != control) return true;
    // The next tab stop that is shown and enabled, wrapping at the end; the
    // control itself when it is the only one.
    HWND next = GetNextDlgTabItem(dialog, control, FALSE);
    if (!next || next == control) return false;
    FocusControl(dialog, next);
    return true;
}
