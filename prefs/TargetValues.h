// The values under a printer's monitoring target key (HKEY_CURRENT_USER, see
// MonitoringTarget.h) that more than one folder reads or writes, and the states
// of its "ComStatus".
#pragma once
#include <windows.h>

constexpr char kTargetName[] = "Name";            // REG_SZ: the printer the target belongs to
constexpr char kTargetSetting[] = "Setting";      // 0 once created, 255 while being purged
constexpr char kTargetTimer[] = "Timer";          // polling interval in seconds; 0 or missing: the default
constexpr char kTargetStatus[] = "Status";        // REG_BINARY: the last status reply, as received
constexpr char kTargetChannel[] = "Channel";      // the channel that reply came from
constexpr char kTargetComStatus[] = "ComStatus";  // COMSTATUS_ below
constexpr char kTargetSoundNotifyEnable[] = "SoundNotifyEnable";
constexpr char kTargetPopupX[] = "PopupPOSX";  // the popup window's last position
constexpr char kTargetPopupY[] = "PopupPOSY";
constexpr char kTargetDisplayTips[] = "DisplayTips";  // 0: the status window hides its tip row
constexpr char kTargetTipIndex[] = "TipIndex";        // the tip shown last
// Subkey: one DWORD per notification item, named by the item as three digits.
constexpr char kTargetNotifySubkey[] = "Notify";

// "ComStatus": how the last status read went. The host's PrGetStatus writes 0, 1
// and 4, the status window 2 after taking a fresh status; 3 comes from outside
// the library.
constexpr DWORD COMSTATUS_FAILED = 0;         // the last read failed
constexpr DWORD COMSTATUS_FRESH = 1;          // a fresh status is stored under "Status"
constexpr DWORD COMSTATUS_TAKEN = 2;          // nothing new; also what a missing value reads as
constexpr DWORD COMSTATUS_WRONG_PRINTER = 3;  // shown as STATUS_WRONG_PRINTER
constexpr DWORD COMSTATUS_FAILED_ERR = 4;     // the last read failed, asked with mode > 0
// What ReadComStatus answers for a printer without a target, or a target key
// that cannot be opened: as if a fresh status were stored, so that the window
// reads the printer itself.
constexpr DWORD COMSTATUS_MISSING_TARGET = COMSTATUS_FRESH;
