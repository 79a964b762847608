// Dialogs of the control tests (ControlTestResources.rc).
#pragma once

#define IDD_TRACK_DIALOG 200
#define IDD_PLAIN_DIALOG 201
#define IDC_TRACK_FIRST 101
#define IDC_TRACK_SECOND 102
#define IDC_BUTTON_FIRST 103
#define IDC_BUTTON_SECOND 104
