// Resource and control IDs of the status window's template (102). Shared by the
// resource script and by the window code, so plain #defines only.
#pragma once

#define IDD_DETAIL 102
#define IDI_DETAIL 621

// Strings of the status window.
#define IDS_VERSION_MENU 1131  // system menu item of the version dialog; empty: no item
#define IDS_TABLE_VIEW_FAILED 1202
#define IDS_NO_DRIVER 1223
#define IDS_RST_FREPLACE 1233
#define IDS_ERR_ZBAPIINUSE 1234
#define IDS_ERR_OTHERS 1235
// Captions of the status band's OK button, by the status record's main button
// ID: the plain OK button (no command), or the command the button stands for.
#define IDS_BUTTON_OK 1600
#define IDS_STOP 1601
#define IDS_DISCHARGE_PAPER 1605
#define IDS_INK_CANCEL 1606
#define IDS_BUTTON_SUB 1608

// Controls of the status band.
#define IDC_OK_BTN 1
#define IDC_STATUS_PICTURE 210
#define IDC_STATUS_TEXT 212
#define IDC_SUPPORT_BTN 215
#define IDC_SUPPORT_MARK 241
#define IDC_DOCUMENT_TEXT 307
#define IDC_SUB_BTN 325
#define IDC_STATUS_ICON 383
#define IDC_MESSAGE_TEXT 384

// Controls of the ink band.
#define IDC_INK_LABEL 311
#define IDC_BLACK_LABEL 312
#define IDC_COLOR_LABEL 313
#define IDC_BLACK_METER 314
#define IDC_COLOR_METER 315
#define IDC_INKINFO_BTN 30600
#define IDC_IR_TEXT 30601
#define IDC_INKINFO_MARK 30602
#define IDC_BLACK_LABEL2 30604
#define IDC_COLOR_LABEL2 30605

// Controls of the tips band.
#define IDC_TIPS_FRAME 216
#define IDC_TIPS_BTN 317
#define IDC_TIP_TEXT 318
#define IDC_TIP_MARK 319
#define IDC_TIP_HELP_BTN 320

// Controls of the support band.
#define IDC_SUPPORT_PAGE_BTN 386

// Controls of the progress band.
#define IDC_PROGRESS_DOCUMENT 300
#define IDC_PROGRESS_PAGES 301
#define IDC_PROGRESS_TIME 302
#define IDC_PROGRESS_LABEL 303
#define IDC_PROGRESS_PICTURE 304
#define IDC_PROGRESS_BAR 305
#define IDC_PROGRESS_SETTINGS 306
#define IDC_PRNSTOP_BTN 308
#define IDC_PRNPAUSE_BTN 309
#define IDC_PRNCANCEL_BTN 310

// Hidden marker controls: the tops of the bands.
#define IDC_MARK_INK 380
#define IDC_MARK_TIPS 381
#define IDC_MARK_PROGRESS 382
#define IDC_MARK_SUPPORT_END 385
#define IDC_MARK_INK_DETAIL_END 30603
