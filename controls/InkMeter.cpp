#include "controls/InkMeter.h"

#include <cstring>

#include "controls/ControlCodes.h"
#include "foundation/Handle.h"
#include "controls/ControlPaint.h"
#include "foundation/NumberFormat.h"
#include "foundation/RefString.h"
#include "foundation/Trace.h"
#include "foundation/WindowBarrier.h"
#include "resources/AccessibleNameIds.h"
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
static_assert(sizeof(kInitialColours) / sizeof(kInitialColours[0]) ==
                  sizeof(INKMETER_RECORD::anPaintedColour) / sizeof(int32_t),
              "the record keeps every colour word a paint reads");

// RDW_UPDATENOW sends WM_PAINT before the call returns, so the caller sees the new state at once
// instead of when the message queue runs empty.
void RepaintNow(HWND hwnd) { RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW); }

// The name's text by state, for the black and the colour cartridge.
//   state, black, colour
struct INK_NAME_ROW {
    InkNameState state;
    UINT nBlackId;
    UINT nColourId;
};
const INK_NAME_ROW kNameTexts[] = {
    {InkNameState::Level, IDS_NAME_BLACK_LEVEL, IDS_NAME_COLOR_LEVEL},
    {InkNameState::Unknown, IDS_NAME_BLACK_UNKNOWN, IDS_NAME_COLOR_UNKNOWN},
    {InkNameState::NearEnd, IDS_NAME_BLACK_NEAR_END, IDS_NAME_COLOR_NEAR_END},
    {InkNameState::End, IDS_NAME_BLACK_END, IDS_NAME_COLOR_END},
};

// The window text follows what the meter shows; its texts come from the module
// of the warning marks, the resource library. Without a module or a text the
// name stays as it is. Setting the text changes nothing of the drawing.
void UpdateName(HWND hwnd, const INKMETER_RECORD& info) {
    if (!info.hBitmapModule) return;
    const INK_NAME name = InkNameOf(info);
    for (const INK_NAME_ROW& row : kNameTexts) {
        if (row.state != name.state) continue;
        CRefString format;
        if (!format.LoadString(name.bColour ? row.nColourId : row.nBlackId,
                               static_cast<HINSTANCE>(info.hBitmapModule)) ||
            format.IsEmpty())
            return;
        const DWORD level = static_cast<DWORD>(name.nLevel);
        const CRefString text = FormatNumbers(format, &level, 1);
        char current[128] = "";
        GetWindowTextA(hwnd, current, sizeof current);
        if (std::strcmp(current, text) != 0) SetWindowTextA(hwnd, text);
        return;
    }
}

// The colour words and the client size as a paint would read them now; with
// `store`, kept in the record as what the paint drew from. -> whether they are
// what the last paint drew from.
bool MatchPaintedInputs(HWND hwnd, INKMETER_RECORD& info, bool store) {
    RECT client = {};
    GetClientRect(hwnd, &client);
    bool same = info.bPainted && info.nPaintedWidth == client.right && info.nPaintedHeight == client.bottom;
    int32_t* painted = info.anPaintedColour;
    for (const INK_COLOUR_ROW& row : kInitialColours) {
        const int32_t colour = GetWindowLongA(hwnd, row.nOffset);
        if (*painted != colour) same = false;
        if (store) *painted = colour;
        ++painted;
    }
    if (store) {
        info.bPainted = 1;
        info.nPaintedWidth = client.right;
        info.nPaintedHeight = client.bottom;
    }
    return same;
}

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
    UpdateName(hwnd, *info);
    RepaintNow(hwnd);
    return 0;
}

LRESULT INKMETER_OnPaint(HWND hwnd, INKMETER_RECORD* info) {
    CPaintDC paint(hwnd);
    PaintControl(hwnd);
    if (info) MatchPaintedInputs(hwnd, *info, true);
    return 0;
}

void INKMETER_OnUserCode(HWND hwnd, INKMETER_RECORD* info, int32_t code, const int32_t* block) {
    if (!info) return;
    if (code < 0 || code > IMC_LAST_KNOWN) {
        CTraceScope scope("VKInkMeterLIB WM_USER");
        scope.Write("Unknown code : %d\n", code);
    }
    // The status window sends its levels on every status tick, mostly the same
    // ones: a code that leaves the meter as it was painted is not painted again.
    unsigned char before[sizeof(INKMETER_RECORD)];
    std::memcpy(before, info, sizeof before);
    if (!ApplyInkMeterCode(*info, code, block)) {
        CTraceScope scope("VKInkMeterLIB WM_USER");
        scope.Write("Code %d without its data block\n", code);
    }
    UpdateName(hwnd, *info);
    if (std::memcmp(before, info, sizeof before) == 0 && MatchPaintedInputs(hwnd, *info, false)) return;
    RepaintNow(hwnd);
}

}  // namespace

INKMETER_RECORD* InkMeterRecordOf(HWND meter) {
    return reinterpret_cast<INKMETER_RECORD*>(GetWindowLongPtrA(meter, kInkMeterRecordOffset));
}

LRESULT CALLBACK InkMeterWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    try {
        ProbeWindowHandler("InkMeterWindowProc", message);
        INKMETER_RECORD* info = InkMeterRecordOf(hwnd);
        switch (message) {
        case WM_CREATE: return INKMETER_OnCreate(hwnd);
        case WM_DESTROY: return INKMETER_OnDestroy(hwnd, info);
        case WM_ENABLE: return INKMETER_OnEnable(hwnd, info, static_cast<BOOL>(wParam));
        case WM_PAINT: return INKMETER_OnPaint(hwnd, info);
        case WM_USER:
            INKMETER_OnUserCode(hwnd, info, static_cast<int32_t>(wParam), reinterpret_cast<const int32_t*>(lParam));
            break;  // then on to DefWindowProcA, whose answer is the result
        default: break;
        }
    } catch (...) {
        TraceWindowException("InkMeterWindowProc", message);
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}
