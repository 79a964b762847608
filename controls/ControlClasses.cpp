/*
 * Fills one WNDCLASSA and registers it twice, changing just the class name and the window
 * procedure in between, and later removes both names under the module handle found the same way.
 */
#include "controls/ControlClasses.h"
#include "controls/ControlCodes.h"
#include "controls/InkMeter.h"
#include "controls/TrackBar.h"
#include "foundation/AppContext.h"

namespace {

// Both functions resolve the module here, because UnregisterClassA finds a class by name and
// module together; another handle would leave the class registered.
HINSTANCE ClassInstance(HINSTANCE instance) { return instance ? instance : GetResourceInstance(); }

}  // namespace

int RegisterControlClasses(HINSTANCE instance) {
    WNDCLASSA wc = {};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.cbClsExtra = 0;
    wc.cbWndExtra = kControlExtraBytes;
    wc.hInstance = ClassInstance(instance);
    wc.hIcon = nullptr;
    wc.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));  // IDC_ARROW
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszMenuName = nullptr;

    wc.lpszClassName = kInkMeterClassName;
    wc.lpfnWndProc = InkMeterWindowProc;
    RegisterClassA(&wc);

    wc.lpszClassName = kTrackBarClassName;
    wc.lpfnWndProc = TrackBarWindowProc;
    RegisterClassA(&wc);
    return 1;
}

BOOL UnregisterControlClasses(HINSTANCE instance) {
    const HINSTANCE module = ClassInstance(instance);
    UnregisterClassA(kInkMeterClassName, module);
    return UnregisterClassA(kTrackBarClassName, module);
}
