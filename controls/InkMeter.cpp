/*
 * Keeps one heap record per meter window and turns window messages into changes of that record.
 * Creation builds the record and ties it to the window, destruction unties and frees it, and in
 * between the window procedure fetches it afresh for each message. State changes write the record
 * first and then force a repaint, which reads the new state back through the same window word.
 */
#include "controls/InkMeter.h"
#include "controls/ControlCodes.h"
#include "foundation/Handle.h"
#include "controls/ControlPaint.h"
#include "foundation/Trace.h"
#include "foundation/dialog/DeviceContext.h"

namespace {

// The colours every meter starts with, by extra word.
//   offset, colour
struct INK_COLOUR_ROW {
    int nOffset;
    COLORREF crColour;
};
const INK_COLOUR_ROW kInitialColours[] = {
    {kInkMeterCyanOffset, RGB(0, 255, 255)},    {kInkMeterLightCyanOffset, RGB(128, 255, 255)},
    {kInkMeterMagentaOffset, RGB(255, 0, 255)}, {kInkMeterLightMagentaOffset, RGB(255, 128, 255)},
    {kInkMeterYellowOffset, RGB(255, 255, 0)},  {kInkMeterDarkYellowOffset, RGB(128, 128, 0)},
};

// RDW_UPDATENOW sends WM_PAINT before the call returns, so the caller sees the new state at once
// instead of when the message queue runs empty.
void RepaintNow(HWND hwnd) { RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW); }

LRESULT INKMETER_OnCreate(HWND hwnd) {
    CLockedGlobal block(kInkMeterRecordBytes);
    // Without its record the meter cannot work: the window is not made.
    if (!block) return -1;
    RECT client = {};
    GetClientRect(hwnd, &client);
    InitInkMeterRecord(*static_cast<INKMETER_RECORD*>(block.Get()),
                       CONTROL_RECT{client.left, client.top, client.right, client.bottom});
    for (const INK_COLOUR_ROW& row : kInitialColours)
        SetWindowLongA(hwnd, row.nOffset, static_cast<LONG>(row.crColour));
    // Release hands the block's ownership to the window word; until this line a return or
    // exception frees the record through block.
    SetWindowLongPtrA(hwnd, kInkMeterRecordOffset, reinterpret_cast<LONG_PTR>(block.Release()));
    return 0;
}

LRESULT INKMETER_OnDestroy(HWND hwnd, INKMETER_RECORD* info) {
    // The word is cleared before the memory goes, so a later message finds null and not a freed
    // record.
    SetWindowLongPtrA(hwnd, kInkMeterRecordOffset, 0);
    CLockedGlobal::Adopt(info);  // unlocked and freed here
    return 0;
}

LRESULT INKMETER_OnEnable(HWND hwnd, INKMETER_RECORD* info, BOOL enabled) {
    if (!info) return 0;
    SetInkMeterEnabled(*info, enabled != FALSE);
    RepaintNow(hwnd);
    return 0;
}

LRESULT INKMETER_OnPaint(HWND hwnd) {
    CPaintDC paint(hwnd);
    PaintControl(hwnd);
    return 0;
}

void INKMETER_OnUserCode(HWND hwnd, INKMETER_RECORD* info, int32_t code, const int32_t* block) {
    if (!info) return;
    if (code < 0 || code > IMC_LAST_KNOWN) {
        CTraceScope scope("VKInkMeterLIB WM_USER");
        scope.Write("Unknown code : %d\n", code);
    }
    if (!ApplyInkMeterCode(*info, code, block)) {
        CTraceScope scope("VKInkMeterLIB WM_USER");
        scope.Write("Code %d without its data block\n", code);
    }
    RepaintNow(hwnd);
}

}  // namespace

INKMETER_RECORD* InkMeterRecordOf(HWND meter) {
    return reinterpret_cast<INKMETER_RECORD*>(GetWindowLongPtrA(meter, kInkMeterRecordOffset));
}

LRESULT CALLBACK InkMeterWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    try {
        INKMETER_RECORD* info = InkMeterRecordOf(hwnd);
        switch (message) {
        case WM_CREATE: return INKMETER_OnCreate(hwnd);
        case WM_DESTROY: return INKMETER_OnDestroy(hwnd, info);
        case WM_ENABLE: return INKMETER_OnEnable(hwnd, info, static_cast<BOOL>(wParam));
        case WM_PAINT: return INKMETER_OnPaint(hwnd);
        case WM_USER:
            INKMETER_OnUserCode(hwnd, info, static_cast<int32_t>(wParam), reinterpret_cast<const int32_t*>(lParam));
            break;  // then on to DefWindowProcA, whose answer is the result
        default: break;
        }
    } catch (...) {
        // An exception must not unwind into the system code that called this procedure, so the
        // message is answered with 0.
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}
