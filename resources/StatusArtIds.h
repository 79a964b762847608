// Pictures and icons of the status display in the resource library. Shared by
// the resource script and the code, so plain #defines only. The images are drawn
// by make-art.py into art/.
#pragma once

// Status pictures (75 x 60), chosen by the status record's appearance.
#define IDB_STATUS_WARNING 510
#define IDB_STATUS_NORMAL 511
#define IDB_STATUS_ERROR 512

// The progress view's animation (100 x 85), one frame every 500 ms.
#define IDB_PROGRESS_1 589
#define IDB_PROGRESS_2 590
#define IDB_PROGRESS_3 591

// Icons of the status band (16, 32 and 48 pixels).
#define IDI_STATUS_COMMUNICATION 750  // the printer does not answer
#define IDI_STATUS_PAPER_JAM 752
#define IDI_STATUS_WARNING 758
#define IDI_STATUS_READY 759
#define IDI_STATUS_ERROR 760
#define IDI_STATUS_INK 761
#define IDI_STATUS_BLINK_OFF 765  // the empty phase of a blinking status icon

// Overlay icons blinked over the status picture: a 75 x 60 image that matches
// the picture (opaque where it changes it), plus 16 and 32 pixel pictograms.
#define IDI_OVERLAY_PAPER_OUT 770
#define IDI_OVERLAY_CHECK_PRINTER 776  // cover open, cassette not set

// The progress picture's second icon while the job is paused (32 pixels).
#define IDI_PROGRESS_PAUSED 640
// The tips toggle button's icon (18 pixels, also 16, 32 and 48).
#define IDI_TIPS 641
