// The warning mark of a nearly empty or empty cartridge, and its percentage
// label: placed beside the tank by the rules of InkMeterLayout, drawn from the
// bitmaps of the meter's bitmap module.
#pragma once
#include <windows.h>
#include "controls/InkMeterLayout.h"
#include "controls/InkMeterModel.h"

// Leaves the placement in the record. Nothing is drawn while the meter is
// disabled, no warning code is current or no module is set; a level that is not
// known gets the mark without its percentage label.
void DrawInkWarning(HDC dc, INKMETER_RECORD& record, const INK_DISPLAY& display, const INK_TANK_LAYOUT& tank,
                    const RECT& client);
