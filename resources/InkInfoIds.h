// The ink information dialog: its template, controls and texts.
#pragma once

#define IDD_INKINFO 106

// Row labels, top to bottom: date, first, second and third text, vendor text.
#define IDC_INKINFO_LABEL_DATE 30610
#define IDC_INKINFO_LABEL_TEXT1 30611
#define IDC_INKINFO_LABEL_TEXT2 30612
#define IDC_INKINFO_LABEL_TEXT3 30613
#define IDC_INKINFO_LABEL_VENDOR 30614
// The first cartridge's column, the same five rows.
#define IDC_INKINFO_FIRST_DATE 30615
#define IDC_INKINFO_FIRST_TEXT1 30616
#define IDC_INKINFO_FIRST_TEXT2 30617
#define IDC_INKINFO_FIRST_TEXT3 30618
#define IDC_INKINFO_FIRST_VENDOR 30619
// The second cartridge's column.
#define IDC_INKINFO_SECOND_DATE 30620
#define IDC_INKINFO_SECOND_TEXT1 30621
#define IDC_INKINFO_SECOND_TEXT2 30622
#define IDC_INKINFO_SECOND_TEXT3 30623
#define IDC_INKINFO_SECOND_VENDOR 30624
// Rows per column.
#define INKINFO_ROWS 5

// A cell without data, or a text without a matching entry.
#define IDS_INKINFO_EMPTY 30640
// The cartridge's date, formatted with the year (0 to 99) and the month.
#define IDS_INKINFO_DATE 30641
// The three texts of entry n of the black list ("BLACK%02d") ...
#define IDS_INKINFO_BLACK_TEXT1 30650
#define IDS_INKINFO_BLACK_TEXT2 30660
#define IDS_INKINFO_BLACK_TEXT3 30670
// ... and of the color list ("COLOR%02d"): its third text lies apart, at 30775 + n.
#define IDS_INKINFO_COLOR_TEXT1 30655
#define IDS_INKINFO_COLOR_TEXT2 30665
#define IDS_INKINFO_COLOR_TEXT3 30775
