// The cartridge chip check of the resource library: one template for the wait
// while the printer is asked and for the result, and the result's texts. Shared
// by the resource scripts and the code, so plain #defines only.
#pragma once

// Template 107. While the printer is asked only the wait text shows; the result
// pages show their own text and buttons: the first page the reason and the two
// choices, the second page what declining does and the button that declines.
#define IDD_KTAG 107
#define IDC_KTAG_ACCEPT_BTN 1       // IDOK: print with the cartridges as they are
#define IDC_KTAG_DECLINE_BTN 2      // IDCANCEL: the job is paused
#define IDC_KTAG_FIRST_TEXT 30550   // the first page's text
#define IDC_KTAG_SECOND_TEXT 30551  // the wait text, then the second page's text
#define IDC_KTAG_NEXT_BTN 30552     // from the first page to the second

// The result's texts: the first page's is IDS_KTAG_FIRST + code, the second
// page's IDS_KTAG_SECOND + code, where the code is 0 when both cartridges
// failed, 1 when only the black one did and 2 when only the color one did.
#define IDS_KTAG_FIRST 30560
#define IDS_KTAG_SECOND 30563
