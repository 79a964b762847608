// The bitmaps drawn for 144 and 192 DPI (make-art.py, make-ink-marks.py,
// make-pref-art.py) carry the 96-DPI bitmap's ID plus these offsets. Icons need
// none: their files hold every size, and the system picks the one asked for.
#pragma once

#define ART_ID_OFFSET_144 20000
#define ART_ID_OFFSET_192 40000
