// The version information dialog (template 104) and its controls. Shared by the
// resource script and the dialog code: plain #defines only.
#pragma once

#define IDD_VERSION 104

// Each value control reads "Ver. " and a version once it is known; until then
// it keeps the template's text.
#define IDC_VERSION_MONITOR 289    // the monitor for this printer model (setup file "VKWVER")
#define IDC_VERSION_COMPANION 290  // the companion program of "V_PENV"
#define IDC_VERSION_LIBRARY 291    // this library
#define IDC_VERSION_BIDI 292       // the bidirectional communication library
#define IDC_VERSION_PROGRAM 293    // the program of "V_PRCV"
// The first-generation library's lines: hidden with ZBAPI2.DLL.
#define IDC_VERSION_AGENT_LABEL 294
#define IDC_VERSION_AGENT_NOTE 295
