// The preferences dialog in the resource library: its template, controls,
// texts, icons and bitmaps. Shared by the resource scripts and the code, so
// plain #defines only. The pictures are drawn by make-pref-art.py into art/.
#pragma once

#define IDD_PREFERENCES 100

// Controls. OK, Cancel and Help are IDOK, IDCANCEL and IDHELP (1, 2, 9).
#define IDC_NOTIFY_LIST 200     // the notification items, a report list view
#define IDC_SOUND_ICON 201      // static showing IDI_PREF_SOUND
#define IDC_SOUND_CHECK 202     // sounds on status changes
#define IDC_DEFAULTS_BTN 203    // restore the setup file's defaults
#define IDC_TRAY_AREA_ICON 204  // static showing IDI_PREF_TRAY_AREA
#define IDC_TRAY_SELECTOR 205   // the tray icons to choose from, an icon list view
#define IDC_TRAY_CHECK 206      // the tray icon shown at all
#define IDC_TRAY_PREVIEW 207    // static showing IDB_TRAY_PREVIEW_*
#define IDC_SHARED_CHECK 208    // monitor printers that other computers share
// Labels, known to the help table only.
#define IDC_NOTIFY_LABEL 220
#define IDC_SELECTOR_LABEL 221
#define IDC_PREVIEW_LABEL 222
#define IDC_PREVIEW_NOTE 223

// The notification list's state images: a strip of 16-pixel images on the mask
// colour RGB(0, 0, 128), image 0 off and image 1 on.
#define IDB_NOTIFY_STATES 400
// The previews of the taskbar's notification area: without the tray icon, and
// with icon 0, 1 or 2.
#define IDB_TRAY_PREVIEW_OFF 500
#define IDB_TRAY_PREVIEW_0 501
#define IDB_TRAY_PREVIEW_1 502
#define IDB_TRAY_PREVIEW_2 503

// Icons (16 and 32 pixels); they are compiled through art.rc with every icon.
#define IDI_PREF_TRAY_AREA 611
#define IDI_PREF_SOUND 612
#define IDI_TRAY_ICON_0 700
#define IDI_TRAY_ICON_1 701
#define IDI_TRAY_ICON_2 702

#define IDS_NOTIFY_COLUMN_ITEM 1120
#define IDS_NOTIFY_COLUMN_STATE 1121
#define IDS_NOTIFY_ON 1122
#define IDS_NOTIFY_OFF 1123
// The texts of 1223 (the printer's setup file is not registered) and 1225 (the
// library setup program failed) are the status window's (detail.rc and
// status-strings.rc): one text serves both.
#define IDS_PREF_NO_SETUP_FILE 1223
#define IDS_PREF_SETUP_FAILED 1225
#define IDS_PREF_NWLINK_CONFLICT 1226
#define IDS_PREF_TITLE 1360
