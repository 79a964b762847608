// The progress wait dialog and the guide dialog of the resource library: their
// templates, controls, texts and the built-in guides. Shared by the resource
// scripts and the code, so plain #defines only.
#pragma once

// Templates.
#define IDD_GUIDE 103
#define IDD_PROGRESS_WAIT 105

// Template 105: the notice (a rich edit control) and its two buttons.
#define IDC_WAIT_CANCEL_BTN 308  // cancels the print job
#define IDC_WAIT_CLOSE_BTN 309   // closes the notice
#define IDC_WAIT_NOTICE 390

// Template 103: picture, page text and the buttons; finish is IDOK.
#define IDC_GUIDE_FINISH_BTN 1
#define IDC_GUIDE_PICTURE 230
#define IDC_GUIDE_TEXT 231
#define IDC_GUIDE_BACK_BTN 232
#define IDC_GUIDE_NEXT_BTN 233
#define IDC_GUIDE_CLOSE_BTN 234

// The notice of a job that waits (wait reason 0x00000004).
#define IDS_WAIT_NOTICE 4000

// The guide of a status is the RCDATA resource 11010 + the status record's help
// topic. Topic 2 is the paper jam's.
#define IDR_GUIDE_TOPIC_BASE 11010
#define IDR_GUIDE_PAPER_JAM 11012

// The paper jam guide: one text per page, and its pictures (160 x 120, drawn by
// make-guide-art.py), two or three frames per page with consecutive IDs.
#define IDS_GUIDE_JAM_1 4010
#define IDS_GUIDE_JAM_2 4011
#define IDS_GUIDE_JAM_3 4012
#define IDS_GUIDE_JAM_4 4013
#define IDS_GUIDE_JAM_5 4014
#define IDB_GUIDE_JAM_1 4100  // 4100, 4101
#define IDB_GUIDE_JAM_2 4102  // 4102, 4103
#define IDB_GUIDE_JAM_3 4104  // 4104 to 4106
#define IDB_GUIDE_JAM_4 4107  // 4107, 4108
#define IDB_GUIDE_JAM_5 4109  // 4109, 4110

// Flags of a guide page record.
#define GUIDE_PAGE_CLOSE 0x0008   // show the close button
#define GUIDE_PAGE_BACK 0x0004    // enable the back button
#define GUIDE_PAGE_NEXT 0x0002    // show the next button (and hide finish)
#define GUIDE_PAGE_FINISH 0x0001  // show finish as the default button
