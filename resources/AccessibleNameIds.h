// The names of the controls that show a value only as a drawing: each ink meter
// and the job progress bar carry their value as window text, which the system's
// accessibility proxy reads out. Texts in accessible-names.rc; each group of
// IDs fills a string block (16 IDs) that no other script uses, as windres and
// ld cannot take one block from two scripts.
#pragma once

// The ink meters: the black cartridge and the colour cartridge.
#define IDS_NAME_BLACK_LEVEL 30688  // formatted with the level in percent
#define IDS_NAME_BLACK_UNKNOWN 30689
#define IDS_NAME_BLACK_NEAR_END 30690
#define IDS_NAME_BLACK_END 30691
#define IDS_NAME_COLOR_LEVEL 30692  // formatted with the lowest level in percent
#define IDS_NAME_COLOR_UNKNOWN 30693
#define IDS_NAME_COLOR_NEAR_END 30694
#define IDS_NAME_COLOR_END 30695

// The job progress bar, formatted with the progress in percent, and the
// progress view's picture.
#define IDS_NAME_PROGRESS 1712
#define IDS_NAME_PRINTING_PICTURE 1713
