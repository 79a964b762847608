// Resource IDs of the dialog tests' own templates and bitmaps.
#pragma once

#define IDD_TEST_DIALOG 501  // "MS Sans Serif" 8 pt, with children
#define IDD_SANS_10 502      // "MS Sans Serif" 10 pt
#define IDD_HELV_8 503
#define IDD_TAHOMA_8 504        // a face that is never replaced
#define IDD_SANS_LOWERCASE 505  // "ms sans serif": the face test is case-sensitive
#define IDD_MISSING 599         // no such template

#define IDC_TEST_LABEL 1001
#define IDC_TEST_BUTTON 1002

// 2 x 2 pixel bitmaps; all that draw at all draw pure red, green or blue.
#define IDB_RED_24 601
#define IDB_GREEN_24 602
#define IDB_BLUE_24 603
#define IDB_TRUNCATED_BITS 604   // 24 bpp header, one of two rows present
#define IDB_CORE_1 605           // BITMAPCOREHEADER, 1 bpp, 3-byte colours
#define IDB_CLRUSED_8 606        // 8 bpp with biClrUsed 2
#define IDB_HEADER_TOO_BIG 607   // header size beyond the resource
#define IDB_TABLE_TRUNCATED 608  // 8 bpp, biClrUsed 0, 2 of 256 colours present
#define IDB_RED_32 609           // 32 bpp BI_RGB: no colour table

#define IDS_BUTTON_CAPTION 701  // "Go"
