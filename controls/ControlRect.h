// A rectangle in the records of the control classes: four 32-bit edges, laid
// out like a Win32 RECT, so the records read the same in the native build of
// their pure logic.
#pragma once
#include <cstdint>

struct CONTROL_RECT {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};
