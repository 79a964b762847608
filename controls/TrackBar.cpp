/*
 * Runs the slider window: it turns mouse, key, timer and WM_USER messages into calls on the track
 * model, then repaints and notifies the parent. TrackBarWindowProc fetches the record from the
 * window's extra word and passes it to one handler per message. Moves by the user and TBC_STEP go
 * through TRACKBAR_Moved, which redraws and sends WM_HSCROLL; positions set by TBC_SET_POS are
 * only repainted. The record lives from WM_CREATE to WM_DESTROY, and messages outside that span
 * get default handling. A message-filter hook and the bKeyboardHeld flag together keep arrow keys
 * working inside dialogs.
 */
#include "controls/TrackBar.h"
#include "controls/ControlCodes.h"
#include "foundation/Handle.h"
#include "controls/ControlPaint.h"
#include "foundation/Trace.h"
#include "foundation/WindowBarrier.h"
#include "foundation/dialog/DeviceContext.h"
#include <cstring>

namespace {

// TRACKBAR_RECORD is laid over a block of this size, so the number must not fall below the size of
// the record.
constexpr unsigned kTrackBarRecordBytes = 144;
// Longer class names are cut to 20 characters, which still cannot match the 13 characters of
// "VKTrackBarLIB".
constexpr int kClassNameChars = 21;  // 20 characters and the NUL
// A parent in another thread gets this long to answer a notification.
constexpr UINT kNotifyTimeoutMs = 2000;
// Bit 30 of WM_KEYDOWN's lParam is set when the key was already down, which marks an auto-repeat.
constexpr LPARAM kAutoRepeatBit = 1 << 30;

// RDW_UPDATENOW paints before the call returns, so WM_PAINT re-enters the window procedure; the
// record must be up to date by then.
void RepaintNow(HWND hwnd) { RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW); }

void RedrawArea(HWND hwnd, const CONTROL_RECT& area) {
    const RECT rc = {area.left, area.top, area.right, area.bottom};
    RedrawWindow(hwnd, &rc, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

bool IsTrackBarWindow(HWND hwnd) {
    char name[kClassNameChars] = "";
    return hwnd && GetClassNameA(hwnd, name, kClassNameChars) && std::strcmp(name, kTrackBarClassName) == 0;
}

// The thread's message-filter hook: dialogs take the arrow keys for their own
// navigation, so the hook hands them to the track bar first. Every track bar
// installs one: Left and Up go on with code -1, which the other hooks pass by,
// but Right and Down reach each of them. A second hand-over of the same press
// changes nothing, as the key-repeat machine acts only on a key's first press.
LRESULT CALLBACK TrackBarMsgFilterProc(int code, WPARAM wParam, LPARAM lParam) {
    const MSG* msg = reinterpret_cast<const MSG*>(lParam);
    // A negative code has to be passed on untouched. Key presses for other windows of the thread
    // also arrive here and are let through.
    if (code < 0 || !msg || msg->message != WM_KEYDOWN || !IsTrackBarWindow(msg->hwnd))
        return CallNextHookEx(nullptr, code, wParam, lParam);
    switch (msg->wParam) {
    case VK_LEFT:
    case VK_UP:
        // Sent directly, so the track bar has handled the key before the dialog sees it. The hook
        // returns the chain's answer and does not swallow the key itself, so the dialog may still
        // move the focus; TRACKBAR_OnKillFocus deals with that.
        SendMessageA(msg->hwnd, WM_KEYDOWN, msg->wParam, msg->lParam);
        return CallNextHookEx(nullptr, -1, wParam, lParam);
    case VK_RIGHT:
    case VK_DOWN:
        SendMessageA(msg->hwnd, WM_KEYDOWN, msg->wParam, msg->lParam);
        return CallNextHookEx(nullptr, code, wParam, lParam);
    default: return CallNextHookEx(nullptr, code, wParam, lParam);
    }
}

// WM_HSCROLL to the parent; its answer.
LRESULT TRACKBAR_NotifyParent(HWND hwnd, const TRACKBAR_RECORD* info) {
    const HWND parent = GetParent(hwnd);
    if (!parent) return 0;
    // Both halves are cut to 16 bits: the parent gets the low word of the position and of the
    // window handle.
    const LPARAM lParam =
        MAKELPARAM(static_cast<WORD>(TrackUserPosition(*info)), static_cast<WORD>(reinterpret_cast<UINT_PTR>(hwnd)));
    DWORD_PTR answer = 0;
    // The timeout matters only for a parent in another thread; one in the same thread is called
    // directly. A failed or timed-out call returns 0, which the caller cannot tell from an answer
    // of 0.
    if (!SendMessageTimeoutA(parent, WM_HSCROLL, 0, lParam, SMTO_NORMAL | SMTO_ABORTIFHUNG, kNotifyTimeoutMs, &answer))
        return 0;
    return static_cast<LRESULT>(answer);
}

// After a move: redraw between the old and the new thumb and tell the parent.
LRESULT TRACKBAR_Moved(HWND hwnd, TRACKBAR_RECORD* info, bool moved) {
    // A move that changes nothing, such as a step against the end of the track, neither repaints
    // nor notifies. Otherwise the thumb is drawn at its new place before the parent hears of it.
    if (!moved) return 0;
    RedrawArea(hwnd, TrackMoveRedrawRect(*info));
    return TRACKBAR_NotifyParent(hwnd, info);
}

// Timer and model state have to stop together: with the timer alone killed, the record would still
// count as repeating.
void TRACKBAR_StopRepeat(HWND hwnd, TRACKBAR_RECORD* info) {
    KillTimer(hwnd, kTrackBarRepeatTimerId);
    TrackStopRepeat(*info);
}

LRESULT TRACKBAR_OnCreate(HWND hwnd, const CREATESTRUCTA* create) {
    CLockedGlobal block(kTrackBarRecordBytes);
    // Answering WM_CREATE with -1 makes the window's creation fail.
    if (!block) return -1;
    TRACKBAR_RECORD* info = static_cast<TRACKBAR_RECORD*>(block.Get());
    RECT client = {};
    GetClientRect(hwnd, &client);
    InitTrackBarRecord(*info, CONTROL_RECT{client.left, client.top, client.right, client.bottom});
    const DWORD thread = GetCurrentThreadId();
    HHOOK hook = SetWindowsHookExA(WH_MSGFILTER, TrackBarMsgFilterProc, create ? create->hInstance : nullptr, thread);
    // The hook procedure is ours; a module that cannot carry it still allows a
    // thread hook of our own code.
    if (!hook) hook = SetWindowsHookExA(WH_MSGFILTER, TrackBarMsgFilterProc, nullptr, thread);
    // May be null if both attempts failed. The slider then works without the hook, and
    // TRACKBAR_OnDestroy skips the unhooking.
    info->hHook = hook;
    // Hands the block over to the window. From here on TrackBarRecordOf finds the record, so it
    // has to be complete by now.
    SetWindowLongPtrA(hwnd, kTrackBarRecordOffset, reinterpret_cast<LONG_PTR>(block.Release()));
    return 0;
}

LRESULT TRACKBAR_OnDestroy(HWND hwnd, TRACKBAR_RECORD* info) {
    if (!info) return 0;
    KillTimer(hwnd, kTrackBarRepeatTimerId);
    // ReleaseCapture sends WM_CAPTURECHANGED at once, and its handler uses the record, so this
    // must happen before the record is freed.
    if (GetCapture() == hwnd) ReleaseCapture();
    if (info->hHook) UnhookWindowsHookEx(static_cast<HHOOK>(info->hHook));
    // Cleared before the block goes, so that messages after WM_DESTROY find null and get default
    // handling instead of a freed record.
    SetWindowLongPtrA(hwnd, kTrackBarRecordOffset, 0);
    CLockedGlobal::Adopt(info);  // unlocked and freed here
    return 0;
}

LRESULT TRACKBAR_OnSetFocus(HWND hwnd, TRACKBAR_RECORD* info) {
    // A flag still set here belongs to the focus that TRACKBAR_OnKillFocus took back. That path
    // left bFocus at 1, so no repaint is needed. Clearing the flag uses up the take-back: the next
    // loss of focus is let go unless the flag is set again.
    if (info->bKeyboardHeld) {
        info->bKeyboardHeld = 0;
        return 0;
    }
    info->bFocus = 1;
    RepaintNow(hwnd);
    return 0;
}

LRESULT TRACKBAR_OnKillFocus(HWND hwnd, TRACKBAR_RECORD* info, HWND newFocus) {
    // While an arrow key drives the slider, the dialog's own handling of that
    // key moves the focus on: take it back. Only from a sibling, though: a focus
    // that leaves the dialog, or goes nowhere, is let go.
    const HWND parent = GetParent(hwnd);
    if (info->bKeyboardHeld && newFocus && newFocus != hwnd && parent && IsChild(parent, newFocus) &&
        IsWindowVisible(hwnd) && IsWindowEnabled(hwnd)) {
        // Re-enters TRACKBAR_OnSetFocus, which clears bKeyboardHeld. The repeat timer keeps
        // running, so the held key goes on moving the thumb.
        SetFocus(hwnd);
        return 0;
    }
    // The focus really leaves: key repeat and any drag end here, since the key-up or button-up may
    // go to another window.
    info->bKeyboardHeld = 0;
    TRACKBAR_StopRepeat(hwnd, info);
    if (GetCapture() == hwnd) ReleaseCapture();
    info->bFocus = 0;
    RepaintNow(hwnd);
    return 0;
}

LRESULT TRACKBAR_OnEnable(HWND hwnd, TRACKBAR_RECORD* info, BOOL enabled) {
    info->bEnabled = enabled ? 1 : 0;
    RepaintNow(hwnd);
    return 0;
}

LRESULT TRACKBAR_OnPaint(HWND hwnd) {
    CPaintDC paint(hwnd);
    PaintControl(hwnd);
    return 0;
}

LRESULT TRACKBAR_OnKeyDown(HWND hwnd, TRACKBAR_RECORD* info, WPARAM key, LPARAM flags) {
    switch (key) {
    // TrackDirection::Up is towards the right, as the click handling shows, so Page Up and Home
    // move left while Page Down and End move right.
    case VK_PRIOR: TRACKBAR_Moved(hwnd, info, TrackLineMove(*info, TrackDirection::Down)); return 0;
    case VK_NEXT: TRACKBAR_Moved(hwnd, info, TrackLineMove(*info, TrackDirection::Up)); return 0;
    case VK_END: TRACKBAR_Moved(hwnd, info, TrackJump(*info, TrackDirection::Up)); return 0;
    case VK_HOME: TRACKBAR_Moved(hwnd, info, TrackJump(*info, TrackDirection::Down)); return 0;
    default: break;
    }
    // The arrow keys do not rely on the keyboard's own repeat: the model is told whether this is
    // one and decides on the step and the timer. Later steps come from TRACKBAR_OnTimer.
    const TRACK_KEY_ACTION action = TrackArrowKeyDown(*info, static_cast<int32_t>(key), (flags & kAutoRepeatBit) != 0);
    if (action.bStartTimer) SetTimer(hwnd, kTrackBarRepeatTimerId, kTrackBarRepeatPeriodMs, nullptr);
    if (action.bStep) TRACKBAR_Moved(hwnd, info, TrackSingleStep(*info, action.stepDirection));
    return 0;
}

LRESULT TRACKBAR_OnKeyUp(HWND hwnd, TRACKBAR_RECORD* info, WPARAM key) {
    const TRACK_KEY_ACTION action = TrackArrowKeyUp(*info, static_cast<int32_t>(key));
    if (action.bStopTimer) KillTimer(hwnd, kTrackBarRepeatTimerId);
    return 0;
}

LRESULT TRACKBAR_OnTimer(HWND hwnd, TRACKBAR_RECORD* info, WPARAM id) {
    if (id != kTrackBarRepeatTimerId) return 0;
    TrackDirection direction;
    // direction is used only after a true result. A WM_TIMER already queued when the timer was
    // killed can still arrive, so the model is asked each time whether a repeat is going on.
    if (TrackRepeatDirection(*info, direction)) {
        TRACKBAR_Moved(hwnd, info, TrackSingleStep(*info, direction));
    } else {
        KillTimer(hwnd, kTrackBarRepeatTimerId);
    }
    return 0;
}

LRESULT TRACKBAR_OnLButtonDown(HWND hwnd, TRACKBAR_RECORD* info, int x, int y) {
    if (TrackThumbHit(*info, x, y)) {
        // With the capture, mouse moves and the button release reach the slider even outside its
        // window.
        SetCapture(hwnd);
        info->bDragging = 1;
        // Nothing has moved yet: equal old and new positions limit the redraw to the thumb, which
        // takes on its pressed look. The parent is not told.
        info->nPrevPosition = info->nPosition;
        RedrawArea(hwnd, TrackMoveRedrawRect(*info));
    } else if (x != info->nThumbX) {
        // A click beside the thumb moves one line towards it. A click exactly at nThumbX that
        // misses the thumb, above or below it, has no direction and moves nothing.
        TRACKBAR_Moved(hwnd, info, TrackLineMove(*info, x > info->nThumbX ? TrackDirection::Up : TrackDirection::Down));
    }
    if (GetFocus() != hwnd) SetFocus(hwnd);
    return 0;
}

LRESULT TRACKBAR_OnMouseMove(HWND hwnd, TRACKBAR_RECORD* info, WPARAM buttons) {
    if (!(buttons & MK_LBUTTON) || !info->bDragging) return 0;
    POINT cursor;
    RECT window;
    if (!GetCursorPos(&cursor) || !GetWindowRect(hwnd, &window)) return 0;
    // Uses the cursor's present place, not the one in the message, measured from the window's left
    // edge. It is negative when the cursor is further left, so TrackDragTo has to cope with values
    // outside the track.
    TRACKBAR_Moved(hwnd, info, TrackDragTo(*info, cursor.x - window.left));
    return 0;
}

LRESULT TRACKBAR_OnLButtonUp(HWND hwnd, TRACKBAR_RECORD* info) {
    if (!info->bDragging) return 0;
    // Cleared before the capture is released: TRACKBAR_OnCaptureChanged, called from within
    // ReleaseCapture, then returns early and the thumb is repainted only once.
    info->bDragging = 0;
    if (GetCapture() == hwnd) ReleaseCapture();
    RepaintNow(hwnd);
    return 0;
}

// A capture taken away (another window captures, or the focus went away) ends
// the drag: the thumb must not stay in its pressed look.
LRESULT TRACKBAR_OnCaptureChanged(HWND hwnd, TRACKBAR_RECORD* info, HWND newCapture) {
    if (!info->bDragging || newCapture == hwnd) return 0;
    info->bDragging = 0;
    RepaintNow(hwnd);
    return 0;
}

LRESULT TRACKBAR_OnUserCode(HWND hwnd, TRACKBAR_RECORD* info, WPARAM code, LPARAM value) {
    switch (static_cast<int32_t>(code)) {
    case TBC_SET_RANGE:
        // Both values share one LPARAM, so each is an unsigned 16-bit number from 0 to 65535.
        SetTrackRange(*info, LOWORD(value), HIWORD(value));
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case TBC_SET_LINE_SIZE: info->nLineSize = static_cast<int32_t>(value); return 0;
    case TBC_SET_POS:
        // The parent is not notified, so it can set the position while answering WM_HSCROLL
        // without starting a loop.
        SetTrackUserPosition(*info, static_cast<int32_t>(value));
        RepaintNow(hwnd);
        return 0;
    case TBC_GET_POS: return TrackUserPosition(*info);
    case TBC_SHOW_ALL_TICKS:
        info->bShowAllTicks = static_cast<int32_t>(value);
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case TBC_SET_MARK: {
        const bool within = SetTrackMark(*info, static_cast<int32_t>(value));
        InvalidateRect(hwnd, nullptr, FALSE);
        return within ? 1 : 0;
    }
    case TBC_SET_TICK_FREQUENCY:
        info->nTickFrequency = static_cast<int32_t>(value);
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case TBC_STEP:
        // Only 0 (left) and 1 (right) step. Any other value comes back less one, so 5 returns 4,
        // and the thumb stays. A real step returns the parent's answer, or 0 if nothing moved.
        if (value != 0 && value != 1) return value - 1;
        return TRACKBAR_Moved(hwnd, info, TrackSingleStep(*info, value ? TrackDirection::Up : TrackDirection::Down));
    case TBC_SET_MAXIMUM:
        SetTrackMaximum(*info, static_cast<int32_t>(value));
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case TBC_GET_MAXIMUM: return TrackUserMaximum(*info);
    default: {
        CTraceScope scope("VKTrackBarLIB WM_USER");
        scope.Write("Unknown code : %d\n", static_cast<int>(code));
        return 0;
    }
    }
}

}  // namespace

// Null until TRACKBAR_OnCreate has stored the record, and again once TRACKBAR_OnDestroy has
// cleared the word.
TRACKBAR_RECORD* TrackBarRecordOf(HWND trackBar) {
    return reinterpret_cast<TRACKBAR_RECORD*>(GetWindowLongPtrA(trackBar, kTrackBarRecordOffset));
}

LRESULT CALLBACK TrackBarWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Exceptions are stopped here, as they must not unwind through the system code that called the
    // window procedure.
    try {
        ProbeWindowHandler("TrackBarWindowProc", message);
        // Handled before the lookup, because there is no record yet and the null check below would
        // send it to DefWindowProcA.
        if (message == WM_CREATE) return TRACKBAR_OnCreate(hwnd, reinterpret_cast<const CREATESTRUCTA*>(lParam));
        TRACKBAR_RECORD* info = TrackBarRecordOf(hwnd);
        if (!info) return DefWindowProcA(hwnd, message, wParam, lParam);
        switch (message) {
        case WM_DESTROY: return TRACKBAR_OnDestroy(hwnd, info);
        case WM_SETFOCUS: return TRACKBAR_OnSetFocus(hwnd, info);
        case WM_KILLFOCUS: return TRACKBAR_OnKillFocus(hwnd, info, reinterpret_cast<HWND>(wParam));
        case WM_ENABLE: return TRACKBAR_OnEnable(hwnd, info, static_cast<BOOL>(wParam));
        case WM_PAINT: return TRACKBAR_OnPaint(hwnd);
        case WM_KEYDOWN: return TRACKBAR_OnKeyDown(hwnd, info, wParam, lParam);
        case WM_KEYUP: return TRACKBAR_OnKeyUp(hwnd, info, wParam);
        case WM_TIMER: return TRACKBAR_OnTimer(hwnd, info, wParam);
        case WM_MOUSEMOVE: return TRACKBAR_OnMouseMove(hwnd, info, wParam);
        case WM_LBUTTONDOWN:
            // The casts to short keep the sign of coordinates left of or above the client area:
            // 0xFFFF becomes -1, not 65535.
            return TRACKBAR_OnLButtonDown(hwnd, info, static_cast<short>(LOWORD(lParam)),
                                          static_cast<short>(HIWORD(lParam)));
        case WM_LBUTTONUP: return TRACKBAR_OnLButtonUp(hwnd, info);
        case WM_CAPTURECHANGED: return TRACKBAR_OnCaptureChanged(hwnd, info, reinterpret_cast<HWND>(lParam));
        case WM_USER: return TRACKBAR_OnUserCode(hwnd, info, wParam, lParam);
        default: break;
        }
    } catch (...) {
        TraceWindowException("TrackBarWindowProc", message);
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}
